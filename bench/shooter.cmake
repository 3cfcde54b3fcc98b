if(TARGET kits_shooter)
  skyway_bench(shooter_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/shooter_bench.cpp
            ${CMAKE_SOURCE_DIR}/tests/kits/shooter/ShooterTestScene.cpp
    LIBS kits_shooter engine_nav engine_physics engine_anim engine_render engine_io engine_input
         engine_ui engine_core)
endif()
