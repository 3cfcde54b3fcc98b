skyway_bench(prefs_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/prefs_bench.cpp LIBS engine_prefs engine_core)
