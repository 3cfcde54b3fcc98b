#pragma once
// Decodes downloaded PNG and JPEG pictures into RGBA with libpng and libjpeg-turbo, decoders
// made for untrusted files. The size in the header is checked before any pixel memory is taken,
// and a picture budget, when given, must have room for the pixels.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/ImageAsset.h"

namespace engine {

class PictureBudget;

class ImageDecoder {
 public:
  // Null with `error` set when the bytes are not a PNG or JPEG, are damaged, hold more than
  // `maxPixels` pixels ("Cannot decode image: picture too large: 5000×4000 ...") or do not fit
  // in `budget`.
  static std::shared_ptr<ImageAsset> decode(std::string_view bytes, long long maxPixels,
                                            std::string& error, PictureBudget* budget = nullptr);
  // How the error of a picture refused for the budget begins.
  static constexpr std::string_view overBudget = "Cannot decode image: over the picture budget";
};

}  // namespace engine
