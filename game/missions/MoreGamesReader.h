#pragma once
// The menu's source of "more games" thumbnails: screenshot addresses and store links set in the
// scene; the screenshots are downloaded at start and handed out by index once they arrive.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/net/ImageAsset.h"
#include "engine/net/WebRequest.h"

class MoreGamesReader : public engine::Component {
 public:
  std::vector<std::string> GameScreenshot;
  std::vector<std::string> PlayStoreLink;

  void describe(engine::Fields& f) override;
  void start() override;

  // The downloaded screenshot at `index`, or none while it is missing or not yet downloaded.
  virtual std::shared_ptr<engine::ImageAsset> Getdata(int index);

  // Screenshots past this many are not downloaded.
  static constexpr size_t maxScreenshots = 32;

 private:
  std::vector<std::shared_ptr<engine::WebRequest>> downloads_;
};
