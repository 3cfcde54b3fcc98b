# Downloaded pictures: arbitrary bytes through the decoder and its size checks. The stb decoder
# is compiled into the target (not linked from the system library) so the fuzzer sees inside it.
skyway_fuzz(net_image_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/net_image_fuzz.cpp ${CMAKE_SOURCE_DIR}/engine/net/ImageDecoder.cpp)
target_include_directories(net_image_fuzz PRIVATE ${STB_INCLUDE_DIR}/stb)
target_link_libraries(net_image_fuzz PRIVATE fmt::fmt)
