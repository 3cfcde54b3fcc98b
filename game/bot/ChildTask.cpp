/*
 * Plays a task, looked up by name, inside a longer one. The constructor makes the child, begin
 * stamps the moment its time limit counts from, and tick hands it a frame only after the limit and
 * advert checks have passed. An unknown name leaves task_ null, which begin and tick both report
 * as a failure.
 */
#include "game/bot/ChildTask.h"

#include <fmt/format.h>

#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"

namespace bot {

ChildTask::ChildTask(std::string name, const BotTaskArgs& args) : name_(std::move(name)) {
  if (const auto* entry = BotTaskRegistry::instance().find(name_)) task_ = entry->make(args);
}

ChildTask::~ChildTask() = default;
ChildTask::ChildTask(ChildTask&&) noexcept = default;
ChildTask& ChildTask::operator=(ChildTask&&) noexcept = default;

BotStatus ChildTask::begin(Bot& bot) {
  start_ = bot.time();
  if (!task_) return BotStatus::failed(fmt::format("no bot task named \"{}\"", name_));
  return task_->begin(bot);
}

BotStatus ChildTask::tick(Bot& bot) {
  if (!task_) return BotStatus::failed(fmt::format("no bot task named \"{}\"", name_));
  // Checked ahead of the advert, so time the child spends waiting behind one still counts against
  // its limit.
  if (seconds(bot) >= task_->timeLimit())
    return BotStatus::failed(fmt::format("{}: out of time after {:.0f} s: {}", name_,
                                         task_->timeLimit(), task_->progress(bot)));
  // An advert over the game is closed before anything else, as a player does; the child
  // waits meanwhile, so its taps never land on the advert.
  if (bot.advertShown()) {
    std::string why;
    // The time stamp moves only when closeAdvert succeeds, so a refused tap is tried again next
    // frame, while a successful one holds off the next for 0.25 s.
    if (bot.time() - lastAdvertTap_ >= kAdvertTapEvery && bot.closeAdvert(why))
      lastAdvertTap_ = bot.time(), ++advertsClosed_;
    bot.stopMoving();
    return BotStatus::running();
  }
  return task_->tick(bot);
}

double ChildTask::seconds(const Bot& bot) const {
  return bot.time() - start_;
}

std::string ChildTask::progress(Bot& bot) const {
  return task_ ? task_->progress(bot) : fmt::format("no bot task named \"{}\"", name_);
}

}  // namespace bot
