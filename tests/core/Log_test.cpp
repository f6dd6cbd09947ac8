/*
 * Checks the log by writing to it, reading the file back from a scratch folder and taking each
 * line apart again. ParseLine verifies the time prefix and line end of one line, Lines splits a
 * whole file, and Texts joins the two so that tests can compare bare messages. Text logged before
 * SetFile waits in memory and goes into the file first, an order many of the checks rest on. The
 * tests use a CLog of their own, except the last, which goes through the C functions to the logger
 * shared by the process.
 */
#include "zvk/Log.h"

#include "FsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <sstream>
#include <thread>

namespace zvk {
namespace {

using test::ReadAll;

// One log line: "[MM-DD-YYYY HH:MM:SS.uuuuuu]: " + text + CR LF, with no other line end.
struct SLine {
  // Stays false until the whole line has been accepted; `time` and `text` count only when it is
  // true.
  bool ok = false;
  std::tm time{};
  std::string text;
};

// Matches the line against a template in which 'd' stands for any digit and other characters stand
// for themselves. The template is 30 characters long, so the shortest valid line, with no text,
// has 32.
SLine ParseLine(const std::string& line) {
  static const char kShape[] = "[dd-dd-dddd dd:dd:dd.dddddd]: ";
  constexpr size_t kPrefix = sizeof kShape - 1;
  SLine parsed;
  if (line.size() < kPrefix + 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) return parsed;
  for (size_t i = 0; i < kPrefix; ++i) {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (kShape[i] == 'd' ? !digit : line[i] != kShape[i]) return parsed;
  }
  parsed.text = line.substr(kPrefix, line.size() - kPrefix - 2);
  // A line end inside the text means that two lines ran together or an end was not converted, so
  // the line is rejected.
  if (parsed.text.find_first_of("\r\n") != std::string::npos) return parsed;
  // The template check has already proved these places to be digits, so stoi cannot throw. The
  // microseconds are checked for shape but not kept.
  auto number = [&](size_t at, size_t n) { return std::stoi(line.substr(at, n)); };
  // std::tm counts months from 0 and years from 1900, so month 03 is stored as 2 and year 2001 as
  // 101.
  parsed.time.tm_mon = number(1, 2) - 1;
  parsed.time.tm_mday = number(4, 2);
  parsed.time.tm_year = number(7, 4) - 1900;
  parsed.time.tm_hour = number(12, 2);
  parsed.time.tm_min = number(15, 2);
  parsed.time.tm_sec = number(18, 2);
  parsed.ok = true;
  return parsed;
}

// Splits log text into lines, each with its CR LF; a last piece without one is kept too.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    // The CR LF is kept with its line so that ParseLine can check it: "a\r\nb" gives "a\r\n" and
    // "b", and the second piece then fails to parse.
    end = end == std::string::npos ? text.size() : end + 2;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::vector<std::string> Texts(const std::string& text) {
  std::vector<std::string> texts;
  for (const std::string& line : Lines(text)) {
    const SLine parsed = ParseLine(line);
    EXPECT_TRUE(parsed.ok) << "not a whole log line: " << testing::PrintToString(line);
    // A malformed line has already failed the test; it is kept whole so that the caller's
    // comparison shows what was in the file.
    texts.push_back(parsed.ok ? parsed.text : line);
  }
  return texts;
}

TEST(Log, LinesBeforeTheFileAreWrittenIntoItFirst) {
  test::CScratchDir dir;
  CLog log;
  log.WriteLine("early one");
  log.WriteLine("early two");
  EXPECT_EQ(log.filename(), "");
  ASSERT_TRUE(log.SetFile(dir / "run.log"));
  EXPECT_EQ(log.filename(), dir / "run.log");
  log.WriteLine("late");
  log.Flush();
  EXPECT_THAT(Texts(ReadAll(dir / "run.log")),
              testing::ElementsAre("early one", "early two", "late"));
}

// What was logged must survive a crash or a kill, so nothing waits in a stream buffer:
// the file holds every line as soon as it is written, without an explicit Flush.
TEST(Log, EveryLineReachesTheFileAtOnce) {
  test::CScratchDir dir;
  CLog log;
  log.WriteLine("kept in memory");
  ASSERT_TRUE(log.SetFile(dir / "now.log"));
  // Read straight after SetFile, so opening the file must itself write out what was held in
  // memory.
  EXPECT_THAT(Texts(ReadAll(dir / "now.log")), testing::ElementsAre("kept in memory"));
  log.WriteLine("written later");
  EXPECT_THAT(Texts(ReadAll(dir / "now.log")),
              testing::ElementsAre("kept in memory", "written later"));
}

TEST(Log, PrefixIsTheCurrentUtcTimeMonthFirst) {
  test::CScratchDir dir;
  CLog log;
  ASSERT_TRUE(log.SetFile(dir / "t.log"));
  // The bounds come from the clock the log stamps with: std::time may read a coarser clock
  // that still shows the last second for a few milliseconds after the log's turned over.
  const auto now = [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec;
  };
  // Both bounds are whole seconds, like the stamp once its microseconds are dropped, so equality
  // is allowed at either end.
  const std::time_t before = now();
  log.WriteLine("tick");
  const std::time_t after = now();
  log.Flush();
  SLine line = ParseLine(ReadAll(dir / "t.log"));
  ASSERT_TRUE(line.ok);
  EXPECT_EQ(line.text, "tick");
  // timegm reads the fields as UTC. A stamp in local time would land hours outside the bounds
  // wherever the zone differs from UTC.
  const std::time_t stamped = timegm(&line.time);
  EXPECT_GE(stamped, before);
  EXPECT_LE(stamped, after);
}

TEST(Log, LineEndsBecomeCrLfAndTextEndsAtAZero) {
  // A lone LF, a lone CR and a CR LF pair each become one CR LF, so an existing pair is not
  // doubled. The strings with a zero inside are built with an explicit length, since a plain
  // literal would stop at the zero; the last one shows that a CR right before the cut is still
  // completed.
  struct Case {
    std::string text;
    bool line;
    std::string expected;  // after the prefix, for lines
  } cases[] = {
      {"a\nb", true, "a\r\nb\r\n"},
      {"x\r\ny\rz", false, "x\r\ny\r\nz"},
      {"ends in cr\r", false, "ends in cr\r\n"},
      {"\n\n", false, "\r\n\r\n"},
      {std::string("cut\0here", 8), false, "cut"},
      {std::string("cr\r\0", 4), false, "cr\r\n"},
  };
  for (const Case& c : cases) {
    test::CScratchDir dir;
    CLog log;
    ASSERT_TRUE(log.SetFile(dir / "n.log"));
    if (c.line)
      log.WriteLine(c.text);
    else
      log.Write(c.text);
    log.Flush();
    std::string text = ReadAll(dir / "n.log");
    // WriteLine adds the 30-character prefix and a line end, while Write adds neither. ParseLine
    // is no help here because it rejects the inner line end of "a\r\nb", so the prefix is checked
    // at its end, places 27 to 29, and cut off.
    if (c.line) {
      ASSERT_GE(text.size(), 30u);
      EXPECT_EQ(text[0], '[');
      EXPECT_EQ(text.substr(27, 3), "]: ");
      text = text.substr(30);
    }
    EXPECT_EQ(text, c.expected) << testing::PrintToString(c.text);
  }
}

TEST(Log, OnlyTheFirstFileCountsAndARefusedOneIsNotCreated) {
  test::CScratchDir dir;
  CLog log;
  // The folder does not exist, so opening fails. The log must keep its buffered text and still
  // accept a file later.
  EXPECT_FALSE(log.SetFile(dir / "no-such-folder/x.log"));
  log.WriteLine("kept while the open failed");
  ASSERT_TRUE(log.SetFile(dir / "first.log"));
  EXPECT_FALSE(log.SetFile(dir / "second.log"));
  // Refusing is not enough: the second name must be turned down before a file is created under it.
  EXPECT_FALSE(fileSystem()->FileExists(dir / "second.log"));
  EXPECT_FALSE(log.SetFile(nullptr, dir / "third.log"));
  log.WriteLine("after");
  log.Flush();
  EXPECT_EQ(log.filename(), dir / "first.log");
  EXPECT_THAT(Texts(ReadAll(dir / "first.log")),
              testing::ElementsAre("kept while the open failed", "after"));
}

TEST(Log, ClearEmptiesTheFileAndLaterLinesFollow) {
  test::CScratchDir dir;
  test::WriteAll(dir / "c.log", "old content\r\n");
  CLog log;
  log.WriteLine("buffered");
  ASSERT_TRUE(log.SetFile(dir / "c.log"));
  log.Flush();
  // rfind with position 0 looks only at the start of the text, so this asks whether the file still
  // begins with its old content.
  EXPECT_EQ(ReadAll(dir / "c.log").rfind("old content\r\n", 0), 0u) << "appended, not replaced";
  // Clear empties the whole file, including what stood there before the log opened it, and the log
  // stays attached to it.
  log.Clear();
  log.Flush();
  EXPECT_EQ(ReadAll(dir / "c.log"), "");
  log.WriteLine("fresh");
  log.Flush();
  EXPECT_THAT(Texts(ReadAll(dir / "c.log")), testing::ElementsAre("fresh"));
}

TEST(Log, ClearBeforeTheFileDropsBufferedText) {
  test::CScratchDir dir;
  CLog log;
  log.WriteLine("dropped");
  // With no file set, Clear works on the memory buffer, so the first line must never reach the
  // file opened later.
  log.Clear();
  log.WriteLine("kept");
  ASSERT_TRUE(log.SetFile(dir / "b.log"));
  log.Flush();
  EXPECT_THAT(Texts(ReadAll(dir / "b.log")), testing::ElementsAre("kept"));
}

TEST(Log, EightThreadsWriteWholeUninterleavedLines) {
  constexpr int kThreads = 8;
  constexpr int kLines = 400;
  test::CScratchDir dir;
  CLog log;
  // Half the lines go to the memory buffer, half to the file set midway.
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&log, t] {
      // Each thread has its own letter and length, such as 274 times 'c' for thread 2, so a line
      // with a piece of another thread's text in it cannot match.
      const std::string payload(200 + 37 * t, static_cast<char>('a' + t));
      for (int i = 0; i < kLines; ++i) {
        // Odd numbers use WriteLine and even ones a temporary entry, which writes its text when
        // destroyed at the end of the statement. Both routes must keep lines whole and in order.
        if (i % 2)
          log.WriteLine("t" + std::to_string(t) + " i" + std::to_string(i) + " " + payload);
        else
          log.StartEntry().Write("[entry] t" + std::to_string(t) + " i" + std::to_string(i) + " " +
                                 payload + "\n");
      }
    });
  }
  // Gives the threads time to start, so that SetFile comes while they are writing. The checks hold
  // however many lines fall on either side of it.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(log.SetFile(dir / "mt.log"));
  for (auto& th : threads) th.join();
  log.Flush();

  std::vector<int> next(kThreads, 0);
  std::set<std::pair<int, int>> seen;
  for (std::string text : Texts(ReadAll(dir / "mt.log"))) {
    if (text.rfind("[entry] ", 0) == 0) text.erase(0, 8);
    int t = -1, i = -1;
    char payload[1024] = {};
    // The payload has no spaces, so %s takes all of it. The longest is 200 + 37 * 7 = 459
    // characters, well within the limit of 1000 and the buffer.
    ASSERT_EQ(std::sscanf(text.c_str(), "t%d i%d %1000s", &t, &i, payload), 3)
        << text.substr(0, 80);
    // Must come before `t` is used as an index into `next`.
    ASSERT_TRUE(t >= 0 && t < kThreads) << text.substr(0, 80);
    EXPECT_EQ(payload, std::string(200 + 37 * t, static_cast<char>('a' + t)));
    EXPECT_EQ(i, next[t]) << "lines of one thread keep their order";
    next[t] = i + 1;
    seen.emplace(t, i);
  }
  // 8 x 400 = 3200 distinct pairs, so no line was lost, in particular not while the buffer was
  // moved into the file.
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kLines));
}

TEST(LogEntry, CollectsPiecesAndWritesThemOnce) {
  test::CScratchDir dir;
  CLog log;
  ASSERT_TRUE(log.SetFile(dir / "e.log"));
  log.setVerbose(true);
  {
    CLogEntry entry = log.StartEntry();
    EXPECT_TRUE(entry.verbose());
    entry.Write("part one, ");
    entry.WriteLine("part two");
    log.WriteLine("other writer");  // lands before the unfinished entry
    EXPECT_TRUE(entry.Finish());
    // The first Finish wrote the text, so a second has nothing to write and says so. The
    // destructor adds nothing either, as the expected list shows the entry once.
    EXPECT_FALSE(entry.Finish());
  }
  {
    CLogEntry a(&log, false);
    a.WriteLine("copied");
    // The copy takes the unwritten text with it, and each of the two writes it when the block
    // ends.
    CLogEntry b(a);  // both write
  }
  {
    CLogEntry pending(&log, false);
    pending.WriteLine("pending");
    CLogEntry other(&log, false);
    other.WriteLine("handed over");
    pending = other;  // finishes "pending", takes over the other's text
    // The assignment left the source empty, so "handed over" is written once, by `pending` at the
    // end of the block.
    EXPECT_FALSE(other.Finish());
  }
  log.Flush();
  EXPECT_THAT(Texts(ReadAll(dir / "e.log")),
              testing::ElementsAre("other writer", "part one, part two", "copied", "copied",
                                   "pending", "handed over"));
}

TEST(Log, FlagsAndConsoleEcho) {
  CLog log;
  EXPECT_FALSE(log.verbose());
  EXPECT_FALSE(log.printConsole());
  log.setPrintConsole(true);
  testing::internal::CaptureStdout();
  // No file is set, so the echo does not depend on one. The console gets the converted line end
  // too, and Write puts no prefix before it.
  log.Write("to the console\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "to the console\r\n");
}

TEST(Log, CInterfaceWritesToTheProcessLog) {
  const std::string logged = test::LogDuring([] {
    EXPECT_TRUE(zvkLogWriteLine("from C"));
    EXPECT_TRUE(zvkLogWrite("raw\n"));
    // Null is accepted as a success that writes nothing, which is why two lines are expected
    // below.
    EXPECT_TRUE(zvkLogWrite(nullptr));
  });
  // Stops the test before the lines are indexed, in case there are fewer than two.
  ASSERT_EQ(Lines(logged).size(), 2u) << logged;
  EXPECT_EQ(ParseLine(Lines(logged)[0]).text, "from C");
  EXPECT_EQ(Lines(logged)[1], "raw\r\n");
  // This flag belongs to the process-wide logger, so it is switched off again for the tests that
  // follow.
  logger().setVerbose(true);
  EXPECT_TRUE(zvkLogIsVerbose());
  logger().setVerbose(false);
}

}  // namespace
}  // namespace zvk
