/*
 * Plays a fixed tour of the menus from a table of steps, each pairing a button with a test of what
 * its tap should bring about. begin fills the table and must run before tick, which first moves
 * past finished steps and then taps the current button at most once per call. The tests read
 * active objects, saved preferences or the scene's name, so a tap counts by its effect.
 */
#include "game/bot/ShopTask.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MaterialAsset.h"
#include "engine/ui/Text.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"

namespace bot {
namespace {

const bool registered = BotTaskRegistry::instance().add(
    "shop",
    "from the main menu: rate dialog, a rewarded video, sound off, buy and equip a weapon, buy "
    "and select a character, start the game",
    [](const BotTaskArgs&) { return std::make_unique<ShopTask>(); });

bool onScreen(Bot& bot, const char* name) {
  return bot.engine().findObject(name) != nullptr;  // finds only objects active in the scene
}

int cash() {
  return engine::Prefs::getInt("TotalCash");
}

}  // namespace

BotStatus ShopTask::begin(Bot& bot) {
  // The video step's test captures this to read cashBeforeVideo_, so the task must stay at one
  // address once the table is filled. A trailing number replaces the default retry time of one
  // second.
  steps_ = {
      {"wait for the menu's rating dialog", "",
       [](Bot& b) { return onScreen(b, "RateDialog"); }},
      {"answer the rating dialog", "NoBtn",
       [](Bot& b) { return !onScreen(b, "RateDialog") && onScreen(b, "MainMenuScreen"); }},
      {"watch a rewarded video for $250", "ContinueVideoBtn",
       [this](Bot&) { return cash() >= cashBeforeVideo_ + 250; }, 5.0},
      {"open the settings", "SettingsBtn", [](Bot& b) { return onScreen(b, "SettingsPanel"); }},
      {"switch the sound off", "SoundToggle",
       [](Bot&) { return engine::Prefs::getInt("PlaySounds") == 0; }},
      {"leave the settings", "BackBtn", [](Bot& b) { return onScreen(b, "MainMenuScreen"); }},
      {"open the weapon store", "WeaponsBtn", [](Bot& b) { return onScreen(b, "WeaponStorePanel"); }},
      {"show the melee weapons", "TabMelee", [](Bot& b) { return onScreen(b, "ItemBat"); }},
      {"choose the bat", "ItemBat", [](Bot& b) {
         // A missing object or Text counts as not done yet, so the step goes on waiting.
         auto* name = b.engine().findObject("ItemName");
         auto* text = name ? name->getComponent<engine::Text>() : nullptr;
         return text && text->text == "Bat";
       }},
      {"buy the bat", "BuyItemBtn", [](Bot&) { return engine::Prefs::getInt("Bat") == 1; }},
      // The menu has no player to arm: the store only notes the request and stays open.
      {"equip the bat", "EquipBtn", [](Bot& b) { return onScreen(b, "WeaponStorePanel"); }},
      {"leave the weapon store", "BackBtn", [](Bot& b) { return onScreen(b, "MainMenuScreen"); }},
      {"open the character carousel", "PlayBtn", [](Bot& b) { return onScreen(b, "SelectionPanel"); }},
      {"show the second character", "NextBtn", [](Bot& b) { return onScreen(b, "BuyBtn"); }},
      {"ask to buy it", "BuyBtn", [](Bot& b) { return onScreen(b, "BuyConfirmation"); }},
      {"confirm the purchase", "YesBtn",
       [](Bot&) { return engine::Prefs::getInt("UnlockPlayer1") == 1; }},
      {"start the game", "SelectBtn",
       [](Bot& b) { return b.engine().activeScene().name() == "gameplay"; }, 3.0},
  };
  current_ = 0;
  bot.say("shop: from the splash into the main menu");
  return BotStatus::running();
}

BotStatus ShopTask::tick(Bot& bot) {
  // A step with a button is done only after its tap, so a state that already holds does not
  // skip the tap.
  while (current_ < steps_.size() &&
         (steps_[current_].button.empty() || tapped_) && steps_[current_].done(bot)) {
    bot.say(fmt::format("shop: {}: done at {:.1f} s (cash {})", steps_[current_].what, bot.time(),
                        cash()));
    // With tapped_ cleared, the loop goes straight on only through steps without a button. The far
    // past in lastTap_ lets the next button be tapped in this same call.
    ++current_;
    lastTap_ = -1e9;
    tapped_ = false;
    // The balance is noted on entering the video step, before its tap, so the reward shows as a
    // rise: from 500, the test needs at least 750.
    if (current_ < steps_.size() && steps_[current_].button == "ContinueVideoBtn")
      cashBeforeVideo_ = cash();
  }
  if (current_ == steps_.size()) {
    const std::string skin = engine::MaterialAsset::named("PlayerSkin")->material.mainTexture;
    return BotStatus::succeeded(fmt::format(
        "shop: in the gameplay scene wearing \"{}\" with the bat owned and ${} left", skin,
        cash()));
  }
  const Step& step = steps_[current_];
  // With a retry time of 1.0, a tap at 10.0 s is repeated from 11.0 s on while the test still
  // fails.
  if (step.button.empty() || bot.time() - lastTap_ < step.retrySeconds) return BotStatus::running();
  std::string why;
  // A button that is not up yet (a panel still opening, an advert over the menu) is tried again
  // next frame.
  if (bot.pressButton(step.button, why)) {
    // Only a press that succeeded starts the retry delay and lets the step's test count.
    lastTap_ = bot.time();
    tapped_ = true;
  }
  return BotStatus::running();
}

std::string ShopTask::progress(Bot& bot) const {
  (void)bot;
  // After the last step current_ equals the table's size, so this also guards the index below.
  if (current_ >= steps_.size()) return "done";
  return fmt::format("step {} of {}: {}", current_ + 1, steps_.size(), steps_[current_].what);
}

}  // namespace bot
