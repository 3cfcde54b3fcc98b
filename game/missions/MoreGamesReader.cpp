/*
 * Requests a texture for each listed screenshot, up to a limit, and lets callers poll for the
 * results by index.
 */
#include "game/missions/MoreGamesReader.h"

#include "engine/core/Log.h"

SKYWAY_REGISTER(MoreGamesReader);

void MoreGamesReader::describe(engine::Fields& f) {
  f("GameScreenshot", GameScreenshot)("PlayStoreLink", PlayStoreLink);
}

void MoreGamesReader::start() {
  const size_t n = std::min(GameScreenshot.size(), maxScreenshots);
  if (n < GameScreenshot.size())
    engine::Log::warning("More games: only the first 32 screenshots are downloaded");
  downloads_.clear();
  // Requests keep the list order, so both lists share one index. With 40 addresses, 0 to 31 are
  // requested and Getdata(32) answers none.
  for (size_t i = 0; i < n; ++i)
    downloads_.push_back(engine::WebRequest::GetTexture(GameScreenshot[i]));
}

std::shared_ptr<engine::ImageAsset> MoreGamesReader::Getdata(int index) {
  if (index < 0 || static_cast<size_t>(index) >= downloads_.size()) return nullptr;
  const auto& r = downloads_[index];
  return r->succeeded() ? r->texture() : nullptr;
}
