/*
 * Checks how a GetData row takes the screenshots and links a MoreGamesReader has gathered and puts
 * them on its buttons by position. The reader downloads first, the row copies what has arrived
 * when it starts, and a click then opens the links held for that button through the fixture's
 * captured opener. Order matters: a row built before settle() finds nothing and does not look
 * again.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/missions/GetData.h"
#include "tests/game/missions/DownloadedListFixture.h"

using testing_http::Response;

namespace {

class Thumbnails : public DownloadedListFixture {
 protected:
  Thumbnails() {
    server.route("/shot0.png", Response::text(testing_http::makeTestPng(4, 4), "image/png"));
    server.route("/shot2.png", Response::text(testing_http::makeTestPng(2, 3), "image/png"));
  }

  // The two lists are matched by position and may differ in length.
  MoreGamesReader* makeReader(std::vector<std::string> shots, std::vector<std::string> links) {
    engine::Engine::LifecycleBatch batch(engine);
    auto* r = engine::GameObject::create("MoreGames")->addComponent<MoreGamesReader>();
    r->GameScreenshot = std::move(shots);
    r->PlayStoreLink = std::move(links);
    return r;
  }

  // Call it once per test: thumbs keeps growing, and whatever it holds is handed to the new row.
  GetData* makeRow(int buttons) {
    engine::Engine::LifecycleBatch batch(engine);
    engine::GameObject* row = engine::GameObject::create("MoreGamesRow");
    for (int i = 0; i < buttons; ++i) {
      engine::GameObject* g = engine::GameObject::create("Thumb" + std::to_string(i));
      g->transform().setParent(&row->transform(), false);
      g->addComponent<engine::Image>();
      thumbs.push_back(g->addComponent<engine::Button>());
    }
    auto* d = row->addComponent<GetData>();
    for (auto* b : thumbs) d->LevelThumbnails.push_back(b);
    return d;
  }

  // The download goes into overrideSprite, which leaves the image's own sprite alone.
  std::string pictureOf(int i) const {
    return thumbs[i]->getComponent<engine::Image>()->overrideSprite;
  }

  std::vector<engine::Button*> thumbs;
};

TEST_F(Thumbnails, DownloadedScreenshotsFillTheirButtonsAndLinks) {
  makeReader({server.url("/shot0.png"), server.url("/gone.png"), server.url("/shot2.png")},
             {"https://store.example.com/0", "https://store.example.com/1", ""});
  settle();
  // Started after the downloads, so the two messages counted below come from the row, one for each
  // picture filled in.
  engine::LogCapture log;
  GetData* row = makeRow(3);
  engine.step(kFrame);
  EXPECT_EQ(pictureOf(0), "web:" + server.url("/shot0.png"));
  EXPECT_TRUE(pictureOf(1).empty());  // its download failed
  EXPECT_EQ(pictureOf(2), "web:" + server.url("/shot2.png"));
  // A failed picture blanks its link but keeps its place, so later links still line up with their
  // buttons. The third was empty from the start.
  EXPECT_EQ(row->playStoreLinks, (std::vector<std::string>{"https://store.example.com/0", "", ""}));
  EXPECT_EQ(log.count(engine::LogLevel::Info), 2);
  EXPECT_TRUE(log.containsExactly("get image data"));

  row->OnBtnClick(0);
  row->OnBtnClick(1);  // no link kept: refused
  row->OnBtnClick(7);  // no such button
  row->OnBtnClick(-1);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example.com/0"}));
}

TEST_F(Thumbnails, SameButtonTwiceOpensEveryLinkItHolds) {
  makeReader({server.url("/shot0.png"), server.url("/shot2.png")},
             {"https://store.example.com/a", "https://store.example.com/b"});
  settle();
  GetData* row = makeRow(2);
  // Both slots now hold the same button, so links a and b belong to it, and clicking slot 1 opens
  // both in slot order.
  row->LevelThumbnails[1] = thumbs[0];
  engine.step(kFrame);
  row->OnBtnClick(1);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example.com/a",
                                              "https://store.example.com/b"}));
}

// Three pictures and one link meet a single button, and the row keeps one link, as many as it has
// buttons.
TEST_F(Thumbnails, ListsOfDifferentLengthsAreHandledSafely) {
  makeReader({server.url("/shot0.png"), server.url("/shot2.png"), server.url("/shot0.png")},
             {"https://store.example.com/a"});
  settle();
  GetData* row = makeRow(1);
  engine.step(kFrame);
  EXPECT_FALSE(pictureOf(0).empty());
  EXPECT_EQ(row->playStoreLinks, (std::vector<std::string>{"https://store.example.com/a"}));
  row->OnBtnClick(0);
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(Thumbnails, ScreenshotsNotYetDownloadedStayEmpty) {
  makeReader({server.url("/shot0.png")}, {"https://store.example.com/a"});
  GetData* row = makeRow(1);
  engine.step(kFrame);  // both start in the same frame: nothing has arrived
  settle();             // arrives later; no retry
  EXPECT_TRUE(pictureOf(0).empty());
  // The slot exists but is blank: the link is kept only along with its picture.
  EXPECT_EQ(row->playStoreLinks, (std::vector<std::string>{""}));
}

// With no reader in the scene the link list stays empty, not filled with blanks, and a click on
// button 0 is ignored.
TEST_F(Thumbnails, WithoutAReaderNothingHappens) {
  GetData* row = makeRow(2);
  engine.step(kFrame);
  EXPECT_FALSE(row->readData);
  EXPECT_TRUE(row->playStoreLinks.empty());
  row->OnBtnClick(0);
  EXPECT_TRUE(opened.empty());
}

}  // namespace
