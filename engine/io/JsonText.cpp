/*
 * Parses JSON a second time when the first pass fails. The first pass only builds the document; if
 * that is discarded, describeFailure runs the same text through PathTracker, whose callbacks keep
 * a stack of the open containers. The tracker gives the path and byte position where the parse
 * stopped, and problem rewrites the library's message in plain words by searching it for known
 * phrases. That matching depends on the wording of the nlohmann messages, so a change of library
 * version can change which branch is taken.
 */
#include "engine/io/JsonText.h"

#include <algorithm>
#include <new>
#include <vector>

#include <fmt/format.h>

namespace engine {
namespace {

using nlohmann::json;

// Follows the parse event by event, so that when it stops we know which value it was in.
class PathTracker {
 public:
  // Scalars carry no path of their own; they just mark one more value as finished. Returning true
  // tells the parser to go on.
  bool null() { return value(); }
  bool boolean(bool) { return value(); }
  bool number_integer(json::number_integer_t) { return value(); }
  bool number_unsigned(json::number_unsigned_t) { return value(); }
  bool number_float(json::number_float_t, const json::string_t&) { return value(); }
  bool string(json::string_t&) { return value(); }
  bool binary(json::binary_t&) { return value(); }
  bool start_object(std::size_t) {
    frames_.push_back(Frame{false});
    return true;
  }
  bool key(json::string_t& k) {
    // From here until value() runs, the frame counts as being inside this member, so a failure in
    // between is reported under its key.
    frames_.back().key = k;
    frames_.back().memberDone = false;
    return true;
  }
  bool end_object() {
    // The frame goes first, so that value() credits the finished container to its parent and not
    // to itself.
    frames_.pop_back();
    return value();
  }
  bool start_array(std::size_t) {
    frames_.push_back(Frame{true});
    return true;
  }
  bool end_array() {
    frames_.pop_back();
    return value();
  }
  // Returning false ends the parse and leaves frames_ as it stood at the failure, which is what
  // path() reads afterwards.
  bool parse_error(std::size_t position, const std::string& token, const json::exception& e) {
    position_ = position;
    token_ = token;
    id_ = e.id;
    what_ = e.what();
    return false;
  }

  // "objects[2].components[0].fields.speed": the value being read when the parse stopped.
  std::string path() const {
    std::string out;
    for (size_t i = 0; i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      const bool last = i + 1 == frames_.size();
      if (f.array) {
        // The count of finished elements is also the index of the one being read: after two
        // elements it gives "[2]".
        out += fmt::format("[{}]", f.count);
      } else if (!f.key.empty() && !(last && f.memberDone)) {
        // In the innermost object a finished member is left out, since the trouble comes after it:
        // when a comma is missing after "speed": 2, the path names the enclosing object and not
        // speed.
        if (!out.empty()) out += '.';
        out += f.key;
      }
    }
    return out;
  }
  size_t position() const { return position_; }
  const std::string& token() const { return token_; }
  int id() const { return id_; }
  const std::string& what() const { return what_; }

 private:
  struct Frame {
    bool array;
    size_t count = 0;        // elements read so far (arrays)
    std::string key;         // the member being read (objects)
    bool memberDone = true;  // its value has been read
  };
  bool value() {
    // A value at the top level has no container to update.
    if (frames_.empty()) return true;
    Frame& f = frames_.back();
    if (f.array)
      ++f.count;
    else
      f.memberDone = true;
    return true;
  }

  std::vector<Frame> frames_;
  size_t position_ = 0;
  std::string token_;
  int id_ = 0;
  std::string what_;
};

bool contains(const std::string& s, std::string_view part) {
  return s.find(part) != std::string::npos;
}

// What the parser expected next, in plain words.
std::string expectation(const std::string& what) {
  // Searches from the end because the message may quote the text it last read, which could hold
  // the same words. The 11 skipped below is the length of the searched phrase.
  const size_t at = what.rfind("; expected ");
  if (at == std::string::npos) return "";
  const std::string e = what.substr(at + 11);
  if (e == "end of input") return "expected nothing after the document";
  if (e == "string literal") return "expected a member name in double quotes";
  if (contains(e, "or a literal")) return "expected a value";
  return "expected " + e;
}

// What kind of token the parser met, in plain words.
std::string tokenKind(std::string kind) {
  if (kind == "number literal") return "a number";
  if (kind == "string literal") return "a string";
  if (kind == "true literal" || kind == "false literal") return "a boolean";
  if (kind == "null literal") return "null";
  return kind;
}

std::string problem(const PathTracker& t, std::string_view text) {
  const std::string& what = t.what();
  // 406 is the library's id for a number too large to store. It is tested first because such a
  // number is well-formed, and the phrases below describe syntax errors.
  if (t.id() == 406) return fmt::format("number {} is out of range", t.token());
  // Must come before the general "unexpected" branch, which would match this message too.
  if (contains(what, "unexpected end of input")) {
    const bool blank = std::all_of(text.begin(), text.end(), [](char c) {
      return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    });
    return blank ? "the file is empty" : "the text ends before the document is complete";
  }
  if (contains(what, "ill-formed UTF-8")) return "a string is not valid UTF-8";
  if (contains(what, "control character"))
    return "a string holds a raw control character (write it as an escape such as \\n)";
  if (contains(what, "missing closing quote")) return "a string is not closed";
  if (contains(what, "after backslash") || contains(what, "\\u' must be followed") ||
      contains(what, "surrogate"))
    return "a string holds a malformed escape sequence";
  if (contains(what, "invalid BOM")) return "the text starts with a damaged byte-order mark";
  if (contains(what, "invalid number")) return "a number is malformed";
  std::string out;
  if (contains(what, "invalid literal")) {
    out = "unexpected text, not a JSON value";
  } else if (const size_t u = what.find(" - unexpected "); u != std::string::npos) {
    // Skips the 14 characters of " - unexpected " and cuts at the semicolon: " - unexpected string
    // literal; expected '}'" leaves "string literal", and the result reads "unexpected a string;
    // expected '}'".
    std::string kind = what.substr(u + 14);
    kind = kind.substr(0, kind.find(';'));
    out = "unexpected " + tokenKind(kind);
  } else {
    out = "malformed text";
  }
  const std::string expected = expectation(what);
  return expected.empty() ? out : out + "; " + expected;
}

}  // namespace

bool JsonText::parse(std::string_view text, const std::string& fileName, json& out,
                     std::string& error) {
  try {
    // With exceptions off, a syntax error yields a discarded value instead of a throw; running out
    // of memory still throws, hence the catch.
    out = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  } catch (const std::bad_alloc&) {
    out = json();
    error = fmt::format("{}: too large to read (out of memory)", fileName);
    return false;
  }
  if (!out.is_discarded()) return true;
  // Callers get a plain null, not a discarded value, after a failure.
  out = json();
  error = describeFailure(text, fileName);
  return false;
}

std::string JsonText::describeFailure(std::string_view text, const std::string& fileName) {
  PathTracker tracker;
  if (json::sax_parse(text.begin(), text.end(), &tracker))
    return fmt::format("{}: not valid JSON", fileName);  // parses on a second look: never seen
  // The position counts the characters consumed, including the one that stopped the parser, so it
  // serves as a 1-based column on the first line.
  size_t at = std::min(tracker.position(), text.size());
  // A number out of range is pointed at where it starts, not where the parser stopped.
  if (tracker.id() == 406 && tracker.token().size() <= at) at -= tracker.token().size() - 1;
  const std::string_view before = text.substr(0, at);
  const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
  const size_t lineStart =
      before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  // If the last character consumed was a line break, the difference is 0; the maximum makes that
  // column 1.
  const size_t column = std::max<size_t>(1, at - lineStart);
  const std::string where = tracker.path();
  const std::string what = problem(tracker, text);
  const char* invalid = tracker.id() == 406 ? "" : "not valid JSON: ";
  if (where.empty())
    return fmt::format("{}: line {}, column {}: {}{}", fileName, line, column, invalid, what);
  return fmt::format("{}: line {}, column {}: {}: {}{}", fileName, line, column, where, invalid,
                     what);
}

}  // namespace engine
