#pragma once
// The one way the stores spend cash: the price is tested against the cash as the statistics hub
// reads it (an empty store holds the starting cash), and paid through the hub, which persists
// it, never lets it go below 0 and tells the cash labels.

#include <string_view>

namespace ShopCash {

// How a store compares: the carousel and the tabbed store sell at exactly the price, the list
// stores only for more than the price.
enum class Rule { AtLeastPrice, MoreThanPrice };

bool canAfford(int price, Rule rule);
// Pays `price` when it is affordable under `rule`; false (nothing paid) otherwise. A negative
// price is refused: it would pay the player.
bool pay(int price, Rule rule);
// A name the stores may use as a preference key of their own: not empty and not one of the
// game's fixed keys, which a purchase would overwrite.
bool isUsableKey(std::string_view key);

}  // namespace ShopCash
