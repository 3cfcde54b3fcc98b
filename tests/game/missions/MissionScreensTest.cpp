// The briefing and result screens and the HUD holder: typewriter timing, button binding, the
// player-down countdown, the pause screen, and the HUD group each kind of mission shows.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "game/missions/PlayingText.h"
#include "game/missions/PoliceFine.h"
#include "game/missions/UICallMission.h"
#include "game/missions/UICallerMission.h"
#include "game/missions/UICompletedMission.h"
#include "game/missions/UIFailedMission.h"
#include "game/missions/UIGamePlayManager.h"
#include "game/missions/UIPauseGame.h"
#include "game/missions/UIPlayerDie.h"
#include "game/missions/playingTextUpdated.h"
#include "tests/game/missions/MissionTestScene.h"

namespace {

using engine::GameObject;
using missionstest::MissionScene;

// The label is made first, which puts it at child 0. The pause screen test reads the button
// captions from there, so another child must not be added before it.
engine::Button* button(MissionScene& s, const char* name, GameObject* parent, bool active = true) {
  GameObject* g = s.make(name, active, parent);
  s.text("Label", g);
  return g->addComponent<engine::Button>();
}

// The stored mission number 2 selects the third message, "Go!". The panel is made hidden, so
// typing begins when the test shows it and not during build.
TEST(MissionScreens, PlayingTextTypesALetterAfterEachPauseAndAgainWhenShownAgain) {
  MissionScene s;
  PlayingText* typing = nullptr;
  GameObject* panel = nullptr;
  s.build({.stored = 2, .wire = [&](MissionScene& m) {
             panel = m.make("Objective", false);
             typing = panel->addComponent<PlayingText>([&](PlayingText& p) {
               p.message = {"zero", "one", "Go!"};
               p.myText = m.text("Text", panel);
               p.rewardText = m.text("Reward", panel);
             });
           }});
  s.frames(1);
  panel->setActive(true);
  EXPECT_TRUE(s.log.containsExactly("TypeText Called"));
  // The wiring sets no pause, so 0.1 s is the component's own value; the next test shows that a
  // pause set by the scene is kept.
  EXPECT_FLOAT_EQ(typing->letterPause, 0.1f);
  std::vector<std::string> seen, shown;
  // Entry k holds the state after frame k + 1, so seen[4] belongs to frame 5, at 5 x 0.02 = 0.1 s.
  for (int k = 0; k < 20; ++k) {  // 0.4 s in frames of 0.02 s
    s.frames(1);
    seen.push_back(typing->currentWord);
    shown.push_back(typing->myText->text);
  }
  // One letter every 0.1 s: after 5, 10 and 15 frames.
  EXPECT_EQ(seen[3], "");
  EXPECT_EQ(seen[4], "G");
  EXPECT_EQ(seen[9], "Go");
  EXPECT_EQ(seen[14], "Go!");
  EXPECT_EQ(seen[19], "Go!");
  // The text shows the typed word on the frame after (frames update before routines run).
  EXPECT_EQ(shown[4], "");
  EXPECT_EQ(shown[5], "G");
  EXPECT_EQ(typing->rewardText->text, "$200");
  panel->setActive(false);
  panel->setActive(true);
  // Typing starts over but the earlier word is not cleared, so the letters are added to it. Three
  // letters take 0.3 s, and the remaining 0.1 s covers the one-frame lag of the text.
  s.seconds(0.4);
  EXPECT_EQ(typing->myText->text, "Go!Go!");
}

TEST(MissionScreens, TheFirstMessageTypesOnceWithTheScenesPause) {
  MissionScene s;
  playingTextUpdated* typing = nullptr;
  s.build({.wire = [&](MissionScene& m) {
    GameObject* g = m.make("Intro");
    typing = g->addComponent<playingTextUpdated>([&](playingTextUpdated& p) {
      p.message = {"Héllo"};
      p.letterPause = 0.04f;
      p.myText = m.text("Text", g);
    });
  }});
  // A pause of 0.04 s is two frames. The second letter is typed on frame 4 but reaches the text on
  // frame 5, so after four frames just "H" shows.
  s.frames(4);
  EXPECT_EQ(typing->myText->text, "H");
  s.frames(2);
  EXPECT_EQ(typing->myText->text, "Hé");  // a two-byte letter arrives whole
  s.seconds(1);
  EXPECT_EQ(typing->myText->text, "Héllo");
}

TEST(MissionScreens, TheCallerTypesALetterAFrameThenThePlayerAnswers) {
  MissionScene s;
  UICallerMission* call = nullptr;
  GameObject* parent = nullptr;
  GameObject* panel = nullptr;
  s.build({.wire = [&](MissionScene& m) {
    // The conversation is active under a hidden parent, so it starts when the parent is shown.
    parent = m.make("CallerPanel", false);
    panel = m.make("Conversation", true, parent);
    call = panel->addComponent<UICallerMission>([&](UICallerMission& c) {
      c.callerMessages = {"Come now"};
      c.playerMessages = {"OK"};
      c.callerMsg = m.text("Caller", panel);
      c.playerMsg = m.text("Player", panel);
      c.yesBtn = button(m, "Yes", panel);
      c.noBtn = button(m, "No", panel);
    });
  }});
  s.frames(1);
  parent->setActive(true);
  s.frames(3);
  EXPECT_EQ(call->callerMsg->text, "Com");
  // "Come now" has eight characters, the space included: three came in the frames above and five
  // come here. The answer "OK" then needs two of the three frames that follow.
  s.frames(5);
  EXPECT_EQ(call->callerMsg->text, "Come now");
  s.frames(3);
  EXPECT_EQ(call->playerMsg->text, "OK");
  // Shown twice, the yes button still has one handler.
  parent->setActive(false);
  parent->setActive(true);
  EXPECT_EQ(call->yesBtn->onClick.listenerCount(), 1u);
  // Pressing yes switches off both the conversation and the panel around it, so showing the parent
  // alone would not bring the conversation back.
  call->yesBtn->press();
  EXPECT_FALSE(parent->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
}

TEST(MissionScreens, AResultScreenTypesItsDescriptionThenShowsItsButton) {
  MissionScene s;
  UICompletedMission* done = nullptr;
  UIFailedMission* failed = nullptr;
  // The advert manager is needed for the failed screen at the end of the test, which asks it for
  // an advert.
  s.build({.withAds = true, .wire = [&](MissionScene& m) {
             GameObject* g = m.make("Completed", false);
             done = g->addComponent<UICompletedMission>([&](UICompletedMission& c) {
               c.objTxt = m.text("Objective", g);
               c.descriptionTxt = m.text("Description", g);
               c.rewardTxt = m.text("Reward", g);
               c.AcceptBtn = button(m, "Accept", g, false);
             });
             GameObject* f = m.make("Failed", false);
             // The objective and reward texts are left unset here, and SetScreenAttributes is
             // still called, so the failed screen has to work without them.
             failed = f->addComponent<UIFailedMission>([&](UIFailedMission& c) {
               c.descriptionTxt = m.text("Description", f);
               c.AcceptBtn = button(m, "Accept", f, false);
             });
           }});
  done->gameObject().setActive(true);
  done->SetScreenAttributes("Deliver the kit", "Well", 500);
  EXPECT_EQ(done->objTxt->text, "Deliver the kit");
  EXPECT_EQ(done->rewardTxt->text, "500");
  EXPECT_EQ(done->reward, 500);
  // The first letter is typed inside the call, before a frame has run. The other three take a
  // frame each, and the button appears one frame after the last letter, so it cannot be pressed
  // while the text is still being typed.
  EXPECT_EQ(done->descriptionTxt->text, "W");
  EXPECT_FALSE(done->AcceptBtn->gameObject().activeSelf());
  s.frames(3);
  EXPECT_EQ(done->descriptionTxt->text, "Well");
  EXPECT_FALSE(done->AcceptBtn->gameObject().activeSelf());
  s.frames(1);
  EXPECT_TRUE(done->AcceptBtn->gameObject().activeSelf());
  done->AcceptBtn->press();
  EXPECT_FALSE(done->gameObject().activeSelf());
  // An empty description shows the button at once; the failed screen asks for an advert.
  const int before = s.interstitials();
  failed->gameObject().setActive(true);
  failed->SetScreenAttributes("", "", 0);
  EXPECT_TRUE(failed->AcceptBtn->gameObject().activeSelf());
  s.frames(2);
  EXPECT_EQ(s.interstitials() - before, 1);
}

TEST(MissionScreens, ThePlayerDownCountdownSwapsTheVideoForThePayPanel) {
  MissionScene s;
  UIPlayerDie* down = nullptr;
  s.build({.wire = [&](MissionScene& m) {
    GameObject* g = m.make("PlayerDown", false);
    down = g->addComponent<UIPlayerDie>([&](UIPlayerDie& d) {
      d.TimeTxt = m.text("Time", g);
      d.descriptionTxt = m.text("Description", g);
      d.fineTxt = m.text("Fine", g);
      d.WatchVideoPanel = m.make("Video", false, g);
      d.PayCashPanel = m.make("Pay", false, g);
      d.WatchVideoBtn = button(m, "Watch", g);
      d.PayFineBtn = button(m, "PayFine", g);
    });
  }});
  // This frame runs while the panel is hidden and takes nothing off the five seconds.
  s.frames(1);
  down->gameObject().setActive(true);
  down->SetAttributes("Back on your feet", 250);
  EXPECT_EQ(down->fineTxt->text, "250");
  EXPECT_TRUE(down->WatchVideoPanel->activeSelf());
  s.frames(1);
  // The frame takes its time off before it shows the rest: 4.98 s reads as 4 whole seconds.
  EXPECT_EQ(down->TimeTxt->text, "00h 00m 04s");
  // 4.9 s is 245 frames, so 246 have passed with the one above, and 5 - 4.92 = 0.08 s is left. The
  // ten frames that follow carry the countdown past its end.
  s.seconds(4.9);
  EXPECT_FALSE(down->timesUp);
  s.seconds(0.2);
  EXPECT_TRUE(down->timesUp);
  // The remainder is set to exactly zero. The frames run past five seconds, so an unclamped value
  // would be negative and would show in the time text.
  EXPECT_EQ(down->timeToPay, 0.0f);
  EXPECT_FALSE(down->WatchVideoPanel->activeSelf());
  EXPECT_TRUE(down->PayCashPanel->activeSelf());
  EXPECT_EQ(down->TimeTxt->text, "00h 00m 00s");
  EXPECT_EQ(down->descriptionTxt->text, "Back on your feet");
  // Shown again, the countdown does not restart.
  down->gameObject().setActive(false);
  down->gameObject().setActive(true);
  s.seconds(1);
  EXPECT_TRUE(down->timesUp);
  EXPECT_EQ(down->TimeTxt->text, "00h 00m 00s");
}

TEST(MissionScreens, ThePauseScreenResumesTimeWhenHiddenAndStoresTheSensitivity) {
  MissionScene s;
  UIPauseGame* pause = nullptr;
  s.build({.wire = [&](MissionScene& m) {
    // The component goes on the fixture's own pause panel, the one the game manager was given, so
    // that Pause below shows this screen.
    pause = m.pause->addComponent<UIPauseGame>([&](UIPauseGame& p) {
      p.YesBtn = button(m, "Yes", m.pause);
      p.NoBtn = button(m, "No", m.pause);
      p.TitleTxt = m.text("Title", m.pause);
      p.DescriptionTxt = m.text("Description", m.pause);
      p.SensTxt = m.text("Sensitivity", m.pause);
    });
  }});
  s.frames(1);
  s.manager->Pause();
  EXPECT_EQ(engine::Time::timeScale(), 0);
  pause->LeaveThisMission();
  EXPECT_EQ(pause->TitleTxt->text, "Pause");
  EXPECT_EQ(pause->DescriptionTxt->text, "Do you resume the Game?");
  // The captions are written into the text on each button's first child, not into the button
  // itself.
  EXPECT_EQ(pause->YesBtn->gameObject().child(0).getComponent<engine::Text>()->text, "Home");
  EXPECT_EQ(pause->NoBtn->gameObject().child(0).getComponent<engine::Text>()->text, "Resume");
  // The text has one decimal and a literal "f". 0.25 lies exactly between 0.2 and 0.3 and is
  // rounded up, where plain printf rounding to even would give 0.2. Only the text is rounded: the
  // stored setting and SensValue keep 0.25.
  for (auto [value, shown] : {std::pair{2.0f, "2.0f"}, {1.5f, "1.5f"}, {0.25f, "0.3f"}}) {
    pause->UpdateSensTxt(value);
    EXPECT_EQ(pause->SensTxt->text, shown);
    EXPECT_EQ(engine::Prefs::getFloat("MouseSensitivity", 0), value);
    EXPECT_EQ(pause->SensValue, value);
  }
  // Hiding the screen is what brings the time scale from 0 back to 1. A way out that left the
  // panel showing would leave the game frozen.
  pause->NoBtn->press();
  EXPECT_FALSE(s.pause->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST(MissionScreens, TheMissionCallFillsItsOfferInEachFormat) {
  MissionScene s;
  UICallMission* offer = nullptr;
  s.build({.wire = [&](MissionScene& m) {
    GameObject* g = m.make("Call", false);
    offer = g->addComponent<UICallMission>([&](UICallMission& c) {
      c.MessageBox = m.make("MessageBox", false, g);
      c.MissionBody = m.make("Body", true, g);
      c.ObjectiveTxt = m.text("Objective", g);
      c.RewardTxt = m.text("Reward", g);
      c.TimeTxt = m.text("Time", g);
      c.AcceptBtn = button(m, "Accept", g);
      c.DeclineBtn = button(m, "Decline", g);
    });
  }});
  // The box starts hidden and the body starts shown, so the call has to change both for the checks
  // to pass.
  offer->SetMissionScreenStatus(true);
  EXPECT_TRUE(offer->MessageBox->activeSelf());
  EXPECT_FALSE(offer->MissionBody->activeSelf());
  // 3725 s = 1 x 3600 + 2 x 60 + 5. The three kinds of offer each write the time in their own
  // format, and the riding one ends in a colon; the checks hold those strings exactly.
  offer->SetGangsterMissionAttributes("Kill 5 gangsters", 500, 3725, 5);
  EXPECT_EQ(offer->TimeTxt->text, "01h 02m 05s");
  EXPECT_EQ(offer->RewardTxt->text, "500 $");
  EXPECT_EQ(offer->missionTarget, 5);
  offer->SetRidingVehicleMissionAttributes("to the docks", 300, 65, "Car");
  EXPECT_EQ(offer->TimeTxt->text, "00: 01: 05:");
  EXPECT_EQ(offer->ObjectiveTxt->text, "Car: to the docks");
  offer->SetUltimateKillingMissionAttributes("Free for all", 50, 5);
  EXPECT_EQ(offer->TimeTxt->text, "00: 00: 05");
  // Three offers were filled in, yet the button has one handler. If handlers piled up, a single
  // press would accept the mission three times.
  EXPECT_EQ(offer->AcceptBtn->onClick.listenerCount(), 1u);
  offer->AcceptBtn->press();
  EXPECT_FALSE(offer->gameObject().activeSelf());
  // Accepting hid the offer, so it is shown again before the decline button is tried.
  offer->SetMissionScreenStatus(true);
  offer->DeclineBtn->press();
  EXPECT_FALSE(offer->gameObject().activeSelf());
}

// The HUD holder with one object in each mission-kind group.
struct Hud {
  // Plain pointers into the scene that made the objects: a Hud must not be used after its
  // MissionScene is gone.
  UIGamePlayManager* hud = nullptr;
  GameObject *delivery, *car, *bike, *gangsters, *civilians;
};
// Delivery starts hidden and the other four start shown, so an update has to switch groups off as
// well as on. Call it after build, on the same scene.
Hud addHud(MissionScene& s) {
  Hud h;
  GameObject* g = s.make("HUDManager");
  h.delivery = s.make("Delivery", false, g);
  h.car = s.make("CarRiding", true, g);
  h.bike = s.make("BikeRiding", true, g);
  h.gangsters = s.make("GangsterKills", true, g);
  h.civilians = s.make("CivilianKills", true, g);
  h.hud = g->addComponent<UIGamePlayManager>([&](UIGamePlayManager& u) {
    u.OnBoxDelivery = {h.delivery};
    u.OnCarRidingMissionUI = {h.car};
    u.OnBikeRidingMissionUI = {h.bike};
    u.OnGangsterKillsMissionUI = {h.gangsters};
    u.OnCiviliansKillsMissionUI = {h.civilians};
    u.CashTxt = s.text("Cash", g);
    u.GangsterKillCountTxt = s.text("Kills", g);
    u._carRideTimeTxt = s.text("CarTime", g);
  });
  return h;
}

TEST(MissionHud, EachKindOfMissionShowsItsGroup) {
  struct Row {
    LevelType kind;
    bool delivery, car, bike, gangsters, civilians;
  };
  // Box_Delivery, Agent_PickDrop and Superman_kill share the delivery group; each of the other
  // kinds has a group to itself.
  for (const Row& r : {Row{LevelType::Ultimate_Killing, false, false, false, false, true},
                       Row{LevelType::Kill_Gangsters, false, false, false, true, false},
                       Row{LevelType::Vehicle_Steeling_Roaming, false, true, false, false, false},
                       Row{LevelType::Bike_Steeling_Roaming, false, false, true, false, false},
                       Row{LevelType::Box_Delivery, true, false, false, false, false},
                       Row{LevelType::Agent_PickDrop, true, false, false, false, false},
                       Row{LevelType::Superman_kill, true, false, false, false, false}}) {
    SCOPED_TRACE(engine::enumName(r.kind));
    // A new scene for each row puts the groups back to their starting state, so one kind cannot
    // pass on what the previous one left showing.
    MissionScene s;
    s.build();
    const Hud h = addHud(s);
    // The kind must be set first, since the update chooses the group from the mission point it is
    // given.
    s.point->typeOfLevel = r.kind;
    h.hud->UpdateMissionMainUI(s.point);
    EXPECT_EQ(h.delivery->activeSelf(), r.delivery);
    EXPECT_EQ(h.car->activeSelf(), r.car);
    EXPECT_EQ(h.bike->activeSelf(), r.bike);
    EXPECT_EQ(h.gangsters->activeSelf(), r.gangsters);
    EXPECT_EQ(h.civilians->activeSelf(), r.civilians);
    // Instance is static and outlives a row, so this also checks that it has moved on from the
    // previous scene's HUD to the current one.
    EXPECT_EQ(UIGamePlayManager::Instance.get(), h.hud);
  }
}

TEST(MissionHud, ResetLeavesTheDeliveryGroupAlone) {
  MissionScene s;
  s.build();
  const Hud h = addHud(s);
  // Shown by hand because the group starts hidden; otherwise the check could not tell "left alone"
  // from "switched off".
  h.delivery->setActive(true);
  h.hud->ResetMissionUI();
  EXPECT_TRUE(h.delivery->activeSelf());
  EXPECT_FALSE(h.car->activeSelf() || h.bike->activeSelf() || h.gangsters->activeSelf() ||
               h.civilians->activeSelf());
}

TEST(MissionHud, TextsAndTheThreatMeter) {
  MissionScene s;
  s.build();
  const Hud h = addHud(s);
  GameObject* meter = s.make("Threat", false);
  auto* fine = meter->addComponent<PoliceFine>();
  h.hud->PoliceThreat = fine;
  h.hud->UpdateCollectedCash(250);
  EXPECT_EQ(h.hud->CashTxt->text, "$ 250");
  h.hud->UpdateTargetKillsCount(2, 5);
  EXPECT_EQ(h.hud->GangsterKillCountTxt->text, "2/5");
  EXPECT_TRUE(s.log.containsExactly("Killed: 2"));
  // The text is the first number less the second: 60 - 75 = -15. An overrun shows as negative
  // seconds and is not held at zero.
  h.hud->SetCarTimer(60, 75, true);
  EXPECT_EQ(h.hud->_carRideTimeTxt->text, "00h 00m -15s");
  h.hud->SetCarTimer(60, 15, false);
  EXPECT_EQ(h.hud->_carRideTimeTxt->text, "00h 00m 45s");
  s.seconds(1.1);  // the fade ignores the time scale and takes 1 s
  // 1.1 s is 55 frames, five more than the fade needs, so the alpha has settled at 0.5.
  EXPECT_NEAR(h.hud->_carRideTimeTxt->drawAlpha(), 0.5f, 1e-4f);
  // Zero hides the meter and 2 shows it, but OnActive is set even while it is hidden. fillThreat
  // takes the first argument as it is, 2 and not 2/3.
  h.hud->UpdatePoliceThreatStatus(0, 3);
  EXPECT_FALSE(meter->activeSelf());
  EXPECT_TRUE(fine->OnActive);
  EXPECT_EQ(fine->fillThreat, 0.0f);
  h.hud->UpdatePoliceThreatStatus(2, 3);
  EXPECT_TRUE(meter->activeSelf());
  EXPECT_EQ(fine->fillThreat, 2.0f);
}

}  // namespace
