skyway_bench(heli_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/heli_bench.cpp
  LIBS game_vehicles engine_io)
target_compile_definitions(heli_bench PRIVATE HELI_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
