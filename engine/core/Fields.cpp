/*
 * Copies one reflected value onto another and gives a readable phrase for a kind. Plain kinds are
 * assigned through a cast of the raw pointer, while the others go through the function pointers of
 * their ValueType. Lists and records recurse with the same remap and context, so references nested
 * inside them are replaced too.
 */
#include "engine/core/Fields.h"

#include "engine/core/Asset.h"

namespace engine {

const char* fieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool: return "a boolean";
    case FieldKind::Int: return "an integer";
    case FieldKind::Float: return "a number";
    case FieldKind::Double: return "a number";
    case FieldKind::String: return "a string";
    case FieldKind::Vector2: return "a 2-vector";
    case FieldKind::Vector3: return "a 3-vector";
    case FieldKind::Vector4: return "a 4-vector";
    case FieldKind::Quaternion: return "a quaternion";
    case FieldKind::Color: return "a colour";
    case FieldKind::Enum: return "an enum name";
    case FieldKind::GameObjectRef: return "an object reference";
    case FieldKind::ComponentRef: return "a component reference";
    case FieldKind::AssetRef: return "an asset path";
    case FieldKind::List: return "a list";
    case FieldKind::Struct: return "a record";
  }
  // Only a value outside the enumerators gets here.
  return "?";
}

void copyField(const FieldHandle& dst, const FieldHandle& src, RefRemap remap, void* context) {
  // Types are compared by address, which works because FieldTraits hands out one static ValueType
  // per C++ type, and null for plain kinds. A mismatch leaves dst as it was, with no report.
  if (dst.kind != src.kind || dst.type != src.type) return;
  switch (src.kind) {
    case FieldKind::Bool: *static_cast<bool*>(dst.ptr) = *static_cast<bool*>(src.ptr); break;
    case FieldKind::Int: *static_cast<int*>(dst.ptr) = *static_cast<int*>(src.ptr); break;
    case FieldKind::Float: *static_cast<float*>(dst.ptr) = *static_cast<float*>(src.ptr); break;
    case FieldKind::Double: *static_cast<double*>(dst.ptr) = *static_cast<double*>(src.ptr); break;
    case FieldKind::String:
      *static_cast<std::string*>(dst.ptr) = *static_cast<std::string*>(src.ptr);
      break;
    case FieldKind::Vector2: *static_cast<Vector2*>(dst.ptr) = *static_cast<Vector2*>(src.ptr); break;
    case FieldKind::Vector3: *static_cast<Vector3*>(dst.ptr) = *static_cast<Vector3*>(src.ptr); break;
    case FieldKind::Vector4: *static_cast<Vector4*>(dst.ptr) = *static_cast<Vector4*>(src.ptr); break;
    case FieldKind::Quaternion:
      *static_cast<Quaternion*>(dst.ptr) = *static_cast<Quaternion*>(src.ptr);
      break;
    case FieldKind::Color: *static_cast<Color*>(dst.ptr) = *static_cast<Color*>(src.ptr); break;
    case FieldKind::Enum: src.type->setEnum(dst.ptr, src.type->getEnum(src.ptr)); break;
    case FieldKind::GameObjectRef:
    case FieldKind::ComponentRef: {
      Object* o = src.type->getRef(src.ptr);
      // A null reference skips the remap. The result is stored as it comes, so a remap must return
      // its argument to keep a reference.
      if (o && remap) o = remap(o, context);
      src.type->setRef(dst.ptr, o);
      break;
    }
    // The copy shares the asset; only the pointer is duplicated.
    case FieldKind::AssetRef: src.type->setAsset(dst.ptr, src.type->getAsset(src.ptr)); break;
    case FieldKind::List: {
      const ValueType& t = *src.type;
      size_t n = t.size(src.ptr);
      // Must come before the element handles are made, since resizing can move the elements. With
      // 3 in src and 5 in dst, the last 2 are dropped.
      t.resize(dst.ptr, n);
      for (size_t i = 0; i < n; ++i)
        copyField(FieldHandle{t.elementKind, t.at(dst.ptr, i), t.element},
                  FieldHandle{t.elementKind, t.at(src.ptr, i), t.element}, remap, context);
      break;
    }
    case FieldKind::Struct: {
      FieldList a, b;
      src.type->describe(src.ptr, a);
      src.type->describe(dst.ptr, b);
      // Fields pair up by position, not by name, and the shorter list sets the end.
      for (size_t i = 0; i < a.items.size() && i < b.items.size(); ++i)
        copyField(b.items[i].field, a.items[i].field, remap, context);
      break;
    }
  }
}

}  // namespace engine
