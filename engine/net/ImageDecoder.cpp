#include "engine/net/ImageDecoder.h"

#include <stb_image.h>

#include <climits>
#include <cstring>

#include <fmt/format.h>

namespace engine {

std::shared_ptr<ImageAsset> ImageDecoder::decode(std::string_view bytes, long long maxPixels,
                                                 std::string& error) {
  if (bytes.empty()) {
    error = "Cannot decode image: no data";
    return nullptr;
  }
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "Cannot decode image: too many bytes";
    return nullptr;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // Read the header first, so a small file announcing a huge picture is refused before any
  // memory is taken for it.
  if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
    error = std::string("Cannot decode image: ") + stbi_failure_reason();
    return nullptr;
  }
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > maxPixels) {
    error = fmt::format("Cannot decode image: {}x{} is larger than allowed", w, h);
    return nullptr;
  }
  stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (!pixels) {
    error = std::string("Cannot decode image: ") + stbi_failure_reason();
    return nullptr;
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  std::memcpy(rgba.data(), pixels, rgba.size());
  stbi_image_free(pixels);
  return std::make_shared<ImageAsset>(w, h, std::move(rgba));
}

}  // namespace engine
