/*
 * Flies a route by moving the controller's target object from corner to corner while the
 * controller runs under engagedType. Engage saves the previous type in pilotType and Disengage
 * puts it back. fixedUpdate advances the target, and disengages once the controller, target or
 * route is gone.
 */
#include "game/flight/aids/FlightAutopilot.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace game {

SKYWAY_REGISTER(FlightAutopilot)
    .method("ToggleAutopilot", &FlightAutopilot::ToggleAutopilot)
    .method("Engage", &FlightAutopilot::Engage)
    .method("Disengage", &FlightAutopilot::Disengage);

void FlightAutopilot::describe(engine::Fields& f) {
  Component::describe(f);
  f("controller", controller)("engagedType", engagedType)("route", route)(
      "cornerRadius", cornerRadius)("engaged", engaged)("corner", corner)("pilotType", pilotType)(
      "label", label);
}

void FlightAutopilot::start() {
  if (!controller) controller = getComponent<GAircraftController>();
  showState();
}

void FlightAutopilot::showState() {
  if (engine::Text* t = label.get()) t->setText(engaged ? "AUTO ON" : "AUTO");
}

GAircraftController* FlightAutopilot::findController() {
  // Looked up again because start may have found none.
  if (!controller) controller = getComponent<GAircraftController>();
  GAircraftController* c = controller.get();
  const bool usable = c && c->target && !route.empty();
  if (!usable && !loggedMissing_) {
    engine::Log::warning("FlightAutopilot on " + gameObject().name() +
                         ": no controller, target or route; the autopilot stays off");
    loggedMissing_ = true;
  }
  return usable ? c : nullptr;
}

void FlightAutopilot::placeTarget(GAircraftController& c) {
  const int n = static_cast<int>(route.size());
  // The double remainder also wraps negative corners: with 4 corners, 4 becomes 0 and -1 becomes
  // 3. The route must not be empty, which findController checks.
  corner = ((corner % n) + n) % n;
  c.target->transform().setPosition(route[static_cast<size_t>(corner)]);
}

void FlightAutopilot::ToggleAutopilot() {
  if (engaged)
    Disengage();
  else
    Engage();
}

void FlightAutopilot::Engage() {
  // A second Engage would otherwise save engagedType as the pilot's type.
  if (engaged) return;
  GAircraftController* c = findController();
  if (!c) return;
  pilotType = c->type;
  c->type = engagedType;
  engaged = true;
  placeTarget(*c);
  showState();
}

void FlightAutopilot::Disengage() {
  if (!engaged) return;
  engaged = false;
  // The controller may be gone by now; then there is no type to restore.
  if (GAircraftController* c = controller.get()) c->type = pilotType;
  showState();
}

void FlightAutopilot::onDisable() {
  Disengage();
}

void FlightAutopilot::fixedUpdate() {
  if (!engaged) return;
  GAircraftController* c = findController();
  if (!c) {
    Disengage();
    return;
  }
  // The controller's own placement is the aircraft's (they share an object in the city rigs).
  const engine::Vector3 own = c->transform().position();
  const engine::Vector3 to = route[static_cast<size_t>(corner % static_cast<int>(route.size()))];
  // Only horizontal distance counts, so a corner is reached at whatever height the aircraft passes
  // it.
  if (std::hypot(to.x - own.x, to.z - own.z) < cornerRadius) {
    ++corner;
    placeTarget(*c);
  }
}

}  // namespace game
