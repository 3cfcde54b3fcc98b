# The test components stand in for a game's: a field of every kind plus a small marker.
skyway_bench(scene_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_bench.cpp
          ${CMAKE_SOURCE_DIR}/tests/engine/io/AllKinds.cpp
          ${CMAKE_SOURCE_DIR}/tests/engine/io/Marker.cpp
  LIBS engine_io engine_core)
