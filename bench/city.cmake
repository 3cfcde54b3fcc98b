if(TARGET game_city)
  skyway_bench(city_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/city_bench.cpp
    LIBS game_city engine_nav_physics engine_nav engine_physics engine_render engine_core)
endif()
