// Save data that cannot be written says so once, at open, in words that match what happened.
// Each case runs in a child process; as root it drops to an unprivileged user first, since root
// writes through every permission bit.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "tests/engine/prefs/TempDir.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using test::TempDir;

// Used as both group and user id, by number, so the test needs no account lookup.
constexpr uid_t kNobody = 65534;

// What a child saw when it opened the store and made a few sets.
struct Seen {
  bool persistent = false;
  // The same -1 is the fallback passed to getInt, so it stands both for "nothing was read" and for
  // a child that sent no usable report.
  int saved = -1;                  // "saved" as read at open
  std::vector<std::string> lines;  // warnings and errors, in order
};

// Forks a child that opens the store and sends what it saw back through a pipe as text: persistent
// as 1 or 0, then the saved value, then one line per warning or error. A read-only folder holding
// 42 gives "0", "42" and the message. Only the child changes user, so the parent keeps the rights
// it needs to inspect and remove the folder.
Seen openAsUser(const fs::path& dir) {
  int out[2];
  EXPECT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    // The group has to change first: once setuid has given up root, setgid would be refused. Exit
    // code 2 means this step failed and 3 that the report was not fully written, which the
    // parent's status check shows.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(2);
    Log::setConsole(false);
    // Lives outside the block below, so it still listens while the store is being destroyed.
    LogCapture log;
    std::string report;
    {
      auto s = SqlitePrefStore::open(dir.string(), std::chrono::milliseconds(200));
      // Read before the sets below change it, so the report holds the value found at open and not
      // the 9.
      report += fmt::format("{}\n{}\n", s->persistent() ? 1 : 0, s->getInt("saved", -1));
      // Sets after open must not repeat the message.
      s->setInt("saved", 9);
      s->setFloat("f", 1.5f);
      s->deleteKey("f");
    }
    // The parent splits the report at newlines, so a message that itself contained one would count
    // as two.
    for (const LogLine& l : log.lines())
      if (l.level == LogLevel::Warning || l.level == LogLevel::Error) report += l.text + "\n";
    // Leaving through _exit keeps the child from running on into the rest of the test program and
    // from flushing output buffers it copied from the parent.
    if (::write(out[1], report.data(), report.size()) != static_cast<ssize_t>(report.size()))
      ::_exit(3);
    ::_exit(0);
  }
  ::close(out[1]);
  std::string text;
  char buf[4096];
  // The parent has closed its own write end, so read returns 0 once the child is gone and the loop
  // ends. Draining the pipe before waitpid matters too: a child blocked on a full pipe would never
  // exit.
  ssize_t n;
  while ((n = ::read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  Seen seen;
  std::vector<std::string> lines;
  size_t start = 0;
  // Takes only text that ends in a newline, so "0\n42\nmsg\n" gives three lines and an unfinished
  // tail is dropped.
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  // A child that died early sends fewer than two lines. Returning the defaults here keeps stoi and
  // the begin() + 2 below within what was received; the status check above has already recorded
  // the failure.
  if (lines.size() < 2) return seen;
  seen.persistent = lines[0] == "1";
  seen.saved = std::stoi(lines[1]);
  seen.lines.assign(lines.begin() + 2, lines.end());
  return seen;
}

// Runs in the test process as its own user, and the store is closed on return, so a layout can
// change permissions afterwards. A failed ASSERT leaves only this function; the layout that called
// it carries on.
void saveOneValue(const fs::path& dir) {
  auto s = SqlitePrefStore::open(dir.string());
  ASSERT_TRUE(s->persistent());
  s->setInt("saved", 42);
}

struct MessageCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  // Lays out the folder under `root` and returns the data folder to open.
  std::function<fs::path(const fs::path& root)> layout;
  bool persistent;
  int saved;                      // what reads back at open
  // An empty list means that no warning or error may appear at all; otherwise each fragment must
  // occur in the single message.
  std::vector<std::string> said;  // fragments of the one message ("" for none)
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the parameter's bytes.
void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveDataMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(SaveDataMessages, OneAccurateMessageAtOpen) {
  const MessageCase& c = GetParam();
  TempDir tmp;
  // The unprivileged user must reach the folder to be refused by the right bits.
  fs::permissions(tmp.path(), fs::perms::all);
  const fs::path dir = c.layout(tmp.path());
  const Seen seen = openAsUser(dir);
  EXPECT_EQ(seen.persistent, c.persistent);
  EXPECT_EQ(seen.saved, c.saved);
  if (c.said.empty()) {
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(seen.lines.empty()) << seen.lines.front();
  } else {
    // Has to be an ASSERT, because the checks below index lines[0].
    ASSERT_EQ(seen.lines.size(), 1u) << "exactly one message";
    for (const std::string& fragment : c.said)
      EXPECT_NE(seen.lines[0].find(fragment), std::string::npos)
          << "'" << fragment << "' missing from: " << seen.lines[0];
    EXPECT_EQ(seen.lines[0].find("moved"), std::string::npos) << seen.lines[0];
  }
  // Whatever was there is still there, under its own name.
  std::error_code ec;
  // With ec, a start folder that cannot be opened gives an empty walk instead of an exception.
  for (const auto& e : fs::recursive_directory_iterator(tmp.path(), ec))
    EXPECT_EQ(e.path().string().find(".corrupt-"), std::string::npos) << e.path();
  // Leave the folder removable.
  for (const auto& e : fs::recursive_directory_iterator(tmp.path(), ec))
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

const char* kNotSaved = "nothing will be saved this run";

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDataMessages,
    ::testing::Values(MessageCase{"writableFolder",
                                  [](const fs::path& root) {
                                    fs::create_directory(root / "data");
                                    fs::permissions(root / "data", fs::perms::all);
                                    saveOneValue(root / "data");
                                    // The file was created by the test's user, so the unprivileged
                                    // child could not write it without this. It comes after the
                                    // save because the file does not exist before.
                                    fs::permissions(root / "data" / "prefs.db", fs::perms::all);
                                    return root / "data";
                                  },
                                  true,
                                  42,
                                  {}},
                      MessageCase{"missingParentsAreMade",
                                  [](const fs::path& root) { return root / "a" / "b" / "skyway"; },
                                  true,
                                  -1,
                                  {}},
                      MessageCase{"readOnlyFolder",
                                  [](const fs::path& root) {
                                    fs::create_directory(root / "data");
                                    saveOneValue(root / "data");
                                    // Permissions are tightened only after the save, which needs a
                                    // writable folder. Mode 0644 still lets the other user read
                                    // the file and 0555 lets it enter the folder, so 42 is
                                    // expected back although nothing can be written.
                                    fs::permissions(root / "data" / "prefs.db", fs::perms(0644));
                                    fs::permissions(root / "data", fs::perms(0555));
                                    return root / "data";
                                  },
                                  false,
                                  42,
                                  {"the data folder '", "/data' is read-only",
                                   "its 1 saved value was read", kNotSaved}},
                      MessageCase{"readOnlyFile",
                                  [](const fs::path& root) {
                                    fs::create_directory(root / "data");
                                    saveOneValue(root / "data");
                                    fs::permissions(root / "data", fs::perms::all);
                                    // The reverse of the case above: the folder accepts new files
                                    // and only the database refuses writes, so the message must
                                    // name the file and not the folder.
                                    fs::permissions(root / "data" / "prefs.db", fs::perms(0444));
                                    return root / "data";
                                  },
                                  false,
                                  42,
                                  {"the save file '", "/data/prefs.db' is read-only",
                                   "its 1 saved value was read", kNotSaved}},
                      MessageCase{"folderIsAFile",
                                  [](const fs::path& root) {
                                    // The temporary stream is destroyed at the end of the
                                    // statement, so the file is written and closed before the
                                    // store looks at it.
                                    std::ofstream(root / "data") << "not a folder";
                                    return root / "data";
                                  },
                                  false,
                                  -1,
                                  {"/data' is a file, not a folder", kNotSaved}},
                      MessageCase{"parentIsAFile",
                                  [](const fs::path& root) {
                                    // The obstacle is one level above the folder asked for, and
                                    // the message must name the obstacle.
                                    std::ofstream(root / "file") << "not a folder";
                                    return root / "file" / "skyway";
                                  },
                                  false,
                                  -1,
                                  {"/file' is a file, not a folder", kNotSaved}},
                      MessageCase{"missingParentCannotBeMade",
                                  [](const fs::path& root) {
                                    // Two levels are missing below "locked". The expected message
                                    // names the existing folder that refuses, not the path that
                                    // was asked for.
                                    fs::create_directory(root / "locked");
                                    fs::permissions(root / "locked", fs::perms(0555));
                                    return root / "locked" / "share" / "skyway";
                                  },
                                  false,
                                  -1,
                                  {"/locked' is not writable", kNotSaved}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
