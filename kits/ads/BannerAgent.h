#pragma once
// A banner of a fixed size and position that can be displayed on demand through the SDK.

#include "kits/ads/AdSdk.h"

namespace ads {

class BannerAgent {
 public:
  BannerAgent(AdSdk& sdk, BannerSize size, BannerPosition position)
      : sdk_(sdk), size_(size), position_(position) {}

  // Shows this agent's banner, loading it first when the SDK holds another one.
  void display();

  BannerSize size() const { return size_; }
  BannerPosition position() const { return position_; }

 private:
  AdSdk& sdk_;
  BannerSize size_;
  BannerPosition position_;
};

}  // namespace ads
