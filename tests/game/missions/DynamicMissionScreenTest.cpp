/*
 * Builds a menu card driven by DynamicMissionScreen, serves it a JSON list and pictures from the
 * loopback server, and checks what it shows, requests, logs and opens. Data moves in two
 * downloads: the list picks one entry and sets the name, then that entry's picture is fetched, and
 * the card opens once the picture has decoded. A test sets its routes and calls build() before
 * settle(), because the downloads run while settle() steps the engine. Failures at either stage
 * are expected to leave the card in the hidden state build() gave it.
 */
#include <gtest/gtest.h>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/net/ImageAsset.h"
#include "game/missions/DynamicMissionScreen.h"
#include "tests/game/missions/DownloadedListFixture.h"

using testing_http::Response;

namespace {

std::string entry(const std::string& name, int index, const std::string& bundle,
                  const std::string& thumb) {
  std::string s = R"({"name":")";
  s += name;
  s += R"(","status":"1","bundle_id":")";
  s += bundle;
  s += R"(","thumbnail_id":")";
  s += thumb;
  s += R"(","game_link":"https://store.example.com/)";
  s += name;
  s += R"(","index":)";
  s += std::to_string(index);
  s += "}";
  return s;
}

// Items are joined as they are, without checking that they are JSON objects, which lets the
// bad-list cases pass in padding. No items gives "[]".
std::string list(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += items[i];
  }
  out += ']';
  return out;
}

class Card : public DownloadedListFixture {
 protected:
  Card() {
    // The sizes differ, 3 x 2 against 2 x 2, so a test can tell from the decoded image which
    // picture arrived. The query string is part of the route the screen asks for.
    server.route("/s/pic1?dl=1", Response::text(testing_http::makeTestPng(3, 2), "image/png"));
    server.route("/s/pic2?dl=1", Response::text(testing_http::makeTestPng(2, 2), "image/png"));
  }

  // The card as the menu scene leaves it: hidden, get-it button not yet interactable.
  void build(const std::string& listTarget) {
    // The batch stays open for the whole build, so the links and widget fields assigned after
    // addComponent are in place before it closes.
    engine::Engine::LifecycleBatch batch(engine);
    engine::GameObject* card = engine::GameObject::create("DynamicMission");
    group = card->addComponent<engine::CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    auto child = [&](const char* name) {
      engine::GameObject* g = engine::GameObject::create(name);
      g->transform().setParent(&card->transform(), false);
      return g;
    };
    name = child("Name")->addComponent<engine::Text>();
    engine::GameObject* pic = child("Picture");
    picture = pic->addComponent<engine::Image>();
    // The screen is handed the Image but not this Button. The last test presses it and expects the
    // link to open, so it has to sit on the picture's own object.
    pictureButton = pic->addComponent<engine::Button>();
    getIt = child("GetIt")->addComponent<engine::Button>();
    getIt->interactable = false;
    close = child("Close")->addComponent<engine::Button>();
    screen = card->addComponent<DynamicMissionScreen>();
    screen->link = server.url(listTarget);
    // Thumbnails are fetched from the same loopback server as the list, so both kinds of request
    // land in server.requests().
    screen->fileHost = server.url("");
    screen->txt_Name = name;
    screen->img_Game = picture;
    screen->btn_GetIt = getIt;
    screen->btn_Close = close;
  }

  // Matches the state build() sets up, plus an empty sprite: a picture that failed must not leave
  // anything assigned.
  void expectHidden() {
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(getIt->interactable);
    EXPECT_TRUE(picture->sprite.empty());
  }

  // Drops the list request and keeps the recorded order, so a test can compare against exactly the
  // pictures it expects.
  std::vector<std::string> pictureRequests() const {
    std::vector<std::string> out;
    for (const auto& r : server.requests())
      if (r.starts_with("/s/")) out.push_back(r);
    return out;
  }

  // Null until build() runs. A second build() in one test points these at the new card.
  engine::CanvasGroup* group = nullptr;
  engine::Text* name = nullptr;
  engine::Image* picture = nullptr;
  engine::Button* pictureButton = nullptr;
  engine::Button* getIt = nullptr;
  engine::Button* close = nullptr;
  DynamicMissionScreen* screen = nullptr;
};

// The list arrives with index 1 ahead of index 0. Entries are filed by their index, so "First" is
// shown and "Second" sits in slot 1, and the picture of the unused entry is not requested.
TEST_F(Card, EntriesOutOfOrderShowTheFirstSlot) {
  server.route("/list.json", Response::text(list({entry("Second", 1, "com.b", "pic2"),
                                                  entry("First", 0, "com.a", "pic1")})));
  build("/list.json");
  settle();
  EXPECT_EQ(name->text, "First");
  EXPECT_EQ(screen->currentStats.bundle_id, "com.a");
  ASSERT_EQ(screen->org_MissionStats.size(), 2u);
  EXPECT_EQ(screen->org_MissionStats[1]->name, "Second");
  EXPECT_EQ(pictureRequests(), (std::vector<std::string>{"/s/pic1?dl=1"}));
  // Open, interactable, showing the whole downloaded picture.
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_TRUE(getIt->interactable);
  std::string error;
  // Loading by the sprite's name shows that it leads to a real decoded image; 3 x 2 identifies
  // pic1.
  auto asset = std::dynamic_pointer_cast<engine::ImageAsset>(
      engine::AssetLibrary::instance().load(picture->sprite, error));
  ASSERT_NE(asset, nullptr) << picture->sprite << ": " << error;
  EXPECT_EQ(asset->width(), 3);
  EXPECT_EQ(asset->height(), 2);
}

// Slot 0 carries the identifier the fixture sets for the running app, so the choice moves on to
// slot 1 without fetching pic1.
TEST_F(Card, FirstEntryBeingThisAppShowsTheSecond) {
  server.route("/list.json", Response::text(list({entry("Us", 0, kSelf, "pic1"),
                                                  entry("Other", 1, "com.other", "pic2")})));
  build("/list.json");
  settle();
  EXPECT_EQ(name->text, "Other");
  EXPECT_EQ(pictureRequests(), (std::vector<std::string>{"/s/pic2?dl=1"}));
  EXPECT_EQ(group->alpha, 1.0f);
}

// With no second entry to move to, nothing is chosen. The empty name sets this apart from a broken
// picture, where the name is already filled in.
TEST_F(Card, OneEntryListOfThisAppShowsNothing) {
  server.route("/list.json", Response::text(list({entry("Us", 0, kSelf, "pic1")})));
  build("/list.json");
  settle();
  expectHidden();
  EXPECT_TRUE(name->text.empty());
  EXPECT_TRUE(pictureRequests().empty());
}

// "gone" has no route and fails as a 404, while "junk" downloads normally and fails at decoding.
TEST_F(Card, BrokenPictureLogsAndStaysHidden) {
  struct Case {
    const char* thumb;
    const char* logged;
  };
  server.route("/s/junk?dl=1", Response::text("<html>moved</html>", "text/html"));
  for (const Case& c : {Case{"gone", "WWW Error: HTTP 404 Not Found"},
                        Case{"junk",
                             "WWW Error: Cannot decode image: only PNG and JPEG "
                             "pictures are accepted"}}) {
    // A fresh capture for each case keeps the first case's lines from satisfying the second.
    engine::LogCapture log;
    server.route("/list.json", Response::text(list({entry("A", 0, "com.a", c.thumb)})));
    build("/list.json");
    settle();
    expectHidden();
    EXPECT_EQ(name->text, "A");  // named before the picture failed, but never shown
    EXPECT_TRUE(log.containsExactly(c.logged)) << c.thumb;
  }
}

// The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
struct BadList {
  const char* name;
  std::string body;
  const char* logged;  // a line holding this text
};

class CardBadList : public Card, public ::testing::WithParamInterface<BadList> {};

// A rejected or empty list must stop the chain before the second download, hence no picture
// requests.
TEST_P(CardBadList, LeavesTheCardHidden) {
  engine::LogCapture log;
  server.route("/list.json", Response::text(GetParam().body));
  build("/list.json");
  settle();
  expectHidden();
  EXPECT_TRUE(pictureRequests().empty());
  EXPECT_TRUE(log.contains(GetParam().logged));
}

// The "huge" body is 409,600 spaces between brackets, which is valid JSON, so it is its size that
// gets it refused. Index 5 in a one-entry list has no slot, as slot 0 is the last. "empty" is no
// error: it logs a count of 0 and shows nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardBadList,
    ::testing::Values(
        BadList{"malformed", R"([{"name":"A","index":0)", "not valid JSON"},
        BadList{"notArray", R"({"name":"A"})", "not a JSON array"},
        BadList{
            "wrongTypes",
            R"([{"name":1,"bundle_id":"b","thumbnail_id":"pic1","game_link":"https://a","index":0}])",
            "'name' is not a string"},
        BadList{
            "indexAsText",
            R"([{"name":"A","bundle_id":"b","thumbnail_id":"pic1","game_link":"https://a","index":"0"}])",
            "'index' is missing or not an integer"},
        BadList{"huge", list({std::string(400 * 1024, ' ')}), "Mission list refused"},
        BadList{"indexOutOfRange", list({entry("A", 5, "com.a", "pic1")}), "is not a slot"},
        BadList{
            "fileLink",
            R"([{"name":"A","bundle_id":"b","thumbnail_id":"pic1","game_link":"file:///etc/passwd","index":0}])",
            "'game_link' is not an http or https address"},
        BadList{"thumbnailEscapesPath", list({entry("A", 0, "com.a", "../../admin")}),
                "'thumbnail_id' is not a plain file id"},
        BadList{"empty", "[]", "Mission list entries: 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both entries claim slot 0 and the second overwrites the first. Slot 1 gets no entry, and the
// card still opens.
TEST_F(Card, DuplicateIndexKeepsTheLaterEntry) {
  server.route(
      "/list.json",
      Response::text(list({entry("Old", 0, "com.a", "pic1"), entry("New", 0, "com.b", "pic2")})));
  build("/list.json");
  settle();
  EXPECT_EQ(name->text, "New");
  EXPECT_EQ(group->alpha, 1.0f);
}

TEST_F(Card, FailedListDownloadLeavesTheCardAsItWas) {
  build("/missing.json");
  settle();
  expectHidden();
  // A single request shows that the failed list is neither retried nor followed by a picture.
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"/missing.json"}));
}

TEST_F(Card, GetItAndThePictureOpenTheLinkAndClose) {
  server.route("/list.json", Response::text(list({entry("First", 0, "com.a", "pic1")})));
  build("/list.json");
  settle();
  ASSERT_EQ(group->alpha, 1.0f);
  getIt->press();
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(group->blocksRaycasts);
  // Each press closes the card, so it is reopened before the next one.
  screen->OpenScreen();
  pictureButton->press();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example.com/First",
                                              "https://store.example.com/First"}));
  screen->OpenScreen();
  close->press();
  EXPECT_EQ(group->alpha, 0.0f);
  // Still two: the close button hides the card without opening the link.
  EXPECT_EQ(opened.size(), 2u);
}

}  // namespace
