/*
 * Copies pictures and store links from a MoreGamesReader into this component at start; OnBtnClick
 * later matches a pressed button to its link. Position is the key throughout: slot n of the
 * reader's lists belongs to button n. The reader must hold its data before start runs here, since
 * nothing is copied later.
 */
#include "game/missions/GetData.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Application.h"
#include "engine/net/ImageAsset.h"
#include "engine/ui/Image.h"

SKYWAY_REGISTER(GetData).method("OnBtnClick", &GetData::OnBtnClick);

void GetData::describe(engine::Fields& f) {
  f("LevelThumbnails", LevelThumbnails)("playStoreLinks", playStoreLinks);
}

void GetData::start() {
  readData = gameObject().engine().findObjectOfType<MoreGamesReader>();
  MoreGamesReader* reader = readData.get();
  if (!reader) return;
  // Sized up front with empty strings, so a skipped slot leaves later links at their own index.
  playStoreLinks.assign(reader->PlayStoreLink.size(), std::string());
  const int count = static_cast<int>(reader->GameScreenshot.size());
  for (int index = 0; index < count; ++index) {
    std::shared_ptr<engine::ImageAsset> texture = reader->Getdata(index);
    if (!texture) continue;
    engine::Log::info("get image data");
    // The reader's lists and the scene's row of buttons may differ in length.
    if (static_cast<size_t>(index) < LevelThumbnails.size())
      if (engine::Button* thumb = LevelThumbnails[index].get())
        if (auto* image = thumb->getComponent<engine::Image>())
          image->overrideSprite = engine::ImageAsset::publish(texture);
    if (static_cast<size_t>(index) < reader->PlayStoreLink.size() &&
        !reader->PlayStoreLink[index].empty())
      playStoreLinks[index] = reader->PlayStoreLink[index];
  }
}

void GetData::OnBtnClick(int index) {
  if (index < 0 || static_cast<size_t>(index) >= LevelThumbnails.size()) return;
  engine::Button* pressed = LevelThumbnails[index].get();
  // Matches by button and not by index, so one button placed in slots 1 and 4 opens both links.
  for (size_t idx = 0; idx < playStoreLinks.size() && idx < LevelThumbnails.size(); ++idx)
    if (LevelThumbnails[idx].get() == pressed) engine::Application::openURL(playStoreLinks[idx]);
}
