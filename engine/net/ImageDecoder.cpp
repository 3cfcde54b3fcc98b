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

// The system decoder trusts a JPEG's tables: Huffman code counts adding up to more than 256
// make it write past its tables, and a scan that names a table never defined makes it read
// uninitialised ones. Walk the segments and refuse both before it sees the file.
bool jpegTablesFit(std::string_view b) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
  bool dcDefined[4] = {}, acDefined[4] = {};
  bool frameSeen = false, progressive = false;
  size_t at = 2;  // after the start-of-image marker
  while (at + 1 < b.size()) {
    if (byte(at) != 0xff) {
      ++at;  // entropy-coded data between segments
      continue;
    }
    const unsigned char marker = byte(at + 1);
    // Fill bytes, stuffed zeros and markers that carry no segment.
    if (marker == 0xff) {
      ++at;
      continue;
    }
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
      at += 2;
      continue;
    }
    if (marker == 0xd9) return true;     // end of image
    if (at + 4 > b.size()) return true;  // cut short: the decoder reports that itself
    const size_t length = static_cast<size_t>(byte(at + 2)) << 8 | byte(at + 3);
    if (length < 2) return false;
    const size_t start = at + 4, end = at + 2 + length;
    if (marker == 0xc0 || marker == 0xc1 || marker == 0xc2) {
      frameSeen = true;
      progressive = marker == 0xc2;
    } else if (marker == 0xc4) {
      if (end > b.size()) return false;
      size_t t = start;
      while (t < end) {
        if (t + 17 > end) return false;
        const unsigned tableClass = byte(t) >> 4, slot = byte(t) & 15;
        if (tableClass > 1 || slot > 3) return false;
        size_t codes = 0;
        for (size_t i = 1; i <= 16; ++i) codes += byte(t + i);
        if (codes > 256 || t + 17 + codes > end) return false;
        (tableClass == 0 ? dcDefined : acDefined)[slot] = true;
        t += 17 + codes;
      }
    } else if (marker == 0xda) {
      if (end > b.size() || !frameSeen || length < 6) return false;
      const size_t components = byte(start);
      if (components < 1 || components > 4 || length != 6 + 2 * components) return false;
      const unsigned spectralStart = byte(start + 1 + 2 * components);
      const unsigned approximationHigh = byte(start + 3 + 2 * components) >> 4;
      for (size_t c = 0; c < components; ++c) {
        const unsigned dc = byte(start + 2 + 2 * c) >> 4, ac = byte(start + 2 + 2 * c) & 15;
        if (dc > 3 || ac > 3) return false;
        // Progressive scans use either the DC tables (first DC pass) or the AC tables, baseline
        // scans both.
        const bool needsDc = progressive ? spectralStart == 0 && approximationHigh == 0 : true;
        const bool needsAc = progressive ? spectralStart > 0 : true;
        if ((needsDc && !dcDefined[dc]) || (needsAc && !acDefined[ac])) return false;
      }
    }
    at = end;
  }
  return true;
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
  if (!png && !jpegTablesFit(bytes)) {
    error = "Cannot decode image: damaged JPEG";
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
