/*
 * Draws the ad screen and banner from the state the ad service reports. awake builds one canvas
 * holding a full-screen panel with a close button, and a separate banner, both hidden. lateUpdate
 * then reads the service's view and shows, labels and places them to match. Taps go the other way:
 * the buttons only call the service, and the change appears at a later update.
 */
#include "kits/ads/AdOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kits/ads/AdSdk.h"

namespace ads {
namespace {

engine::GameObject* child(engine::GameObject& parent, const char* name) {
  engine::GameObject* g = engine::GameObject::create(name);
  g->transform().setParent(&parent.transform(), false);
  g->addComponent<engine::RectTransform>();
  return g;
}

// Dereferenced unchecked, so it is only for objects that have a RectTransform, such as those from
// child().
engine::RectTransform& rect(engine::GameObject& g) { return *g.getComponent<engine::RectTransform>(); }

// Banner heights in reference pixels, as the three standard sizes are on a phone.
float bannerHeight(BannerSize size) {
  switch (size) {
    case BannerSize::Banner: return 50;
    case BannerSize::Smart: return 90;
    case BannerSize::MediumRectangle: return 250;
  }
  // Reached only by a value outside the enum, which gets the plain banner's height.
  return 50;
}

}  // namespace

void AdOverlay::describe(engine::Fields& f) { f("sortingOrder", sortingOrder); }

void AdOverlay::awake() {
  engine::GameObject* root = child(gameObject(), "AdCanvas");
  auto* canvas = root->addComponent<engine::Canvas>();
  // Copied once here, so a later change of the field does not reach the canvas.
  canvas->sortingOrder = sortingOrder;
  canvas->scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
  canvas->referenceResolution = engine::Vector2{1280, 720};
  rect(*root).stretchToParent();

  engine::GameObject* panel = child(*root, "AdPanel");
  rect(*panel).stretchToParent();
  panel->addComponent<engine::Image>()->color = engine::Color{0.08f, 0.08f, 0.1f, 0.96f};
  engine::GameObject* label = child(*panel, "AdLabel");
  rect(*label).stretchToParent();
  auto* text = label->addComponent<engine::Text>();
  text->fontSize = 48;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->raycastTarget = false;
  label_ = text;

  engine::GameObject* close = child(*panel, "AdClose");
  engine::RectTransform& cr = rect(*close);
  // Anchor and pivot share the top right corner, so the negative offsets move the button 24 units
  // inwards from both edges.
  cr.anchorMin = cr.anchorMax = cr.pivot = engine::Vector2{1, 1};
  cr.anchoredPosition = engine::Vector2{-24, -24};
  cr.sizeDelta = engine::Vector2{72, 72};
  close->addComponent<engine::Image>()->color = engine::Color{0.85f, 0.2f, 0.2f, 1};
  // The handlers capture the engine, not this component, and look the service up at the moment of
  // the tap.
  engine::Engine* e = &gameObject().engine();
  close->addComponent<engine::Button>()->onClick.addListener(
      [e] { e->service<AdSdk>().closeShownAd(); });
  engine::GameObject* cross = child(*close, "X");
  rect(*cross).stretchToParent();
  auto* x = cross->addComponent<engine::Text>();
  x->text = "X";
  x->fontSize = 40;
  x->alignment = engine::TextAnchor::MiddleCenter;
  // The cross covers the whole button; ignoring raycasts lets the tap reach the button beneath.
  x->raycastTarget = false;

  engine::GameObject* banner = child(*root, "AdBanner");
  banner->addComponent<engine::Image>()->color = engine::Color{0.95f, 0.95f, 0.85f, 1};
  banner->addComponent<engine::Button>()->onClick.addListener(
      [e] { e->service<AdSdk>().clickBanner(); });
  engine::GameObject* bannerText = child(*banner, "AdBannerLabel");
  rect(*bannerText).stretchToParent();
  auto* bt = bannerText->addComponent<engine::Text>();
  bt->text = "Advertisement";
  bt->fontSize = 24;
  bt->color = engine::Color{0.2f, 0.2f, 0.2f, 1};
  bt->alignment = engine::TextAnchor::MiddleCenter;
  bt->raycastTarget = false;

  panel_ = panel;
  close_ = close;
  banner_ = banner;
  bannerRect_ = &rect(*banner);
  panel->setActive(false);
  banner->setActive(false);
}

void AdOverlay::lateUpdate() {
  // Nothing is updated until awake has built both objects, or once either is gone.
  if (!panel_ || !banner_) return;
  const AdSdk::View view = gameObject().engine().service<AdSdk>().view();
  const bool showing = view.showing != AdShowing::None;
  panel_->setActive(showing);
  if (showing && label_) {
    label_->text = view.showing == AdShowing::RewardedVideo ? "Rewarded video"
                   : view.showing == AdShowing::OfferWall   ? "Offer wall"
                                                            : "Advertisement";
  }
  banner_->setActive(view.bannerVisible);
  if (view.bannerVisible && bannerRect_) {
    const bool top = view.bannerPosition == BannerPosition::Top;
    const float h = bannerHeight(view.bannerSize);
    const bool wide = view.bannerSize != BannerSize::MediumRectangle;
    // Wide banners anchor from 0 to 1, so a width delta of 0 means the full canvas width. The
    // medium rectangle anchors both ends at 0.5, which makes 300 its actual width.
    bannerRect_->anchorMin = engine::Vector2{wide ? 0.0f : 0.5f, top ? 1.0f : 0.0f};
    bannerRect_->anchorMax = engine::Vector2{wide ? 1.0f : 0.5f, top ? 1.0f : 0.0f};
    // The pivot sits on the same edge as the anchors, so the banner grows into the screen: down
    // from the top or up from the bottom.
    bannerRect_->pivot = engine::Vector2{0.5f, top ? 1.0f : 0.0f};
    bannerRect_->anchoredPosition = engine::Vector2{0, 0};
    bannerRect_->sizeDelta = engine::Vector2{wide ? 0.0f : 300.0f, h};
  }
}

}  // namespace ads

// Registered under the plain name, without the namespace.
SKYWAY_REGISTER_AS(ads::AdOverlay, "AdOverlay");
