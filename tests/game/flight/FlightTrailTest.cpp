// The smoke trail's line over a recorded flight: the trail walks, drifts and draws its ring the
// way it did when the recording was made (tests/game/flight/data/trail600.txt). Run with
// SKYWAY_UPDATE_FIXTURES=1 to record it again after a deliberate change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/flight/FlightInput.h"
#include "game/flight/FlightTemplates.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GWindBasic.h"

namespace game {
namespace {

using engine::Vector3;

std::string fixturePath() {
  const char* root = std::getenv("SKYWAY_SOURCE_DIR");
  return std::string(root ? root : ".") + "/tests/game/flight/data/trail600.txt";
}

// One line per step: the vertex count, then the vertices (all of them every tenth step, the
// newest and the oldest otherwise, which keeps the recording small).
std::vector<std::vector<float>> flyAndRecord() {
  engine::Engine engine;
  FlightKeyState keys;
  FlightInput::setSource(&keys);
  engine::GameObject* wind = engine::GameObject::create("wind");
  wind->transform().setEulerAngles({0, 90, 0});
  wind->addComponent<GWindBasic>();
  engine::GameObject* plane = FlightTemplates::buildAeroplane({0, 300, 0});
  GAircraft* a = plane->getComponent<GAircraft>();
  a->globalDebugNodes = false;
  a->inputTrailsSource = GAircraft::TAxisSource::user;
  engine.step(0.02f);
  a->placeAt(plane->transform().position(), Vector3{0}, 50.0f, 0.5f);
  a->addTrails({0.01f, 0, 0});
  const engine::LineRenderer* line = a->labeled_surfacetrails[0]->lineStrip.get();
  std::vector<std::vector<float>> out;
  for (int i = 0; i < 600; ++i) {
    // Smoke on, off for a second (the run breaks), on again.
    a->inputTrails_output = i >= 300 && i < 350 ? 0.0f : 1.0f;
    engine.step(0.02f);
    const std::vector<Vector3> points = line->worldPositions();
    std::vector<float> row{static_cast<float>(points.size())};
    for (size_t k = 0; k < points.size(); ++k)
      if (i % 10 == 0 || k == 0 || k + 1 == points.size())
        row.insert(row.end(), {points[k].x, points[k].y, points[k].z});
    out.push_back(std::move(row));
  }
  FlightInput::setSource(nullptr);
  return out;
}

TEST(FlightTrail, LineMatchesTheRecordedFlight) {
  const auto rows = flyAndRecord();
  if (std::getenv("SKYWAY_UPDATE_FIXTURES")) {
    std::ofstream f(fixturePath());
    char buf[32];
    for (const auto& r : rows) {
      for (size_t k = 0; k < r.size(); ++k) {
        std::snprintf(buf, sizeof buf, "%.8g", r[k]);
        f << (k ? " " : "") << buf;
      }
      f << "\n";
    }
  }
  std::ifstream in(fixturePath());
  ASSERT_TRUE(in) << fixturePath();
  std::string text;
  size_t step = 0, vertices = 0;
  float worst = 0;
  while (std::getline(in, text) && step < rows.size()) {
    std::istringstream s(text);
    std::vector<float> want;
    for (float v; s >> v;) want.push_back(v);
    const auto& got = rows[step];
    ASSERT_EQ(got.size(), want.size()) << "vertex count at step " << step;
    for (size_t k = 1; k < want.size(); ++k) worst = std::max(worst, std::fabs(got[k] - want[k]));
    vertices += static_cast<size_t>(want[0]);
    ++step;
  }
  EXPECT_EQ(step, rows.size());
  EXPECT_GT(vertices, 10000u) << "the recording holds a real trail";
  // The points sit a few hundred units from the origin: a float's rounding there is ~3e-5.
  EXPECT_LT(worst, 1e-3f);
}

// In still air the run does not drift, so the line is moved along a slot at a time instead of
// being rewritten: whatever the breaks in the smoke, with or without the propeller's wash
// pushing points, it shows the same points a rewrite from the ring would.
TEST(FlightTrail, CalmAirLineShowsTheRingsPoints) {
  for (const bool wash : {true, false}) {
    engine::Engine engine;
    FlightKeyState keys;
    FlightInput::setSource(&keys);
    engine::GameObject* plane = FlightTemplates::buildAeroplane({0, 300, 0});
    GAircraft* a = plane->getComponent<GAircraft>();
    a->globalDebugNodes = false;
    a->inputTrailsSource = GAircraft::TAxisSource::user;
    engine.step(0.02f);
    for (int i = 0; i < a->labeled_surfacedrives_count; ++i)
      a->labeled_surfacedrives[static_cast<size_t>(i)]->bladeWashEnabled = wash;
    a->placeAt(plane->transform().position(), Vector3{0}, 60.0f, 0.5f);
    const GAircraft::LabeledSurfaceTrailDesc& t = *a->labeled_surfacetrails[0];
    const engine::LineRenderer* line = t.lineStrip.get();
    const int n = GAircraft::surfacetrails_points;
    int longest = 0;
    float worst = 0;
    for (int i = 0; i < 1500; ++i) {
      // A run long enough to fill the ring (one slot every third step), then breaks that
      // start new ones.
      a->inputTrails_output = i > 1000 && i % 150 >= 120 ? 0.0f : 1.0f;
      engine.step(0.02f);
      ASSERT_EQ(line->positionCount(), t.lineCount) << "step " << i;
      for (int k = 0; k < t.lineCount; ++k) {
        const Vector3 want = t.pointAt((t.lineStart - k + n) % n);
        worst = std::max(worst, glm::length(line->positions[static_cast<size_t>(k)] - want));
      }
      longest = std::max(longest, t.lineCount);
    }
    FlightInput::setSource(nullptr);
    EXPECT_EQ(longest, n - 1) << "the run filled the ring; wash " << wash;
    EXPECT_LT(worst, 1e-3f) << "wash " << wash;
  }
}

}  // namespace
}  // namespace game
