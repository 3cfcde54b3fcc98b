/*
 * Checks the camera's conversions between world, viewport and screen points against worked
 * numbers, its own matrices and the rays it builds. Each test gets a new Engine with a 1600 by 900
 * screen and adds cameras to it through addCamera, which fixes the field of view and near plane
 * that the expected numbers rest on. Viewport x and y run from 0 at the bottom left to 1 at the
 * top right and go beyond that range off screen. Screen points scale them by the screen size, and
 * z is the depth in front of the camera in both.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kEps = 1e-4f;

void expectNear(const Vector3& a, const Vector3& b, float eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Removes from d its part along the ray and measures what is left, which needs a direction of
// length 1. From the origin along +Z, the point (3, 4, 7) leaves (3, 4, 0), a distance of 5. The
// ray counts as an endless line, so points behind its origin are measured the same way.
float distanceToRay(const engine::Ray& r, const Vector3& p) {
  const Vector3 d = p - r.origin;
  return glm::length(d - r.direction * glm::dot(d, r.direction));
}

class CameraTest : public ::testing::Test {
 protected:
  engine::Engine engine;

  void SetUp() override { engine.service<engine::InputSystem>().setScreenSize(1600, 900); }

  // The default tag makes the new camera a candidate for Camera::main; pass another tag to keep it
  // out.
  engine::Camera* addCamera(const char* name, Vector3 pos, Vector3 euler = {0, 0, 0},
                            const char* tag = engine::Camera::kMainCameraTag) {
    auto* g = engine::GameObject::create(name);
    g->setTag(tag);
    g->transform().setPosition(pos);
    g->transform().setEulerAngles(euler);
    return g->addComponent<engine::Camera>([](engine::Camera& c) {
      c.fieldOfView = 90.0f;  // one unit of height per unit of depth either side of the centre
      c.nearClipPlane = 0.5f;
    });
  }
};

// With two enabled candidates the test expects the one added first. Disabling the component and
// deactivating its object must each take a camera out of the running.
TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(engine::Camera::main(engine), nullptr);
  auto* other = addCamera("other", {0, 0, 0}, {}, "Untagged");
  EXPECT_EQ(engine::Camera::main(engine), nullptr) << "an untagged camera is not the main one";
  auto* first = addCamera("first", {0, 0, 0});
  auto* second = addCamera("second", {0, 0, 0});
  EXPECT_EQ(engine::Camera::main(engine), first);
  EXPECT_EQ(engine::Camera::main(), first);

  first->setEnabled(false);
  EXPECT_EQ(engine::Camera::main(engine), second);
  second->gameObject().setActive(false);
  EXPECT_EQ(engine::Camera::main(engine), nullptr);
  (void)other;
}

// Camera at (0, 0, -10) looking along +Z, 90 degrees high, 16:9: at depth d the view spans
// [-d, d] vertically and [-16/9 d, 16/9 d] across.
TEST_F(CameraTest, WorldToViewportAndScreenPoints) {
  auto* cam = addCamera("cam", {0, 0, -10});
  const float a = 16.0f / 9.0f;
  // For "quarter way up and right" the depth is 10, so the view reaches 10a across and 10 up. The
  // point (-5a, 5) lies at -0.5 and 0.5 of that, and (-0.5 + 1) / 2 = 0.25, (0.5 + 1) / 2 = 0.75.
  // Behind the camera the depth is negative, here -15 + 10 = -5.
  struct Case {
    const char* what;
    Vector3 world;
    Vector3 viewport;
  } cases[] = {
      {"centre", {0, 0, 0}, {0.5f, 0.5f, 10}},
      {"right edge", {10 * a, 0, 0}, {1, 0.5f, 10}},
      {"top edge", {0, 10, 0}, {0.5f, 1, 10}},
      {"bottom left corner", {-20 * a, -20, 10}, {0, 0, 20}},
      {"quarter way up and right", {-5 * a, 5, 0}, {0.25f, 0.75f, 10}},
      {"off screen to the left", {-20 * a, 0, 0}, {-0.5f, 0.5f, 10}},
      {"behind the camera", {0, 0, -15}, {0.5f, 0.5f, -5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vector3 v = cam->worldToViewportPoint(c.world);
    expectNear(v, c.viewport);
    const Vector3 s = cam->worldToScreenPoint(c.world);
    // The tolerance is looser because going to pixels multiplies any viewport error by up to 1600.
    expectNear(s, Vector3(c.viewport.x * 1600, c.viewport.y * 900, c.viewport.z), 1e-2f);
    // Converts the computed point back, so each row also tests the inverse, including the one with
    // negative depth.
    expectNear(cam->viewportToWorldPoint(v), c.world, 1e-3f);
    expectNear(cam->screenToWorldPoint(s), c.world, 1e-3f);
  }
}

TEST_F(CameraTest, AgreesWithTheMatricesTheRendererDrawsWith) {
  auto* cam = addCamera("cam", {3, 4, -5}, {20, -35, 10});
  const engine::Matrix4x4 vp = cam->projectionMatrix(cam->aspect()) * cam->viewMatrix();
  const Vector3 points[] = {{0, 0, 0}, {5, 2, 8}, {-4, 7, 3}, {10, -3, 20}};
  for (const Vector3& p : points) {
    const engine::Vector4 clip = vp * engine::Vector4(p, 1);
    ASSERT_GT(clip.w, 0) << "the table only has points in front";
    const Vector3 v = cam->worldToViewportPoint(p);
    // Dividing by w gives -1 to 1 across the view, and this maps it to 0 to 1: 0.5 becomes 0.75.
    EXPECT_NEAR(v.x, (clip.x / clip.w + 1) * 0.5f, kEps);
    EXPECT_NEAR(v.y, (clip.y / clip.w + 1) * 0.5f, kEps);
    EXPECT_NEAR(v.z, clip.w, 1e-3f) << "GL's w is the depth along the camera's forward axis";
  }
}

TEST_F(CameraTest, RaysThroughScreenAndViewportPoints) {
  auto* cam = addCamera("cam", {2, 1, 3}, {0, 90, 0});  // looking along +X
  const Vector3 forward = cam->transform().forward();
  struct Case {
    // The last point lies outside the view, as rays must not be clamped to the screen.
    Vector2 viewport;
  } cases[] = {{{0.5f, 0.5f}}, {{0, 0}}, {{1, 1}}, {{0.1f, 0.8f}}, {{1.5f, -0.2f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.viewport.x << ", " << c.viewport.y);
    const engine::Ray r = cam->viewportPointToRay(c.viewport);
    EXPECT_NEAR(glm::length(r.direction), 1.0f, kEps);
    // Starts on the near plane and every point along it lands on the same viewport point.
    EXPECT_NEAR(glm::dot(r.origin - cam->transform().position(), forward), 0.5f, kEps);
    // Distance 0 tests the ray's origin itself, the others points further along it.
    for (float d : {0.0f, 3.0f, 40.0f}) {
      const Vector3 v = cam->worldToViewportPoint(r.getPoint(d));
      EXPECT_NEAR(v.x, c.viewport.x, kEps);
      EXPECT_NEAR(v.y, c.viewport.y, kEps);
    }
    // The same point in pixels, for example (0.1, 0.8) as (160, 720), must give the same ray.
    const engine::Ray s = cam->screenPointToRay(Vector2(c.viewport.x * 1600, c.viewport.y * 900));
    expectNear(s.origin, r.origin);
    expectNear(s.direction, r.direction);
  }
  // The centre ray is the camera's forward axis.
  expectNear(cam->viewportPointToRay({0.5f, 0.5f}).direction, forward);
}

TEST_F(CameraTest, ScreenPointRayPassesThroughTheWorldPointProjectedThere) {
  auto* cam = addCamera("cam", {0, 5, -20}, {15, 10, 0});
  const Vector3 points[] = {{0, 0, 0}, {4, 1, 6}, {-8, 3, 30}, {1, 9, -2}};
  for (const Vector3& p : points) {
    // Only x and y go on to the ray. The depth is dropped, so the ray has to pass through the
    // point at whatever distance it lies.
    const Vector3 s = cam->worldToScreenPoint(p);
    ASSERT_GT(s.z, 0);
    EXPECT_LT(distanceToRay(cam->screenPointToRay(Vector2(s.x, s.y)), p), 1e-3f);
  }
}

TEST_F(CameraTest, FollowsTheScreenSize) {
  auto* cam = addCamera("cam", {0, 0, -10});
  const Vector3 p{10, 10, 0};  // the top right corner on 1:1
  engine.service<engine::InputSystem>().setScreenSize(800, 800);
  expectNear(cam->worldToViewportPoint(p), Vector3(1, 1, 10));
  expectNear(cam->worldToScreenPoint(p), Vector3(800, 800, 10), 1e-2f);
  // Twice as wide as high, the view reaches 20 across at depth 10, so x = 10 lands at (10 / 20 +
  // 1) / 2 = 0.75 while y stays at the top edge. The camera is the same object throughout, so an
  // aspect ratio kept from its creation would fail here.
  engine.service<engine::InputSystem>().setScreenSize(1600, 800);
  expectNear(cam->worldToViewportPoint(p), Vector3(0.75f, 1, 10));
}

// Points at depth 0 would make the perspective division divide by zero. The result must stay
// finite, report a depth of exactly 0 and still lie on the correct side.
TEST_F(CameraTest, APointInTheCameraPlaneStaysFinite) {
  auto* cam = addCamera("cam", {0, 0, 0});
  for (const Vector3& p : {Vector3{1, 0, 0}, Vector3{0, 0, 0}, Vector3{0, -1, 0}}) {
    const Vector3 v = cam->worldToViewportPoint(p);
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << p.x << "," << p.y;
    EXPECT_EQ(v.z, 0.0f);
  }
  EXPECT_GT(cam->worldToViewportPoint({1, 0, 0}).x, 1.0f) << "off to the right";
}

}  // namespace
