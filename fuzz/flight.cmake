skyway_fuzz(flight_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/flight_fuzz.cpp LIBS game_flight)
# Coverage feedback and sanitizers inside the flight model itself, not only in the target file.
target_compile_options(game_flight PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
