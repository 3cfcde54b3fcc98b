# The whole game's frame and start-up, on the real gameplay scene from content/. The scene names
# components of every game library, so all of them are linked.
get_property(game_bench_libs GLOBAL PROPERTY SKYWAY_ALL_LIBRARIES)
skyway_bench(game_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/game_bench.cpp LIBS ${game_bench_libs})
target_compile_definitions(game_bench PRIVATE GAME_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
