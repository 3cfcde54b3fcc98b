#pragma once
// Walks a described value down to its plain fields (through records and lists), naming each by
// its path the way scene files do: "onClick.persistentCalls[0].methodName".

#include <string>

#include "engine/core/Fields.h"

namespace skyway_test {

template <class Visit>
void walkField(const engine::FieldHandle& field, const std::string& path, Visit& visit) {
  using engine::FieldKind;
  if (!visit(field, path)) return;
  if (field.kind == FieldKind::List) {
    const engine::ValueType& t = *field.type;
    for (size_t i = 0, n = t.size(field.ptr); i < n; ++i)
      walkField(engine::FieldHandle{t.elementKind, t.at(field.ptr, i), t.element},
                path + "[" + std::to_string(i) + "]", visit);
  } else if (field.kind == FieldKind::Struct) {
    engine::FieldList inner;
    field.type->describe(field.ptr, inner);
    for (auto& item : inner.items) walkField(item.field, path + "." + item.name, visit);
  }
}

}  // namespace skyway_test
