#include "engine/net/ImageDecoder.h"

#include <stb_image.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

namespace engine {
namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
constexpr std::string_view kJpegStart("\xff\xd8\xff", 3);

uint32_t bigEndian32(std::string_view b, size_t at) {
  auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
  return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

// The decoder sizes its buffers from the chunk lengths a PNG claims, before it sees whether the
// bytes are there: a 100-byte file can ask for gigabytes. Every chunk must fit in the file.
bool pngChunksFit(std::string_view bytes) {
  size_t at = kPngSignature.size();
  while (at + 8 <= bytes.size()) {
    const uint64_t length = bigEndian32(bytes, at);
    const std::string_view type = bytes.substr(at + 4, 4);
    const uint64_t end = at + 12 + length;  // length, type, data, checksum
    if (end > bytes.size()) return false;
    if (type == "IEND") return true;
    at = static_cast<size_t>(end);
  }
  return false;
}

}  // namespace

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
  // Pictures for cards and thumbnails are PNG or JPEG; the decoder's other formats stay shut.
  const bool png = bytes.starts_with(kPngSignature);
  if (!png && !bytes.starts_with(kJpegStart)) {
    error = "Cannot decode image: only PNG and JPEG pictures are accepted";
    return nullptr;
  }
  if (png && !pngChunksFit(bytes)) {
    error = "Cannot decode image: damaged PNG";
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
