#pragma once
// A person built from primitives under its object: torso, head, two arms and two legs on
// shoulder and hip pivots, in a character colour. Limbs swing with the speed (its own `speed`,
// or the Animator's float named by speedParameter when the object has one), arms come up while
// aiming (`aiming`, or the Animator bool aimParameter), and Shoot, Hit and Die play a recoil, a
// flinch and a fall. Palettes: three for the player characters, one for enemies.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/MaterialAsset.h"

namespace engine {
class Transform;
}

namespace city {

enum class FigurePalette { Blue, Green, Orange, Enemy };
SKYWAY_ENUM(FigurePalette, Blue, Green, Orange, Enemy)

struct FigureColors {
  engine::Color shirt, trousers, skin, shoes;
};

class HumanoidFigure : public engine::Component {
 public:
  FigurePalette palette = FigurePalette::Blue;
  float height = 1.8f;
  float speed = 0;              // metres per second, when no Animator speaks for it
  bool aiming = false;
  float runSpeed = 6;           // the speed of the widest swing
  float strideLength = 1.5f;    // metres per full swing cycle
  std::string speedParameter = "Speed";
  std::string aimParameter = "Aim";
  // When set, the shirt parts wear this shared material ("material:PlayerSkin"), so a skin
  // chosen in another scene dresses the figure. A shared material nobody has dressed yet takes
  // the palette's shirt colour.
  std::shared_ptr<engine::MaterialAsset> shirtMaterial;

  static FigureColors colorsOf(FigurePalette palette);

  void describe(engine::Fields& f) override;
  void awake() override;
  void update() override;

  void Shoot();
  void Hit();
  void Die();
  void SetAiming(bool on) { aiming = on; }
  void SetPalette(int index);

  bool isDead() const { return dead_; }
  // Current limb angles in degrees (forward swing positive), for tests and debugging.
  float leftLegSwing() const { return legSwing_; }
  float rightArmPitch() const { return rightArmPitch_; }
  float fallen() const { return fall_; }  // 0 standing .. 1 lying
  engine::Transform* part(const std::string& name) const;

 private:
  void build();
  void paint();
  float readSpeed();
  bool readAim();

  engine::Ref<engine::GameObject> body_;
  engine::Ref<engine::Transform> hips_, torso_, leftShoulder_, rightShoulder_, leftHip_, rightHip_;
  float phase_ = 0;
  float legSwing_ = 0;
  float rightArmPitch_ = 0;
  float recoil_ = 0;
  float flinch_ = 0;
  float fall_ = 0;
  bool dead_ = false;
  FigurePalette painted_ = FigurePalette::Blue;
};

}  // namespace city
