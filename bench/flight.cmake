skyway_bench(flight_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/flight_bench.cpp LIBS game_flight)
