if(TARGET game_vehicles)
  skyway_bench(driving_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/driving_bench.cpp
    LIBS game_vehicles game_city kits_driving engine_nav engine_physics engine_audio engine_anim
         engine_core)
endif()
