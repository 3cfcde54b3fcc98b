/*
 * Feeds complete, damaged and oversized pictures to ImageDecoder and checks the pixels or the
 * error text that come back. Valid samples come from the test server's picture helpers, from an
 * embedded byte array, or from small builders that assemble a PNG chunk by chunk. Damaged JPEGs
 * are made by patching bytes at fixed offsets behind a marker. Decoding takes a pixel limit and
 * optionally a shared budget, whose use is tied to the lifetime of the returned image.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/ImageDecoder.h"
#include "engine/net/PictureBudget.h"
#include "tests/engine/net/TestHttpServer.h"

using engine::ImageDecoder;

namespace {

// Returns the error text, empty on success. The default limit is 1048576 pixels, the number quoted
// in the messages expected below.
std::string decodeError(const std::string& bytes, long long maxPixels = 1 << 20) {
  std::string error;
  auto image = ImageDecoder::decode(bytes, maxPixels, error);
  // Also holds the decoder to its contract: a null image comes with a message, and a real image
  // comes without one.
  EXPECT_EQ(image == nullptr, !error.empty());
  return error;
}

TEST(ImageDecoder, DecodesAPng) {
  std::string error;
  auto image = ImageDecoder::decode(testing_http::makeTestPng(5, 4), 1 << 20, error);
  ASSERT_NE(image, nullptr) << error;
  EXPECT_EQ(image->width(), 5);
  EXPECT_EQ(image->height(), 4);
  // Four bytes per pixel with no row padding: 5 × 4 × 4 = 80.
  EXPECT_EQ(image->rgba().size(), 5u * 4u * 4u);
}

TEST(ImageDecoder, DecodesAJpeg) {
  std::string error;
  auto image = ImageDecoder::decode(testing_http::makeTestJpeg(16, 8), 1 << 20, error);
  ASSERT_NE(image, nullptr) << error;
  EXPECT_EQ(image->width(), 16);
  EXPECT_EQ(image->height(), 8);
  // Lossy and colour-subsampled, but the blue channel is 200 everywhere in the source.
  long blue = 0;
  // Starts at byte 2, the blue one of the first RGBA pixel, and steps a whole pixel at a time.
  for (size_t i = 2; i < image->rgba().size(); i += 4) blue += image->rgba()[i];
  // The average over 128 pixels is compared, since single pixels may stray further under lossy
  // coding.
  EXPECT_NEAR(blue / (16.0 * 8.0), 200, 15);
}

// A 33x17 grey progressive JPEG: its scans use DC and AC tables separately, which the table
// check must accept.
const unsigned char kProgressiveJpeg[] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x02, 0x02, 0x02, 0x03,
    0x02, 0x02, 0x02, 0x03, 0x03, 0x03, 0x03, 0x04, 0x06, 0x04, 0x04, 0x04, 0x04, 0x04, 0x08, 0x06,
    0x06, 0x05, 0x06, 0x09, 0x08, 0x0a, 0x0a, 0x09, 0x08, 0x09, 0x09, 0x0a, 0x0c, 0x0f, 0x0c, 0x0a,
    0x0b, 0x0e, 0x0b, 0x09, 0x09, 0x0d, 0x11, 0x0d, 0x0e, 0x0f, 0x10, 0x10, 0x11, 0x10, 0x0a, 0x0c,
    0x12, 0x13, 0x12, 0x10, 0x13, 0x0f, 0x10, 0x10, 0x10, 0xff, 0xc2, 0x00, 0x0b, 0x08, 0x00, 0x11,
    0x00, 0x21, 0x01, 0x01, 0x11, 0x00, 0xff, 0xc4, 0x00, 0x17, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x05, 0x08, 0xff,
    0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0xce, 0xe1, 0x70, 0x13, 0x43, 0xff, 0xc4,
    0x00, 0x16, 0x10, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x13, 0x00, 0x20, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x05, 0x02,
    0x28, 0xa2, 0x8a, 0x28, 0xa2, 0x8a, 0x28, 0xb5, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0xff, 0xda,
    0x00, 0x08, 0x01, 0x01, 0x00, 0x06, 0x3f, 0x02, 0x7f, 0xff, 0xc4, 0x00, 0x16, 0x10, 0x01, 0x01,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x71, 0x00,
    0x20, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3f, 0x21, 0x10, 0x84, 0x21, 0x08, 0x42,
    0x10, 0xd7, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x00, 0x10, 0xff, 0x00, 0xff, 0x00,
    0xff, 0xc4, 0x00, 0x16, 0x10, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x71, 0x00, 0x20, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01,
    0x3f, 0x10, 0x28, 0xa2, 0x8a, 0x28, 0xa2, 0x8a, 0x28, 0xb5, 0xff, 0xd9,
};

TEST(ImageDecoder, DecodesAProgressiveJpeg) {
  std::string error;
  auto image = ImageDecoder::decode(
      std::string(reinterpret_cast<const char*>(kProgressiveJpeg), sizeof kProgressiveJpeg),
      1 << 20, error);
  ASSERT_NE(image, nullptr) << error;
  // Neither side is a multiple of 8, so the last blocks are only partly used and the decoder must
  // crop to the stated size.
  EXPECT_EQ(image->width(), 33);
  EXPECT_EQ(image->height(), 17);
}

TEST(ImageDecoder, RefusesJpegHuffmanTablesWithTooManyCodes) {
  std::string jpeg = testing_http::makeTestJpeg(16, 8);
  // Behind the two marker bytes come two length bytes and one class/id byte, so the code counts
  // start at offset 5.
  const size_t dht = jpeg.find("\xff\xc4");
  ASSERT_NE(dht, std::string::npos);
  // The first table's sixteen code counts, raised to 32 each: 512 codes in a 256-entry table.
  for (size_t i = 0; i < 16; ++i) jpeg[dht + 5 + i] = 32;
  // rfind with position 0 tests for a prefix, because the detail in the brackets is not pinned
  // down.
  EXPECT_EQ(decodeError(jpeg).rfind("Cannot decode image: damaged JPEG (", 0), 0u);
}

TEST(ImageDecoder, RefusesAJpegScanThatNamesAnUndefinedTable) {
  std::string jpeg = testing_http::makeTestJpeg(16, 8);
  // Point the first scan's first component at AC table 3, which the file never defines.
  const size_t sos = jpeg.find("\xff\xda");
  ASSERT_NE(sos, std::string::npos);
  // Offset 6 skips the marker (2), the length (2), the component count (1) and the component id
  // (1). The high four bits select the DC table and are kept; only the AC choice in the low four
  // bits changes.
  jpeg[sos + 6] = static_cast<char>((static_cast<unsigned char>(jpeg[sos + 6]) & 0xf0) | 3);
  EXPECT_EQ(decodeError(jpeg).rfind("Cannot decode image: damaged JPEG (", 0), 0u)
      << decodeError(jpeg);
}

// ---- Hostile PNGs, built chunk by chunk so each fault is exactly the one named ----

std::string be32(uint32_t v) {
  // PNG stores integers with the high byte first; each cast keeps the low eight bits, so 65536
  // becomes 00 01 00 00.
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The length field counts the data alone, while the CRC covers type and data together. With
// goodCrc false one bit of the CRC is flipped and the rest stays valid, so the checksum is the
// single fault.
std::string chunk(const std::string& type, const std::string& data, bool goodCrc = true) {
  std::string body = type + data;
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return be32(static_cast<uint32_t>(data.size())) + body +
         be32(static_cast<uint32_t>(goodCrc ? crc : crc ^ 1));
}

std::string deflate(const std::string& raw) {
  // size goes in as the worst-case capacity and comes back as the real length, which is why the
  // string is shrunk afterwards.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  EXPECT_EQ(
      compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9),
      Z_OK);
  out.resize(size);
  return out;
}

// Builds the 13 header bytes: two sizes, then depth, colour type, compression 0, filter 0 and
// interlace. Values are not checked, so tests can pass impossible ones.
std::string ihdr(uint32_t w, uint32_t h, int depth, int colour, int interlace = 0) {
  return be32(w) + be32(h) +
         std::string{static_cast<char>(depth), static_cast<char>(colour), 0, 0,
                     static_cast<char>(interlace)};
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// A PNG from its header fields and raw scanlines (each starting with its filter byte).
std::string png(const std::string& header, const std::string& scanlines,
                const std::vector<std::string>& extra = {}) {
  // Extra chunks go between the header and the image data, where PNG requires a palette and its
  // transparency.
  std::string out = kSignature + chunk("IHDR", header);
  for (const std::string& c : extra) out += c;
  return out + chunk("IDAT", deflate(scanlines)) + chunk("IEND", "");
}

// Rows are packed, so in a picture 2 wide pixel (1, 0) starts at byte 4. The coordinates must lie
// inside the picture, as nothing is checked here.
std::vector<uint8_t> pixel(const engine::ImageAsset& image, int x, int y) {
  const uint8_t* p = &image.rgba()[(static_cast<size_t>(y) * image.width() + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Every kind of PNG comes out as 8-bit RGBA.
TEST(ImageDecoder, DecodesEveryKindOfPngToRgba) {
  using Px = std::vector<uint8_t>;
  // Scanlines contain zero bytes, so their strings are built with explicit lengths; otherwise they
  // would end at the leading filter byte. The lengths follow from the format: two rgb8 pixels need
  // 1 + 2 × 3 = 7 bytes, one rgba16 pixel 1 + 4 × 2 = 9.
  struct Case {
    const char* name;
    std::string bytes;
    // For gray1, 0x81 is binary 10000001, so both end pixels are white. In the palette case
    // transparency is given for entry 0 alone, and entry 1 stays opaque.
    Px first, last;  // pixels (0, 0) and (w-1, h-1)
  } const cases[] = {
      {"rgb8",
       png(ihdr(2, 1, 8, 2), std::string("\0\x10\x20\x30\x40\x50\x60", 7)),
       {0x10, 0x20, 0x30, 255},
       {0x40, 0x50, 0x60, 255}},
      {"rgba16",
       png(ihdr(1, 1, 16, 6), std::string("\0\xAA\x00\xBB\x00\xCC\x00\x80\x00", 9)),
       {0xAA, 0xBB, 0xCC, 0x80},
       {0xAA, 0xBB, 0xCC, 0x80}},
      {"gray1",
       png(ihdr(8, 1, 1, 0), std::string("\0\x81", 2)),
       {255, 255, 255, 255},
       {255, 255, 255, 255}},
      {"grayAlpha",
       png(ihdr(1, 1, 8, 4), std::string("\0\x40\x7f", 3)),
       {0x40, 0x40, 0x40, 0x7f},
       {0x40, 0x40, 0x40, 0x7f}},
      {"paletteWithTransparency",
       png(ihdr(2, 1, 8, 3), std::string("\0\x00\x01", 3),
           {chunk("PLTE", "\x01\x02\x03\x04\x05\x06"), chunk("tRNS", std::string("\x00", 1))}),
       {1, 2, 3, 0},
       {4, 5, 6, 255}},
      {"interlaced",
       png(ihdr(1, 1, 8, 2, 1), std::string("\0\x09\x08\x07", 4)),
       {9, 8, 7, 255},
       {9, 8, 7, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto image = ImageDecoder::decode(c.bytes, 1 << 20, error);
    // A failed ASSERT leaves the whole test, so cases after it do not run; the null image must not
    // reach the pixel checks.
    ASSERT_NE(image, nullptr) << error;
    EXPECT_EQ(pixel(*image, 0, 0), c.first);
    EXPECT_EQ(pixel(*image, image->width() - 1, image->height() - 1), c.last);
  }
}

TEST(ImageDecoder, RefusesHostilePngsWithAClearMessage) {
  // Two rows of one filter byte plus two RGB pixels: 2 × (1 + 6) = 14 bytes.
  const std::string good = png(ihdr(2, 2, 8, 2), std::string(14, '\0'));
  // An empty chunk takes 12 bytes: four each for length, type and CRC. The noEnd case removes half
  // an IDAT chunk more, so the file stops inside its image data.
  std::string truncatedData = good.substr(0, good.size() - 12);  // no IEND
  const std::string idat = chunk("IDAT", deflate(std::string(14, '\0')));
  // The compressed stream is cut to four bytes before the chunk is wrapped around it, so length
  // and CRC are right and the fault shows only on inflating.
  const std::string cutIdat = kSignature + chunk("IHDR", ihdr(2, 2, 8, 2)) +
                              chunk("IDAT", deflate(std::string(14, '\0')).substr(0, 4)) +
                              chunk("IEND", "");
  struct Case {
    const char* name;
    std::string bytes;
    // Compared as a prefix, so a case can leave out the detail that follows an opening bracket.
    std::string error;  // the start of the message
  } const cases[] = {
      {"empty", "", "Cannot decode image: no data"},
      {"gif", "GIF89a\x01\x00\x01\x00",
       "Cannot decode image: only PNG and JPEG pictures are accepted"},
      {"html", "<html></html>", "Cannot decode image: only PNG and JPEG pictures are accepted"},
      {"signatureOnly", kSignature, "Cannot decode image: damaged PNG (no image header)"},
      // A few dozen bytes that announce four gigapixels: refused before any memory is taken.
      {"hugeHeader", png(ihdr(65536, 65536, 8, 6), ""),
       "Cannot decode image: picture too large: 65536×65536 (at most 1048576 pixels)"},
      {"wideHeader", png(ihdr(0x7fffffff, 1, 8, 2), ""),
       "Cannot decode image: picture too large: 2147483647×1"},
      {"zeroSize", png(ihdr(0, 4, 8, 2), ""), "Cannot decode image: damaged PNG (size 0×4)"},
      {"headerCrc", kSignature + chunk("IHDR", ihdr(2, 2, 8, 2), false) + idat + chunk("IEND", ""),
       "Cannot decode image: damaged PNG (IHDR: CRC error)"},
      {"badDepth", png(ihdr(2, 2, 3, 2), std::string(14, '\0')),
       "Cannot decode image: damaged PNG ("},
      {"paletteMissing", png(ihdr(2, 2, 8, 3), std::string(6, '\0')),
       "Cannot decode image: damaged PNG ("},
      // A chunk that claims about 1.4 GB in a file of a few dozen bytes.
      {"lyingChunkLength",
       kSignature + chunk("IHDR", ihdr(2, 2, 8, 2)) + std::string("\x53\x80\x00\x12IDAT", 8) +
           std::string(20, 'x'),
       "Cannot decode image: damaged PNG ("},
      {"noEnd", truncatedData.substr(0, truncatedData.size() - idat.size() / 2),
       "Cannot decode image: damaged PNG ("},
      {"cutCompressedData", cutIdat, "Cannot decode image: damaged PNG ("},
      {"scanlineFilter9",
       png(ihdr(2, 2, 8, 2), std::string("\x09\0\0\0\0\0\0\x09\0\0\0\0\0\0", 14)),
       "Cannot decode image: damaged PNG ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // The same limit as in decodeError, which the hugeHeader message spells out as 1048576 pixels.
    auto image = ImageDecoder::decode(c.bytes, 1 << 20, error);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

// A text chunk that inflates to 64 MB from a few kilobytes is not read into memory; the
// picture around it still decodes.
TEST(ImageDecoder, ACompressedTextBombIsSkipped) {
  // The nine bytes are the keyword, its terminating zero and compression method 0; the compressed
  // text follows directly.
  const std::string bomb =
      chunk("zTXt", std::string("Comment\0\0", 9) + deflate(std::string(64 << 20, 'a')));
  // Confirms that the chunk really is small next to the 67108864 bytes it expands to, without
  // which the test would prove little.
  ASSERT_LT(bomb.size(), 200000u);
  const std::string bytes = png(ihdr(1, 1, 8, 2), std::string("\0\x01\x02\x03", 4), {bomb});
  std::string error;
  auto image = ImageDecoder::decode(bytes, 1 << 20, error);
  ASSERT_NE(image, nullptr) << error;
  EXPECT_EQ(pixel(*image, 0, 0), (std::vector<uint8_t>{1, 2, 3, 255}));
}

TEST(ImageDecoder, SizeLimitCountsPixels) {
  const std::string bytes = testing_http::makeTestPng(5, 4);
  // The picture has 5 × 4 = 20 pixels and the limit is inclusive: 19 refuses it, 20 lets it
  // through.
  EXPECT_EQ(decodeError(bytes, 19),
            "Cannot decode image: picture too large: 5×4 (at most 19 pixels)");
  EXPECT_EQ(decodeError(bytes, 20), "");
}

TEST(ImageDecoder, ABudgetHoldsPixelsUntilThePictureGoes) {
  // Room for one decoded picture of 80 bytes plus 8 spare, so a second one cannot fit while the
  // first is alive.
  auto budget = std::make_shared<engine::PictureBudget>(5 * 4 * 4 + 8);
  const std::string bytes = testing_http::makeTestPng(5, 4);
  std::string error;
  auto first = ImageDecoder::decode(bytes, 1 << 20, error, budget.get());
  ASSERT_NE(first, nullptr) << error;
  EXPECT_EQ(budget->inUse(), 80u);
  auto second = ImageDecoder::decode(bytes, 1 << 20, error, budget.get());
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(error,
            "Cannot decode image: over the picture budget: 5×4 needs 80 bytes, 80 bytes of 88 "
            "bytes in use");
  // A refused or failed decode takes nothing.
  EXPECT_EQ(budget->inUse(), 80u);
  // Forty bytes cover the signature (8), the header chunk (25) and the first 7 bytes of the next
  // chunk.
  EXPECT_EQ(ImageDecoder::decode(bytes.substr(0, 40), 1 << 20, error, budget.get()), nullptr);
  EXPECT_EQ(budget->inUse(), 80u);
  // Destroying the image is what gives its bytes back to the budget.
  first.reset();
  EXPECT_EQ(budget->inUse(), 0u);
  // The returned image is a temporary that dies at the end of this statement, so the next line
  // already sees zero.
  EXPECT_NE(ImageDecoder::decode(bytes, 1 << 20, error, budget.get()), nullptr);
  EXPECT_EQ(budget->inUse(), 0u) << "the temporary went at once";
}

TEST(ImageDecoder, RefusesDamagedJpegs) {
  // Keeps just the two-byte start marker, so the data is still recognised as a JPEG.
  std::string header = testing_http::makeTestJpeg(16, 8).substr(0, 2);
  header += "\xff\xc0";  // a frame header cut off
  EXPECT_EQ(decodeError(header).rfind("Cannot decode image: damaged JPEG (", 0), 0u);
  std::string huge = testing_http::makeTestJpeg(16, 8);
  // Behind the marker come two length bytes and one precision byte, putting height at offsets 5
  // and 6 and width at 7 and 8.
  const size_t sof = huge.find("\xff\xc0");
  ASSERT_NE(sof, std::string::npos);
  // Height and width 20000, in a file of a few hundred bytes.
  huge[sof + 5] = huge[sof + 7] = '\x4e';
  // High byte 0x4e and low byte 0x20 make 0x4e20, which is 20000.
  huge[sof + 6] = huge[sof + 8] = '\x20';
  EXPECT_EQ(decodeError(huge),
            "Cannot decode image: picture too large: 20000×20000 (at most 1048576 pixels)");
}

}  // namespace
