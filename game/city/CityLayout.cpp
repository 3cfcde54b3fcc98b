/*
 * Computes the whole city as plain data, boxes and points, without touching a scene. `generate`
 * first bounds the settings, then fills the blocks row by row, then derives the roads, the
 * network, the markings and the crosswalks, and last sets the land, water, airstrip and helipad
 * around the result. One random generator is threaded through the block fillers, so an added,
 * removed or reordered draw changes all the blocks that follow. The city is centred on the origin,
 * with x to the east, z to the north and the ground's top at height 0.
 */
#include "game/city/CityLayout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Random.h"

namespace city {

using engine::Color;
using engine::Vector3;

namespace {

constexpr std::array<Color, 10> kFacades = {{
    {0.78f, 0.76f, 0.72f, 1},  // concrete
    {0.82f, 0.72f, 0.56f, 1},  // sandstone
    {0.62f, 0.33f, 0.27f, 1},  // brick
    {0.42f, 0.55f, 0.68f, 1},  // blue glass
    {0.50f, 0.52f, 0.55f, 1},  // grey
    {0.90f, 0.86f, 0.76f, 1},  // cream
    {0.30f, 0.33f, 0.38f, 1},  // dark slate
    {0.36f, 0.58f, 0.56f, 1},  // teal glass
    {0.74f, 0.58f, 0.46f, 1},  // terracotta
    {0.66f, 0.70f, 0.74f, 1},  // steel
}};
// Surfaces stacked on the ground keep a few centimetres apart, or they flicker in the distance.
constexpr float kRoadTop = 0.05f;
// Must stay above the lane markings, whose top is at 0.065, because the centre and lane lines run
// on underneath the crosswalks.
constexpr float kCrosswalkTop = 0.08f;

constexpr Color kAsphalt{0.22f, 0.22f, 0.24f, 1};
constexpr Color kPavement{0.63f, 0.63f, 0.61f, 1};
constexpr Color kPlaza{0.74f, 0.68f, 0.57f, 1};
constexpr Color kArena{0.56f, 0.52f, 0.46f, 1};
constexpr Color kLaneLine{0.92f, 0.92f, 0.9f, 1};
constexpr Color kCentreLine{0.95f, 0.78f, 0.2f, 1};
constexpr Color kCrosswalk{0.88f, 0.88f, 0.86f, 1};
constexpr Color kTrunk{0.4f, 0.28f, 0.18f, 1};
constexpr Color kCrown{0.25f, 0.5f, 0.22f, 1};
constexpr Color kStone{0.7f, 0.7f, 0.72f, 1};
constexpr Color kCrate{0.55f, 0.4f, 0.24f, 1};

// Scales brightness only. Channels are capped at 1, so a factor above 1 can lighten a pale facade
// slightly less in one channel than in another; alpha is kept.
Color shade(Color c, float k) {
  return Color{std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

CityBox box(Vector3 center, Vector3 size, Color color, CityShape shape = CityShape::Box) {
  return CityBox{center, size, color, shape};
}

// A box standing on `floor` with its footprint from (x0, z0) to (x1, z1).
CityBox standing(float x0, float z0, float x1, float z1, float floor, float height, Color color,
                 CityShape shape = CityShape::Box) {
  return box({(x0 + x1) * 0.5f, floor + height * 0.5f, (z0 + z1) * 0.5f},
             {x1 - x0, height, z1 - z0}, color, shape);
}

// Splits [lo, hi] into n parts of roughly equal length.
std::vector<float> split(float lo, float hi, int n, engine::Random& rng) {
  // Returns n + 1 cuts, the two ends exact and the inner ones shifted by at most 0.15 of a step.
  // Splitting 0 to 60 in three puts cuts at 20 and 40, each give or take 3, so the middle part is
  // 14 to 26 long. The shift is too small for cuts to swap places, so the list stays ascending.
  std::vector<float> cuts{lo};
  const float step = (hi - lo) / static_cast<float>(n);
  for (int i = 1; i < n; ++i)
    cuts.push_back(lo + step * (static_cast<float>(i) + rng.range(-0.15f, 0.15f)));
  cuts.push_back(hi);
  return cuts;
}

// The trunk is an obstacle and the crown foliage, so only the trunk gets a collider later. At
// scale 1 the trunk is 3.2 high and the crown's centre is at 4.46 with radius 1.8, so its
// underside at 2.66 hides the trunk's top.
void addTree(CityLayout& city, float x, float z, float floor, float scale) {
  city.obstacles.push_back(standing(x - 0.3f, z - 0.3f, x + 0.3f, z + 0.3f, floor, 3.2f * scale,
                                    kTrunk, CityShape::Cylinder));
  const float r = 1.8f * scale;
  city.foliage.push_back(box({x, floor + 3.2f * scale + r * 0.7f, z}, Vector3(2 * r), kCrown,
                             CityShape::Sphere));
}

// Cuts the block inside its sidewalks into a grid of one to three lots each way and puts at most
// one building on each. `downtown` is near 1 at the city's centre and falls towards 0 at its
// corners; it limits how tall buildings may get.
void fillBuildings(CityLayout& city, const CityBlock& block, float downtown, engine::Random& rng) {
  const CitySettings& s = city.settings;
  const Vector3 lo = block.pavement.min(), hi = block.pavement.max();
  const float floor = hi.y;
  const float sw = s.sidewalkWidth;
  const std::vector<float> xs = split(lo.x + sw, hi.x - sw, rng.rangeInclusive(1, 3), rng);
  const std::vector<float> zs = split(lo.z + sw, hi.z - sw, rng.rangeInclusive(1, 3), rng);
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    for (size_t j = 0; j + 1 < zs.size(); ++j) {
      if (rng.value() < 0.08f) continue;  // a courtyard
      // Inner sides leave an alley; outer sides stand back from the sidewalk a little.
      const auto inset = [&](bool outer) { return outer ? rng.range(0.0f, 1.5f) : rng.range(0.6f, 1.6f); };
      // The first and last lots are the outer ones, facing the sidewalk; between them each
      // neighbour gives up 0.6 to 1.6, which leaves an alley 1.2 to 3.2 wide.
      const float x0 = xs[i] + inset(i == 0), x1 = xs[i + 1] - inset(i + 2 == xs.size());
      const float z0 = zs[j] + inset(j == 0), z1 = zs[j + 1] - inset(j + 2 == zs.size());
      // A lot less than 4 wide or deep after the insets stays empty, which also drops lots whose
      // insets have crossed over.
      if (x1 - x0 < 4 || z1 - z0 < 4) continue;
      // The power favours low buildings. A draw of 0.5 gives about 0.33 at the very centre; with
      // heights from 8 to 70 that is 28.5, rounded to nine storeys of 3, so 27. At the far edge
      // the factor is 0.3, so the same draw gives about 14.1 and ends at 15.
      const float t = std::pow(rng.value(), 1.6f) * (0.3f + 0.7f * downtown);
      float height = s.minHeight + (s.maxHeight - s.minHeight) * t;
      // Rounding may fall below the minimum: 10 becomes 9. The maximum lifts it back, so such a
      // building is exactly the minimum high and not a whole number of storeys.
      height = std::max(s.minHeight, std::round(height / 3.0f) * 3.0f);  // whole storeys
      const Color facade =
          shade(kFacades[static_cast<size_t>(rng.range(0, static_cast<int>(kFacades.size())))],
                rng.range(0.88f, 1.08f));
      city.buildings.push_back(standing(x0, z0, x1, z1, floor, height, facade));
      if (height > 20 && rng.value() < 0.5f) {
        // A plant room on the roof.
        const float fx = (x1 - x0) * rng.range(0.25f, 0.45f), fz = (z1 - z0) * rng.range(0.25f, 0.45f);
        const float cx = (x0 + x1) * 0.5f, cz = (z0 + z1) * 0.5f;
        // Listed as a building of its own, standing on the roof, so it too gets a collider and
        // counts as not walkable.
        city.buildings.push_back(standing(cx - fx * 0.5f, cz - fz * 0.5f, cx + fx * 0.5f,
                                          cz + fz * 0.5f, floor + height, rng.range(2.0f, 5.0f),
                                          shade(facade, 0.75f)));
      }
    }
  }
}

void fillPlaza(CityLayout& city, const CityBlock& block, bool central, engine::Random& rng) {
  const Vector3 c = block.pavement.center;
  const float floor = block.pavement.max().y;
  // Trees stay within 0.3 of the block size from the middle: for a block of 56 that is 16.8 of the
  // 28 to the kerb, which keeps the sidewalk free.
  const float q = city.settings.blockSize * 0.3f;
  if (central) {
    // A fountain in the middle, trees around it; the player starts south of it.
    city.obstacles.push_back(standing(c.x - 4, c.z - 4, c.x + 4, c.z + 4, floor, 0.8f, kStone,
                                      CityShape::Cylinder));
    city.obstacles.push_back(standing(c.x - 0.6f, c.z - 0.6f, c.x + 0.6f, c.z + 0.6f, floor + 0.8f,
                                      2.4f, kStone, CityShape::Cylinder));
    for (float sx : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) addTree(city, c.x + sx * q, c.z + sz * q, floor, 1.2f);
    return;
  }
  const int trees = rng.rangeInclusive(3, 7);
  for (int i = 0; i < trees; ++i)
    addTree(city, c.x + rng.range(-q, q), c.z + rng.range(-q, q), floor, rng.range(0.8f, 1.3f));
}

void fillArena(CityLayout& city, const CityBlock& block) {
  // Fixed cover, so a fight plays the same whatever the seed.
  const Vector3 c = block.pavement.center;
  const float floor = block.pavement.max().y;
  city.arenaCenter = {c.x, floor, c.z};
  // Each row is x and z from the arena's centre, then width and height; the depth is 2 for all.
  // The first crate, {-8, -6, 2, 1.4}, covers x -9 to -7 and z -7 to -5.
  const std::array<std::array<float, 4>, 6> crates = {{{-8, -6, 2, 1.4f},
                                                        {7, -9, 2.5f, 1.4f},
                                                        {-3, 5, 3, 1.6f},
                                                        {9, 6, 2, 1.2f},
                                                        {-12, 10, 2, 1.4f},
                                                        {2, -14, 4, 1.2f}}};
  for (const auto& k : crates)
    city.obstacles.push_back(standing(c.x + k[0] - k[2] * 0.5f, c.z + k[1] - 1, c.x + k[0] + k[2] * 0.5f,
                                      c.z + k[1] + 1, floor, k[3], kCrate));
  // Four spawns at the corners of a square, 16 out on each axis and outside all the crates.
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      city.enemySpawns.push_back({c.x + sx * 16, floor, c.z + sz * 16});
}

}  // namespace

// There is one more road than there are blocks, since roads also run along the outer edges. Six
// blocks of 56 and seven roads 14 wide make 434, so the half width is 217.
float CityLayout::halfWidthX() const {
  return 0.5f * (static_cast<float>(settings.blocksX) * settings.blockSize +
                 static_cast<float>(settings.blocksX + 1) * settings.roadWidth());
}

float CityLayout::halfWidthZ() const {
  return 0.5f * (static_cast<float>(settings.blocksZ) * settings.blockSize +
                 static_cast<float>(settings.blocksZ + 1) * settings.roadWidth());
}

// A plain search through the list; a column or row outside the grid finds nothing and gives null.
const CityBlock* CityLayout::blockAt(int column, int row) const {
  for (const CityBlock& b : blocks)
    if (b.column == column && b.row == row) return &b;
  return nullptr;
}

CityLayout CityLayout::generate(const CitySettings& settingsIn, uint64_t seed) {
  CityLayout city;
  CitySettings& s = city.settings;
  s = settingsIn;
  // `s` refers to the layout's own settings, so the bounds must be applied before the half widths
  // are taken from them below. They also guarantee at least one block, which the index sums rely
  // on.
  s.blocksX = std::max(1, s.blocksX);
  s.blocksZ = std::max(1, s.blocksZ);
  s.lanesPerDirection = std::max(1, s.lanesPerDirection);
  // Leaves at least 6 between the sidewalks, so the lots are never cut from an empty or reversed
  // span.
  s.blockSize = std::max(2.0f * s.sidewalkWidth + 6.0f, s.blockSize);
  city.seed = seed;
  engine::Random rng(seed);

  const float R = s.roadWidth(), B = s.blockSize, pitch = B + R;
  const float hx = city.halfWidthX(), hz = city.halfWidthZ();
  // Centre lines of the roads. With a half width of 217, roads of 14 and blocks of 56 they lie at
  // -210, -140 and so on in steps of 70, up to 210.
  auto roadX = [&](int i) { return -hx + R * 0.5f + static_cast<float>(i) * pitch; };
  auto roadZ = [&](int j) { return -hz + R * 0.5f + static_cast<float>(j) * pitch; };

  // ---- Blocks: the middle one is the central plaza, the north-west corner the arena.
  const int midX = (s.blocksX - 1) / 2, midZ = (s.blocksZ - 1) / 2;
  // Column 0 is the west edge and the last row the north edge. In a grid one block deep and one or
  // two wide this corner is also the middle block; the plaza then wins and no arena is laid.
  const int arenaX = 0, arenaZ = s.blocksZ - 1;
  const float maxDistance = std::max(1.0f, std::hypot(hx, hz));
  for (int r = 0; r < s.blocksZ; ++r) {
    for (int c = 0; c < s.blocksX; ++c) {
      CityBlock b;
      b.column = c;
      b.row = r;
      const float x = roadX(c) + R * 0.5f + B * 0.5f, z = roadZ(r) + R * 0.5f + B * 0.5f;
      const bool central = c == midX && r == midZ;
      const bool arena = !central && c == arenaX && r == arenaZ;
      // The draw happens only for blocks that are neither the middle nor the arena, so those two
      // take nothing from the random sequence here.
      b.kind = central ? BlockKind::Plaza
               : arena ? BlockKind::Arena
               : rng.value() < s.plazaShare ? BlockKind::Plaza
                                            : BlockKind::Buildings;
      const Color ground = b.kind == BlockKind::Plaza   ? kPlaza
                           : b.kind == BlockKind::Arena ? kArena
                                                        : kPavement;
      b.pavement = box({x, s.pavementHeight * 0.5f, z}, {B, s.pavementHeight, B}, ground);
      city.blocks.push_back(b);
      // The block's distance from the origin is divided by the distance to the city's corner, so
      // the value stays between 0 and 1.
      if (b.kind == BlockKind::Buildings)
        fillBuildings(city, b, 1.0f - std::hypot(x, z) / maxDistance, rng);
      else if (b.kind == BlockKind::Plaza)
        fillPlaza(city, b, central, rng);
      else
        fillArena(city, b);
      // South of the fountain and on the line between the two southern trees: 16.8 from the middle
      // for a block of 56.
      if (central) city.playerSpawn = {x, s.pavementHeight, z - B * 0.3f};

      // Street lights in the middle of each side, on the sidewalk, reaching over the road.
      const float in = B * 0.5f - 0.8f;
      // The second vector points from the pole out over the road; the generator reads it to lay
      // the arm and the lamp.
      city.lights.push_back({{x + in, s.pavementHeight, z}, {1, 0, 0}});
      city.lights.push_back({{x - in, s.pavementHeight, z}, {-1, 0, 0}});
      city.lights.push_back({{x, s.pavementHeight, z + in}, {0, 0, 1}});
      city.lights.push_back({{x, s.pavementHeight, z - in}, {0, 0, -1}});
    }
  }

  // ---- Roads: asphalt strips, the network, markings and crosswalks per segment.
  const float lengthX = 2 * hx, lengthZ = 2 * hz;
  // Roads run the full length of the city and cross each other, so the junctions need no boxes of
  // their own.
  for (int i = 0; i <= s.blocksX; ++i)
    city.roads.push_back(box({roadX(i), kRoadTop * 0.5f, 0}, {R, kRoadTop, lengthZ}, kAsphalt));
  for (int j = 0; j <= s.blocksZ; ++j)
    city.roads.push_back(box({0, kRoadTop * 0.5f, roadZ(j)}, {lengthX, kRoadTop, R}, kAsphalt));
  RoadNetwork& net = city.roadNetwork;
  for (int j = 0; j <= s.blocksZ; ++j)
    for (int i = 0; i <= s.blocksX; ++i) net.addJunction({roadX(i), 0, roadZ(j)});
  const int across = s.blocksX + 1;
  // Relies on the junctions having been added row by row above: with six blocks across there are
  // seven per row, so column 2 of row 3 is 3 * 7 + 2 = 23. Changing either loop's order means
  // changing this too.
  auto junction = [&](int i, int j) { return j * across + i; };
  for (int j = 0; j <= s.blocksZ; ++j)
    for (int i = 0; i < s.blocksX; ++i)
      net.addSegment(junction(i, j), junction(i + 1, j), s.lanesPerDirection, s.laneWidth,
                     s.waypointSpacing);
  for (int i = 0; i <= s.blocksX; ++i)
    for (int j = 0; j < s.blocksZ; ++j)
      net.addSegment(junction(i, j), junction(i, j + 1), s.lanesPerDirection, s.laneWidth,
                     s.waypointSpacing);
  // Comes after both segment loops, so that every road meeting at a junction is known when it is
  // connected.
  net.connectJunctions();
  for (const RoadSegment& seg : net.segments()) {
    const Vector3 a = net.junctions()[static_cast<size_t>(seg.from)].position;
    const Vector3 b = net.junctions()[static_cast<size_t>(seg.to)].position;
    const Vector3 d = glm::normalize(b - a);
    // The direction turned a quarter about the vertical: a road going east, (1, 0, 0), gets (0, 0,
    // -1), its southern side.
    const Vector3 side(d.z, 0, -d.x);
    const bool alongX = std::abs(d.x) > 0.5f;
    // Junction centres are one pitch apart, and half a road width is taken off at each end, so
    // lines stop short of the crossing.
    const float length = glm::length(b - a) - R;  // kerb line to kerb line
    const Vector3 mid = (a + b) * 0.5f;
    auto line = [&](float offset, float width, Color color) {
      const Vector3 c = mid + side * offset + Vector3(0, kRoadTop + 0.0075f, 0);
      city.markings.push_back(
          box(c, alongX ? Vector3(length, 0.015f, width) : Vector3(width, 0.015f, length), color));
    };
    line(0, 0.3f, kCentreLine);
    // Two lanes of 3.5 each way need one line per side, at -3.5 and 3.5. A single lane needs none
    // beyond the centre line.
    for (int k = 1; k < s.lanesPerDirection; ++k)
      for (float sign : {-1.0f, 1.0f}) line(sign * static_cast<float>(k) * s.laneWidth, 0.15f, kLaneLine);
    // The direction is reversed for the far end so that both crosswalks are set inward from their
    // junction. Each is 3 deep and centred 2 beyond the junction's edge, so it covers 0.5 to 3.5
    // from it.
    for (const auto& [end, dir] : {std::pair{a, d}, std::pair{b, -d}}) {
      const Vector3 c = end + dir * (R * 0.5f + 2.0f) + Vector3(0, kCrosswalkTop * 0.5f, 0);
      city.crosswalks.push_back(
          box(c, alongX ? Vector3(3, kCrosswalkTop, R) : Vector3(R, kCrosswalkTop, 3), kCrosswalk));
    }
  }

  // ---- Land, water, the boundary, the airstrip south of the city and the helipad east of it.
  const float landHalfX = std::max(hx + 90.0f, s.stripLength * 0.5f + 60.0f);
  // Works southwards from the city's edge: a gap of 80, the strip, then 60 of land. With a half
  // depth of 217 and a strip 60 wide, the strip's centre is at -327 and the land ends at -417 in
  // the south and 307 in the north.
  const float stripZ = -hz - 80.0f - s.stripWidth * 0.5f;
  const float landMinZ = stripZ - s.stripWidth * 0.5f - 60.0f, landMaxZ = hz + 90.0f;
  const float landDepth = landMaxZ - landMinZ, landMidZ = (landMinZ + landMaxZ) * 0.5f;
  // Centred at -1 and 2 high, so its top is the ground level 0 that the roads and pavements stand
  // on.
  city.land = box({0, -1, landMidZ}, {2 * landHalfX, 2, landDepth}, {0.36f, 0.46f, 0.3f, 1});
  // Its top is at -0.8, below the land that covers its middle, and it reaches 1500 past the shore
  // on each side.
  city.water = box({0, -1.8f, landMidZ}, {2 * landHalfX + 3000, 2, landDepth + 3000},
                   {0.16f, 0.38f, 0.58f, 1});
  // Spans exactly the land's footprint and reaches from -3 up to 400, so flying over the land
  // counts as inside up to that height.
  city.boundary = box({0, 198.5f, landMidZ}, {2 * landHalfX, 403, landDepth}, {1, 1, 1, 1});
  city.strip = box({0, 0, stripZ}, {s.stripLength, 0.1f, s.stripWidth}, {0.17f, 0.17f, 0.18f, 1});
  const float half = s.stripLength * 0.5f;
  // Dashes of 30 with gaps of 30, kept 80 clear of both ends. A strip of 1600 gets 24 of them, the
  // first starting at -720 and the last ending at 690.
  for (float x = -half + 80; x + 30 <= half - 80; x += 60)
    city.stripMarkings.push_back(box({x + 15, 0.06f, stripZ}, {30, 0.02f, 0.9f}, kLaneLine));
  for (float end : {-1.0f, 1.0f})
    for (int k = 0; k < 8; ++k) {
      // Eight bars side by side, the outer ones 6 in from the strip's edges. On a strip 60 wide
      // they are 48 / 7, about 6.9, apart.
      const float z = stripZ - s.stripWidth * 0.5f + 6.0f + static_cast<float>(k) * (s.stripWidth - 12.0f) / 7.0f;
      city.stripMarkings.push_back(box({end * (half - 30), 0.06f, z}, {30, 0.02f, 1.8f}, kLaneLine));
    }
  const float hp = s.helipadSize;
  const Vector3 pad(hx + 45.0f, 0.1f, 0);
  city.helipad = box(pad, {hp, 0.2f, hp}, {0.42f, 0.43f, 0.45f, 1});
  // The three bars form a letter H. A pad of 20 gets two uprights 7.2 long at -2.2 and 2.2 and a
  // crossbar of 4.4 joining them. The pad's centre is already at 0.1, hence `top - 0.1f`: the bars
  // end up centred at 0.205 and rest on the pad's top at 0.2.
  const float top = 0.205f, bar = hp * 0.05f, tall = hp * 0.36f;
  city.helipadMarkings.push_back(box(pad + Vector3(-hp * 0.11f, top - 0.1f, 0), {bar, 0.01f, tall}, kLaneLine));
  city.helipadMarkings.push_back(box(pad + Vector3(hp * 0.11f, top - 0.1f, 0), {bar, 0.01f, tall}, kLaneLine));
  city.helipadMarkings.push_back(box(pad + Vector3(0, top - 0.1f, 0), {hp * 0.22f, 0.01f, bar}, kLaneLine));
  return city;
}

}  // namespace city
