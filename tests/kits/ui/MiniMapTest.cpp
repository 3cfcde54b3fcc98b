// The minimap: markers placed north-up around the centre object, kept on the rim or dropped when
// out of range, switched by their components; footprints of the "MiniMap" layer clipped to the
// frame; the immediate-mode drawing lands in the map's corner.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/GuiDrawList.h"
#include "kits/ui/MiniMap.h"
#include "kits/ui/MiniMapMarker.h"
#include "tests/kits/ui/UiTestScene.h"

namespace {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using ui::MiniMap;
using ui::MiniMapMarker;
using ui::MiniMapMarkerKind;

constexpr int kLayer = 8;

class Map : public ui_test::UiScene {
 protected:
  void SetUp() override {
    engine::Layers::setName(kLayer, "MiniMap");
    // 200 x 200 in the top-right corner, 20 from the edges: x 1060..1260, y 500..700.
    engine::RectTransform* rt = element("MiniMap", {0, 0}, {200, 200});
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    rt->anchoredPosition = {-20, -20};
    player = engine::GameObject::create("Player");
    player->transform().setPosition({10, 0, 20});
    map = rt->gameObject().addComponent<MiniMap>([&](MiniMap& m) {
      m.target = player;
      m.worldRadius = 100;  // one pixel per unit
    });
  }

  MiniMapMarker* marker(const char* name, Vector3 at, MiniMapMarkerKind kind,
                        engine::GameObject* on = nullptr) {
    engine::GameObject* g = on ? on : engine::GameObject::create(name);
    if (!on) g->transform().setPosition(at);
    return g->addComponent<MiniMapMarker>([&](MiniMapMarker& m) { m.kind = kind; });
  }

  engine::GameObject* box(Vector3 at, Vector3 size, int layer, engine::Color color = {1, 0, 0, 1}) {
    engine::GameObject* g = engine::GameObject::create("Box");
    g->setLayer(layer);
    g->transform().setPosition(at);
    g->transform().setLocalScale(size);
    g->addComponent<engine::MeshFilter>();
    g->addComponent<engine::MeshRenderer>()->material.color = color;
    return g;
  }

  const MiniMap::Placement* find(const std::vector<MiniMap::Placement>& all, const MiniMapMarker* m) {
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& p) { return p.marker == m; });
    return it == all.end() ? nullptr : &*it;
  }

  engine::GameObject* player = nullptr;
  MiniMap* map = nullptr;
};

TEST_F(Map, TheFrameIsTheTopRightCorner) {
  EXPECT_EQ(map->mapRect(), Rect(1060, 500, 200, 200));
  EXPECT_FLOAT_EQ(map->scale(), 1.0f);
  EXPECT_EQ(map->worldToMap({10, 5, 20}), (Vector2{1160, 600}));
}

TEST_F(Map, MarkersArePlacedNorthUpAroundThePlayer) {
  MiniMapMarker* self = marker("", {}, MiniMapMarkerKind::Player, player);
  player->transform().setEulerAngles({0, 90, 0});  // facing east
  MiniMapMarker* target = marker("Target", {40, 0, -30}, MiniMapMarkerKind::Target);
  const auto placed = map->placeMarkers();
  ASSERT_NE(find(placed, self), nullptr);
  EXPECT_EQ(find(placed, self)->position, (Vector2{1160, 600}));
  EXPECT_NEAR(find(placed, self)->heading, 90, 1e-3f);
  ASSERT_NE(find(placed, target), nullptr);
  EXPECT_NEAR(find(placed, target)->position.x, 1190, 1e-3f);  // east is right
  EXPECT_NEAR(find(placed, target)->position.y, 550, 1e-3f);   // south is down
  EXPECT_FALSE(find(placed, target)->onRim);
  // The map follows the player.
  player->transform().setPosition({40, 0, -30});
  EXPECT_EQ(find(map->placeMarkers(), target)->position, (Vector2{1160, 600}));
}

TEST_F(Map, OutOfRangeMarkersDropOrStayOnTheRim) {
  MiniMapMarker* far = marker("Far target", {500, 0, 20}, MiniMapMarkerKind::Target);
  MiniMapMarker* mission = marker("Mission", {510, 0, 20}, MiniMapMarkerKind::MissionPoint);
  MiniMapMarker* corner = marker("Corner", {-990, 0, -980}, MiniMapMarkerKind::Target);
  corner->keepOnRim = true;
  const auto placed = map->placeMarkers();
  EXPECT_EQ(find(placed, far), nullptr);
  ASSERT_NE(find(placed, mission), nullptr);
  EXPECT_TRUE(find(placed, mission)->onRim);
  // Straight east, half its 12-pixel size in from the right edge.
  EXPECT_NEAR(find(placed, mission)->position.x, 1254, 1e-3f);
  EXPECT_NEAR(find(placed, mission)->position.y, 600, 1e-3f);
  ASSERT_NE(find(placed, corner), nullptr);
  const Vector2 c = find(placed, corner)->position;
  EXPECT_NEAR(c.x, 1060 + 4.5f, 0.01f);  // the left edge is met first
  EXPECT_GT(c.y, 500);
  EXPECT_LT(c.y, 600);
}

TEST_F(Map, MarkersSwitchWithTheirComponentAndObject) {
  MiniMapMarker* a = marker("A", {20, 0, 20}, MiniMapMarkerKind::Target);
  MiniMapMarker* b = marker("B", {30, 0, 20}, MiniMapMarkerKind::MissionPoint);
  EXPECT_EQ(map->placeMarkers().size(), 2u);
  a->SetVisible(false);
  EXPECT_EQ(find(map->placeMarkers(), a), nullptr);
  b->gameObject().setActive(false);
  EXPECT_TRUE(map->placeMarkers().empty());
  a->SetVisible(true);
  b->gameObject().setActive(true);
  EXPECT_EQ(map->placeMarkers().size(), 2u);
  // The scene can switch them by name too.
  EXPECT_TRUE(a->callMethod("SetVisible", engine::MethodArg{false}));
  EXPECT_FALSE(a->enabled());
}

TEST_F(Map, FootprintsOfTheLayerAreClippedToTheFrame) {
  box({10, 5, 20}, {20, 10, 40}, kLayer, {0, 1, 0, 1});     // x 0..20, z 0..40
  box({100, 20, 20}, {40, 40, 10}, kLayer, {0, 0, 1, 1});   // x 80..120: crosses the right edge
  box({10, 50, 20}, {4, 4, 4}, 0);                          // not on the layer
  box({-500, 1, 0}, {10, 2, 10}, kLayer);                   // far away
  map->refreshFootprints();
  ASSERT_EQ(map->footprints().size(), 3u);
  const auto shown = map->visibleFootprints();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].first, Rect(1150, 580, 20, 40));  // lower first
  EXPECT_EQ(shown[0].second, (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(shown[1].first, Rect(1230, 595, 30, 10));  // 1230..1260, cut at the frame
}

TEST_F(Map, NewObjectsOnTheLayerAppearAfterTheRefreshInterval) {
  map->refreshInterval = 0.5f;
  engine.step(ui_test::kFrame);
  box({10, 1, 20}, {4, 2, 4}, kLayer);
  EXPECT_TRUE(map->footprints().empty());
  for (int i = 0; i < 40; ++i) engine.step(ui_test::kFrame);
  EXPECT_EQ(map->footprints().size(), 1u);
}

TEST_F(Map, ItDrawsIntoTheCornerThroughTheImmediateModeList) {
  auto& gui = *engine.findService<engine::GuiDrawList>();
  box({10, 5, 20}, {20, 10, 40}, kLayer);
  marker("", {}, MiniMapMarkerKind::Player, player);
  marker("Target", {40, 0, -30}, MiniMapMarkerKind::Target);
  engine.step(ui_test::kFrame);
  const auto& items = gui.items();
  // Border, background, one footprint, the player (edge, body, nose), the target (edge, body).
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[1].rect, Rect(1060, 20, 200, 200));  // GUI pixels: y down from the top
  EXPECT_EQ(items[2].rect, Rect(1150, 100, 20, 40));
  for (const auto& item : items) {
    EXPECT_GE(item.corners[0].x, 1057 - 1e-3f);
    EXPECT_LE(item.corners[2].x, 1263 + 1e-3f);
    EXPECT_GE(item.corners[0].y, 17 - 1e-3f);
    EXPECT_LE(item.corners[2].y, 223 + 1e-3f);
  }
}

}  // namespace
