/*
 * Builds WAV files byte by byte in memory and checks what the reader makes of them, both the
 * decoded samples and the error text for broken input. One such file is also written to disk and
 * loaded by its path through the asset library. The remaining tests make clips with no file at
 * all, either from "clip:" paths given to the same library or straight from the clip's own factory
 * functions. Readers report failure by a null result plus a message in the error string, so the
 * checks look at both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavReader.h"
#include "engine/core/Asset.h"

namespace {

// Little-endian writer over a string: appends never trip g++ 12's false overflow warning the
// way vector<uint8_t> pushes do under some sanitizer builds.
struct Bytes {
  std::string s;
  void u16(uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  void tag(const char* t) { s.append(t, 4); }
  std::vector<uint8_t> bytes() const { return std::vector<uint8_t>(s.begin(), s.end()); }
};

void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

// A WAV file with the given format and raw sample bytes, optionally with an extra chunk of odd
// size before the data (readers must skip it including its pad byte).
std::vector<uint8_t> wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& data, bool oddChunk = false) {
  Bytes b;
  b.tag("RIFF");
  // The length is not known yet, so a zero holds the place until the finished bytes are patched
  // below.
  b.u32(0);
  b.tag("WAVE");
  b.tag("fmt ");
  b.u32(16);
  b.u16(format);
  b.u16(channels);
  b.u32(rate);
  // Multiplying before dividing keeps sample sizes under one byte exact: 8000 Hz mono at 4 bits
  // gives 8000 * 1 * 4 / 8 = 4000 bytes per second.
  b.u32(rate * channels * bits / 8);
  b.u16(static_cast<uint16_t>(channels * bits / 8));
  b.u16(bits);
  if (oddChunk) {
    b.tag("LIST");
    // The recorded size is 3 although 4 bytes follow. The pad is the literal's own terminating
    // null, and a reader that steps on by the size alone would land on it instead of on the next
    // tag.
    b.u32(3);
    b.s.append("abc", 4);  // three bytes and the pad
  }
  b.tag("data");
  b.u32(static_cast<uint32_t>(data.size()));
  b.s.append(data.begin(), data.end());
  std::vector<uint8_t> out = b.bytes();
  // The RIFF size counts what follows the first 8 bytes, which are the tag and the size itself.
  const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>((riff >> (8 * i)) & 0xFF);
  return out;
}

TEST(WavReader, Reads16BitPcmStereo) {
  std::vector<uint8_t> d;
  // Full scale is 32768, so 16384 reads as 0.5 and -32768 as exactly -1. The largest positive
  // value, 32767, falls just short of 1, which is why that check has a tolerance.
  for (int16_t v : {16384, -32768, 0, 32767}) put16(d, static_cast<uint16_t>(v));
  std::string error;
  auto clip = engine::WavReader::read(wav(1, 2, 22050, 16, d, true), error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->sampleRate(), 22050);
  // A frame holds one sample for each channel, so four values in stereo make two frames, and the
  // length is 2 / 22050 s.
  EXPECT_EQ(clip->frames(), 2u);
  ASSERT_EQ(clip->samples().size(), 4u);
  EXPECT_FLOAT_EQ(clip->samples()[0], 0.5f);
  EXPECT_FLOAT_EQ(clip->samples()[1], -1.0f);
  EXPECT_FLOAT_EQ(clip->samples()[2], 0.0f);
  EXPECT_NEAR(clip->samples()[3], 1.0f, 1e-4f);
  EXPECT_NEAR(clip->length(), 2.0f / 22050, 1e-9f);
}

TEST(WavReader, ReadsFloatSamples) {
  std::vector<uint8_t> d;
  for (float f : {0.25f, -0.75f, 1.0f}) {
    // Copying the bits into an integer lets put32 write them in little-endian order whatever the
    // host's own order is.
    uint32_t raw;
    std::memcpy(&raw, &f, 4);
    put32(d, raw);
  }
  std::string error;
  auto clip = engine::WavReader::read(wav(3, 1, 48000, 32, d), error);
  ASSERT_TRUE(clip) << error;
  // Exact comparison works here because these values are already floats and need no scaling.
  EXPECT_EQ(clip->samples(), (std::vector<float>{0.25f, -0.75f, 1.0f}));
}

// One broken input: what labels the case in a failure message, and error is text that must occur
// somewhere in the reader's message.
struct BadWav {
  const char* what;
  std::vector<uint8_t> bytes;
  const char* error;
};

TEST(WavReader, RejectsBrokenFiles) {
  std::vector<uint8_t> noData = wav(1, 1, 8000, 16, {});
  // With no samples the data chunk is just its 4-byte tag and 4-byte size, so cutting 8 bytes
  // leaves a file that ends after the format chunk.
  noData.resize(noData.size() - 8);  // drop the data chunk header
  std::vector<BadWav> cases = {
      {"not riff", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF/WAVE file"},
      {"too short", {'R', 'I', 'F', 'F'}, "not a RIFF/WAVE file"},
      {"adpcm", wav(2, 1, 8000, 4, {1, 2}), "unsupported sample format 2"},
      {"zero channels", wav(1, 0, 8000, 16, {1, 2}), "bad channel count"},
      {"no data", noData, "no data chunk"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(engine::WavReader::read(c.bytes, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

TEST(WavReader, LoadsThroughTheAssetLibrary) {
  auto dir = std::filesystem::temp_directory_path() / "skyway_wav_test";
  std::filesystem::create_directories(dir / "sfx");
  std::vector<uint8_t> d;
  // 800 mono samples at 8000 Hz last the 0.1 s expected below.
  for (int i = 0; i < 800; ++i) put16(d, 0);
  auto bytes = wav(1, 1, 8000, 16, d);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the library opens the file.
  std::ofstream(dir / "sfx" / "door.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  auto& lib = engine::AssetLibrary::instance();
  // The library is shared by the whole process. Its root is put back before the first ASSERT,
  // because a failing ASSERT leaves the test at once.
  const std::string oldRoot = lib.root();
  lib.setRoot(dir.string());
  std::string error;
  auto asset = lib.load("sfx/door.wav", error);
  lib.setRoot(oldRoot);
  // The cast gives null both for a failed load and for an asset of another type, so one check
  // covers the two.
  auto clip = std::dynamic_pointer_cast<engine::AudioClip>(asset);
  ASSERT_TRUE(clip) << error;
  EXPECT_FLOAT_EQ(clip->length(), 0.1f);
  EXPECT_EQ(clip->path(), "sfx/door.wav");
  EXPECT_FALSE(lib.load("sfx/missing.wav", error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

struct ProceduralCase {
  const char* path;
  float length;
};

TEST(AudioClip, ProceduralPathsGiveTheirLength) {
  for (auto c :
       {ProceduralCase{"clip:tone:440:0.5", 0.5f}, ProceduralCase{"clip:noise:0.25", 0.25f},
        ProceduralCase{"clip:silence:2", 2.0f}, ProceduralCase{"clip:click", 0.005f}}) {
    std::string error;
    auto clip = std::dynamic_pointer_cast<engine::AudioClip>(
        engine::AssetLibrary::instance().load(c.path, error));
    ASSERT_TRUE(clip) << c.path << ": " << error;
    EXPECT_NEAR(clip->length(), c.length, 1e-4f) << c.path;
  }
}

TEST(AudioClip, BadProceduralPathsFail) {
  // In turn: no length, a frequency that is not a number, a negative frequency, an unknown kind,
  // one field too many, and an empty length.
  for (const char* p : {"clip:tone:440", "clip:tone:x:1", "clip:tone:-5:1", "clip:buzz:1",
                        "clip:noise:1:2", "clip:silence:"}) {
    std::string error;
    EXPECT_FALSE(engine::AssetLibrary::instance().load(p, error)) << p;
    EXPECT_FALSE(error.empty()) << p;
  }
}

TEST(AudioClip, ToneIsASineAndNoiseIsDeterministic) {
  // 0.01 s at 8000 Hz is 80 frames. With 8 samples per period, index 4 is the half-period zero and
  // index 6 the trough.
  auto t = engine::AudioClip::tone(1000.0f, 0.01f, 8000);
  ASSERT_EQ(t->frames(), 80u);
  EXPECT_NEAR(t->samples()[2], 1.0f, 1e-5f);  // a quarter period in: 8 samples per period
  EXPECT_NEAR(t->samples()[4], 0.0f, 1e-5f);
  EXPECT_NEAR(t->samples()[6], -1.0f, 1e-5f);
  auto a = engine::AudioClip::noise(0.01f), b = engine::AudioClip::noise(0.01f);
  EXPECT_EQ(a->samples(), b->samples());
  // Equal buffers could both be silent, so the peak must also show real noise that stays within
  // full scale.
  float peak = 0;
  for (float v : a->samples()) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.5f);
  EXPECT_LE(peak, 1.0f);
}

}  // namespace
