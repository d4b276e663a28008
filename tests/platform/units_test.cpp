// Numbered units: opening statuses, line reads into fixed-length texts, the
// console's flush and end, and write failures that stop the run.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/memory_console.hpp"
#include "platform/memory_file_system.hpp"
#include "platform/posix_file_system.hpp"
#include "platform/posix_console.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "testkit/test_session.hpp"

namespace qx::platform {
namespace {

using testkit::TestSession;

// The name ends in blanks, which are dropped; the status goes in any case.
// A unit reads one line, then takes one: "old" takes no writes, "new" has
// nothing to read, "unknown" is written from where the reading stopped.
TEST(UnitsOpen, Statuses) {
  // Each row gives an open status and what the file held before, then the outcome of one fixed
  // sequence on unit 25: open, read a line, write "written", close all.
  const struct {
    const char* status;
    const char* before;  // the file's bytes; nullptr: missing; "/": a folder
    bool opens;
    IoStatus read;       // and "kept" read when ok
    IoStatus write;
    const char* after;
  } cases[] = {
      {"old", nullptr, false, IoStatus::error, IoStatus::error, nullptr},
      {"old", "kept\nmore\n", true, IoStatus::ok, IoStatus::error, "kept\nmore\n"},
      {"old", "/", false, IoStatus::error, IoStatus::error, "/"},
      {"new", nullptr, true, IoStatus::eof, IoStatus::ok, "written\n"},
      {"new", "kept\n", false, IoStatus::error, IoStatus::error, "kept\n"},
      {"new", "/", false, IoStatus::error, IoStatus::error, "/"},
      {"unknown", nullptr, true, IoStatus::eof, IoStatus::ok, "written\n"},
      {"unknown", "kept\nmore\n", true, IoStatus::ok, IoStatus::ok, "kept\nwritten\n"},
      {"unknown", "kept\r\nmore\n", true, IoStatus::ok, IoStatus::ok, "kept\r\nwritten\n"},
      {"unknown", "kept", true, IoStatus::ok, IoStatus::ok, "keptwritten\n"},
      {"unknown", "/", false, IoStatus::error, IoStatus::error, "/"},
      {"OLD", "kept\n", true, IoStatus::ok, IoStatus::error, "kept\n"},
      {"New  ", nullptr, true, IoStatus::eof, IoStatus::ok, "written\n"},
      {"Unknown", "kept\n", true, IoStatus::ok, IoStatus::ok, "kept\nwritten\n"},
      {"scratch", nullptr, false, IoStatus::error, IoStatus::error, nullptr},
      {"ol", "kept\n", false, IoStatus::error, IoStatus::error, "kept\n"},
  };
  // Each case gets a fresh TestSession, so no file or open unit carries over from the row before.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.status) + " " + (c.before ? c.before : "missing"));
    TestSession ts;
    const auto path = ts.dir.path() / "f.txt";
    // A before of "/" plants a folder at the path, so the open meets something that is not a
    // regular file.
    if (c.before && *c.before == '/') {
      std::filesystem::create_directory(path);
    } else if (c.before) {
      ts.dir.write("f.txt", c.before);
    }
    // The three trailing blanks must not matter. last_open_error is empty exactly when the open
    // succeeds, and is_open agrees with the result.
    EXPECT_EQ(ts.units.open(25, "f.txt   ", c.status), c.opens);
    EXPECT_EQ(ts.units.last_open_error().empty(), c.opens);
    EXPECT_EQ(ts.units.is_open(25), c.opens);
    // Four characters hold "kept" exactly, so a read of "kept\nmore\n" needs no padding and the
    // compare is exact.
    Text<4> t;
    EXPECT_EQ(ts.units.read_line(25, t.span()), c.read);
    if (c.read == IoStatus::ok) {
      EXPECT_EQ(t.sv(), "kept");
    }
    // The write comes after one line has been read. For "unknown" it lands where the reading
    // stopped, so "kept\nmore\n" becomes "kept\nwritten\n", and "kept" with no newline becomes
    // "keptwritten\n".
    EXPECT_EQ(ts.units.write_line(25, "written"), c.write);
    if (c.write == IoStatus::ok) {
      EXPECT_EQ(ts.units.read_line(25, t.span()), IoStatus::eof) << "after a write the unit stands at its end";
    }
    // A refused write on an "old" unit returns an error to the caller only: close_all still
    // succeeds and nothing reaches the console.
    EXPECT_TRUE(ts.units.close_all());
    EXPECT_EQ(ts.take(), "");
    // A null after means no file may be left, as with "old" or an unknown status on a missing
    // name.
    if (!c.after) {
      EXPECT_FALSE(std::filesystem::exists(path));
    } else if (*c.after == '/') {
      EXPECT_TRUE(std::filesystem::is_directory(path));
    } else {
      EXPECT_EQ(ts.dir.read("f.txt"), c.after);
    }
  }
}

// A file the user may read but not write opens "unknown" for reading: a
// write is refused to the caller, and neither stops the run nor touches the
// file. Run as another user, since the superuser may write anything.
TEST(UnitsOpen, AFileOfSomeoneElsesIsReadNotWritten) {
  // A lookup of nobody is needed only as superuser. Any other user runs as itself, and the 0444
  // file is already closed to it for writing.
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() == 0 && nobody == nullptr) GTEST_SKIP() << "needs a user nobody";
  testkit::ScratchDir dir;
  dir.write("theirs.txt", "kept\n");
  // The folder is open to all for reading and searching, and the file is read-only for everyone
  // but the superuser.
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
  std::filesystem::permissions(dir.path() / "theirs.txt", std::filesystem::perms(0444));
  // As superuser the child becomes nobody, who must be able to reach the scratch folder through
  // each of its parents.
  if (geteuid() == 0 && !testkit::reachable_as(nobody->pw_uid, nobody->pw_gid, dir.path()))
    GTEST_SKIP() << "nobody can't reach the scratch folder (a private TMPDIR)";
  // The user switch happens in a forked child so the test process keeps its identity. The child
  // reports only through its exit status.
  const pid_t pid = fork();
  if (pid == 0) {
    // Exit status 2 is kept for a failed switch of groups or ids, which the parent turns into a
    // skip rather than a failure.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0))
      _exit(2);
    MemoryConsole console;
    PosixFileSystem files(dir.path().string());
    Units units(console, files);
    Text<4> t;
    // One short-circuit chain: the first failed step makes the child exit 1. The write must return
    // an error, and the console must stay empty.
    const bool ok = units.open(25, "theirs.txt", "unknown") && units.read_line(25, t.span()) == IoStatus::ok &&
                    t.sv() == "kept" && units.write_line(25, "written") == IoStatus::error && units.close_all() &&
                    console.output().empty();
    // _exit skips atexit handlers and static destructors, so the forked copy of the test framework
    // does not run them twice.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  // Status 2 from the child means it could not become nobody, so the test is skipped.
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "can't become nobody here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The parent checks the file itself: the refused write left its bytes unchanged.
  EXPECT_EQ(dir.read("theirs.txt"), "kept\n");
}

// The reads walk through these lines in turn: "ab" is padded, "abcdefg" is cut to five, a blank
// line gives five blanks, and a carriage return before the newline is dropped. A tab is kept, a
// lone carriage return in "a\rb" splits it into two lines, and "last" counts as a line without a
// newline.
TEST(UnitsReadLine, KeepsTheFirstCharactersAndPadsWithBlanks) {
  TestSession ts;
  ts.dir.write("in.txt", "ab\nabcdefg\n\nab\r\n a\tb \r\na\rb\nlast");
  ASSERT_TRUE(ts.units.open(25, "in.txt", "unknown"));
  for (const char* e : {"ab   ", "abcde", "     ", "ab   ", " a\tb ", "a    ", "b    ", "last "}) {
    // Starting each read from "xxxxx" shows that the read overwrote all five characters, padding
    // included.
    Text<5> t("xxxxx");
    EXPECT_EQ(ts.units.read_line(25, t.span()), IoStatus::ok);
    EXPECT_EQ(t.sv(), e);
  }
  Text<5> t;
  // The end is reported again on a second read, not turned into an error.
  EXPECT_EQ(ts.units.read_line(25, t.span()), IoStatus::eof);
  EXPECT_EQ(ts.units.read_line(25, t.span()), IoStatus::eof);
  // No unit gives a read error; a new file stands at its end.
  EXPECT_EQ(ts.units.read_line(40, t.span()), IoStatus::error);
  int v = 0;
  EXPECT_EQ(ts.units.read_list(40, {&v}), IoStatus::error);
  // A unit opened "new" is empty, so both kinds of read meet the end at once.
  ASSERT_TRUE(ts.units.open(26, "out.txt", "new"));
  EXPECT_EQ(ts.units.read_line(26, t.span()), IoStatus::eof);
  EXPECT_EQ(ts.units.read_list(26, {&v}), IoStatus::eof);
}

TEST(Units, AMegabyteLineIsReadAndWrittenWhole) {
  TestSession ts;
  const std::string big(1 << 20, 'x');
  const std::string blanks(1 << 20, ' ');
  // The lines are: 1 MiB of x then "y\r\n"; the same 1 MiB with no y; "ab" with 1 MiB of blanks;
  // the same with a final z; and "c".
  ts.dir.write("big.txt", big + "y\r\n" + big + "\nab" + blanks + "\nab" + blanks + "z\nc\n");
  ASSERT_TRUE(ts.units.open(25, "big.txt", "old"));
  // The buffer is three characters longer than big, so the 1,048,577-character line "x…xy" fits
  // with two blanks to spare and nothing is cut.
  std::vector<char> buf(big.size() + 3, '?');
  bool longer = true;
  EXPECT_EQ(ts.units.read_line(25, MutText(buf), &longer), IoStatus::ok);
  EXPECT_EQ(std::string(buf.begin(), buf.end()), big + "y  ");
  EXPECT_FALSE(longer);
  // When a line is longer than four characters, the part that does not fit is skipped. longer is
  // set only when that part holds something other than blanks.
  Text<4> four;  // the rest of the long line goes with it, and is told of
  EXPECT_EQ(ts.units.read_line(25, four.span(), &longer), IoStatus::ok);
  EXPECT_TRUE(longer);
  EXPECT_EQ(ts.units.read_line(25, four.span(), &longer), IoStatus::ok);
  EXPECT_FALSE(longer) << "blanks only";
  EXPECT_EQ(ts.units.read_line(25, four.span(), &longer), IoStatus::ok);
  EXPECT_TRUE(longer) << "a letter at the end of a megabyte";
  EXPECT_EQ(ts.units.read_line(25, four.span()), IoStatus::ok);
  EXPECT_EQ(four.sv(), "c   ");

  ASSERT_TRUE(ts.units.open(26, "a.txt", "new"));
  ts.units.write_line(26, "to a");
  // Reopening unit 26 first closes a.txt, which writes out its buffered "to a\n" before the next
  // check reads it.
  ASSERT_TRUE(ts.units.open(26, "out.txt", "new"));  // a.txt is closed first
  EXPECT_EQ(ts.dir.read("a.txt"), "to a\n");
  // Lines are written as given, with one newline each: the megabyte whole, an empty line as "\n",
  // and leading blanks and trailing tabs kept.
  for (const std::string& line : {std::string("a"), big, std::string(""), std::string(" b\t")}) {
    ts.units.write_line(26, line);
  }
  ts.units.close(26);
  EXPECT_EQ(ts.dir.read("out.txt"), "a\n" + big + "\n\n b\t\n");
}

// The failure is queued after the three lines given at construction, so it is the fourth read.
// "after" comes fifth.
TEST(UnitsConsole, ReadsLinesUntilAnEndThatIsFinal) {
  TestSession ts("first\n\nthird\r\n");
  ts.console.fail_next_read();
  ts.console.type("after\n");
  Text<6> t;
  for (const char* e : {"first ", "      ", "third "}) {
    EXPECT_EQ(ts.units.read_line(5, t.span()), IoStatus::ok);
    EXPECT_EQ(t.sv(), e);
  }
  EXPECT_EQ(ts.units.read_line(5, t.span()), IoStatus::error);  // and the next read goes on
  EXPECT_FALSE(ts.units.console_ended());
  EXPECT_EQ(ts.units.read_line(5, t.span()), IoStatus::ok);
  EXPECT_EQ(t.sv(), "after ");
  // Once no typed lines remain the read gives eof, and from then on console_ended holds.
  EXPECT_EQ(ts.units.read_line(5, t.span()), IoStatus::eof);
  EXPECT_TRUE(ts.units.console_ended());
  ts.console.type("late\n");  // nobody asks any more
  EXPECT_EQ(ts.units.read_line(5, t.span()), IoStatus::eof);
  int v = 0;
  EXPECT_EQ(ts.units.read_list(5, {&v}), IoStatus::eof);
  // The one line left is "late": after the end the console is never asked again.
  EXPECT_EQ(ts.console.lines_left(), 1u);
  // Unit 6 writes to the console, one line and newline per call.
  ts.units.write_line(6, " a line");
  ts.units.write_line(6, "");
  EXPECT_EQ(ts.take(), " a line\n\n");
}

// A console that logs each call: w write, f flush, r read.
class LoggingConsole final : public Console {
 public:
  // One letter for each call in order, so the test can check where flushes fall against reads and
  // writes.
  std::string log;
  // Four typed lines: enough for one read_line, a two-value read_list and one more read_line
  // before the end.
  MemoryConsole typed{"1\n2\n3\n4\n"};
  IoStatus next_line(std::string_view& line) override {
    log += 'r';
    return typed.next_line(line);
  }
  void write(std::string_view) override { log += 'w'; }
  void flush() override { log += 'f'; }
  // Reports are logged as 'e'. The expected log has none, so no report is made in this run.
  void report(std::string_view) override { log += 'e'; }
};

// The expected log traces the run. "wfr" is the question, a flush, then a read. "wfrfr" is the
// second question, then read_list flushing before each of its two lines. "frfr" is "4" read, then
// the read that meets the end. The last "w" is a write with no flush or read after it.
TEST(UnitsConsole, EveryReadFlushesTheOutputFirst) {
  LoggingConsole console;
  testkit::ScratchDir dir;
  PosixFileSystem files(dir.path().string());
  Units u(console, files);
  u.write_line(6, " question");
  Text<2> t;
  EXPECT_EQ(u.read_line(5, t.span()), IoStatus::ok);
  u.write_line(6, " two values");
  int a = 0, b = 0;
  EXPECT_EQ(u.read_list(5, {&a, &b}), IoStatus::ok);  // a value on each of two lines
  EXPECT_EQ(u.read_line(5, t.span()), IoStatus::ok);
  EXPECT_EQ(u.read_line(5, t.span()), IoStatus::eof);
  u.write_line(6, " after the end");
  EXPECT_EQ(u.read_line(5, t.span()), IoStatus::eof);
  // An ended console is neither asked again nor flushed.
  EXPECT_EQ(console.log, "wfr" "wfrfr" "frfr" "w");
}

TEST(PosixConsole, FlushesBeforeItWaitsAndEndsForGood) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  // With the read end non-blocking, a read of an empty pipe returns -1 at once, so the test can
  // see that nothing was written yet.
  ASSERT_EQ(::fcntl(out[0], F_SETFL, O_NONBLOCK), 0);
  const std::string typed = "typed\r\nlast";
  // The typed bytes are written whole and the write end is closed, so the console meets end of
  // input after "last".
  ASSERT_EQ(::write(in[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  ::close(in[1]);
  {
    // The console lives in its own scope, so it is gone before the test closes the descriptors.
    PosixConsole console(in[0], out[1]);
    console.write(" question\n");
    char buf[64];
    EXPECT_EQ(::read(out[0], buf, sizeof buf), -1);  // still buffered
    std::string_view line;
    EXPECT_EQ(console.next_line(line), IoStatus::ok);
    EXPECT_EQ(line, "typed");
    // After next_line has waited for input, the buffered question must be in the pipe.
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), " question\n");
    // A final line with no newline is still returned whole, and the end is reported on every read
    // after it.
    EXPECT_EQ(console.next_line(line), IoStatus::ok);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(console.next_line(line), IoStatus::eof);
    EXPECT_EQ(console.next_line(line), IoStatus::eof);
  }
  for (int fd : {in[0], out[0], out[1]}) ::close(fd);
}

// Complete result lines reach their file before the program waits at the
// console; once the console input has ended nothing waits, and they stay
// buffered.
TEST(UnitsConsole, ResultLinesAreWrittenOutBeforeEachConsoleRead) {
  // One typed answer: the first console read takes it, and every later read meets the end.
  MemoryConsole console("answer\n");
  MemoryFileSystem files;
  Units u(console, files);
  ASSERT_TRUE(u.open(26, "out.txt", "new"));
  u.write_line(26, "one");
  u.write_line(26, "two");
  // Complete lines stay in the unit's buffer until something writes them out.
  EXPECT_EQ(files.files["out.txt"], "");
  Text<6> t;
  EXPECT_EQ(u.read_line(5, t.span()), IoStatus::ok);
  // The console read wrote out both pending lines before taking "answer".
  EXPECT_EQ(files.files["out.txt"], "one\ntwo\n");
  u.write_line(26, "three");
  int v = 0;
  // read_list still writes out "three" before it meets the end of the console.
  EXPECT_EQ(u.read_list(5, {&v}), IoStatus::eof);
  EXPECT_EQ(files.files["out.txt"], "one\ntwo\nthree\n");
  u.write_line(26, "four");
  // The console has already ended, so this read neither waits nor writes "four" out.
  EXPECT_EQ(u.read_line(5, t.span()), IoStatus::eof);
  EXPECT_EQ(files.files["out.txt"], "one\ntwo\nthree\n");
  // Only the close writes out the last buffered line.
  EXPECT_TRUE(u.close_all());
  EXPECT_EQ(files.files["out.txt"], "one\ntwo\nthree\nfour\n");
}

// Room for one line: the second fails where the file is written out, at a
// write that fills its buffer or at its close. The name is shown cleaned.
TEST(UnitsWriteFailure, AFailedWriteOrCloseNamesTheFileAndStopsWithStatusOne) {
  // A failure is forced either by a 65,536-byte line or at the close. The third name carries an
  // ESC and the two bytes C2 9B, and each shows as one blank in the report.
  const struct {
    bool at_close;
    std::string name, shown;
  } cases[] = {
      {false, "out.txt", "out.txt"}, {true, "out.txt", "out.txt"}, {true, "o\x1b[1m\xC2\x9Bt.txt", "o [1m t.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at_close ? "at the close" : "at a write");
    MemoryConsole console;
    MemoryFileSystem files;
    // Four bytes of room: "one\n" uses all of them, so any later write-out fails.
    files.space = 4;
    Units u(console, files);
    // Trailing blanks are dropped from the name, so the file is found under c.name alone.
    ASSERT_TRUE(u.open(26, c.name + "   ", "new"));
    int status = -1;
    try {
      u.write_line(26, "one");
      // The big line fills the buffer, so the failure comes at this write. "two" stays buffered,
      // so that failure waits for the close.
      u.write_line(26, c.at_close ? std::string("two") : std::string(1 << 16, 'z'));
      if (c.at_close) u.close(26);
    } catch (const Stop& stop) {
      status = stop.status;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(console.output(), " ===> COULD NOT WRITE FILE " + c.shown +
                                    ": No space left on device\n ===> STOPPING EXECUTION\n");
    // Only the line that fitted reaches the file, and the unit is left closed.
    EXPECT_EQ(files.files[c.name], "one\n");
    EXPECT_FALSE(u.is_open(26));
  }
}

// With no room at all both files fail at close_all. Each is reported, but no STOPPING line follows
// and nothing is thrown.
TEST(UnitsWriteFailure, CloseAllReportsEachFileAndGoesOn) {
  MemoryConsole console;
  MemoryFileSystem files;
  files.space = 0;
  Units u(console, files);
  ASSERT_TRUE(u.open(26, "a.txt", "new"));
  ASSERT_TRUE(u.open(27, "b.txt", "new"));
  u.write_line(26, "lost");
  u.write_line(27, "lost");
  EXPECT_FALSE(u.close_all());
  EXPECT_EQ(console.output(),
            " ===> COULD NOT WRITE FILE a.txt: No space left on device\n"
            " ===> COULD NOT WRITE FILE b.txt: No space left on device\n");
  EXPECT_FALSE(u.is_open(26) || u.is_open(27));
  // The reports must be flushed at least once so the user sees them.
  EXPECT_GE(console.flushes(), 1);
}

}  // namespace
}  // namespace qx::platform
