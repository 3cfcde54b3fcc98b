// The executable's scripted-play modes, run as a user runs them: --input, --hash, --autoplay.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Result of one program run. The code keeps its -1 when the shell did not exit normally, so it
// can't be mistaken for an exit status, which is 0 to 255.
struct Outcome {
  int code = -1;
  std::string out, err;
};

class CommandLine : public ::testing::Test {
 protected:
  CommandLine() {
    // The process id and test name keep tests that run side by side apart. A parameterised test's
    // name has a slash in it, as in ".../NotJson", so this path can be two levels deep and needs
    // create_directories, which also makes the parent.
    dir_ = fs::temp_directory_path() /
           ("skyway-cli-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so whatever an earlier run left under the same name goes
    // first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~CommandLine() override { fs::remove_all(dir_); }

  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path reaches the program.
  std::string file(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    std::ofstream(p) << text;
    return p.string();
  }
  // A file that can't be opened reads as an empty string, not as an error.
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs skyway with `args` on the source tree's content and a save-data folder of its own.
  Outcome skyway(const std::string& args, const std::string& dataName = "data") {
    const char* src = std::getenv("SKYWAY_SOURCE_DIR");
    const std::string content = src ? std::string(src) + "/content" : "content";
    const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
    // The paths are quoted here, but args goes in as it is, so a test can pass several options and
    // must quote its own paths. Both output files are overwritten by the next run, which is why
    // they are read before returning.
    const std::string cmd = std::string(SKYWAY_BINARY) + " --content '" + content +
                            "' --data-dir '" + (dir_ / dataName).string() + "' " + args + " > '" +
                            out.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    Outcome r;
    // std::system returns a wait status, not the exit code, so the code has to be unpacked before
    // a test can compare it with 1 or 2.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = read(out);
    r.err = read(err);
    return r;
  }

  // The engine's log lines ("[info] ...", "[warning] ...") taken out of a program's output.
  static std::string withoutLogLines(const std::string& text) {
    std::string kept, line;
    std::istringstream in(text);
    // Only a bracket in the first column marks a log line. Kept lines all end in a newline, even a
    // last one that had none: "[info] a\nskyway: b" becomes "skyway: b\n".
    while (std::getline(in, line))
      if (line.rfind("[", 0) != 0) kept += line + "\n";
    return kept;
  }

  // Returns the 16 characters after the mark, or an empty string without one. Two runs that print
  // no hash would therefore compare equal, so the tests check the length before they compare.
  static std::string hashOf(const Outcome& r) {
    const std::string mark = "skyway: state hash ";
    const auto at = r.out.find(mark);
    return at == std::string::npos ? "" : r.out.substr(at + mark.size(), 16);
  }

  fs::path dir_;
};

// One broken input file. The name becomes the suffix of the generated test, so it must be unique
// and hold only letters and digits.
struct BadFile {
  const char* name;
  const char* text;
  const char* message;  // after "skyway: bad input file: <path>: "
};

class BadInputFile : public CommandLine, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadInputFile, StopsBeforeAnythingRunsWithOneLineNamingTheFileAndEntry) {
  const BadFile& c = GetParam();
  const std::string path = file("play.json", c.text);
  // The hash is asked for on purpose: its absence from the output then shows that the run never
  // reached its end.
  const Outcome r = skyway("--headless --scene gameplay --hash --input '" + path + "'");
  EXPECT_EQ(r.code, 2);
  // Names are checked against the loaded scene, whose components may log while they wake; the
  // program's own words are the one line.
  EXPECT_EQ(withoutLogLines(r.err), "skyway: bad input file: " + path + ": " + c.message + "\n");
  EXPECT_EQ(r.out.find("headless game loop"), std::string::npos) << r.out;
  EXPECT_EQ(hashOf(r), "") << "nothing ran, so there is no end state";
}

// Events are counted from 0 in the messages, so the second entry of a file is events[1]. The cases
// fail on syntax, on a key name, on order and, last, on a button name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputFile,
    ::testing::Values(
        BadFile{"NotJson", "walk forward\n",
                "not JSON: parse error at line 1, column 1: syntax error while parsing value - "
                "invalid literal; last read: 'w'"},
        BadFile{"UnknownKey", R"([{"frame": 1, "type": "keyDown", "key": "wq"}])",
                "events[0]: unknown key \"wq\""},
        BadFile{"Backwards",
                R"([{"time": 2, "type": "keyDown", "key": "w"},
                    {"time": 1, "type": "keyUp", "key": "w"}])",
                "events[1]: goes back in time: time 1 comes after events[0] at time 2"},
        // Button names are checked against the game once the scene is up, still before the
        // first frame.
        BadFile{"UnknownButton",
                R"([{"frame": 1, "type": "keyDown", "key": "w"},
                    {"frame": 9, "type": "buttonDown", "name": "Fire9"}])",
                "events[1] (buttonDown at frame 9): unknown button \"Fire9\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLine, AMissingInputFileIsNamed) {
  const Outcome r = skyway("--headless --input '" + (dir_ / "none.json").string() + "'");
  EXPECT_EQ(r.code, 2);
  // The whole error output is compared, with no log lines filtered out, so this run may print
  // nothing else there.
  EXPECT_EQ(r.err, "skyway: bad input file: " + (dir_ / "none.json").string() +
                       ": cannot read the file\n");
}

TEST_F(CommandLine, TheSameSeedAndInputGiveTheSameHashTwice) {
  // Events may be placed by frame or by time, and this file mixes both. The last one comes at 1.5
  // s.
  const std::string path = file("walk.json", R"([{"frame": 1, "type": "keyDown", "key": "w"},
      {"frame": 40, "type": "keyDown", "key": "space"},
      {"frame": 41, "type": "keyUp", "key": "space"},
      {"time": 1.5, "type": "keyUp", "key": "w"}])");
  // The runs get separate data folders, so the second can't pick up what the first one saved.
  const Outcome a =
      skyway("--headless --scene gameplay --seed 5 --hash --input '" + path + "'", "a");
  const Outcome b =
      skyway("--headless --scene gameplay --seed 5 --hash --input '" + path + "'", "b");
  ASSERT_EQ(a.code, 0) << a.err;
  ASSERT_EQ(b.code, 0) << b.err;
  EXPECT_EQ(hashOf(a).size(), 16u) << a.out;
  EXPECT_EQ(hashOf(a), hashOf(b));
  // At 60 frames a second 1.5 s is 90 frames and the extra second 60 more; the expected count is
  // one above that sum of 150.
  EXPECT_NE(a.out.find("for 151 frames"), std::string::npos) << "the last event and a second";
}

// The shipped tasks on the gameplay scene, as CI runs them: headless, fast-forwarded, exit 0.
TEST_F(CommandLine, TheWalkAndFightTasksSucceedOnTheGameplayScene) {
  for (const char* task : {"walk", "fight"}) {
    SCOPED_TRACE(task);
    // The task name also names the data folder, so fight doesn't start from what walk saved.
    const Outcome r = skyway(std::string("--autoplay ") + task, task);
    EXPECT_EQ(r.code, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("bot: " + std::string(task) + " on scene 'gameplay'"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("bot: " + std::string(task) + " succeeded after "), std::string::npos)
        << r.out;
  }
}

TEST_F(CommandLine, ABotRunEndsInTheSameStateEveryTime) {
  const Outcome a = skyway("--autoplay walk --hash", "a");
  const Outcome b = skyway("--autoplay walk --hash", "b");
  ASSERT_EQ(a.code, 0) << a.err;
  // Checking one length is enough, since the comparison below carries it over to the other run.
  EXPECT_EQ(hashOf(a).size(), 16u) << a.out;
  EXPECT_EQ(hashOf(a), hashOf(b));
}

TEST_F(CommandLine, AnUnknownBotTaskListsTheTasks) {
  const Outcome r = skyway("--autoplay dance");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("no bot task named 'dance'"), std::string::npos) << r.err;
  // The trailing space stops a longer word that begins with the task name from matching.
  EXPECT_NE(r.err.find("walk "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("fight "), std::string::npos) << r.err;
}

TEST_F(CommandLine, TheShopTaskPlaysThroughTheMenuIntoTheGame) {
  // The data folder lies in this test's own directory, so the rifle can't have been bought by an
  // earlier run.
  const Outcome r = skyway("--autoplay shop");
  EXPECT_EQ(r.code, 0) << r.err << r.out;
  EXPECT_NE(r.out.find("bot: shop succeeded"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("the player wears \"skins/green\"; the Rifle bought for $700 and held hit"),
            std::string::npos)
      << r.out;
}

TEST_F(CommandLine, ABotTargetThatDoesNotExistFailsWithItsName) {
  for (const char* task : {"walk", "fight"}) {
    SCOPED_TRACE(task);
    const Outcome r = skyway(std::string("--autoplay ") + task + " --target NoSuchPlace");
    // A task that starts and then fails exits with 1; a command line or input file that is refused
    // exits with 2.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(
        r.err.find("bot task failed: " + std::string(task) + ": no object named \"NoSuchPlace\""),
        std::string::npos)
        << r.err << r.out;
  }
}

TEST_F(CommandLine, ConflictingModesAreRefused) {
  EXPECT_NE(skyway("--autoplay walk --input x.json").code, 0);
  EXPECT_NE(skyway("--headless --record x.json").code, 0);
  EXPECT_NE(skyway("--target Landmark").code, 0) << "--target needs --autoplay";
}

}  // namespace

// The soundtrack of a headless run, kept for a listen or a level check.
TEST_F(CommandLine, RecordAudioWritesWhatTheMixerPlayed) {
  // The marker file is written only to learn the fixture's directory from its path. The recording
  // lands beside it and is removed with it.
  const std::string wav = (fs::path(file("marker", "")).parent_path() / "run.wav").string();
  const Outcome r = skyway("--headless --scene gameplay --frames 120 --record-audio '" + wav + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("skyway: wrote 2.0 s of sound to " + wav), std::string::npos) << r.out;
  // 16-bit stereo at 22.05 kHz after a 44-byte header: two seconds of it.
  ASSERT_TRUE(fs::exists(wav));
  // Two seconds are 2 * 22050 * 4 = 176400 bytes, 176444 with the header. The tolerance of 8 bytes
  // is two stereo samples of 4 bytes each.
  EXPECT_NEAR(static_cast<double>(fs::file_size(wav)), 44 + 2.0 * 22050 * 4, 4 * 2);
}
