/*
 * Keeps a material's named floats in a plain list searched from the front, and applies the alpha
 * float to the drawn colour. setFloat() overwrites an existing name before it would append, which
 * keeps names unique.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

namespace {

// A template so that const and non-const callers each get the matching iterator type.
template <class List>
auto findFloat(List& floats, std::string_view name) {
  return std::find_if(floats.begin(), floats.end(),
                      [&](const MaterialFloat& f) { return f.name == name; });
}

}  // namespace

void Material::setFloat(std::string_view name, float value) {
  if (auto it = findFloat(floats, name); it != floats.end())
    it->value = value;
  else
    floats.push_back(MaterialFloat{std::string(name), value});
}

float Material::getFloat(std::string_view name, float fallback) const {
  auto it = findFloat(floats, name);
  return it != floats.end() ? it->value : fallback;
}

bool Material::hasFloat(std::string_view name) const {
  return findFloat(floats, name) != floats.end();
}

// Without the alpha float the colour is returned as it is, unclamped.
Color Material::drawnColor() const {
  Color c = color;
  // A fade may overshoot a little; the blend needs 0..1.
  if (auto it = findFloat(floats, kAlpha); it != floats.end()) c.a = math::clamp01(c.a * it->value);
  return c;
}

}  // namespace engine
