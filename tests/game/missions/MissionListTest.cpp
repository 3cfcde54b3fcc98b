/*
 * Feeds MissionList small JSON documents built in memory and follows them from text to the mission
 * that gets advertised: parse turns text into entries, arrange places the entries in slots, and
 * choose picks a slot for a given bundle id. The helpers write the JSON and join the first two
 * steps, while LogCapture records the reasons logged on the way. Failure is tested at two levels:
 * a bad document gives no result, whereas a bad entry is left out and its neighbour stays. The
 * parameterized groups use the row's name as the case name, so names must be unique within a group
 * and made of letters and digits.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/missions/MissionList.h"

namespace {

// The arguments are pasted into the JSON without escaping, so a quote or backslash in one would
// break the document. The defaults are values the parser accepts, which lets a test spell out just
// the member it is about.
std::string entry(const std::string& name, int index, const std::string& bundle = "com.other",
                  const std::string& link = "https://example.com/game",
                  const std::string& thumb = "abc123") {
  return R"({"name":")" + name + R"(","status":"live","bundle_id":")" + bundle +
         R"(","thumbnail_id":")" + thumb + R"(","game_link":")" + link + R"(","index":)" +
         std::to_string(index) + "}";
}

// "[a,b,c]", built by appending (g++ 12 warns falsely on "[" + std::string).
std::string list(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    // The comma goes before each item but the first, so no items give "[]". Items are added raw,
    // which lets tests pass a bare "0" or a run of spaces.
    if (i) out += ',';
    out += items[i];
  }
  out += ']';
  return out;
}

// Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function that
// returns one. After a failed parse the caller gets an empty vector, never the contents of an
// empty optional.
std::vector<std::optional<MissionStats>> slotsOf(const std::string& text) {
  auto parsed = MissionList::parse(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed ? MissionList::arrange(*parsed) : std::vector<std::optional<MissionStats>>{};
}

TEST(MissionList, ReadsEveryMember) {
  auto parsed = MissionList::parse(list({entry("Racer", 0, "com.racer")}));
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->entries.size(), 1u);
  const MissionStats& m = parsed->entries[0];
  EXPECT_EQ(m.name, "Racer");
  EXPECT_EQ(m.status, "live");
  EXPECT_EQ(m.bundle_id, "com.racer");
  EXPECT_EQ(m.thumbnail_id, "abc123");
  EXPECT_EQ(m.game_link, "https://example.com/game");
  EXPECT_EQ(m.index, 0);
}

TEST(MissionList, EntriesOutOfOrderArePlacedByIndex) {
  engine::LogCapture log;
  auto slots = slotsOf(list({entry("C", 2), entry("A", 0), entry("B", 1)}));
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots[0]->name, "A");
  EXPECT_EQ(slots[1]->name, "B");
  EXPECT_EQ(slots[2]->name, "C");
  EXPECT_TRUE(log.containsExactly("Mission list entries: 3"));
}

TEST(MissionList, BadIndicesAreDroppedAndDuplicatesReplaced) {
  engine::LogCapture log;
  // Four entries give four slots, numbered 0 to 3. "Far" just fits, "Neg" is dropped, and "A2"
  // takes slot 0 from "A", which leaves slots 1 and 2 empty.
  auto slots = slotsOf(list({entry("A", 0), entry("Far", 3), entry("Neg", -1), entry("A2", 0)}));
  ASSERT_EQ(slots.size(), 4u);
  EXPECT_EQ(slots[0]->name, "A2");  // the later one wins
  EXPECT_FALSE(slots[1]);
  EXPECT_FALSE(slots[2]);
  EXPECT_EQ(slots[3]->name, "Far");  // index 3 is the fourth of four slots
  EXPECT_TRUE(log.contains("index -1 is not a slot"));
  EXPECT_TRUE(log.contains("index 0 given twice"));
}

struct ChooseCase {
  const char* name;
  std::vector<std::string> entries;
  const char* expected;  // null: nothing to show
};

class MissionListChoose : public ::testing::TestWithParam<ChooseCase> {};

TEST_P(MissionListChoose, NeverAdvertisesThisApp) {
  // The entries go through parse and arrange first, so an index that fits no slot reaches choose
  // as an empty slot, not as an error.
  auto chosen = MissionList::choose(slotsOf(list(GetParam().entries)), "com.skyway.self");
  if (GetParam().expected) {
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, GetParam().expected);
  } else {
    EXPECT_FALSE(chosen);
  }
}

// Slot 0 wins unless its bundle id is this app's, and then slot 1 is taken. An empty slot 0 ends
// the search: in firstSlotEmpty, B sits in slot 1 of two, yet the result is nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissionListChoose,
    ::testing::Values(
        ChooseCase{"first", {entry("A", 0), entry("B", 1)}, "A"},
        ChooseCase{"firstIsThisApp", {entry("Self", 0, "com.skyway.self"), entry("B", 1)}, "B"},
        ChooseCase{"onlyThisApp", {entry("Self", 0, "com.skyway.self")}, nullptr},
        ChooseCase{"empty", {}, nullptr},
        // The second slot is empty because its entry went to a bad index.
        ChooseCase{
            "secondSlotEmpty", {entry("Self", 0, "com.skyway.self"), entry("X", 7)}, nullptr},
        ChooseCase{"firstSlotEmpty", {entry("B", 1), entry("X", 9)}, nullptr},
        ChooseCase{
            "thisAppLaterIsFine", {entry("A", 0), entry("Self", 1, "com.skyway.self")}, "A"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadDocument {
  const char* name;
  std::string text;
  const char* logged;
};

class MissionListBadDocument : public ::testing::TestWithParam<BadDocument> {};

TEST_P(MissionListBadDocument, IsRefusedWithAReason) {
  engine::LogCapture log;
  EXPECT_FALSE(MissionList::parse(GetParam().text));
  // The expected text need only be part of a logged line. The test for an empty log keeps the
  // failure message from indexing a line that does not exist.
  EXPECT_TRUE(log.contains(GetParam().logged)) << (log.lines().empty() ? "" : log.lines()[0].text);
}

// The last rows are well-formed JSON, so just the limits can refuse them. "huge" is an empty array
// padded to 307,202 bytes; "tooMany" is 1500 + 1499 + 2 = 3001 bytes, far smaller, so its entry
// count must be what stops it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissionListBadDocument,
    ::testing::Values(
        BadDocument{"truncated", "[{\"name\":\"A\"", "not valid JSON"},
        BadDocument{"empty", "", "not valid JSON"},
        BadDocument{"html", "<html>404</html>", "not valid JSON"},
        BadDocument{"object", entry("A", 0), "not a JSON array"},
        BadDocument{"number", "42", "not a JSON array"},
        BadDocument{"huge", list({std::string(300 * 1024, ' ')}), "bytes"},
        BadDocument{"deep", std::string(100, '[') + std::string(100, ']'), "nested too deeply"},
        BadDocument{"tooMany", list(std::vector<std::string>(1500, "0")), "entries, more than"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadEntry {
  const char* name;
  std::string json;
  const char* why;
};

class MissionListBadEntry : public ::testing::TestWithParam<BadEntry> {};

TEST_P(MissionListBadEntry, IsSkippedAndTheRestKept) {
  engine::LogCapture log;
  auto parsed = MissionList::parse(list({GetParam().json, entry("Good", 1)}));
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->entries.size(), 1u);
  EXPECT_EQ(parsed->entries[0].name, "Good");
  // The length counts the skipped entry too. With a length of 1, "Good" at index 1 would lose its
  // slot because of its neighbour's mistake.
  EXPECT_EQ(parsed->documentLength, 2u);
  EXPECT_TRUE(log.contains(std::string("entry 0 skipped: ") + GetParam().why))
      << (log.lines().empty() ? "" : log.lines()[0].text);
}

// Each object here breaks one member and keeps the others valid, so the logged reason can be tied
// to it. 99999999999 is a whole number but exceeds the 32-bit maximum of 2147483647, hence a
// reason of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissionListBadEntry,
    ::testing::Values(
        BadEntry{"notObject", "\"text\"", "not an object"},
        BadEntry{"nameNumber", R"({"name":5,"index":0,"game_link":"https://a","thumbnail_id":"t"})",
                 "'name' is not a string"},
        BadEntry{"indexString",
                 R"({"name":"A","index":"0","game_link":"https://a","thumbnail_id":"t"})",
                 "'index' is missing or not an integer"},
        BadEntry{"indexFloat",
                 R"({"name":"A","index":0.5,"game_link":"https://a","thumbnail_id":"t"})",
                 "'index' is missing or not an integer"},
        BadEntry{"indexMissing", R"({"name":"A","game_link":"https://a","thumbnail_id":"t"})",
                 "'index' is missing or not an integer"},
        BadEntry{"indexHuge",
                 R"({"name":"A","index":99999999999,"game_link":"https://a","thumbnail_id":"t"})",
                 "'index' is out of range"},
        BadEntry{"linkFile", entry("A", 0, "b", "file:///etc/passwd"),
                 "'game_link' is not an http"},
        BadEntry{"linkScript", entry("A", 0, "b", "javascript:alert(1)"), "'game_link' is not"},
        BadEntry{"linkMissing", R"({"name":"A","index":0,"thumbnail_id":"t"})", "'game_link'"},
        BadEntry{"thumbTraversal", entry("A", 0, "b", "https://a", ".."), "'thumbnail_id'"},
        BadEntry{"thumbQuery", entry("A", 0, "b", "https://a", "x?y=1"), "'thumbnail_id'"},
        BadEntry{"longName", entry(std::string(5000, 'n'), 0), "'name' is longer than"}),
    [](const auto& info) { return std::string(info.param.name); });

// The host may end in a slash or not; either way one slash precedes "s/". The id lands in the path
// unchanged, which is why parse refuses ids such as ".." or "x?y=1".
TEST(MissionList, PictureAddressOnTheFileHost) {
  EXPECT_EQ(MissionList::pictureUrl("http://127.0.0.1:8080/", "abc"),
            "http://127.0.0.1:8080/s/abc?dl=1");
  EXPECT_EQ(MissionList::pictureUrl("https://files.example.com", "x_1.png"),
            "https://files.example.com/s/x_1.png?dl=1");
}

}  // namespace
