/*
 * Keeps the table of task factories, looked up by name.
 */
#include "game/bot/BotTaskRegistry.h"

namespace bot {

BotTaskRegistry& BotTaskRegistry::instance() {
  // Built on the first call, so static initialisers can register in whatever order they run.
  static BotTaskRegistry registry;
  return registry;
}

bool BotTaskRegistry::add(std::string name, std::string summary, Factory make) {
  Entry e{name, std::move(summary), std::move(make)};
  // A repeated name replaces the earlier entry and returns false.
  return entries_.insert_or_assign(std::move(name), std::move(e)).second;
}

const BotTaskRegistry::Entry* BotTaskRegistry::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> BotTaskRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, e] : entries_) out.push_back(name);
  return out;
}

}  // namespace bot
