#pragma once
// A place where the player can do something (open a door, pick up a case): while the player is
// inside this object's trigger, the action button is shown through the game's action-button
// hook, and pressing it runs the action: the event, and the calls wired in the scene.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PersistentCall.h"

namespace engine {
class Collider;
}

namespace shooter {

class GenericActionTrigger : public engine::Component {
 public:
  // ---- Saved fields.
  std::string actionInput = "Action";
  std::string playerTag = "Player";
  bool disableAfterUse = false;
  std::vector<engine::PersistentCall> onDoAction;  // calls wired in the scene

  bool playerInside() const { return static_cast<bool>(player_); }
  // Runs the action for the player inside (the button's press does this).
  void doAction();

  engine::Event<engine::GameObject&> onPressAction;

  void awake() override;
  void update() override;
  void onDisable() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;
  void describe(engine::Fields& f) override;

 private:
  engine::GameObject* playerOf(engine::Collider& c) const;
  void leave();

  engine::Ref<engine::GameObject> player_;
};

}  // namespace shooter
