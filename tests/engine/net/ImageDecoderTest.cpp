#include <gtest/gtest.h>

#include <string>

#include "engine/net/ImageDecoder.h"
#include "tests/engine/net/TestHttpServer.h"

using engine::ImageDecoder;

namespace {

std::string decodeError(const std::string& bytes, long long maxPixels = 1 << 20) {
  std::string error;
  auto image = ImageDecoder::decode(bytes, maxPixels, error);
  EXPECT_EQ(image == nullptr, !error.empty());
  return error;
}

TEST(ImageDecoder, DecodesAPng) {
  std::string error;
  auto image = ImageDecoder::decode(testing_http::makeTestPng(5, 4), 1 << 20, error);
  ASSERT_NE(image, nullptr) << error;
  EXPECT_EQ(image->width(), 5);
  EXPECT_EQ(image->height(), 4);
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
  for (size_t i = 2; i < image->rgba().size(); i += 4) blue += image->rgba()[i];
  EXPECT_NEAR(blue / (16.0 * 8.0), 200, 15);
}

TEST(ImageDecoder, RefusesJpegHuffmanTablesWithTooManyCodes) {
  std::string jpeg = testing_http::makeTestJpeg(16, 8);
  const size_t dht = jpeg.find("\xff\xc4");
  ASSERT_NE(dht, std::string::npos);
  // The first table's sixteen code counts, raised to 32 each: 512 codes in a 256-entry table.
  for (size_t i = 0; i < 16; ++i) jpeg[dht + 5 + i] = 32;
  EXPECT_EQ(decodeError(jpeg), "Cannot decode image: damaged JPEG");
}

TEST(ImageDecoder, RefusesWhatItShouldNotDecode) {
  const std::string png = testing_http::makeTestPng(5, 4);
  // A chunk that claims about 1.4 GB in a file of a few dozen bytes: refused before the decoder
  // reserves memory for it.
  std::string lying = png.substr(0, 33);
  lying += std::string("\x53\x80\x00\x12IDAT", 8);
  lying += std::string(20, 'x');
  struct Case {
    std::string bytes;
    std::string error;
  } cases[] = {
      {"", "Cannot decode image: no data"},
      {"GIF89a\x01\x00\x01\x00", "Cannot decode image: only PNG and JPEG pictures are accepted"},
      {"<html></html>", "Cannot decode image: only PNG and JPEG pictures are accepted"},
      {lying, "Cannot decode image: damaged PNG"},
      {png.substr(0, png.size() - 12), "Cannot decode image: damaged PNG"},  // no end chunk
  };
  for (const Case& c : cases) EXPECT_EQ(decodeError(c.bytes), c.error);
  EXPECT_EQ(decodeError(png, 19), "Cannot decode image: 5x4 is larger than allowed");
}

}  // namespace
