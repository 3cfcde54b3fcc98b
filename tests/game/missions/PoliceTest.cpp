// The police: the caller's ring of spawn points, the arrest by a police car with its fade, the
// threat meter and the fine.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Asset.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "game/missions/CheckPointsKorm.h"
#include "game/missions/FadeKorm.h"
#include "game/missions/InstantiateTest.h"
#include "game/missions/PoliceFine.h"
#include "kits/driving/VehicleStatus.h"
#include "tests/game/missions/MissionTestScene.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using missionstest::MissionScene;

// Points the shared asset library at the content folder and puts the old root back on destruction,
// so other tests in the process aren't affected. Declare it before the MissionScene: locals are
// destroyed in reverse order, so the root then outlasts the scene.
struct ContentRoot {
  ContentRoot() : previous(engine::AssetLibrary::instance().root()) {
    // Without the variable the path is relative, so the test must then be started from the
    // directory that holds `content`.
    const char* root = std::getenv("SKYWAY_SOURCE_DIR");
    engine::AssetLibrary::instance().setRoot(std::string(root ? root : ".") + "/content");
  }
  ~ContentRoot() { engine::AssetLibrary::instance().setRoot(previous); }
  std::string previous;
};

// Spawn points along +x at the given distances from the player, who stands at the origin.
InstantiateTest* caller(MissionScene& s, std::initializer_list<float> distances) {
  s.player->transform().setPosition(Vector3{0});
  auto* c = s.player->addComponent<InstantiateTest>();
  for (float d : distances) {
    GameObject* p = s.make("PoliceSpawn");
    p->transform().setPosition(Vector3{d, 0, 0});
    // The order of the list matters: among the points in range the last one wins.
    c->abc.emplace_back(&p->transform());
  }
  return c;
}

TEST(Police, TheCarComesToTheLastSpawnPointOfTheRing) {
  ContentRoot content;
  struct Row {
    std::initializer_list<float> distances;
    Vector3 expected;
  };
  // Where the car appears when no spawn point has ever been in range.
  const Vector3 initial{12, -7, -102};
  // In the second row 40 is too near, and of 90 and 60 the later entry wins, though it is nearer.
  // The third row shows that distances of exactly 50 and 100 don't count. The last has one point
  // too near and one too far.
  for (const Row& r : {Row{{40, 60, 90}, {90, 0, 0}}, Row{{90, 60, 40}, {60, 0, 0}},
                       Row{{50, 100}, initial}, Row{{}, initial}, Row{{20, 150}, initial}}) {
    // A new scene for each row, because the caller remembers the last position it used and would
    // carry it into the next row.
    MissionScene s;
    s.build();
    InstantiateTest* c = caller(s, r.distances);
    s.frames(1);
    GameObject* car = c->placePoliceCar();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->transform().position(), r.expected);
    EXPECT_TRUE(car->compareTag("PoliceCarKorm"));
    auto* status = car->getComponent<driving::VehicleStatus>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->status, driving::TrafficStatus::PoliceCar);
    EXPECT_EQ(s.log.count(engine::LogLevel::Error), 0);
    // Distances are logged for points outside the ring as well; only an empty list logs none.
    EXPECT_EQ(s.log.contains("Distance : "), r.distances.size() > 0);
  }
}

TEST(Police, WithNoPointInTheRingTheCarGoesWhereTheLastOneWent) {
  ContentRoot content;
  MissionScene s;
  s.build();
  InstantiateTest* c = caller(s, {70});
  s.frames(1);
  c->policeCall();
  // The player now stands on the point, at distance 0, so nothing is in range. The car must reuse
  // the remembered (70, 0, 0) rather than fall back to the initial position.
  s.player->transform().setPosition(Vector3{70, 0, 0});  // now the point is too near
  GameObject* second = c->placePoliceCar();
  EXPECT_EQ(second->transform().position(), (Vector3{70, 0, 0}));
}

TEST(Police, APoliceCarTouchingThePlayerArrestsThroughTheFade) {
  ContentRoot content;
  MissionScene s;
  FadeKorm* fade = nullptr;
  engine::Image* black = nullptr;
  InstantiateTest* c = nullptr;
  s.build({.stored = 1, .wire = [&](MissionScene& m) {
             m.player->addComponent<engine::Rigidbody>()->setIsKinematic(true);
             m.player->addComponent<engine::CapsuleCollider>();
             m.player->addComponent<CheckPointsKorm>();
             // With no spawn points the car appears at the caller's initial position, about 100
             // units away, so it can't touch the player before the test moves it.
             c = caller(m, {});
             GameObject* fader = m.make("Fader");
             black = fader->addComponent<engine::Image>();
             // Opaque from the start, so the later alpha values show that the fade drives the
             // colour itself.
             black->color = engine::Color{0, 0, 0, 1};
             fade = m.make("Fade")->addComponent<FadeKorm>();
             fade->fader = fader;
             m.manager->fadeKorm = fade;
           }});
  s.frames(1);
  EXPECT_FALSE(fade->fader->activeSelf());
  GameObject* car = c->placePoliceCar();
  s.frames(1);
  car->transform().setPosition(s.player->transform().position() + Vector3{0, 0, 2});
  s.frames(1);
  EXPECT_TRUE(s.log.containsExactly("Level Failed U r Arrested"));
  EXPECT_TRUE(s.log.containsExactly("entered"));
  EXPECT_TRUE(fade->isFading());
  // The outcome is settled on contact, well before the failed panel appears at the end of the
  // fade.
  EXPECT_EQ(s.manager->outcome(), CustomGameManager::Outcome::Failed);
  // A second request during the fade is ignored; the fade still runs its course.
  fade->fadeIn();
  s.seconds(0.66);
  // Half black after about two thirds of a second, so full black comes at roughly 1.3 s. A restart
  // by the second request would go unnoticed here, as it came in the same frame; what matters is
  // that the timing holds.
  EXPECT_NEAR(black->color.a, 0.5f, 0.03f);
  EXPECT_FALSE(s.arrested->activeSelf());
  s.seconds(0.7);
  // About 1.36 s in, just past full black: the arrested panel is up and the alpha is already
  // falling again.
  EXPECT_TRUE(s.arrested->activeSelf());
  EXPECT_LT(black->color.a, 1.0f);
  EXPECT_FALSE(s.failed->activeSelf());
  s.seconds(1.7);
  // Some 3 s after contact the fade is over, and only then does the failed panel show.
  EXPECT_TRUE(s.failed->activeSelf());
  EXPECT_FALSE(fade->fader->activeSelf());
  EXPECT_EQ(black->color.a, 0.0f);
  EXPECT_FALSE(fade->isFading());
  EXPECT_FALSE(fade->canFadeOut);
}

struct Meter {
  PoliceFine* fine = nullptr;
  engine::Image* bar = nullptr;
  engine::Image* icon = nullptr;
  GameObject* panel = nullptr;
};
Meter addMeter(MissionScene& s) {
  Meter m;
  GameObject* g = s.make("PoliceThreat");
  m.bar = s.make("Bar", true, g)->addComponent<engine::Image>();
  // Starts empty, so the fill measured later comes from the meter alone.
  m.bar->fillAmount = 0;
  m.icon = s.make("Icon", true, g)->addComponent<engine::Image>();
  m.panel = s.make("FinePanel", true, g);
  m.fine = g->addComponent<PoliceFine>([&](PoliceFine& p) {
    // The references are set in the configuring callback, so they are in place before the
    // component first runs.
    p.ThreatLevelFiller = m.bar;
    p.iconPolice = m.icon;
    p.finePanel = m.panel;
  });
  return m;
}

TEST(Police, TheThreatBarFillsTowardTheLevelAndBlinksAtFullThreat) {
  MissionScene s;
  s.build();
  const Meter m = addMeter(s);
  s.frames(1);
  EXPECT_FALSE(m.panel->activeSelf());
  m.fine->setThreatLevel(2);
  s.seconds(0.4);
  // 0.4 s adds about 0.4 to the fill, a rate of one full bar per second.
  EXPECT_NEAR(m.bar->fillAmount, 0.4f, 0.03f);  // at most the frame time per frame
  s.seconds(0.5);
  // The target is level 2 of 3. At that rate it is reached after about 0.67 s, and the bar then
  // stops there instead of overshooting.
  EXPECT_NEAR(m.bar->fillAmount, 2.0f / 3.0f, 1e-4f);
  EXPECT_FALSE(m.fine->OnSiren);
  EXPECT_EQ(m.icon->color, (engine::Color{1, 1, 1, 1}));
  m.fine->setThreatLevel(3);
  EXPECT_TRUE(m.fine->OnSiren);
  std::vector<float> blues;
  // The icon's blue channel is recorded each frame. Its lowest and highest values then show that
  // the blink reaches both ends, whatever phase it starts in.
  for (int k = 0; k < 200; ++k) {  // 4 s: red to blue, blue, back to red
    s.frames(1);
    blues.push_back(m.icon->color.b);
    EXPECT_EQ(m.icon->color, m.fine->ThreatColorBlink);
  }
  EXPECT_LT(*std::min_element(blues.begin(), blues.end()), 0.05f);
  EXPECT_GT(*std::max_element(blues.begin(), blues.end()), 0.95f);
  EXPECT_NEAR(m.bar->fillAmount, 1.0f, 1e-5f);
  m.fine->setThreatLevel(1);
  EXPECT_TRUE(m.fine->OnSiren);  // a lower level never clears the siren
  m.fine->gameObject().setActive(false);
  // Deactivating the object is what clears the siren, along with the target fill.
  EXPECT_FALSE(m.fine->OnSiren);
  EXPECT_FALSE(m.fine->OnActive);
  EXPECT_EQ(m.fine->targetFill, 0.0f);
}

TEST(Police, AMeterWithoutLevelsStaysWithinItsBar) {
  MissionScene s;
  s.build();
  const Meter m = addMeter(s);
  // With no levels, dividing by the maximum would be a division by zero; a positive level is
  // expected to give a full bar instead.
  m.fine->maxThreatLevel = 0;
  m.fine->setThreatLevel(2);
  EXPECT_EQ(m.fine->targetFill, 1.0f);
  m.fine->maxThreatLevel = 3;
  m.fine->setThreatLevel(-2);
  // -2 of 3 would be a negative fill, so the target is held at 0.
  EXPECT_EQ(m.fine->targetFill, 0.0f);
  s.seconds(1.5);
  EXPECT_GE(m.bar->fillAmount, 0.0f);
  EXPECT_LE(m.bar->fillAmount, 1.0f);
}

TEST(Police, TheFineIsPaidOnlyWithEnoughCash) {
  // The fine is 250: one below it, exactly enough, and plenty.
  for (int have : {249, 250, 1000}) {
    SCOPED_TRACE(have);
    MissionScene s;
    s.build();
    const Meter m = addMeter(s);
    engine::Prefs::setInt("TotalCash", have);
    s.frames(1);
    m.fine->PayMyFine();
    // The default of -1 tells a missing key from a balance of 0, which is what paying with exactly
    // 250 leaves.
    EXPECT_EQ(engine::Prefs::getInt("TotalCash", -1), have >= 250 ? have - 250 : have);
    // Paying closes the whole meter; without enough cash it stays open and the balance is
    // untouched.
    EXPECT_EQ(m.fine->gameObject().activeSelf(), have < 250);
  }
}

}  // namespace
