# Third-party libraries, found the way this Debian release ships them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL)
# Downloaded pictures: decoders made for untrusted files.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(SDL2 CONFIG)
find_package(OpenGL COMPONENTS OpenGL)

# Bullet's own config file lists a library Debian does not ship: use pkg-config.
pkg_check_modules(BULLET IMPORTED_TARGET bullet)

find_path(RECAST_INCLUDE_DIR recastnavigation/DetourNavMesh.h)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${lib}_LIBRARY ${lib})
endforeach()
if(RECAST_INCLUDE_DIR AND RECAST_Recast_LIBRARY AND NOT TARGET Recast::All)
  add_library(Recast::All INTERFACE IMPORTED)
  target_include_directories(Recast::All INTERFACE ${RECAST_INCLUDE_DIR}/recastnavigation)
  target_link_libraries(Recast::All INTERFACE ${RECAST_DetourCrowd_LIBRARY}
    ${RECAST_DetourTileCache_LIBRARY} ${RECAST_Detour_LIBRARY} ${RECAST_Recast_LIBRARY})
endif()

pkg_check_modules(IMGUI IMPORTED_TARGET imgui)
find_path(STB_INCLUDE_DIR stb/stb_image.h)
