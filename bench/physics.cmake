skyway_bench(physics_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/physics_bench.cpp
          ${CMAKE_SOURCE_DIR}/tests/engine/physics/PhysicsTestScenes.cpp
  LIBS engine_physics engine_core)
