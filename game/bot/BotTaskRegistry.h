#pragma once
// The bot's tasks by name. Tasks register from static initialisers (BOT_TASK) like components
// do; the table only holds factories and descriptions, so one table serves every engine.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/bot/BotTask.h"

namespace bot {

class BotTaskRegistry {
 public:
  using Factory = std::function<std::unique_ptr<BotTask>(const BotTaskArgs&)>;
  struct Entry {
    std::string name;
    std::string summary;
    Factory make;
  };

  static BotTaskRegistry& instance();

  bool add(std::string name, std::string summary, Factory make);
  const Entry* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace bot
