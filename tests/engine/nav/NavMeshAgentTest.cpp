/*
 * Drives navigation agents by stepping an engine at sixty frames a second over a mesh made of a
 * floor and a wall, then checks positions, velocities and path state. The fixture builds the mesh,
 * spawns agents and keeps the smallest gap to the wall seen while walking. Later sections add a
 * helper that picks random goals, and a component that moves the body itself and reports back to
 * the agent. A requested path is pending until the engine steps, so a step belongs between asking
 * for one and inspecting it. Some tests replace the mesh through NavMesh's static calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationService.h"
#include "tests/engine/nav/NavTestScenes.h"

using engine::NavMesh;
using engine::NavMeshAgent;
using engine::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Height is left out because an agent may stand slightly above or below the y = 0 used for the
// goals.
float flatDistance(const Vector3& a, const Vector3& b) {
  return glm::length(Vector3(a.x - b.x, 0, a.z - b.z));
}

class AgentOnFloor : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests can rely on having a mesh.
  void SetUp() override {
    engine::NavMeshBuildInput input;
    navtest::addFloor(input);
    navtest::addWall(input);
    ASSERT_TRUE(NavMesh::build(input));
  }
  NavMeshAgent* spawn(const Vector3& at, const char* name = "Walker") {
    engine::GameObject* g = engine::GameObject::create(name);
    // The position is set before the agent is added, so the agent starts from `at` and can be
    // asked at once whether it is on the mesh.
    g->transform().setPosition(at);
    return g->addComponent<NavMeshAgent>();
  }
  // Steps until the agent has stopped moving toward its target, or `seconds` ran out.
  void walk(NavMeshAgent& agent, float seconds) {
    // Takes seconds / kFrame steps with the fraction cut off, about 120 for 2 seconds, whether or
    // not the agent arrives sooner.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      engine.step(kFrame);
      const Vector3 p = agent.transform().position();
      // Carries over from one walk to the next, so it covers all walks of a test.
      minWallGap = std::min(minWallGap, wallGap(p));
    }
  }
  // How far outside the wall's footprint a point is (negative inside).
  static float wallGap(const Vector3& p) {
    const float dx = std::abs(p.x) - navtest::kWallLength * 0.5f;
    const float dz = std::abs(p.z) - navtest::kWallThickness * 0.5f;
    // The larger excess decides: dx = -1 and dz = 2 give 2, outside. Off a corner this is less
    // than the true distance (3 and 4 give 4, not 5), so a lower limit on it is also one on the
    // real gap.
    return std::max(dx, dz);
  }
  engine::Engine engine;
  // Starts far above any real gap, so the first sample replaces it.
  float minWallGap = 1e9f;
};

TEST_F(AgentOnFloor, WalksAroundTheWallAndStopsWithinTheStoppingDistance) {
  // Start and goal lie on opposite sides of the wall, so the straight line between them is
  // blocked.
  NavMeshAgent* agent = spawn({0.5f, 0, -5});
  agent->stoppingDistance = 2.0f;
  ASSERT_TRUE(agent->isOnNavMesh());
  const Vector3 goal(0.5f, 0, 5);
  ASSERT_TRUE(agent->setDestination(goal));
  EXPECT_TRUE(agent->pathPending());
  engine.step(kFrame);
  // The first step turns the request into a path; distance, status and steering are read only
  // after that.
  EXPECT_FALSE(agent->pathPending());
  EXPECT_TRUE(agent->hasPath());
  EXPECT_EQ(agent->pathStatus(), engine::NavMeshPathStatus::PathComplete);
  // Around the wall is longer than the straight 10 m.
  EXPECT_GT(agent->remainingDistance(), 12.0f);
  EXPECT_GT(glm::length(agent->desiredVelocity()), 1.0f);

  walk(*agent, 12.0f);
  const Vector3 end = agent->transform().position();
  // Together with the next check this puts the stop between 0.8 and 2 m from the goal, so running
  // on to the goal fails as surely as halting early.
  EXPECT_LE(flatDistance(end, goal), agent->stoppingDistance);
  EXPECT_GT(flatDistance(end, goal), 0.8f) << "it brakes at the stopping distance, not at the goal";
  EXPECT_GT(minWallGap, 0.3f) << "the agent cut through the wall";
  EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance);
  EXPECT_NEAR(glm::length(agent->desiredVelocity()), 0.0f, 1e-4f);
  EXPECT_LT(glm::length(agent->velocity()), 0.05f);
  // Stays put once arrived.
  walk(*agent, 2.0f);
  EXPECT_LT(flatDistance(agent->transform().position(), end), 0.05f);
}

TEST_F(AgentOnFloor, SpeedLimitsHowFarItGetsInATime) {
  NavMeshAgent* agent = spawn({-8, 0, 5});
  agent->speed = 2.0f;
  agent->acceleration = 100.0f;
  ASSERT_TRUE(agent->setDestination({8, 0, 5}));
  walk(*agent, 2.0f);
  // Two seconds at 2 m/s make 4 m at most, measured from the start at x = -8. The lower limit of
  // 3.5 leaves room for speeding up, which the high acceleration keeps short.
  const float travelled = agent->transform().position().x + 8;
  EXPECT_GT(travelled, 3.5f);
  EXPECT_LT(travelled, 4.05f);
  EXPECT_NEAR(glm::length(agent->velocity()), 2.0f, 0.05f);
}

TEST_F(AgentOnFloor, TurnsTowardItsVelocityAtTheAngularSpeed) {
  NavMeshAgent* agent = spawn({-8, 0, 5});
  agent->angularSpeed = 90.0f;
  // Strong acceleration brings the velocity round to +x almost at once, so the angle measured is
  // down to the turning speed.
  agent->acceleration = 100.0f;
  // Facing +z, walking +x: a 90 degree turn takes about a second.
  ASSERT_TRUE(agent->setDestination({8, 0, 5}));
  walk(*agent, 0.5f);
  // Half a second at 90 degrees per second covers 45 of the 90 degrees and leaves about 45, inside
  // the window of 40 to 55.
  const float halfway = engine::math::angle(agent->transform().forward(), Vector3(1, 0, 0));
  EXPECT_GT(halfway, 40.0f);
  EXPECT_LT(halfway, 55.0f);
  walk(*agent, 1.0f);
  EXPECT_LT(engine::math::angle(agent->transform().forward(), Vector3(1, 0, 0)), 2.0f);
}

TEST_F(AgentOnFloor, DisablingStopsItAndReenablingRejoinsWhereItStands) {
  NavMeshAgent* agent = spawn({-8, 0, 5});
  ASSERT_TRUE(agent->setDestination({8, 0, 5}));
  walk(*agent, 1.0f);
  agent->setEnabled(false);
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->hasPath());
  EXPECT_FALSE(agent->setDestination({8, 0, 5}));
  const Vector3 held = agent->transform().position();
  walk(*agent, 1.0f);
  // Exact equality, since a disabled agent must not write to the Transform at all, not even a tiny
  // correction.
  EXPECT_EQ(agent->transform().position(), held);

  // Moved while disabled: it joins the crowd at the new spot, with no path.
  agent->transform().setPosition({-8, 0, -5});
  agent->setEnabled(true);
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->hasPath());
  walk(*agent, 1.0f);
  EXPECT_LT(flatDistance(agent->transform().position(), {-8, 0, -5}), 0.05f);
  // Asked for again because disabling dropped the earlier destination along with the path.
  ASSERT_TRUE(agent->setDestination({-4, 0, -5}));
  walk(*agent, 3.0f);
  EXPECT_LT(flatDistance(agent->transform().position(), {-4, 0, -5}), 0.1f);
}

TEST_F(AgentOnFloor, IsStoppedHoldsThePath) {
  NavMeshAgent* agent = spawn({-8, 0, 5});
  ASSERT_TRUE(agent->setDestination({8, 0, 5}));
  walk(*agent, 1.0f);
  agent->setIsStopped(true);
  walk(*agent, 1.0f);  // brakes
  // Sampled after a second of braking; taken earlier, the distance rolled while slowing down would
  // count as movement.
  const Vector3 held = agent->transform().position();
  walk(*agent, 1.0f);
  EXPECT_LT(flatDistance(agent->transform().position(), held), 0.01f);
  EXPECT_TRUE(agent->hasPath());
  agent->setIsStopped(false);
  // No new destination is set: the agent has to reach the goal on the path it kept while stopped.
  walk(*agent, 8.0f);
  EXPECT_LT(flatDistance(agent->transform().position(), {8, 0, 5}), 0.1f);
}

TEST_F(AgentOnFloor, WarpPlacesItOnTheMeshAndDropsThePath) {
  NavMeshAgent* agent = spawn({-8, 0, 5});
  ASSERT_TRUE(agent->setDestination({8, 0, 5}));
  engine.step(kFrame);
  // The height of 0.7 is above the floor on purpose: x and z must be kept while y comes down to
  // the mesh, within 0.15.
  ASSERT_TRUE(agent->warp({5, 0.7f, -6}));
  const Vector3 p = agent->transform().position();
  EXPECT_NEAR(p.x, 5, 1e-3f);
  EXPECT_NEAR(p.z, -6, 1e-3f);
  EXPECT_NEAR(p.y, 0, 0.15f);
  EXPECT_FALSE(agent->hasPath());
  walk(*agent, 1.0f);
  // A second of steps with no drift shows that the old goal no longer steers the agent.
  EXPECT_LT(flatDistance(agent->transform().position(), {5, 0, -6}), 0.05f);

  // Nowhere near the mesh: refused, nothing moves.
  EXPECT_FALSE(agent->warp({200, 0, 200}));
  // A refused warp still takes the agent off the mesh, although its object stays where it was.
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_LT(flatDistance(agent->transform().position(), {5, 0, -6}), 0.05f);
}

TEST_F(AgentOnFloor, UpdatePositionOffSimulatesWithoutMovingTheObject) {
  NavMeshAgent* agent = spawn({-8, 0, 5});
  agent->updatePosition = false;
  agent->updateRotation = false;
  const Vector3 start = agent->transform().position();
  const engine::Quaternion rot = agent->transform().rotation();
  ASSERT_TRUE(agent->setDestination({8, 0, 5}));
  walk(*agent, 2.0f);
  EXPECT_EQ(agent->transform().position(), start);
  EXPECT_EQ(agent->transform().rotation(), rot);
  // The simulated position must have covered at least 4 m from x = -8 while the object has not
  // moved at all.
  EXPECT_GT(agent->nextPosition().x, -4.0f);
  EXPECT_GT(glm::length(agent->velocity()), 1.0f);
}

TEST_F(AgentOnFloor, FollowsTheObjectWhenOtherCodeMovesIt) {
  NavMeshAgent* agent = spawn({-8, 0, 5});
  // Lets the agent and its object settle into step before the object is moved from outside.
  engine.step(kFrame);
  agent->transform().setPosition({-7, 0, 5});  // a small push
  engine.step(kFrame);
  EXPECT_NEAR(agent->nextPosition().x, -7, 0.01f);
  agent->transform().setPosition({6, 0, -6});  // a teleport
  engine.step(kFrame);
  // The jump leads to the other side of the wall, so it can only be matched by placing the agent
  // there, not by walking it over in one frame.
  EXPECT_NEAR(agent->nextPosition().x, 6, 0.01f);
  EXPECT_NEAR(agent->nextPosition().z, -6, 0.01f);
}

TEST_F(AgentOnFloor, ResetPathStopsSteering) {
  NavMeshAgent* agent = spawn({-8, 0, 5});
  ASSERT_TRUE(agent->setDestination({8, 0, 5}));
  walk(*agent, 0.5f);
  agent->resetPath();
  EXPECT_FALSE(agent->hasPath());
  // Distance and steering are exactly zero straight after the reset, with no step in between.
  EXPECT_EQ(agent->remainingDistance(), 0.0f);
  EXPECT_EQ(agent->desiredVelocity(), Vector3(0));
  // The agent still has speed when the path goes, so it gets two seconds to brake before its
  // position is taken.
  walk(*agent, 2.0f);
  const Vector3 held = agent->transform().position();
  walk(*agent, 1.0f);
  EXPECT_LT(flatDistance(agent->transform().position(), held), 0.01f);
}

TEST_F(AgentOnFloor, ScaledTimeDrivesIt) {
  NavMeshAgent* agent = spawn({-8, 0, 5});
  ASSERT_TRUE(agent->setDestination({8, 0, 5}));
  walk(*agent, 0.5f);
  // Steps keep coming at the usual length, but no scaled time passes, so the position must stay
  // exactly equal. The scale is set by a static call and is put back to 1 for the rest of the
  // test.
  engine::Time::setTimeScale(0.0f);
  const Vector3 held = agent->transform().position();
  walk(*agent, 1.0f);
  EXPECT_EQ(agent->transform().position(), held);
  engine::Time::setTimeScale(1.0f);
  walk(*agent, 0.5f);
  EXPECT_GT(agent->transform().position().x, held.x + 0.5f);
}

TEST_F(AgentOnFloor, DestinationOffTheMeshSnapsOrFails) {
  NavMeshAgent* agent = spawn({-8, 0, 5});
  EXPECT_FALSE(agent->setDestination({100, 0, 100}));
  EXPECT_FALSE(agent->hasPath());
  // Just over the edge: snapped onto the floor.
  ASSERT_TRUE(agent->setDestination({11, 0, 5}));
  // The destination reads back as the snapped point and not the one asked for: x moves in from 11
  // to the floor, while z was inside already and stays.
  EXPECT_LT(agent->destination().x, 10.0f);
  EXPECT_NEAR(agent->destination().z, 5.0f, 0.01f);
}

TEST_F(AgentOnFloor, AgentOffTheMeshJoinsOnceAMeshIsBuilt) {
  // Removes the mesh that SetUp built, so the agent is spawned with nothing to stand on.
  NavMesh::clear();
  NavMeshAgent* agent = spawn({-8, 0, 5});
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->setDestination({8, 0, 5}));
  engine.step(kFrame);
  engine::NavMeshBuildInput input;
  navtest::addFloor(input);
  ASSERT_TRUE(NavMesh::build(input));
  // There is no engine step after the build, so the agent must already count as on the mesh when
  // asked.
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(agent->setDestination({8, 0, 5}));
}

TEST_F(AgentOnFloor, AreaMaskKeepsItOffExcludedAreas) {
  engine::NavMeshBuildInput input;
  navtest::addFloor(input);
  // A strip of area 3 from x = -1.5 to 1.5 over the full length of the floor; it parts the agent's
  // side from the goal's side.
  input.addBox({0, 0.02f, 0}, {3.0f, 0.04f, navtest::kFloorSize}, 3);
  ASSERT_TRUE(NavMesh::build(input));
  NavMeshAgent* agent = spawn({-5, 0, 0});
  // Only the walkable bit is set, so area 3 is closed to this agent.
  agent->areaMask = 1 << NavMesh::kWalkableArea;
  engine.step(kFrame);
  ASSERT_TRUE(agent->setDestination({5, 0, 0}));
  walk(*agent, 8.0f);
  // The goal lies beyond the strip, so the path can lead only part of the way. The agent must halt
  // before the edge at -1.5, with 0.1 allowed.
  EXPECT_EQ(agent->pathStatus(), engine::NavMeshPathStatus::PathPartial);
  EXPECT_LT(agent->transform().position().x, -1.4f);
}

TEST_F(AgentOnFloor, CrowdKeepsAgentsApart) {
  NavMeshAgent* a = spawn({-6, 0, 5}, "A");
  NavMeshAgent* b = spawn({6, 0, 5}, "B");
  ASSERT_TRUE(a->setDestination({6, 0, 5}));
  ASSERT_TRUE(b->setDestination({-6, 0, 5}));
  float closest = 1e9f;
  // Five seconds for a 12 m walk. The distance is sampled on each frame because the moment of
  // passing is short.
  for (int i = 0; i < 300; ++i) {
    engine.step(kFrame);
    closest = std::min(closest, flatDistance(a->transform().position(), b->transform().position()));
  }
  EXPECT_GT(closest, 0.6f) << "head-on agents pass each other, not through";
  EXPECT_LT(flatDistance(a->transform().position(), {6, 0, 5}), 0.3f);
}

TEST_F(AgentOnFloor, RegisteredWithItsSavedFields) {
  const engine::TypeInfo* info = engine::TypeRegistry::instance().find("NavMeshAgent");
  ASSERT_NE(info, nullptr);
  NavMeshAgent* agent = spawn({-8, 0, 5});
  agent->speed = 7.0f;
  agent->stoppingDistance = 1.5f;
  agent->areaMask = 5;
  agent->updateRotation = false;
  engine::FieldList fields;
  agent->describe(fields);
  for (const char* name : {"speed", "angularSpeed", "acceleration", "stoppingDistance", "radius",
                           "height", "areaMask", "updatePosition", "updateRotation"})
    EXPECT_NE(fields.find(name), nullptr) << name;
  // The copy is made from the live agent, so the values set above must travel with it instead of
  // starting again from defaults.
  engine::GameObject* copy =
      engine.instantiate(agent->gameObject(), Vector3(-8, 0, -5), engine::Quaternion(1, 0, 0, 0));
  auto* copied = copy->getComponent<NavMeshAgent>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->speed, 7.0f);
  EXPECT_EQ(copied->stoppingDistance, 1.5f);
  EXPECT_EQ(copied->areaMask, 5);
  EXPECT_FALSE(copied->updateRotation);
  EXPECT_TRUE(copied->isOnNavMesh());
  // The original and the copy are both registered; disabling the copy has to take it out again.
  EXPECT_EQ(engine.service<engine::NavigationService>().agentCount(), 2u);
  copy->getComponent<NavMeshAgent>()->setEnabled(false);
  EXPECT_EQ(engine.service<engine::NavigationService>().agentCount(), 1u);
}

}  // namespace

namespace {

// The way pedestrians roam: a random point in the mesh's bounding box, pulled onto the walkable
// area within a hundredth of the box's diagonal, whenever the agent has nowhere to go.
class Roamer {
 public:
  // Takes the box from the mesh as it is now, so the mesh must be built first and a later rebuild
  // is not noticed. The extreme start values make the first vertex set both corners. For a flat
  // floor 19 m square the diagonal is about 26.9 m, which gives a radius of 0.27 m.
  explicit Roamer(engine::Engine& engine) : engine_(engine) {
    const auto tri = NavMesh::calculateTriangulation();
    lo_ = Vector3(1e9f);
    hi_ = Vector3(-1e9f);
    for (const Vector3& v : tri.vertices) {
      lo_ = glm::min(lo_, v);
      hi_ = glm::max(hi_, v);
    }
    radius_ = glm::length(hi_ - lo_) / 100.0f;
  }
  void step(NavMeshAgent& agent) {
    // A pending path is left alone: the agent may not be steering yet, and without this test it
    // could be given a new goal on each frame.
    if (agent.pathPending() || glm::length(agent.desiredVelocity()) >= 0.1f) return;
    auto& r = engine_.random();
    const Vector3 p(r.range(lo_.x, hi_.x), r.range(lo_.y, hi_.y), r.range(lo_.z, hi_.z));
    engine::NavMeshHit hit;
    // A random point inside the wall finds no mesh within the radius, so nothing is set and the
    // next step tries another. Only goals the agent accepted are counted.
    if (NavMesh::samplePosition(p, hit, radius_, 1) && agent.setDestination(hit.position))
      ++targets;
  }
  int targets = 0;

 private:
  engine::Engine& engine_;
  Vector3 lo_, hi_;
  float radius_ = 0;
};

TEST_F(AgentOnFloor, RoamsFromTargetToTarget) {
  NavMeshAgent* agent = spawn({-8, 0, 5});
  Roamer roamer(engine);
  float travelled = 0;
  Vector3 last = agent->transform().position();
  // 3600 frames, one minute of simulated time.
  for (int i = 0; i < 60 * 60; ++i) {
    roamer.step(*agent);
    engine.step(kFrame);
    // Adds up the movement of each frame, so detours round the wall count in full.
    travelled += glm::length(agent->transform().position() - last);
    last = agent->transform().position();
    minWallGap = std::min(minWallGap, wallGap(last));
  }
  // A minute at 3.5 m/s over a 19 m floor reaches many targets.
  EXPECT_GE(roamer.targets, 8);
  EXPECT_GT(travelled, 100.0f);
  EXPECT_GT(minWallGap, 0.3f);
  EXPECT_LE(std::abs(last.x), 10.0f);
  EXPECT_LE(std::abs(last.z), 10.0f);
}

}  // namespace

namespace {

TEST_F(AgentOnFloor, AreaCostsSetLaterReachWalkingAgents) {
  engine::NavMeshBuildInput input;
  navtest::addFloor(input);
  input.addBox({0, 0.02f, 0}, {3.0f, 0.04f, navtest::kFloorSize}, 3);
  ASSERT_TRUE(NavMesh::build(input));
  // From one end of the strip to the other (across a tile edge, so through two polygons).
  auto walkAlongTheStrip = [this](NavMeshAgent& agent) {
    EXPECT_TRUE(agent.warp({0, 0, -8}));
    EXPECT_TRUE(agent.setDestination({0, 0, 9.2f}));
    float maxOff = 0;
    // Ten seconds for 17.2 m, which leaves time for a detour as well.
    for (int i = 0; i < 600; ++i) {
      engine.step(kFrame);
      maxOff = std::max(maxOff, std::abs(agent.transform().position().x));
    }
    EXPECT_LT(flatDistance(agent.transform().position(), {0, 0, 9.2f}), 0.2f);
    return maxOff;
  };
  NavMeshAgent* agent = spawn({0, 0, -8});
  engine.step(kFrame);
  EXPECT_LT(walkAlongTheStrip(*agent), 0.3f) << "straight along the strip at cost 1";
  // At 50 per metre the 17.2 m along the strip would weigh 860. Crossing 1.5 m to the edge,
  // walking beside the strip and crossing back comes to roughly 170, so the agent should swing
  // out.
  NavMesh::setAreaCost(3, 50.0f);
  EXPECT_GT(walkAlongTheStrip(*agent), 1.0f) << "it leaves the expensive strip";
}

}  // namespace

namespace {

// A body moved by something other than its agent, as a character mover walks a pedestrian: each
// frame it steps the object by a share of the agent's desired velocity and tells the agent where
// the body now is.
class OutsideMover : public engine::Component {
 public:
  // Borrowed and used in update() without a null check, so it has to be set when the component is
  // added.
  NavMeshAgent* agent = nullptr;
  float share = 0.5f;
  bool sync = true;
  void update() override {
    engine::Transform& t = transform();
    // Moves the body by a share of what the agent would do: at 3.5 m/s, a share of 0.5 and 1/60 s
    // that is about 0.029 m a frame.
    t.setPosition(t.position() + agent->desiredVelocity() * (share * engine::Time::deltaTime()));
    // Comes after the move, so the agent hears the body's new position and not the one it just
    // left.
    if (sync) agent->setNextPosition(t.position());
  }
};

TEST_F(AgentOnFloor, FollowsABodyMovedByAnOutsideMoverAndKeepsItsPath) {
  struct Case {
    const char* what;
    float share;
  } cases[] = {{"walking at half the agent's pace", 0.5f},
               {"at the agent's pace", 1.0f},
               {"slower still", 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshAgent* agent = spawn({0.5f, 0, -5});
    agent->updatePosition = false;
    agent->updateRotation = false;
    agent->gameObject().addComponent<OutsideMover>([&](OutsideMover& m) {
      m.agent = agent;
      m.share = c.share;
    });
    // Behind the wall: the path bends round one of its ends.
    ASSERT_TRUE(agent->setDestination({0.5f, 0, 5}));
    const Vector3 destination = agent->destination();
    engine.step(kFrame);
    ASSERT_TRUE(agent->hasPath());
    // Read after the first step, when there is a path to measure; the loop compares each frame
    // with the one before.
    float last = agent->remainingDistance();
    float worstRise = 0;
    int frames = 0;
    // The frame limit of 30 seconds ends the loop if the body gets stuck; the arrival check after
    // it then fails.
    while (agent->remainingDistance() > 0.3f && frames < 60 * 30) {
      engine.step(kFrame);
      ++frames;
      ASSERT_TRUE(agent->hasPath()) << "frame " << frames;
      ASSERT_EQ(agent->destination(), destination);
      const Vector3 body = agent->transform().position();
      // The agent stays with the body: never more than one frame of its own steering ahead.
      ASSERT_LT(flatDistance(agent->nextPosition(), body), agent->speed * kFrame + 0.01f)
          << "frame " << frames;
      ASSERT_GT(wallGap(body), 0.0f) << "the body walked through the wall at frame " << frames;
      // Keeps the largest increase between two frames, so a single jump back along the path is not
      // averaged away.
      worstRise = std::max(worstRise, agent->remainingDistance() - last);
      last = agent->remainingDistance();
    }
    EXPECT_LE(worstRise, 0.02f) << "the remaining distance keeps shrinking";
    EXPECT_LT(flatDistance(agent->transform().position(), destination), 0.5f)
        << "the body arrived after " << frames << " frames";
    // Slower bodies take longer: the agent waited for the body rather than running ahead.
    const float pathLength = 2 * std::hypot(3.5f, 5.0f);
    // Two legs of hypot(3.5, 5) make about 12.2 m. At 3.5 m/s and a share of 0.5 that takes 7
    // seconds, of which 0.8, or about 5.6, is the least accepted.
    EXPECT_GT(static_cast<float>(frames) * kFrame, 0.8f * pathLength / (agent->speed * c.share));
    // The next case spawns at the same spot, so this agent is removed at once and cannot stand in
    // its way.
    engine::Object::destroyImmediate(&agent->gameObject());
  }
}

TEST_F(AgentOnFloor, WithoutBeingToldTheAgentRunsAheadOfAnOutsideMover) {
  NavMeshAgent* agent = spawn({-8, 0, 5});
  agent->updatePosition = false;
  agent->gameObject().addComponent<OutsideMover>([&](OutsideMover& m) {
    m.agent = agent;
    // The body still moves by the agent's steering but no longer reports back, so the agent goes
    // by its own simulation.
    m.sync = false;
  });
  ASSERT_TRUE(agent->setDestination({8, 0, 5}));
  walk(*agent, 2.0f);
  // The contrast the follow test rests on: unsynced, the simulation leaves the body behind.
  EXPECT_GT(flatDistance(agent->nextPosition(), agent->transform().position()), 2.0f);
}

TEST_F(AgentOnFloor, SetNextPositionSlidesShortMovesAndPlacesLongOnesKeepingTheDestination) {
  NavMeshAgent* agent = spawn({-8, 0, 5});
  agent->updatePosition = false;
  ASSERT_TRUE(agent->setDestination({8, 0, -6}));
  walk(*agent, 0.5f);
  const Vector3 destination = agent->destination();

  agent->setNextPosition({-6.5f, 0, 5.5f});  // a short shove
  // Read without a step in between, so the new position must take effect within the call itself.
  EXPECT_LT(flatDistance(agent->nextPosition(), {-6.5f, 0, 5.5f}), 0.01f);
  EXPECT_TRUE(agent->hasPath());

  agent->setNextPosition({5, 0, 6});  // knocked far across the floor
  EXPECT_LT(flatDistance(agent->nextPosition(), {5, 0, 6}), 0.01f);
  // The destination must survive the jump at once, while the path is looked at only after 0.2
  // seconds of steps.
  EXPECT_EQ(agent->destination(), destination);
  walk(*agent, 0.2f);
  EXPECT_TRUE(agent->hasPath());
  EXPECT_GT(agent->remainingDistance(), 0.0f);

  // Nonsense is ignored, and the Transform was never written.
  const Vector3 before = agent->nextPosition();
  agent->setNextPosition({std::nanf(""), 0, 0});
  // A position containing NaN is unequal even to itself, so this also proves that none got into
  // the agent.
  EXPECT_EQ(agent->nextPosition(), before);
  EXPECT_EQ(agent->transform().position(), Vector3(-8, 0, 5));
}

}  // namespace
