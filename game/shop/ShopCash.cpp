/*
 * Tests a price against the hub's cash and pays by sending the hub the negated price, and screens
 * store names against the fixed keys.
 */
#include "game/shop/ShopCash.h"

#include "game/state/EventHandlers.h"
#include "game/state/PreferenceKeys.h"

namespace ShopCash {

bool canAfford(int price, Rule rule) {
  if (price < 0) return false;
  const int cash = EventHandlers::getTotalCash();
  // With 550 cash and price 550, AtLeastPrice passes and MoreThanPrice fails.
  return rule == Rule::AtLeastPrice ? cash >= price : cash > price;
}

bool pay(int price, Rule rule) {
  if (!canAfford(price, rule)) return false;
  EventHandlers::updateCash(-price);
  return true;
}

bool isUsableKey(std::string_view key) {
  if (key.empty()) return false;
  for (const PreferenceKeys::KeyInfo& k : PreferenceKeys::kFixedKeys)
    if (key == k.key) return false;
  return true;
}

}  // namespace ShopCash
