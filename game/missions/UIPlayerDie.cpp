/*
 * Runs the player's death screen. Enabling it shows the video panel, binds the buttons and
 * requests an interstitial. SetAttributes fills in the fine and types the recovery message, while
 * update counts timeToPay down and, when it runs out, swaps the video panel for the cash panel.
 */
#include "game/missions/UIPlayerDie.h"

#include "engine/core/GameObject.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Time.h"
#include "game/missions/MissionAds.h"
#include "game/missions/MissionLookup.h"
#include "game/missions/TypeWriter.h"

SKYWAY_REGISTER(UIPlayerDie)
    .method("SetAttributes", &UIPlayerDie::SetAttributes)
    .method("OnWatchVideo", &UIPlayerDie::OnWatchVideo)
    .method("OnPayingFee", &UIPlayerDie::OnPayingFee);

void UIPlayerDie::describe(engine::Fields& f) {
  f("timeToPay", timeToPay)("timer", timer)("TimeTxt", TimeTxt)("descriptionTxt", descriptionTxt)(
      "fineTxt", fineTxt)("PayFineBtn", PayFineBtn)("WatchVideoBtn", WatchVideoBtn)(
      "PayCashPanel", PayCashPanel)("WatchVideoPanel", WatchVideoPanel)("timesUp", timesUp)(
      "fine", fine)("des", des);
}

void UIPlayerDie::onEnable() {
  if (engine::GameObject* p = WatchVideoPanel.get()) p->setActive(true);
  missions::rebind(PayFineBtn, [] {});
  missions::rebind(WatchVideoBtn, [this] { OnWatchVideo(); });
  missions::MissionAds::requestInterstitial(gameObject().engine());
}

void UIPlayerDie::onDisable() { stopAllRoutines(); }

void UIPlayerDie::SetAttributes(const std::string& recoverMsg, int fineAmount) {
  if (engine::Text* t = fineTxt.get()) t->setText(std::to_string(fineAmount));
  fine = fineAmount;
  // Stops a message still being typed before the text is cleared, or its remaining letters would
  // land in the new one.
  stopAllRoutines();
  des = recoverMsg;
  if (engine::Text* t = descriptionTxt.get()) t->setText("");
  engine::Ref<engine::Text> into = descriptionTxt;
  missions::TypeWriter::Append append = [into](std::string_view letter) {
    if (engine::Text* t = into.get()) t->text += letter;
  };
  // The empty last argument means nothing follows the final letter.
  engine::Routine r = missions::TypeWriter::letterThenFrameEnd(recoverMsg, std::move(append), {});
  startRoutine(std::move(r));
}

void UIPlayerDie::update() {
  // Latches the end of the countdown, so the panels are swapped once and the clock text is no
  // longer rewritten.
  if (timesUp) return;
  timeToPay -= engine::Time::deltaTime();
  if (timeToPay < 0) {
    timesUp = true;
    // Clamped so the text below shows zero: 0.01 s left and a 0.02 s frame would otherwise give
    // -0.01.
    timeToPay = 0;
    if (engine::GameObject* p = WatchVideoPanel.get()) p->setActive(false);
    if (engine::GameObject* p = PayCashPanel.get()) p->setActive(true);
  }
  if (engine::Text* t = TimeTxt.get()) t->setText(engine::TextFormat::formatDuration(timeToPay));
}

void UIPlayerDie::OnWatchVideo() { missions::MissionAds::watchVideoFor(gameObject().engine()); }
