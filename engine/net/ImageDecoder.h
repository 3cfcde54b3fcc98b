#pragma once
// Decodes PNG, JPEG and the other stb_image formats into RGBA, refusing oversized pictures.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/ImageAsset.h"

namespace engine {

class ImageDecoder {
 public:
  // Null with `error` set when the bytes are not a picture or it is too large.
  static std::shared_ptr<ImageAsset> decode(std::string_view bytes, long long maxPixels,
                                            std::string& error);
};

}  // namespace engine
