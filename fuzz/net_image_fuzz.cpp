// Arbitrary bytes as a downloaded picture: decoded or refused, never a crash, a huge buffer or
// a budget that loses count.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/ImageDecoder.h"
#include "engine/net/PictureBudget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  constexpr long long maxPixels = 1024 * 1024;
  static auto budget = std::make_shared<engine::PictureBudget>(size_t{3} << 20);
  {
    auto image = engine::ImageDecoder::decode(bytes, maxPixels, error, budget.get());
    if (image) {
      const long long pixels = static_cast<long long>(image->width()) * image->height();
      if (pixels > maxPixels || image->rgba().size() != static_cast<size_t>(pixels) * 4)
        __builtin_trap();
      if (budget->inUse() != image->rgba().size()) __builtin_trap();
    } else if (error.empty()) {
      __builtin_trap();
    }
  }
  if (budget->inUse() != 0) __builtin_trap();
  return 0;
}
