#include "game/bot/ShopTask.h"

#include <fmt/format.h>

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "game/bot/FightTask.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/ShootingWeapon.h"
#include "kits/shooter/WeaponManager.h"

namespace bot {
namespace {

const bool registered = BotTaskRegistry::instance().add(
    "shop",
    "from the main menu: rate dialog, rewarded videos, sound off, buy and equip a weapon, buy "
    "and select a character, start the game; in the game: wear that character, buy and equip "
    "the rifle in the HUD's store and hit an arena enemy with it",
    [](const BotTaskArgs&) { return std::make_unique<ShopTask>(); });

bool onScreen(Bot& bot, const char* name) {
  return bot.engine().findObject(name) != nullptr;  // finds only objects active in the scene
}

int cash() {
  return engine::Prefs::getInt("TotalCash");
}

std::string textOf(Bot& bot, const char* name) {
  engine::GameObject* g = bot.engine().findObject(name);
  auto* text = g ? g->getComponent<engine::Text>() : nullptr;
  return text ? text->text : std::string();
}

// The skin a figure's shirt shows: its shirt parts (named "..._s") wear one shared material.
// Empty when the object is not there, has no such parts or they disagree.
std::string shirtSkin(engine::GameObject* figure) {
  if (!figure) return "";
  std::string skin;
  int parts = 0;
  for (engine::MeshRenderer* r : figure->getComponentsInChildren<engine::MeshRenderer>()) {
    const std::string& name = r->gameObject().name();
    if (name.size() < 2 || name.compare(name.size() - 2, 2, "_s") != 0) continue;
    const std::string& t = r->drawnMaterial().mainTexture;
    if (parts++ > 0 && t != skin) return "";
    skin = t;
  }
  return skin;
}

shooter::ShootingWeapon* heldGun(Bot& bot) {
  engine::GameObject* p = bot.player();
  auto* hands = p ? p->getComponent<shooter::WeaponManager>() : nullptr;
  return hands && hands->holdsRightHandWeapon() ? hands->rightWeapon.get() : nullptr;
}

}  // namespace

ShopTask::ShopTask() = default;
ShopTask::~ShopTask() = default;

BotStatus ShopTask::begin(Bot& bot) {
  steps_ = {
      {"wait for the menu's rating dialog", "", [](Bot& b) { return onScreen(b, "RateDialog"); }},
      {"answer the rating dialog", "NoBtn",
       [](Bot& b) { return !onScreen(b, "RateDialog") && onScreen(b, "MainMenuScreen"); }},
  };
  for (int i = 1; i <= kVideos; ++i)
    steps_.push_back({fmt::format("watch rewarded video {} of {} for $250", i, kVideos),
                      "ContinueVideoBtn", [this](Bot&) { return cash() >= cashBefore_ + 250; },
                      5.0});
  const std::vector<Step> rest = {
      {"open the settings", "SettingsBtn", [](Bot& b) { return onScreen(b, "SettingsPanel"); }},
      {"switch the sound off", "SoundToggle",
       [](Bot&) { return engine::Prefs::getInt("PlaySounds") == 0; }},
      {"leave the settings", "BackBtn", [](Bot& b) { return onScreen(b, "MainMenuScreen"); }},
      {"open the weapon store", "WeaponsBtn",
       [](Bot& b) { return onScreen(b, "WeaponStorePanel"); }},
      {"show the melee weapons", "TabMelee", [](Bot& b) { return onScreen(b, "ItemBat"); }},
      {"choose the bat", "ItemBat", [](Bot& b) { return textOf(b, "ItemName") == "Bat"; }},
      {"buy the bat", "BuyItemBtn", [](Bot&) { return engine::Prefs::getInt("Bat") == 1; }},
      // The menu has no player to arm: the store only notes the request and stays open.
      {"equip the bat", "EquipBtn", [](Bot& b) { return onScreen(b, "WeaponStorePanel"); }},
      {"leave the weapon store", "BackBtn", [](Bot& b) { return onScreen(b, "MainMenuScreen"); }},
      {"open the character carousel", "PlayBtn",
       [](Bot& b) { return onScreen(b, "SelectionPanel"); }},
      {"show the second character", "NextBtn", [](Bot& b) { return onScreen(b, "BuyBtn"); }},
      {"ask to buy it", "BuyBtn", [](Bot& b) { return onScreen(b, "BuyConfirmation"); }},
      {"confirm the purchase", "YesBtn",
       [](Bot&) { return engine::Prefs::getInt("UnlockPlayer1") == 1; }},
      {"see the bought character on the menu's figure", "",
       [this](Bot& b) {
         boughtSkin_ = shirtSkin(b.engine().findObject("MenuFigure"));
         return !boughtSkin_.empty();
       }},
      {"start the game", "SelectBtn",
       [](Bot& b) { return b.engine().activeScene().name() == "gameplay"; }, 3.0},
      {"see the player wearing the bought character", "",
       [this](Bot& b) { return shirtSkin(b.player()) == boughtSkin_; }, 1.0,
       [this](Bot& b) {
         if (b.player() && b.time() - stepStart_ > 2.0)
           return BotStatus::failed(
               fmt::format("shop: the player wears \"{}\", not the bought \"{}\"",
                           shirtSkin(b.player()), boughtSkin_));
         return BotStatus::running();
       }},
      {"open the gameplay weapon store", "StoreBtn",
       [](Bot& b) { return onScreen(b, "WeaponStorePanel"); }},
      {"choose the rifle", "ItemRifle",
       [this](Bot& b) {
         const std::string price = textOf(b, "ItemPrice");
         const auto [end, err] = std::from_chars(price.data(), price.data() + price.size(), price_);
         return textOf(b, "ItemName") == "Rifle" && err == std::errc() && price_ > 0;
       }},
      {"buy the rifle", "BuyItemBtn",
       [this](Bot&) {
         return engine::Prefs::getInt("Rifle") == 1 && cash() == cashBefore_ - price_;
       }},
      {"equip the rifle", "EquipBtn",
       [](Bot& b) {
         shooter::ShootingWeapon* gun = heldGun(b);
         return !onScreen(b, "WeaponStorePanel") && gun && gun->gameObject().name() == "Rifle";
       }},
      {"hit an arena enemy with the rifle", "", [this](Bot&) { return hitSeen(); }, 1.0,
       [this](Bot& b) { return shoot(b); }},
  };
  steps_.insert(steps_.end(), rest.begin(), rest.end());
  current_ = 0;
  stepStart_ = bot.time();
  cashBefore_ = cash();
  bot.say("shop: from the splash into the main menu");
  return BotStatus::running();
}

BotStatus ShopTask::shoot(Bot& bot) {
  if (!fight_) {
    shooter::ShootingWeapon* gun = heldGun(bot);
    if (!gun) return BotStatus::failed("shop: no gun in the player's hand");
    weapon_ = gun->gameObject().name();
    minDamage_ = gun->minDamage;
    maxDamage_ = gun->maxDamage;
    fight_ = std::make_unique<FightTask>("");
    const BotStatus s = fight_->begin(bot);
    if (s.done()) return s;
    for (engine::GameObject* e : bot.engine().findObjectsWithTag(FightTask::kEnemyTag))
      if (auto* h = e->getComponent<shooter::Health>()) watched_.push_back({e, h->currentHealth});
  }
  // One shot per frame at most (the rifle fires 9 a second): a loss in one frame is one hit.
  // Only an enemy with health for a full hit shows the whole damage.
  for (Watched& w : watched_) {
    auto* h = w.enemy ? w.enemy->getComponent<shooter::Health>() : nullptr;
    if (!h) continue;
    if (h->currentHealth < w.health && w.health >= maxDamage_ && hit_ == 0)
      hit_ = w.health - h->currentHealth;
    w.health = h->currentHealth;
  }
  if (hitSeen()) {
    bot.setFire(false);
    bot.stopMoving();
    if (hit_ < minDamage_ || hit_ > maxDamage_)
      return BotStatus::failed(fmt::format("shop: a hit took {:.1f}, the {} does {:.0f} to {:.0f}",
                                           hit_, weapon_, minDamage_, maxDamage_));
    return BotStatus::running();
  }
  const BotStatus s = fight_->tick(bot);
  if (s.state == BotStatus::State::Succeeded)
    return BotStatus::failed("shop: the enemies went down without a hit seen");
  return s;
}

BotStatus ShopTask::tick(Bot& bot) {
  // A step with a button is done only after its tap, so a state that already holds does not
  // skip the tap.
  while (current_ < steps_.size() && (steps_[current_].button.empty() || tapped_) &&
         steps_[current_].done(bot)) {
    bot.say(fmt::format("shop: {}: done at {:.1f} s (cash {})", steps_[current_].what, bot.time(),
                        cash()));
    ++current_;
    lastTap_ = -1e9;
    tapped_ = false;
    stepStart_ = bot.time();
    cashBefore_ = cash();
  }
  if (current_ == steps_.size())
    return BotStatus::succeeded(fmt::format(
        "shop: the player wears \"{}\"; the {} bought for ${} and held hit an enemy for {:.0f} "
        "(it does {:.0f} to {:.0f}); the bat owned too; ${} left",
        boughtSkin_, weapon_, price_, hit_, minDamage_, maxDamage_, cash()));
  const Step& step = steps_[current_];
  if (step.act) {
    const BotStatus s = step.act(bot);
    if (s.done()) return s;
  }
  if (step.button.empty() || bot.time() - lastTap_ < step.retrySeconds) return BotStatus::running();
  std::string why;
  // A button that is not up yet (a panel still opening, an advert over the menu) is tried again
  // next frame.
  if (bot.pressButton(step.button, why)) {
    lastTap_ = bot.time();
    tapped_ = true;
  }
  return BotStatus::running();
}

std::string ShopTask::progress(Bot& bot) const {
  (void)bot;
  if (current_ >= steps_.size()) return "done";
  return fmt::format("step {} of {}: {}", current_ + 1, steps_.size(), steps_[current_].what);
}

}  // namespace bot
