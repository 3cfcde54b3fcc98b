// Arbitrary bytes as a downloaded picture: decoded or refused, never a crash or a huge buffer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/net/ImageDecoder.h"

// The decoder's implementation, instrumented with the rest of this target.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  constexpr long long maxPixels = 1024 * 1024;
  auto image = engine::ImageDecoder::decode(bytes, maxPixels, error);
  if (image) {
    const long long pixels = static_cast<long long>(image->width()) * image->height();
    if (pixels > maxPixels || image->rgba().size() != static_cast<size_t>(pixels) * 4)
      __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
