/*
 * Generates one city layout from default settings and prints it to standard output: spawns and
 * arena first, then blocks, roads, strip, land and obstacles. It has no expectations, so it serves
 * for reading the numbers and passes whenever generation and printing finish.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "game/city/CityLayout.h"
TEST(Dump, City) {
  city::CitySettings s;
  auto L = city::CityLayout::generate(s, 1);
  std::printf("spawn %.1f %.1f %.1f arena %.1f %.1f %.1f halfX %.1f halfZ %.1f\n", L.playerSpawn.x, L.playerSpawn.y, L.playerSpawn.z, L.arenaCenter.x, L.arenaCenter.y, L.arenaCenter.z, L.halfWidthX(), L.halfWidthZ());
  for (auto& e : L.enemySpawns) std::printf("enemy %.1f %.1f %.1f\n", e.x, e.y, e.z);
  // The kind is cast to int because printf needs a plain integer for %d.
  for (auto& b : L.blocks) std::printf("block c%d r%d kind%d center %.1f %.1f %.1f size %.1f %.1f %.1f\n", b.column, b.row, (int)b.kind, b.pavement.center.x, b.pavement.center.y, b.pavement.center.z, b.pavement.size.x, b.pavement.size.y, b.pavement.size.z);
  for (auto& r : L.roads) std::printf("road %.1f %.1f %.1f size %.1f %.1f %.1f\n", r.center.x, r.center.y, r.center.z, r.size.x, r.size.y, r.size.z);
  // Only the strip's x and z sizes are printed, unlike the other boxes, which show all three.
  std::printf("strip %.1f %.1f %.1f size %.1f %.1f\n", L.strip.center.x, L.strip.center.y, L.strip.center.z, L.strip.size.x, L.strip.size.z);
  std::printf("land %.1f %.1f %.1f size %.1f %.1f %.1f\n", L.land.center.x, L.land.center.y, L.land.center.z, L.land.size.x, L.land.size.y, L.land.size.z);
  std::printf("obstacles %zu\n", L.obstacles.size());
  for (auto& o : L.obstacles) std::printf("obst %.1f %.1f %.1f size %.1f %.1f %.1f\n", o.center.x, o.center.y, o.center.z, o.size.x, o.size.y, o.size.z);
}
