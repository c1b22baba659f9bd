// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the headless script: lines, the end, errors that are not the end, a stop request while
// waiting; and how outside text is quoted in messages.

#include "app/script_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/message_text.h"

namespace sidpanel {
namespace {

using Status = ScriptLine::Status;

// The last element is the first result that is not a line, so the vector is not empty and callers
// may use back(). Reading stops there, also after an error.
std::vector<ScriptLine> ReadAll(ScriptReader& reader) {
  std::vector<ScriptLine> lines;
  for (;;) {
    lines.push_back(reader.Next());
    if (lines.back().status != Status::kLine) return lines;
  }
}

// Owns both ends of a pipe; -1 marks an end that is not open, which the destructor skips.
struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    for (int fd : fds) {
      if (fd >= 0) ::close(fd);
    }
  }
  // The tests write before anything reads, which works without blocking because these short texts
  // fit into the pipe's buffer.
  void Write(const std::string& s) {
    ASSERT_EQ(::write(fds[1], s.data(), s.size()), ssize_t(s.size()));
  }
  void CloseWriter() {
    ::close(fds[1]);
    // Forgetting the number keeps the destructor from closing it a second time, when it might
    // already belong to another file.
    fds[1] = -1;
  }
};

TEST(ScriptReaderTest, BothReadersGiveTheLinesThenTheEndOrAnError) {
  struct Case {
    std::string input;
    std::vector<std::string> lines;
    Status last;
  };
  // The limit of 16 counts the text without its line end: 16 x's pass, 17 are an error, and
  // "never" behind them is not delivered. Lines are split at \n alone, so a \r stays in the text.
  const Case cases[] = {
      {"a\nb\n", {"a", "b"}, Status::kEnd},
      {"a\r\nno line end", {"a\r", "no line end"}, Status::kEnd},
      {"", {}, Status::kEnd},
      {"\n\n", {"", ""}, Status::kEnd},
      {"ok\n" + std::string(17, 'x') + "\nnever\n", {"ok"}, Status::kError},
      {std::string(16, 'x') + "\n", {std::string(16, 'x')}, Status::kEnd},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    StreamScriptReader stream(in, 16);
    Pipe pipe;
    pipe.Write(c.input);
    // The read end reports the end of input once no writer is left; with the writer open, the last
    // Next() would wait forever.
    pipe.CloseWriter();
    FdScriptReader fd(pipe.fds[0], -1, 16);
    for (ScriptReader* reader :
         {static_cast<ScriptReader*>(&stream), static_cast<ScriptReader*>(&fd)}) {
      const auto got = ReadAll(*reader);
      std::vector<std::string> texts;
      // Stops one short of the end, because the last entry is the end or the error and not a line.
      for (std::size_t i = 0; i + 1 < got.size(); ++i) texts.push_back(got[i].text);
      EXPECT_EQ(texts, c.lines) << c.input;
      EXPECT_EQ(got.back().status, c.last) << c.input;
      if (c.last == Status::kError) {
        EXPECT_NE(got.back().error.find("longer than 16 bytes"), std::string::npos);
      }
    }
  }
}

TEST(ScriptReaderTest, AReadThatFailsIsAnErrorNotTheEnd) {
  // A directory can be opened for reading, but read() on it fails, which gives a real read error
  // without any fake.
  const int dir = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  FdScriptReader reader(dir, -1);
  const ScriptLine line = reader.Next();
  EXPECT_EQ(line.status, Status::kError);
  EXPECT_NE(line.error.find("reading the script failed"), std::string::npos) << line.error;
  ::close(dir);
}

TEST(ScriptReaderTest, AStopRequestEndsTheWaitForInput) {
  Pipe script, stop;
  script.Write("first\n");
  // The script's writer stays open, so after "first" there is neither data nor an end, and the
  // stop pipe alone can finish the second Next().
  FdScriptReader reader(script.fds[0], stop.fds[0]);
  EXPECT_EQ(reader.Next().text, "first");
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.Write("x");
  });
  EXPECT_EQ(reader.Next().status, Status::kStopped);
  // The thread uses stop by reference and must be finished before the pipes are destroyed.
  later.join();
}

TEST(QuoteTextTest, EscapesControlsAndCutsLongTextAtACharacter) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string quoted;
  };
  // max counts characters, not bytes: three two-byte letters cut at 2 leave four bytes. The dots
  // stand outside the closing quote, and bytes that are not valid UTF-8 are escaped one by one.
  // One literal is split in two because the hex escape would otherwise take in the digits of
  // "31m".
  const Case cases[] = {
      {"plain", 200, "\"plain\""},
      {"a\tb\r\n\x1b[2J\x7f", 200, "\"a\\tb\\r\\n\\x1b[2J\\x7f\""},
      {"say \"hi\" \\", 200, "\"say \\\"hi\\\" \\\\\""},
      {"gr\xc3\xbc\xc3\x9f", 200, "\"gr\xc3\xbc\xc3\x9f\""},  // UTF-8 stays
      {"\xc2\x9b"
       "31m",
       200, "\"\\xc2\\x9b31m\""},  // a C1 control does not
      {"bad \xff\xc3", 200, "\"bad \\xff\\xc3\""},
      {"abcdef", 3, "\"abc\"..."},
      {"\xc3\xbc\xc3\xbc\xc3\xbc", 2, "\"\xc3\xbc\xc3\xbc\"..."},
      {std::string(250, 'z'), 200, "\"" + std::string(200, 'z') + "\"..."},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteText(c.text, c.max), c.quoted) << c.text;
}

}  // namespace
}  // namespace sidpanel
