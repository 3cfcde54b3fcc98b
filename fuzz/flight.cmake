skyway_fuzz(flight_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/flight_fuzz.cpp LIBS game_flight)
