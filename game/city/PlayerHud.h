#pragma once
// Ties the gameplay HUD to the player: the health bar's fill follows the player's Health, and
// the action button is shown and hidden as the shooter kit's action hook asks. The player is
// found by its tag when not set, and again when the one followed is gone (a new character).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

namespace shooter {
class Health;
}

namespace city {

class PlayerHud : public engine::Component {
 public:
  // ---- Saved fields.
  engine::Ref<engine::GameObject> player;  // found by playerTag when not set
  std::string playerTag = "Player";
  engine::Ref<engine::Image> healthFill;   // a filled image: 1 full, 0 dead
  engine::Ref<engine::GameObject> actionButton;

  shooter::Health* health() const { return health_.get(); }

  void start() override;
  void update() override;
  void onDestroy() override;
  void describe(engine::Fields& f) override;

 private:
  void follow();
  void showAction(bool show);

  engine::Ref<shooter::Health> health_;
  bool subscribed_ = false;
};

}  // namespace city
