# Downloaded pictures: arbitrary bytes through the decoder, its size checks and the budget.
# libpng and libjpeg-turbo come from the system, so only our side of the calls is instrumented.
skyway_fuzz(net_image_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/net_image_fuzz.cpp ${CMAKE_SOURCE_DIR}/engine/net/ImageDecoder.cpp
          ${CMAKE_SOURCE_DIR}/engine/net/PictureBudget.cpp)
target_link_libraries(net_image_fuzz PRIVATE PNG::PNG JPEG::JPEG fmt::fmt)
