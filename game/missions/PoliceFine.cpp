/*
 * Drives a police threat meter and the panel for paying a fine. setThreatLevel stores a target and
 * switches the meter on, and update() then moves the bar towards it and blinks the icon while the
 * siren is on. Disabling the component resets this state.
 */
#include "game/missions/PoliceFine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/missions/MissionAds.h"
#include "game/missions/MissionLookup.h"
#include "game/state/Constants.h"

SKYWAY_REGISTER(PoliceFine)
    .method("setThreatLevel", &PoliceFine::setThreatLevel)
    .method("PayMyFine", &PoliceFine::PayMyFine)
    .method("watchVideo", &PoliceFine::watchVideo)
    .method("closePanel", &PoliceFine::closePanel);

namespace {
const engine::Color kRed{1, 0, 0, 1};
const engine::Color kBlue{0, 0, 1, 1};
const engine::Color kWhite{1, 1, 1, 1};
}  // namespace

void PoliceFine::describe(engine::Fields& f) {
  f("iconPolice", iconPolice)("ThreatLevelFiller", ThreatLevelFiller)("finePanel", finePanel)(
      "watchVideoBtn", watchVideoBtn)("closeBtn", closeBtn)("OnSiren", OnSiren)(
      "OnActive", OnActive)("maxThreatLevel", maxThreatLevel)(
      "ThreatColorBlink", ThreatColorBlink)("fillThreat", fillThreat)("targetFill", targetFill)(
      "payingFineBtn", payingFineBtn)("FineValue", FineValue);
}

void PoliceFine::onEnable() {
  missions::rebind(payingFineBtn, [this] { PayMyFine(); });
  missions::rebind(watchVideoBtn, [this] { watchVideo(); });
  missions::rebind(closeBtn, [this] { closePanel(); });
  if (engine::GameObject* p = finePanel.get()) p->setActive(false);
}

void PoliceFine::onDisable() {
  // The maximum returns to 3 whatever the scene had set, so another value holds only until the
  // first disable.
  maxThreatLevel = 3;
  OnSiren = false;
  OnActive = false;
  fillThreat = 0;
  targetFill = 0;
}

// With a maximum of 3, level 2 targets about 0.67 without the siren, level 3 targets 1 and starts
// it, and level 5 is clamped to 1.
void PoliceFine::setThreatLevel(int level) {
  OnActive = true;
  fillThreat = static_cast<float>(level);
  // A meter set up with no levels reads full at any threat rather than dividing by zero.
  if (maxThreatLevel > 0)
    targetFill = engine::math::clamp01(static_cast<float>(level) / static_cast<float>(maxThreatLevel));
  else
    targetFill = level > 0 ? 1.0f : 0.0f;
  if (level >= maxThreatLevel)
    OnSiren = true;
  else if (engine::Image* icon = iconPolice.get())
    icon->color = kWhite;
}

void PoliceFine::update() {
  if (!OnActive) return;
  // Using the frame time as the step fills at one whole bar per second, so going from 0 to 0.67
  // takes about 0.67 seconds.
  if (engine::Image* bar = ThreatLevelFiller.get())
    bar->setFillAmount(
        engine::math::moveTowards(bar->fillAmount, targetFill, engine::Time::deltaTime()));
  if (!OnSiren) return;
  // The value swings from 0 to 2 and back in four seconds. Clamped to 1, it fades red to blue in
  // one second, holds blue for two and fades back in one.
  const float p = engine::math::pingPong(engine::Time::time(), 2.0f);
  ThreatColorBlink = engine::math::lerp(kRed, kBlue, engine::math::clamp01(p));
  if (engine::Image* icon = iconPolice.get()) icon->color = ThreatColorBlink;
}

void PoliceFine::PayMyFine() {
  // Cash equal to the fine is enough. When it is short, nothing is taken and the panel stays open.
  if (Constants::GetTotalCash() < FineValue) return;
  Constants::ConsumeTotalCash(FineValue);
  // Switching the whole object off also runs onDisable, which clears the threat; closePanel hides
  // only finePanel and changes no threat value itself.
  gameObject().setActive(false);
}

void PoliceFine::watchVideo() { missions::MissionAds::watchVideoFor(gameObject().engine()); }

void PoliceFine::closePanel() {
  if (engine::GameObject* p = finePanel.get()) p->setActive(false);
}
