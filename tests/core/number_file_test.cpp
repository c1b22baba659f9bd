// SPDX-License-Identifier: GPL-2.0-or-later
#include "soundfiles/number_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fakes.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const fs::path kData = fs::path(SIDPANEL_TEST_DATA) / "soundfiles";

// The values of tests/data/soundfiles/preset.6581, line 1 first.
const Bytes kPreset = {37, 17, 0,  8,  64,  9, 240, 142, 33, 128, 4, 32,  0, 250, 75, 8,
                       0,  0,  16, 99, 165, 3, 100, 241, 31, 0,   0, 255, 1, 7,   48, 200};

// tests/data/soundfiles/sequence.SQF holds this value on line i + 1: every byte value occurs.
Bytes SequenceValues() {
  Bytes v(1024);
  // The i / 64 term keeps the values from repeating every 256 entries: entry 0 is 0, but entry 256
  // is (9472 + 4) % 256 = 4. A block read into the wrong place therefore shows.
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = static_cast<std::uint8_t>((37 * i + i / 64) % 256);
  return v;
}

std::vector<std::string> Lines(const Bytes& values) {
  std::vector<std::string> lines;
  // to_string promotes the byte to int, so 65 becomes the text "65" and not a letter.
  for (std::uint8_t v : values) lines.push_back(std::to_string(v));
  return lines;
}

// Puts `eol` between lines, and after the last one only with `final_eol`: {"1", "2"} gives
// "1\r\n2\r\n", or "1\r\n2" without it.
std::string Join(const std::vector<std::string>& lines, const std::string& eol = "\r\n",
                 bool final_eol = true) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (i + 1 < lines.size() || final_eol) text += eol;
  }
  return text;
}

std::vector<std::string> WithLine(std::vector<std::string> lines, int line, std::string text) {
  lines.at(static_cast<std::size_t>(line - 1)) = std::move(text);
  return lines;
}

// `n` must not exceed the number of lines, since the end iterator is computed without a check.
std::vector<std::string> FirstLines(const std::vector<std::string>& lines, std::size_t n) {
  return {lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(n)};
}

// `golden` with some entries replaced and, when a read stops early, zeros from `zero_from` on.
Bytes Expect(Bytes golden, std::vector<std::pair<std::size_t, std::uint8_t>> set,
             std::size_t zero_from = SIZE_MAX) {
  // Replacements go in before the zeros, so a zeroed entry wins over a replaced one. {{4, 7}} with
  // zero_from 5 keeps 7 in entry 4 and clears entries 5 to 31. The default SIZE_MAX clears
  // nothing.
  for (auto [index, value] : set) golden.at(index) = value;
  for (std::size_t i = zero_from; i < golden.size(); ++i) golden[i] = 0;
  return golden;
}

struct Outcome {
  Bytes values;
  std::optional<ReadProblem> problem;
};

// Runs one read from memory. The size of the output, here `count`, tells ReadNumberFields how many
// numbers to take.
Outcome Read(const std::string& text, std::size_t count) {
  std::istringstream in(text);
  Outcome o{Bytes(count, 0xAA), std::nullopt};  // not 0, so entries left unset would show
  o.problem = ReadNumberFields(in, o.values);
  return o;
}

// Byte vectors print as characters in gtest's messages; numbers are easier to compare.
std::vector<int> Ints(const Bytes& b) {
  return {b.begin(), b.end()};
}

// Turns line and message into one string, so a single comparison checks both and a failure prints
// readably; "no problem" stands for success.
std::string Describe(const std::optional<ReadProblem>& p) {
  return p ? "line " + std::to_string(p->line) + ": " + p->what.Text() : "no problem";
}

TEST(NumberFileTest, GoldenFilesLoadAndAreWrittenBackByteForByte) {
  const std::pair<const char*, Bytes> files[] = {{"preset.6581", kPreset},
                                                 {"sequence.SQF", SequenceValues()}};
  for (const auto& [name, want] : files) {
    SCOPED_TRACE(name);
    // Binary mode keeps CR LF pairs as they are on every platform, which the byte-for-byte
    // comparison below relies on.
    std::ifstream in(kData / name, std::ios::binary);
    ASSERT_TRUE(in.is_open());
    Bytes got(want.size(), 0xAA);
    const auto problem = ReadNumberFields(in, got);
    EXPECT_FALSE(problem) << Describe(problem);
    EXPECT_EQ(Ints(got), Ints(want));
    EXPECT_EQ(FormatNumberLines(got), testing::FileBytes(kData / name));
  }
}

// `want` does double duty: it holds the expected values, and its size is the count to read. An
// empty `problem` means the read must succeed.
struct ReadCase {
  std::string name;
  std::string input;
  Bytes want;
  std::optional<ReadProblem> problem;
};

std::vector<ReadCase> ReadCases() {
  const auto g = Lines(kPreset);
  // `field` is given as the message shows it, after trimming and escaping: the input " 1 2 " is
  // reported as "1 2", and a zero byte as \x00.
  const auto bad = [](int line, const std::string& field) {
    return ReadProblem{line, "\"" + field + "\" is not a whole number 0 to 255"};
  };
  const ReadProblem empty7{7, "empty field, expected a whole number 0 to 255"};
  const Bytes seq = SequenceValues();
  const auto s = Lines(seq);

  return {
      // Accepted variations of the golden preset.
      {"two fields on one line, the line after them unread",
       Join(WithLine(g, 31, "12,34")),
       Expect(kPreset, {{30, 12}, {31, 34}}),
       {}},
      {"blanks around numbers and commas",
       Join(WithLine(WithLine(g, 5, " \t 7 \t"), 31, " 12 , 34 ")),
       Expect(kPreset, {{4, 7}, {30, 12}, {31, 34}}),
       {}},
      {"leading zeros",
       Join(WithLine(WithLine(g, 2, "007"), 3, "000255")),
       Expect(kPreset, {{1, 7}, {2, 255}}),
       {}},
      {"LF line ends", Join(g, "\n"), kPreset, {}},
      {"lone CR line ends", Join(g, "\r"), kPreset, {}},
      {"last line without its line end", Join(g, "\r\n", false), kPreset, {}},
      {"more numbers than needed, then junk", Join(g) + "17\r\nrubbish,-1\r\n", kPreset, {}},

      // Bad fields: the line is the field's own, entries from the bad field on are 0.
      {"256", Join(WithLine(g, 8, "256")), Expect(kPreset, {}, 7), bad(8, "256")},
      {"256 with leading zero", Join(WithLine(g, 8, "0256")), Expect(kPreset, {}, 7),
       bad(8, "0256")},
      {"2^32 does not wrap to 0", Join(WithLine(g, 3, "4294967296")), Expect(kPreset, {}, 2),
       bad(3, "4294967296")},
      {"-1 on the first line", Join(WithLine(g, 1, "-1")), Expect(kPreset, {}, 0), bad(1, "-1")},
      {"plus sign", Join(WithLine(g, 9, "+5")), Expect(kPreset, {}, 8), bad(9, "+5")},
      {"1.5 on the last line", Join(WithLine(g, 32, "1.5")), Expect(kPreset, {}, 31),
       bad(32, "1.5")},
      {"letters", Join(WithLine(g, 16, "abc")), Expect(kPreset, {}, 15), bad(16, "abc")},
      {"blank between digits", Join(WithLine(g, 10, " 1 2 ")), Expect(kPreset, {}, 9),
       bad(10, "1 2")},
      {"second field on a line", Join(WithLine(g, 5, "7,x")), Expect(kPreset, {{4, 7}}, 5),
       bad(5, "x")},
      {"unprintable byte quoted as hex", Join(WithLine(g, 4, std::string("7\0", 2))),
       Expect(kPreset, {}, 3), bad(4, "7\\x00")},
      {"long field quoted shortened", Join(WithLine(g, 6, std::string(3000, '9'))),
       Expect(kPreset, {}, 5),
       ReadProblem{6, "\"" + std::string(20, '9') + "...\" is not a whole number 0 to 255"}},
      {"endless zeros stop at the field limit", Join(WithLine(g, 6, std::string(5000, '0'))),
       Expect(kPreset, {}, 5),
       ReadProblem{6, "a field longer than 4096 bytes is not a whole number 0 to 255"}},
      {"endless blanks stop at the field limit", Join(WithLine(g, 6, std::string(5000, ' ') + "1")),
       Expect(kPreset, {}, 5),
       ReadProblem{6, "a field longer than 4096 bytes is not a whole number 0 to 255"}},
      {"empty line", Join(WithLine(g, 7, "")), Expect(kPreset, {}, 6), empty7},
      {"line of blanks", Join(WithLine(g, 7, " \t ")), Expect(kPreset, {}, 6), empty7},
      {"blanks up to the field limit", Join(WithLine(g, 7, std::string(4096, ' '))),
       Expect(kPreset, {}, 6), empty7},
      {"comma at the end of a line", Join(WithLine(g, 7, "3,")), Expect(kPreset, {{6, 3}}, 7),
       empty7},
      {"LF line ends count lines", Join(WithLine(g, 8, "256"), "\n"), Expect(kPreset, {}, 7),
       bad(8, "256")},
      {"lone CR line ends count lines", Join(WithLine(g, 8, "256"), "\r"), Expect(kPreset, {}, 7),
       bad(8, "256")},

      // Input that ends early: the line is where it ended.
      {"short file", Join(FirstLines(g, 20)), Expect(kPreset, {}, 20),
       ReadProblem{21, "file ends after 20 of 32 numbers"}},
      {"short file without final line end", Join(FirstLines(g, 20), "\r\n", false),
       Expect(kPreset, {}, 20), ReadProblem{20, "file ends after 20 of 32 numbers"}},
      {"short file ending in blanks", Join(FirstLines(g, 20)) + " \t", Expect(kPreset, {}, 20),
       ReadProblem{21, "file ends after 20 of 32 numbers"}},
      {"empty file", "", Bytes(32, 0), ReadProblem{1, "file ends after 0 of 32 numbers"}},

      // A sequence-sized read.
      {"sequence: more numbers than needed", Join(s) + "1\r\n2\r\n", seq, {}},
      {"sequence: 300 near the end", Join(WithLine(s, 1000, "300")), Expect(seq, {}, 999),
       bad(1000, "300")},
      {"sequence: one line short", Join(FirstLines(s, 1023)), Expect(seq, {}, 1023),
       ReadProblem{1024, "file ends after 1023 of 1024 numbers"}},
  };
}

TEST(NumberFileTest, ReadsFieldsAndStopsAtTheFirstBadOne) {
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    // The read size follows the expected vector, so 32-number and 1024-number cases share this
    // loop.
    const Outcome got = Read(c.input, c.want.size());
    EXPECT_EQ(Describe(got.problem), Describe(c.problem));
    EXPECT_EQ(Ints(got.values), Ints(c.want));
  }
}

TEST(NumberFileTest, LeavesWhatFollowsTheLastFieldUnread) {
  struct Case {
    std::string input;
    std::size_t count;
    std::string rest;
  };
  // A separator belongs to the field before it, so a comma or one line end is consumed with the
  // last number. After a CR only an LF may be taken as well: "1\r2\r\n" must leave the 2 in place.
  // A count of 0 touches nothing.
  const Case cases[] = {
      {"1\r\n2\r\n3\r\n", 2, "3\r\n"},  // the whole CR LF of the last line is taken
      {"1\r\n\r\n", 1, "\r\n"},         // but not the empty line after it
      {"1\r2\r\n", 1, "2\r\n"},
      {"1\n2\n", 1, "2\n"},
      {"1,2,x\r\n", 2, "x\r\n"},
      {"7", 1, ""},
      {"junk", 0, "junk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::istringstream in(c.input);
    Bytes out(c.count);
    EXPECT_FALSE(ReadNumberFields(in, out));
    // The iterator reads straight from the stream's buffer, so blanks and line ends are kept, and
    // it works even if the read has set the end-of-file state.
    std::string rest(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(rest, c.rest);
  }
}

// Hands out its text, then fails the way a broken device or decoder would.
class ThrowingBuffer : public std::streambuf {
 public:
  // The get area points into text_, so the text has to be in the member before setg, and text_
  // must not change afterwards.
  explicit ThrowingBuffer(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  // Called once the get area is used up, so the failure comes after the last byte of the text,
  // where an ordinary stream would report its end.
  int_type underflow() override { throw std::runtime_error("device gone"); }

 private:
  std::string text_;
};

TEST(NumberFileTest, StreamFailuresAreReportedNotThrown) {
  {
    ThrowingBuffer buf("1\r\n2\r\n");
    std::istream in(&buf);
    Bytes out(3, 0xAA);
    EXPECT_EQ(Describe(ReadNumberFields(in, out)), "line 3: read error after 2 of 3 numbers");
    EXPECT_EQ(out, (Bytes{1, 2, 0}));
  }
  {
    // A caller's exception mask must not turn a short file into an exception.
    std::istringstream in("5\r\n");
    // With this mask the stream itself throws as soon as it sets one of these states, so reaching
    // the end of the input would escape as an exception unless the reader deals with it.
    in.exceptions(std::ios::eofbit | std::ios::failbit | std::ios::badbit);
    Bytes out(2, 0xAA);
    EXPECT_EQ(Describe(ReadNumberFields(in, out)), "line 2: file ends after 1 of 2 numbers");
    EXPECT_EQ(out, (Bytes{5, 0}));
  }
}

TEST(NumberFileTest, WriterEmitsDigitsAndCrLfOnly) {
  EXPECT_EQ(FormatNumberLines(Bytes{}), "");
  // Covers one, two and three digits at their limits: no padding, and a line end after the last
  // number too.
  EXPECT_EQ(FormatNumberLines(Bytes{0, 7, 10, 99, 100, 255}),
            "0\r\n7\r\n10\r\n99\r\n100\r\n255\r\n");
  for (std::size_t count : {32u, 1024u}) {
    std::string zeros;
    for (std::size_t i = 0; i < count; ++i) zeros += "0\r\n";
    const std::string text = FormatNumberLines(Bytes(count, 0));
    // Each zero takes three bytes, "0" and CR LF, so 32 values give 96 bytes and 1024 give 3072.
    EXPECT_EQ(text.size(), count * 3);
    EXPECT_EQ(text, zeros);
  }
}

TEST(NumberFileTest, EveryByteValueSurvivesWriteThenRead) {
  Bytes all(256);
  // Counting down makes each value differ from its index, so a reader that stored positions in
  // place of values would fail.
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(255 - i);
  const Outcome got = Read(FormatNumberLines(all), all.size());
  EXPECT_FALSE(got.problem) << Describe(got.problem);
  EXPECT_EQ(got.values, all);
}

}  // namespace
}  // namespace sidpanel
