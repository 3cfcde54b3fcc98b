#pragma once
// The advert placeholders on screen: a full-screen panel with a close button while an
// interstitial, rewarded video or offer wall is shown, and a strip where the banner sits. Built
// from canvas widgets under its object, so the renderer draws it like any other canvas.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace ads {

class AdOverlay : public engine::Component {
 public:
  int sortingOrder = 1000;  // above every game canvas

  void describe(engine::Fields& f) override;
  void awake() override;
  void lateUpdate() override;

  // The widgets, for tests and for anyone styling them.
  engine::GameObject* panel() const { return panel_.get(); }
  engine::GameObject* closeButton() const { return close_.get(); }
  engine::GameObject* banner() const { return banner_.get(); }

 private:
  engine::Ref<engine::GameObject> panel_, close_, banner_;
  engine::Ref<engine::Text> label_;
  engine::Ref<engine::RectTransform> bannerRect_;
};

}  // namespace ads
