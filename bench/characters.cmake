if(TARGET game_characters)
  skyway_bench(characters_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/characters_bench.cpp
    LIBS game_characters game_vehicles game_city kits_shooter kits_ui engine_nav_physics engine_nav
    engine_physics engine_render engine_audio engine_anim engine_io engine_core)
endif()
