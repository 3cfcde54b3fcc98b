#pragma once
// The store's pictures, drawn in code: weapon icons, character portraits, character skins and
// the menu's splash pictures. Each named picture becomes a texture of that name once a renderer
// is attached, so images and materials name them like any picture file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

enum class StorePictureKind { Pistol, Rifle, Shotgun, Sniper, Knife, Bat, Axe, Portrait, Skin, Splash };
SKYWAY_ENUM(StorePictureKind, Pistol, Rifle, Shotgun, Sniper, Knife, Bat, Axe, Portrait, Skin,
            Splash)

struct StorePicture {
  std::string name;  // the texture name images and materials use
  StorePictureKind kind = StorePictureKind::Pistol;
  engine::Color color{0.9f, 0.6f, 0.2f, 1};  // the accent: a grip, a shirt, a sky
  int size = 128;

  void describe(engine::Fields& f) {
    f("name", name)("kind", kind)("color", color)("size", size);
  }
};

class StorePictures : public engine::Component {
 public:
  std::vector<StorePicture> pictures;

  void describe(engine::Fields& f) override;
  void update() override;

  // The picture as RGBA bytes, top row first, size × size pixels; transparent around an icon.
  static std::vector<uint8_t> draw(StorePictureKind kind, const engine::Color& color, int size);

 private:
  const void* publishedTo_ = nullptr;  // the renderer that has them
};
