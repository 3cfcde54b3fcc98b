#pragma once
// A rotor that stays where it is mounted: every physics step it goes back to its local position
// and loses its body's velocity, so a blade strike cannot knock it away.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class GAircraft;

class GSRotorBreakAux : public engine::Component {
 public:
  engine::Vector3 startLocalPosition{0};
  engine::Ref<GAircraft> parentGAircraft;
  bool debugMessagesEnabled = false;

  void describe(engine::Fields& f) override;
  void start() override;
  void fixedUpdate() override;
  void onCollisionEnter(engine::Collision&) override;
  void onCollisionStay(engine::Collision&) override;
  void onCollisionExit(engine::Collision&) override;

 private:
  void logContact(const char* what) const;
};

}  // namespace game
