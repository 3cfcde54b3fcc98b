/*
 * Keeps a table of 32 layer names for each engine and converts between names, indices and bit
 * masks. The file-local helpers work on whatever table they are handed, and each public operation
 * has two forms that differ only in whose table they pass.
 */
#include "engine/core/Layers.h"

#include <array>

#include "engine/core/EngineLocal.h"

namespace engine {
namespace {

struct LayerNames {
  std::array<std::string, 32> names = [] {
    std::array<std::string, 32> a;
    a[0] = "Default";
    a[1] = "TransparentFX";
    a[2] = "Ignore Raycast";
    a[4] = "Water";
    a[5] = "UI";
    return a;
  }();
};

const EngineLocal<LayerNames> table;

int find(const LayerNames& t, std::string_view name) {
  // Unnamed slots hold empty strings, so without this check an empty name would match slot 3 of
  // the starting table.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (t.names[i] == name) return i;
  return -1;
}

const std::string& nameOf(const LayerNames& t, int layer) {
  // Static so that the reference returned for an out-of-range index stays valid.
  static const std::string none;
  return layer >= 0 && layer < 32 ? t.names[layer] : none;
}

void rename(LayerNames& t, int layer, std::string name) {
  if (layer >= 0 && layer < 32) t.names[layer] = std::move(name);
}

uint32_t mask(const LayerNames& t, std::initializer_list<std::string_view> list) {
  uint32_t m = 0;
  // In the starting table "Water" and "UI" give 1 << 4 | 1 << 5 = 48.
  for (std::string_view n : list)
    if (int l = find(t, n); l >= 0) m |= 1u << l;
  return m;
}

}  // namespace

int Layers::nameToLayer(std::string_view name) {
  return find(table.get(), name);
}
int Layers::nameToLayer(Engine& e, std::string_view name) {
  return find(table.get(e), name);
}

const std::string& Layers::layerToName(int layer) {
  return nameOf(table.get(), layer);
}
const std::string& Layers::layerToName(Engine& e, int layer) {
  return nameOf(table.get(e), layer);
}

void Layers::setName(int layer, std::string name) {
  rename(table.get(), layer, std::move(name));
}
void Layers::setName(Engine& e, int layer, std::string name) {
  rename(table.get(e), layer, std::move(name));
}

uint32_t Layers::getMask(std::initializer_list<std::string_view> list) {
  return mask(table.get(), list);
}
uint32_t Layers::getMask(Engine& e, std::initializer_list<std::string_view> list) {
  return mask(table.get(e), list);
}

}  // namespace engine
