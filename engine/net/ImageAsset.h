#pragma once
// A decoded picture: size and tightly packed RGBA bytes, row 0 at the top.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class ImageAsset : public Asset {
 public:
  ImageAsset() = default;
  // `budgetLease` is the share of a picture budget these pixels hold, returned with the image.
  ImageAsset(int width, int height, std::vector<uint8_t> rgba,
             std::shared_ptr<const void> budgetLease = nullptr)
      : width_(width), height_(height), rgba_(std::move(rgba)), lease_(std::move(budgetLease)) {}

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& rgba() const { return rgba_; }

  // Puts a downloaded picture into the asset library under "web:" + its address, so widgets
  // can name it like any other picture; returns that path.
  static std::string publish(const std::shared_ptr<ImageAsset>& image) {
    std::string path = "web:" + image->path();
    AssetLibrary::instance().put(path, image);
    return path;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rgba_;
  std::shared_ptr<const void> lease_;
};

}  // namespace engine
