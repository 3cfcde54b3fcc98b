skyway_bench(aids_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/aids_bench.cpp LIBS game_flight_aids
  game_flight game_frontend)
