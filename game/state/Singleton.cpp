/*
 * Looks up names here so that the Singleton template need not include the type registry.
 */
#include "game/state/Singleton.h"

#include "engine/core/TypeRegistry.h"

namespace singleton_detail {

std::string typeName(const std::type_info& type) {
  if (const engine::TypeInfo* info = engine::TypeRegistry::instance().find(std::type_index(type)))
    return info->name;
  // An unregistered type gets the compiler's own spelling, which may be mangled.
  return type.name();
}

}  // namespace singleton_detail
