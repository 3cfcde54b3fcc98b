/*
 * Drives the menu's dialogs through their public calls and button presses, then checks the visible
 * result: texts, active flags, listener counts and time scale. Each test builds its small object
 * tree by hand, wires it into the component through the initialiser passed to addComponent, and
 * steps the engine where a component needs a frame before it is used. The fixture keeps pointers
 * to the parts of the pop-up built last, so the tests can press its buttons and read its labels
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/AlertBox.h"
#include "game/frontend/GenericPopUp.h"
#include "game/frontend/MainMenuPopUp.h"
#include "game/frontend/UIController.h"
#include "tests/game/frontend/MenuFixture.h"

using engine::GameObject;

namespace {

class Dialogs : public MenuFixture {
 protected:
  // The text sits on a child object, which is where label() looks for it. A button made without
  // that child would give label() nothing to read.
  engine::Button* labelledButton(const char* name) {
    GameObject* g = GameObject::create(name);
    auto* b = g->addComponent<engine::Button>();
    GameObject* label = GameObject::create("Label");
    label->transform().setParent(&g->transform());
    label->addComponent<engine::Text>();
    return b;
  }
  static std::string label(engine::Button* b) {
    return b->getComponentInChildren<engine::Text>(true)->text;
  }
  // Each call overwrites the fixture's pointers, so after a second call dialog, yes and no belong
  // to the second pop-up. A test that still needs the first one's parts must save them beforehand.
  MainMenuPopUp* addPopUp(const char* name = "PopUp") {
    dialog = GameObject::create("Dialog");
    heading = GameObject::create("Heading")->addComponent<engine::Text>();
    question = GameObject::create("Question")->addComponent<engine::Text>();
    yes = labelledButton("Yes");
    no = labelledButton("No");
    return GameObject::create(name)->addComponent<MainMenuPopUp>([&](MainMenuPopUp& p) {
      p.headingText = heading;
      p.instructionText = question;
      p.positiveButton = yes;
      p.negativeButton = no;
      p.Dialog = dialog;
    });
  }

  GameObject* dialog = nullptr;
  engine::Text *heading = nullptr, *question = nullptr;
  engine::Button *yes = nullptr, *no = nullptr;
};

TEST_F(Dialogs, PresetsShowTheirTextsAndYesRunsTheCallOnce) {
  // The preset is a pointer to a member function, so one loop can run all six. closesOnYes records
  // the one difference in behaviour: after Yes, Congrats hides the dialog and the others leave it
  // open.
  struct Case {
    void (MainMenuPopUp::*preset)(MainMenuPopUp::Callback);
    MainMenuPopUp::Preset texts;
    bool closesOnYes;
  };
  MainMenuPopUp* p = addPopUp();
  // The dialog object was created active, so finding it hidden after this frame shows that the
  // pop-up hides it on its own.
  engine.step(kFrame);
  EXPECT_FALSE(dialog->activeSelf());
  for (const Case& c : {Case{&MainMenuPopUp::PrivcyPolicy, MainMenuPopUp::kPrivcyPolicy, false},
                        Case{&MainMenuPopUp::MoreGames, MainMenuPopUp::kMoreGames, false},
                        Case{&MainMenuPopUp::Rateus, MainMenuPopUp::kRateus, false},
                        Case{&MainMenuPopUp::Exit, MainMenuPopUp::kExit, false},
                        Case{&MainMenuPopUp::WatchVideo, MainMenuPopUp::kWatchVideo, false},
                        Case{&MainMenuPopUp::Congrats, MainMenuPopUp::kCongrats, true}}) {
    int calls = 0;
    // Shown twice: the second showing replaces the first one's buttons, it does not add to them.
    (p->*c.preset)([&] { ++calls; });
    (p->*c.preset)([&] { ++calls; });
    EXPECT_TRUE(dialog->activeSelf()) << c.texts.heading;
    EXPECT_EQ(heading->text, c.texts.heading);
    EXPECT_EQ(question->text, c.texts.question);
    // Showing a preset also renames the object that carries the pop-up to the heading.
    EXPECT_EQ(p->gameObject().name(), c.texts.heading);
    EXPECT_EQ(label(yes), "Yes");
    EXPECT_EQ(label(no), "No");
    EXPECT_TRUE(no->gameObject().activeSelf());
    yes->press();
    // Two showings and one press must give 1. A listener left over from the first showing would
    // make it 2.
    EXPECT_EQ(calls, 1) << c.texts.heading;
    EXPECT_EQ(dialog->activeSelf(), !c.closesOnYes) << c.texts.heading;
    // Congrats has already closed on Yes. Opening the dialog again gives No something to close in
    // every case, and the unchanged count afterwards shows that No does not run the call.
    dialog->setActive(true);
    no->press();
    EXPECT_FALSE(dialog->activeSelf()) << c.texts.heading;
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(Dialogs, OneButtonFormHidesNoAndYesRunsThenCloses) {
  MainMenuPopUp* p = addPopUp();
  engine.step(kFrame);
  int calls = 0;
  p->SetSB_popup("Reward", "Reward", "You got cash", "Great", [&] { ++calls; });
  EXPECT_TRUE(dialog->activeSelf());
  EXPECT_FALSE(no->gameObject().activeSelf());
  EXPECT_EQ(label(yes), "Great");
  yes->press();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(dialog->activeSelf());
  // The reset brings back the No button that the one-button form had hidden, so a later two-button
  // showing is not left without it.
  p->ResetPopup();
  EXPECT_TRUE(no->gameObject().activeSelf());
  yes->press();
  EXPECT_EQ(calls, 1);  // reset cleared the old call
}

TEST_F(Dialogs, ASecondPopUpRemovesItselfAndBindsNothing) {
  MainMenuPopUp* first = addPopUp("First");
  engine.step(kFrame);
  // Saved now because the next addPopUp points dialog at the second pop-up's object.
  GameObject* firstDialog = dialog;
  MainMenuPopUp* second = addPopUp("Second");
  // The Ref turns false once its object is destroyed, which a raw pointer could not report.
  engine::Ref<MainMenuPopUp> secondRef(second);
  engine.step(kFrame);
  EXPECT_EQ(MainMenuPopUp::instance.get(engine), first);
  EXPECT_FALSE(secondRef);
  // yes and no are the second pop-up's buttons here. Zero listeners means it withdrew before
  // binding anything.
  EXPECT_EQ(yes->onClick.listenerCount(), 0u);
  EXPECT_EQ(no->onClick.listenerCount(), 0u);
  // An empty callback is enough, since only the showing matters: the surviving instance must still
  // open its own dialog.
  first->Exit({});
  EXPECT_TRUE(firstDialog->activeSelf());
}

TEST_F(Dialogs, ACallbackThatHoldsARefToAGoneScreenDoesNothing) {
  MainMenuPopUp* p = addPopUp();
  GameObject* screen = GameObject::create("Screen");
  engine::Ref<GameObject> ref(screen);
  engine.step(kFrame);
  int calls = 0;
  // The Ref is captured by value, so the callback carries its own handle and can test it after the
  // screen is gone. The counter is captured by reference and has to outlive the press.
  p->Rateus([ref, &calls] {
    if (ref) ++calls;
  });
  engine::Object::destroyImmediate(screen);
  yes->press();
  EXPECT_EQ(calls, 0);
}

TEST_F(Dialogs, AlertClosesOnlyForOk) {
  GameObject* g = GameObject::create("Alert");
  auto* title = GameObject::create("T")->addComponent<engine::Text>();
  auto* desc = GameObject::create("D")->addComponent<engine::Text>();
  auto* btnTxt = GameObject::create("B")->addComponent<engine::Text>();
  auto* button = GameObject::create("Btn")->addComponent<engine::Button>();
  auto* alert = g->addComponent<AlertBox>([&](AlertBox& a) {
    a.titleTxt = title;
    a.descTxt = desc;
    a.btnTxt = btnTxt;
    a.actionBtn = button;
  });
  // Hidden before the controller is used, so the active flag checked below can only come from
  // setAlert.
  g->setActive(false);
  auto* controller = GameObject::create("UIController")->addComponent<UIController>(
      [&](UIController& c) { c.AlertBoxObject = g; });
  controller->setAlert("Oops", "No network", "Retry", "retry");
  EXPECT_TRUE(g->activeSelf());
  EXPECT_EQ(title->text, "Oops");
  EXPECT_EQ(desc->text, "No network");
  EXPECT_EQ(btnTxt->text, "Retry");
  button->press();
  EXPECT_TRUE(g->activeSelf());  // an unknown action leaves it open
  // A second Setup replaces the action as well as the texts: the same button that did nothing for
  // "retry" now closes the alert.
  alert->Setup("Done", "Saved", "OK", "ok");
  button->press();
  EXPECT_FALSE(g->activeSelf());
  EXPECT_EQ(button->onClick.listenerCount(), 0u);  // disabled: the binding went with it
}

TEST_F(Dialogs, OpenScenePlacesOneOverlayOnTheCanvas) {
  GameObject* canvas = GameObject::create("Canvas");
  GameObject* overlay = GameObject::create("Loading");
  overlay->transform().setLocalPosition({5, 6, 0});
  overlay->setActive(false);
  auto* controller = GameObject::create("UIController")->addComponent<UIController>(
      [&](UIController& c) {
        c.MainCanvas = canvas;
        c._LoadingTemplate = overlay;
      });
  // Moves the canvas off the origin so that the two ways of parenting differ. The copy must keep
  // its local position of 5; keeping the world position instead would give a local x of 5 - 100 =
  // -95.
  canvas->transform().setPosition({100, 0, 0});
  controller->OpenScene("gameplay");
  ASSERT_EQ(canvas->childCount(), 1u);
  GameObject& copy = canvas->child(0);
  EXPECT_TRUE(copy.activeSelf());
  EXPECT_EQ(copy.transform().localPosition(), engine::Vector3(5, 6, 0));
  EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(Dialogs, GenericPopUpClosesAndResumesTime) {
  struct Case {
    bool back;
    bool logsGameOver;
  };
  addManager();
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    // A new pop-up is built for each row because closing destroys the previous one.
    GameObject* g = GameObject::create("PopUp");
    auto* title = GameObject::create("T")->addComponent<engine::Text>();
    auto* p = g->addComponent<GenericPopUp>([&](GenericPopUp& x) { x.title = title; });
    engine.step(kFrame);
    p->setPopUp("Paused", "Take a breath", "Go", "ignored");
    EXPECT_EQ(title->text, "Paused");
    // Time is stopped first, so a scale of 1 afterwards proves that the button restored it.
    engine::Time::setTimeScale(0);
    engine::Ref<GameObject> ref(g);
    // Created just before the click and anew in each row, so the line logged by one row cannot
    // satisfy another.
    engine::LogCapture log;
    if (c.back)
      p->BackButtonCLicked();
    else
      p->ButtonCLicked();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // The trailing space belongs to the expected text, since the match is exact.
    EXPECT_EQ(log.containsExactly("game over "), c.logsGameOver);
    engine.step(kFrame);
    EXPECT_FALSE(ref);
  }
}

}  // namespace
