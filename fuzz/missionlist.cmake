# The downloaded mission list: parsing and arranging arbitrary bytes. Only the reader and the log
# are compiled in, so the target does not depend on the rest of the engine building with clang.
skyway_fuzz(missionlist_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/missionlist_fuzz.cpp
          ${CMAKE_SOURCE_DIR}/game/missions/MissionList.cpp
          ${CMAKE_SOURCE_DIR}/engine/core/Log.cpp)
target_link_libraries(missionlist_fuzz PRIVATE nlohmann_json::nlohmann_json fmt::fmt)
