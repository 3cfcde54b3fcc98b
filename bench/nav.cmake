if(TARGET engine_nav)
  skyway_bench(nav_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/nav_bench.cpp
            ${CMAKE_SOURCE_DIR}/tests/engine/nav/NavTestScenes.cpp
    LIBS engine_nav engine_core)
endif()
