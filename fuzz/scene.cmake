# Arbitrary bytes into the scene loader; the io tests' components give it fields of every kind.
skyway_fuzz(scene_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_fuzz.cpp
          ${CMAKE_SOURCE_DIR}/tests/engine/io/AllKinds.cpp
          ${CMAKE_SOURCE_DIR}/tests/engine/io/Marker.cpp
  LIBS engine_io engine_core)
