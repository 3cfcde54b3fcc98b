// The weapon store of the gameplay scene file and the character the player wears there: the
// HUD's store button opens the store clear of the minimap, every item equips the weapon of its
// own slot through the mission manager, a bought rifle hits harder than the starting pistol and
// a bought bat strikes with its own damage; the skin chosen in the menu dresses the gameplay
// player after the scene load, and the saved selected player dresses it after a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/io/JsonSceneBuilder.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GuiDrawList.h"
#include "engine/ui/RectTransform.h"
#include "game/city/HumanoidFigure.h"
#include "game/missions/CustomGameManager.h"
#include "game/shop/SelectioStoreManager.h"
#include "game/shop/StoreItem.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/MeleeWeapon.h"
#include "kits/shooter/ShootingWeapon.h"
#include "kits/shooter/ThirdPersonCamera.h"
#include "kits/shooter/WeaponManager.h"
#include "tests/engine/prefs/TempDir.h"
#include "kits/driving/ControlFlags.h"
#include "kits/driving/TrafficSystem.h"
#include "tests/game/GameplaySceneSetup.h"

namespace {

using engine::GameObject;
using engine::Prefs;
using engine::Vector2;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

std::string contentRoot() {
  const char* root = std::getenv("SKYWAY_SOURCE_DIR");
  return std::string(root ? root : ".") + "/content";
}

// A program's engine with the services the menu and the gameplay scene use.
std::unique_ptr<engine::Engine> makeEngine(std::shared_ptr<engine::JsonSceneBuilder> builder) {
  auto e = std::make_unique<engine::Engine>();
  skyway_test::addGameplayServices(*e);
  e->sceneManager().setBuildList({{1, "MainMenuOlvy"}, {2, "gameplay"}});
  e->sceneManager().setBuilder(std::move(builder));
  return e;
}

class GameplayStoreBase : public ::testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = engine::AssetLibrary::instance().root();
    engine::AssetLibrary::instance().setRoot(contentRoot());
    builder = std::make_shared<engine::JsonSceneBuilder>(contentRoot());
    // The shared skin lives as long as the program: each test starts as a fresh program.
    skin()->material = {};
  }
  void TearDown() override {
    skin()->material = {};
    engine::AssetLibrary::instance().setRoot(previousRoot_);
  }
  static std::shared_ptr<engine::MaterialAsset> skin() {
    return engine::MaterialAsset::named("PlayerSkin");
  }

  // Starts the program again: a new engine, and the skin as a new program has it.
  void restart() {
    engine.reset();
    skin()->material = {};
    engine = makeEngine(builder);
  }
  void loadGameplay() {
    ASSERT_TRUE(engine->sceneManager().loadSceneImmediately("gameplay"));
    ASSERT_EQ(builder->lastError(), "");
    engine->step(kFrame);
    player = engine->findWithTag("Player");
    ASSERT_NE(player, nullptr);
  }
  void run(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i)
      engine->step(kFrame);
  }
  // The textures the player's figure shows on its shirt parts (chest and arms).
  std::vector<std::string> shirtTextures() const {
    std::vector<std::string> out;
    for (engine::MeshRenderer* r : player->getComponentsInChildren<engine::MeshRenderer>(true)) {
      const std::string& n = r->gameObject().name();
      if (!n.empty() && n.back() == 's' && r->sharedMaterial == skin())
        out.push_back(r->drawnMaterial().mainTexture);
    }
    return out;
  }

  std::shared_ptr<engine::JsonSceneBuilder> builder;
  std::unique_ptr<engine::Engine> engine;
  GameObject* player = nullptr;

 private:
  std::string previousRoot_;
};

class GameplayStore : public GameplayStoreBase {
 protected:
  void SetUp() override {
    GameplayStoreBase::SetUp();
    engine = makeEngine(builder);
    loadGameplay();
    hands = player->getComponent<shooter::WeaponManager>();
    camera = engine->findObjectOfType<shooter::ThirdPersonCamera>();
    ASSERT_NE(hands, nullptr);
    ASSERT_NE(camera, nullptr);
  }
  void TearDown() override {
    EXPECT_TRUE(engine->missingServices().empty());
    GameplayStoreBase::TearDown();
  }

  engine::InputSystem& input() { return engine->service<engine::InputSystem>(); }
  GameObject* find(const char* name) { return engine->findObject(name); }
  engine::Rect rectOf(const char* name) {
    GameObject* g = find(name);
    EXPECT_NE(g, nullptr) << name;
    return g ? g->getComponent<engine::RectTransform>()->screenRect() : engine::Rect();
  }
  // A finger taps the centre of a UI object, as a player does.
  void tap(const char* name) {
    const Vector2 at = rectOf(name).center();
    input().touchBegin(3, at);
    engine->step(kFrame);
    input().touchEnd(3);
    engine->step(kFrame);
  }
  void press(const char* name) {
    GameObject* g = find(name);
    ASSERT_NE(g, nullptr) << name;
    g->getComponent<engine::Button>()->press();
  }
  void openStore() {
    tap("StoreBtn");
    ASSERT_NE(find("WeaponStorePanel"), nullptr);
    store = engine->findObjectOfType<SelectioStoreManager>();
    ASSERT_NE(store, nullptr);
  }
  StoreItem* item(const std::string& name) {
    for (StoreItem* s : engine->findObjectsOfType<StoreItem>(true))
      if (s->itemName == name) return s;
    ADD_FAILURE() << "no store item " << name;
    return nullptr;
  }
  // The name of the object whose weapon the player's right hand holds, shooting or melee.
  std::string heldGun() const {
    return hands->holdsRightHandWeapon() ? hands->rightWeapon->gameObject().name() : "";
  }
  std::string heldMelee() const {
    return hands->holdsMeleeWeapon() ? hands->rightMeleeWeapon->gameObject().name() : "";
  }
  // Turns the view so that its centre ray passes through `point` (the camera orbits, so the
  // angles are refined from where it then stands).
  void aimCameraAt(const Vector3& point) {
    for (int i = 0; i < 6; ++i) {
      camera->updateCamera(0);
      const Vector3 d = engine::math::normalized(point - camera->viewOrigin());
      camera->setAngles(std::atan2(d.x, d.z) * 57.29578f, -std::asin(d.y) * 57.29578f);
    }
    camera->updateCamera(0);
  }
  // A post that soaks up hits, `distance` in front of the player; it stands on a kinematic body
  // as the game's enemies do.
  shooter::Health* addTarget(float distance) {
    Vector3 ahead = player->transform().forward();
    ahead.y = 0;
    ahead = engine::math::normalized(ahead);
    GameObject* post = GameObject::create("TargetPost");
    post->transform().setPosition(player->transform().position() + ahead * distance);
    post->addComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
      b.setSize(Vector3{0.8f, 1.8f, 0.8f});
      b.setCenter(Vector3{0, 0.9f, 0});
    });
    post->addComponent<engine::Rigidbody>()->setIsKinematic(true);
    return post->addComponent<shooter::Health>([](shooter::Health& h) { h.maxHealth = 10000; });
  }
  // The health the post loses to each shot of one tap of the fire button, aimed at its chest.
  std::vector<float> hitsOfOneTap(shooter::Health& target) {
    std::vector<float> hits;
    const Vector3 chest = target.transform().position() + Vector3{0, 1.2f, 0};
    float before = target.currentHealth;
    const Vector2 fire = rectOf("FireButton").center();
    for (int frame = 0; frame < 60; ++frame) {
      if (frame == 1) input().touchBegin(4, fire);
      if (frame == 2) input().touchEnd(4);
      aimCameraAt(chest);
      engine->step(kFrame);
      if (target.currentHealth < before) hits.push_back(before - target.currentHealth);
      before = target.currentHealth;
    }
    return hits;
  }
  // Opens the store, the item's tab and the item, as a player taps through them.
  void choose(const char* name) {
    openStore();
    StoreItem* s = item(name);
    ASSERT_NE(s, nullptr);
    for (StoreMainItems& tab : store->items)
      for (auto& i : tab.subItems)
        if (i.get() == s) tab.item->getComponent<engine::Button>()->press();
    ASSERT_TRUE(s->gameObject().activeInHierarchy()) << name;
    s->btn_StoreItem->press();
    ASSERT_EQ(store->currentItem.get(), s);
  }
  void equip(const char* name) {
    choose(name);
    press("EquipBtn");
    engine->step(kFrame);
  }

  engine::ScopedPrefStore prefs{std::make_unique<engine::MemoryPrefStore>()};
  shooter::WeaponManager* hands = nullptr;
  shooter::ThirdPersonCamera* camera = nullptr;
  SelectioStoreManager* store = nullptr;
};

TEST_F(GameplayStore, TheHudButtonOpensTheStoreClearOfTheMinimapAndCloseShutsIt) {
  EXPECT_EQ(find("WeaponStorePanel"), nullptr);  // closed while playing
  const engine::Rect button = rectOf("StoreBtn");
  for (const char* other : {"PauseButton", "MiniMap", "HealthBar"}) {
    const engine::Rect r = rectOf(other);
    EXPECT_FALSE(button.xMin() < r.xMax() && r.xMin() < button.xMax() && button.yMin() < r.yMax() &&
                 r.yMin() < button.yMax())
        << other;
  }
  openStore();
  EXPECT_EQ(store->items.size(), 2u);
  // The minimap draws over every canvas: nothing of the store may sit under it.
  const engine::Rect map = rectOf("MiniMap");
  for (const char* part :
       {"DetailBox", "LockBadge", "Cash", "CloseBtn", "BuyItemBtn", "TabMelee", "ItemRifle"}) {
    const engine::Rect r = rectOf(part);
    EXPECT_TRUE(r.xMax() <= map.xMin() || r.yMin() >= map.yMax() || r.yMax() <= map.yMin()) << part;
    EXPECT_TRUE(r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= 1280 && r.yMax() <= 720) << part;
  }
  tap("CloseBtn");
  EXPECT_EQ(find("WeaponStorePanel"), nullptr);
  EXPECT_NE(find("StoreBtn"), nullptr);
}

TEST_F(GameplayStore, EveryOwnedItemPutsItsOwnWeaponInTheRightHand) {
  struct Case {
    const char* item;
    const char* gun;    // the shooting weapon held afterwards ("" for none)
    const char* melee;  // the melee weapon held afterwards
  };
  const std::vector<Case> cases = {
      {"Rifle", "Rifle", ""},   {"Knife", "", "Knife"}, {"Shotgun", "Shotgun", ""},
      {"Sniper", "Sniper", ""}, {"Bat", "", "Bat"},     {"Axe", "", "Axe"},
      {"Pistol", "Pistol", ""},
  };
  auto* manager = CustomGameManager::Instance.get(*engine);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->storeManager.get(), engine->findObjectOfType<SelectioStoreManager>(true));
  EXPECT_EQ(heldGun(), "Pistol");  // the sidearm the player starts with
  for (const Case& c : cases) {
    Prefs::setInt(c.item, 1);
    engine::LogCapture log;
    equip(c.item);
    EXPECT_TRUE(
        log.containsExactly("Item Equiped with Id : " + std::to_string(item(c.item)->equiped_id)))
        << c.item;
    EXPECT_EQ(heldGun(), c.gun) << c.item;
    EXPECT_EQ(heldMelee(), c.melee) << c.item;
    // Only the equipped weapon is out; the others are put away.
    int out = 0;
    for (const auto& w : manager->myWeapon)
      if (w && w->activeSelf()) {
        ++out;
        EXPECT_EQ(w->name(), c.item);
      }
    EXPECT_GE(out, 1) << c.item;
    EXPECT_EQ(find("WeaponStorePanel"), nullptr) << c.item;  // the panel closes
  }
}

TEST_F(GameplayStore, TheBarsRankTheWeaponsAsTheyHitAndFire) {
  auto* manager = CustomGameManager::Instance.get(*engine);
  ASSERT_NE(manager, nullptr);
  struct Weapon {
    StoreItem* item;
    float perShot;   // the most one shot or blow can do
    float fireRate;  // shots per second; 0 for melee
  };
  std::vector<Weapon> guns, melee;
  for (StoreItem* s : engine->findObjectsOfType<StoreItem>(true)) {
    GameObject* slot = manager->myWeapon.at(static_cast<size_t>(s->equiped_id)).get();
    ASSERT_NE(slot, nullptr) << s->itemName;
    EXPECT_EQ(slot->name(), s->itemName);
    if (auto* g = slot->getComponentInChildren<shooter::ShootingWeapon>(true))
      guns.push_back({s, g->maxDamage * static_cast<float>(g->projectilesPerShot), g->fireRate});
    else if (auto* m = slot->getComponentInChildren<shooter::MeleeWeapon>(true))
      melee.push_back({s, m->damage, 0});
    else
      ADD_FAILURE() << s->itemName << " holds no weapon";
  }
  ASSERT_EQ(guns.size(), 4u);
  ASSERT_EQ(melee.size(), 3u);
  for (const auto* list : {&guns, &melee})
    for (const Weapon& a : *list)
      for (const Weapon& b : *list) {
        if (a.item == b.item) continue;
        // A longer damage bar hits harder; a longer speed bar fires faster.
        if (a.item->itemDamage > b.item->itemDamage) {
          EXPECT_GT(a.perShot, b.perShot) << a.item->itemName << " / " << b.item->itemName;
        }
        if (list == &guns && a.item->itemAttackSpped > b.item->itemAttackSpped) {
          EXPECT_GT(a.fireRate, b.fireRate) << a.item->itemName << " / " << b.item->itemName;
        }
      }
}

TEST_F(GameplayStore, ARifleBoughtInTheStoreHitsHarderThanTheStartingPistol) {
  Prefs::setInt("TotalCash", 700);
  shooter::Health* target = addTarget(10.0f);
  run(0.2f);
  const std::vector<float> pistol = hitsOfOneTap(*target);
  ASSERT_EQ(pistol.size(), 1u);
  EXPECT_FLOAT_EQ(pistol[0], 25.0f);  // the pistol's full damage within its fall-off start

  choose("Rifle");
  ASSERT_NE(find("BuyItemBtn"), nullptr);
  tap("BuyItemBtn");
  EXPECT_EQ(Prefs::getInt("TotalCash"), 0);  // exactly the price buys it
  EXPECT_EQ(Prefs::getInt("Rifle"), 1);
  ASSERT_NE(find("EquipBtn"), nullptr);
  tap("EquipBtn");
  EXPECT_EQ(find("WeaponStorePanel"), nullptr);
  ASSERT_EQ(heldGun(), "Rifle");
  const std::vector<float> rifle = hitsOfOneTap(*target);
  ASSERT_GE(rifle.size(), 1u);  // automatic: a tap may let more than one go
  for (float h : rifle) EXPECT_FLOAT_EQ(h, 42.0f);
}

TEST_F(GameplayStore, AnItemNotOwnedIsNotEquipped) {
  Prefs::setInt("TotalCash", 100);
  choose("Sniper");
  tap("BuyItemBtn");  // 1500 with 100: the warning, nothing bought
  EXPECT_NE(find("PurchaseDialog"), nullptr);
  EXPECT_EQ(Prefs::getInt("TotalCash"), 100);
  EXPECT_EQ(find("EquipBtn"), nullptr);
  tap("BackBtn");  // the dialog's back button
  EXPECT_EQ(find("PurchaseDialog"), nullptr);
  engine::LogCapture log;
  store->equipeItem();  // no button for it, but the panel would still close
  EXPECT_TRUE(log.containsExactly("Item Not Purchased"));
  EXPECT_EQ(heldGun(), "Pistol");
}

TEST_F(GameplayStore, ABatBoughtInTheStoreStrikesWithItsOwnDamage) {
  Prefs::setInt("Bat", 1);
  shooter::Health* target = addTarget(1.0f);  // within arm's reach
  equip("Bat");
  ASSERT_EQ(heldMelee(), "Bat");
  ASSERT_EQ(heldGun(), "");
  const float damage = hands->rightMeleeWeapon->damage;
  EXPECT_FLOAT_EQ(damage, 45.0f);
  const std::vector<float> hits = hitsOfOneTap(*target);
  ASSERT_EQ(hits.size(), 1u);  // one blow per swing
  EXPECT_FLOAT_EQ(hits[0], damage);
}

class PlayerSkinInGameplay : public GameplayStoreBase {};

TEST_F(PlayerSkinInGameplay, AFreshStartWearsTheSavedSelectedPlayer) {
  struct Case {
    const char* selected;
    const char* texture;  // what the shirt shows
  };
  for (const Case& c : {Case{"", ""}, Case{"Wendle", "skins/green"}, Case{"Korm", "skins/orange"},
                        Case{"Olvy", "skins/blue"}, Case{"Nobody", ""}}) {
    engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
    if (*c.selected) Prefs::setString("SelectedPlayer", c.selected);
    restart();
    loadGameplay();
    const std::vector<std::string> shirts = shirtTextures();
    ASSERT_EQ(shirts.size(), 3u) << c.selected;  // chest and both arms wear the shared skin
    for (const std::string& t : shirts) EXPECT_EQ(t, c.texture) << c.selected;
    if (!*c.texture) {  // nobody chosen: the figure's own blue shirt
      EXPECT_EQ(skin()->material.color,
                city::HumanoidFigure::colorsOf(city::FigurePalette::Blue).shirt)
          << c.selected;
    }
  }
}

TEST_F(PlayerSkinInGameplay, TheMenuChoiceDressesThePlayerAfterTheLoadAndAfterARestart) {
  engine::test::TempDir dir;
  {
    engine::ScopedPrefStore store{engine::SqlitePrefStore::open(dir.str())};
    Prefs::setInt("TotalCash", 600);
    engine = makeEngine(builder);
    ASSERT_TRUE(engine->sceneManager().loadSceneImmediately("MainMenuOlvy"));
    // The menu as a player goes through it: the rating dialog, the carousel, the second
    // character bought, and the carousel's start button.
    run(1.2f);
    for (const char* button : {"NoBtn", "PlayBtn", "NextBtn", "BuyBtn", "YesBtn", "SelectBtn"}) {
      GameObject* g = engine->findObject(button);
      ASSERT_NE(g, nullptr) << button << " is not on screen";
      g->getComponent<engine::Button>()->press();
      engine->step(kFrame);
    }
    EXPECT_EQ(Prefs::getInt("UnlockPlayer1"), 1);
    EXPECT_EQ(Prefs::getString("SelectedPlayer"), "Wendle");
    for (int i = 0; i < 600 && engine->activeScene().name() != "gameplay"; ++i)
      engine->step(kFrame);
    ASSERT_EQ(engine->activeScene().name(), "gameplay");
    engine->step(kFrame);
    player = engine->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    for (const std::string& t : shirtTextures()) EXPECT_EQ(t, "skins/green");
    EXPECT_EQ(shirtTextures().size(), 3u);
  }
  // The program closes and starts again straight into the game.
  engine::ScopedPrefStore store{engine::SqlitePrefStore::open(dir.str())};
  restart();
  EXPECT_EQ(skin()->material.mainTexture, "");
  loadGameplay();
  EXPECT_EQ(shirtTextures().size(), 3u);
  for (const std::string& t : shirtTextures()) EXPECT_EQ(t, "skins/green");
}

}  // namespace
