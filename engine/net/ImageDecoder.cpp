/*
 * Turns PNG or JPEG bytes into an ImageAsset. decode() picks the format by the leading bytes,
 * learns the size from the header, checks it against the pixel limit and the budget, and only then
 * allocates the pixels and runs the full decode. The PNG size is read from fixed offsets, the JPEG
 * size by a header-only call of jpegRun(). Both decoding functions compare the size again before
 * writing rows, and library errors travel as text in PngSource or JpegErrors.
 */
#include "engine/net/ImageDecoder.h"

// Both decoders report errors by longjmp. The functions that call setjmp hold only plain values,
// so the jump never skips a destructor; pixel memory belongs to the caller.
#include <png.h>

// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "engine/net/PictureBudget.h"

namespace engine {
namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
constexpr std::string_view kJpegStart("\xff\xd8\xff", 3);
// Ancillary chunks (text, profiles) are not needed for a picture on a card: cap what the decoder
// may inflate for one, and how many it keeps.
constexpr png_alloc_size_t kPngChunkBytes = 1u << 20;
constexpr png_uint_32 kPngChunkCount = 64;
// A progressive JPEG of thousands of tiny scans costs minutes of work for a few kilobytes.
constexpr int kJpegMaxScans = 200;
// 256 MiB for libjpeg's own working buffers. The picture budget does not count them: it covers
// just the RGBA bytes.
constexpr long kJpegWorkMemory = 256L << 20;

std::string bytesText(size_t bytes) {
  // 1048575 stays "1048575 bytes", while 1572864 becomes "1.5 MiB".
  if (bytes < (1u << 20)) return fmt::format("{} bytes", bytes);
  return fmt::format("{:.1f} MiB", static_cast<double>(bytes) / (1 << 20));
}

// ---- PNG ----

struct PngSource {
  const unsigned char* data;
  size_t size;
  // Bytes already consumed; stays at or below size, which the subtraction in pngRead relies on.
  size_t at;
  char message[160];
};

void pngRead(png_structp png, png_bytep out, size_t length) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  // Compares with what is left, so no sum can overflow: at 90 of 100 bytes, a request for 16
  // exceeds 10 and fails. png_error does not return, so the copy below runs only with enough data.
  if (length > src->size - src->at) png_error(png, "the file ends early");
  std::memcpy(out, src->data + src->at, length);
  src->at += length;
}

// libpng requires that its error handler does not return. The text is copied first, cut to fit the
// buffer, because the jump leads to the cleanup in pngDecode.
void pngFail(png_structp png, png_const_charp message) {
  auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(src->message, sizeof src->message, "%s", message);
  png_longjmp(png, 1);
}

// By default libpng prints warnings to stderr.
void pngWarn(png_structp, png_const_charp) {}

// Decodes into `rows` (width × height × 4 bytes, owned by the caller). False with src->message
// on any fault.
bool pngDecode(PngSource* src, png_uint_32 width, png_uint_32 height, uint8_t* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, src, pngFail, pngWarn);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // Errors from the libpng calls below come back here. Neither pointer is changed after this
  // point, so both still hold their values after the jump and can be freed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // Makes libpng refuse a header larger than the size that decode() approved.
  png_set_user_limits(png, width, height);
  png_set_chunk_malloc_max(png, kPngChunkBytes);
  png_set_chunk_cache_max(png, kPngChunkCount);
  png_set_read_fn(png, src, pngRead);
  png_read_info(png, info);
  // Any kind of PNG becomes 8-bit RGBA.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  // Adds an alpha of 255 only where the picture has none; existing transparency is kept.
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The last check before rows are written: the caller's buffer has exactly width × 4 bytes per
  // row, so 100 pixels must give 400.
  if (png_get_image_width(png, info) != width || png_get_image_height(png, info) != height ||
      png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
    png_error(png, "unexpected row layout");
  // An interlaced picture takes several passes over the same rows, each adding pixels to those
  // left by the one before, so the buffer must be kept between passes.
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y)
      png_read_row(png, rows + static_cast<size_t>(y) * width * 4, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// The caller makes sure that four bytes exist at `at`. Going through unsigned char stops bytes
// above 0x7f from being sign-extended; 00 00 01 00 gives 256.
uint32_t bigEndian32(std::string_view b, size_t at) {
  auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
  return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

// ---- JPEG ----

struct JpegErrors {
  // Must stay the first member: libjpeg hands back a pointer to it, which the callbacks cast to
  // the whole struct.
  jpeg_error_mgr manager;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void jpegFail(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  std::longjmp(e->jump, 1);
}

// Drops warnings and traces, so a picture whose faults libjpeg only warns about still decodes.
void jpegQuiet(j_common_ptr, int) {}

// libjpeg calls this repeatedly as it works. Scan 201 is the first one refused, with a jump to the
// cleanup in jpegRun.
void jpegProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kJpegMaxScans) {
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    std::snprintf(e->message, sizeof e->message, "more than %d scans", kJpegMaxScans);
    std::longjmp(e->jump, 1);
  }
}

// Reads the size from the header, or (with `decode`) decodes into `rows`. False with
// errors->message.
bool jpegRun(const unsigned char* data, size_t size, JpegErrors* errors, bool decode,
             JDIMENSION* width, JDIMENSION* height, uint8_t* rows) {
  jpeg_decompress_struct cinfo;
  cinfo.err = jpeg_std_error(&errors->manager);
  errors->manager.error_exit = jpegFail;
  errors->manager.emit_message = jpegQuiet;
  // Set before the decompressor is created, because creation can already report an error through
  // jpegFail.
  if (setjmp(errors->jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  // Creation clears most of the struct, so the memory cap and the progress hook can only be set
  // after it.
  cinfo.mem->max_memory_to_use = kJpegWorkMemory;
  errors->progress.progress_monitor = jpegProgress;
  cinfo.progress = &errors->progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (!decode) {
    *width = cinfo.image_width;
    *height = cinfo.image_height;
    jpeg_destroy_decompress(&cinfo);
    return true;
  }
  // When decoding, width and height are inputs: the size `rows` was allocated for.
  if (cinfo.image_width != *width || cinfo.image_height != *height) {
    std::snprintf(errors->message, sizeof errors->message, "the size changed");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // A libjpeg-turbo extension that writes four bytes per pixel with an opaque alpha, so no
  // separate conversion is needed.
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 4 || cinfo.output_width != *width) {
    std::snprintf(errors->message, sizeof errors->message, "unexpected row layout");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    // jpeg_read_scanlines advances output_scanline, which both moves the row pointer and ends the
    // loop.
    JSAMPROW row = rows + static_cast<size_t>(cinfo.output_scanline) * *width * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  // Whatever follows the last row is not needed; finishing would only read it.
  jpeg_abort_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

std::shared_ptr<ImageAsset> ImageDecoder::decode(std::string_view bytes, long long maxPixels,
                                                 std::string& error, PictureBudget* budget) {
  if (bytes.empty()) {
    error = "Cannot decode image: no data";
    return nullptr;
  }
  const bool png = bytes.starts_with(kPngSignature);
  if (!png && !bytes.starts_with(kJpegStart)) {
    error = "Cannot decode image: only PNG and JPEG pictures are accepted";
    return nullptr;
  }
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());

  // The size first, from the header alone.
  uint64_t width = 0, height = 0;
  JpegErrors jpegErrors{};
  if (png) {
    // The first chunk is always IHDR: width and height right after its type.
    if (bytes.size() < 33 || bigEndian32(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR") {
      // 33 bytes are the signature (8) and the IHDR length (4), type (4), data (13) and checksum
      // (4), so the reads at 16 and 20 stay inside the input.
      error = "Cannot decode image: damaged PNG (no image header)";
      return nullptr;
    }
    width = bigEndian32(bytes, 16);
    height = bigEndian32(bytes, 20);
  } else {
    JDIMENSION w = 0, h = 0;
    if (!jpegRun(data, bytes.size(), &jpegErrors, false, &w, &h, nullptr)) {
      error = fmt::format("Cannot decode image: damaged JPEG ({})", jpegErrors.message);
      return nullptr;
    }
    width = w;
    height = h;
  }
  if (width == 0 || height == 0) {
    error = fmt::format("Cannot decode image: damaged {} (size {}×{})", png ? "PNG" : "JPEG", width,
                        height);
    return nullptr;
  }
  // Both sides fit in 32 bits, so the 64-bit product cannot overflow. With the default limit of
  // 16777216, 5000×4000 = 20000000 is refused.
  if (width * height > static_cast<uint64_t>(maxPixels)) {
    error = fmt::format("Cannot decode image: picture too large: {}×{} (at most {} pixels)", width,
                        height, maxPixels);
    return nullptr;
  }
  const size_t pixelBytes = static_cast<size_t>(width * height * 4);
  // Taken before the allocation. A failed decode returns the bytes when this pointer goes out of
  // scope; a good one moves it into the image.
  std::shared_ptr<PictureBudget::Lease> lease;
  if (budget) {
    lease = budget->reserve(pixelBytes);
    if (!lease) {
      // The text must begin with overBudget: WebService::beginFrame() matches that prefix to log a
      // warning.
      error = fmt::format("{}: {}×{} needs {}, {} of {} in use", overBudget, width, height,
                          bytesText(pixelBytes), bytesText(budget->inUse()),
                          bytesText(budget->limit()));
      return nullptr;
    }
  }

  std::vector<uint8_t> rgba(pixelBytes);
  if (png) {
    PngSource src{data, bytes.size(), 0, {}};
    if (!pngDecode(&src, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                   rgba.data())) {
      error = fmt::format("Cannot decode image: damaged PNG ({})", src.message);
      return nullptr;
    }
  } else {
    JDIMENSION w = static_cast<JDIMENSION>(width), h = static_cast<JDIMENSION>(height);
    if (!jpegRun(data, bytes.size(), &jpegErrors, true, &w, &h, rgba.data())) {
      error = fmt::format("Cannot decode image: damaged JPEG ({})", jpegErrors.message);
      return nullptr;
    }
  }
  return std::make_shared<ImageAsset>(static_cast<int>(width), static_cast<int>(height),
                                      std::move(rgba), std::move(lease));
}

}  // namespace engine
