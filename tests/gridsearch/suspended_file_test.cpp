// Reading a suspended search: fields by position, empty fields counted,
// integers truncated, and the files it refuses with the line at fault.
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>
#include <tuple>

#include "../support/endless_input.h"
#include "files/line_cursor.h"
#include "search_fixtures.h"

namespace brevan::test {
namespace {

// A box-variant file of a search stopped at its second model.
std::vector<std::string> BoxFile() {
  return {"TessarocSuspendedInversion2",
          "30\t30\t1\t1\t1",
          "500\t500\t500\t500\t1\t1\t1\t1\t1",
          "1\t2\t1\t2\t1",
          "0.3\t0.5\t2\t3\t0.1",
          "0\t20\t2",
          "0", "498", "501", "1", "-2", "-2", "1", "0.3", "-0.5", "500", "500",
          "2\t6",
          "1\t10\t0",
          "-2"};
}

bool Read(const std::vector<std::string>& lines, SuspendedSearch& out, SuspendedFileProblem& p,
          Int nDbeds = 1) {
  return ReadSuspendedFile(lines, nDbeds, Grid_Search{}, out, p);
}

TEST(SuspendedFile, FieldsAreCutAtEveryTab) {
  EXPECT_EQ(SplitAtTabs("1.5\t\t7"), (std::vector<std::string_view>{"1.5", "", "7"}));
  EXPECT_EQ(SplitAtTabs("\t1\t"), (std::vector<std::string_view>{"", "1", ""}));
  EXPECT_EQ(SplitAtTabs(""), (std::vector<std::string_view>{""}));
  // An empty field is a field: the count moves to the next position.
  std::vector<std::string> lines = BoxFile();
  lines[3] = "1.5\t\t3\t4\t0.5";
  SuspendedSearch s;
  SuspendedFileProblem p;
  ASSERT_TRUE(Read(lines, s, p)) << p.what;
  EXPECT_EQ(s.gs.PSmin, 1.5);
  EXPECT_EQ(s.gs.PSmax, 0.0);
  EXPECT_EQ(s.gs.iPS_1, 3);
  EXPECT_EQ(s.gs.nPS, 4);
  EXPECT_EQ(s.gs.PSstep, 0.5);
  // "1.5", two TABs and "7": the count (field 4) is empty, so 0.
  lines[3] = "1.5\t\t7";
  EXPECT_FALSE(Read(lines, s, p));
  EXPECT_EQ(p.line, 4);
  EXPECT_EQ(p.what, "the number of P/S ratios must be at least 1");
}

TEST(SuspendedFile, ReadsTheBoxVariantByPosition) {
  std::vector<std::string> lines = BoxFile();
  lines[2] = "500\t520\t500\t540\t2\t5\t3\t5\t10";
  lines[17] = "2.9\t6";
  lines[18] = "1\t-2.9\t0";
  lines[5] = "0\t20";  // the step is not read
  SuspendedSearch s;
  SuspendedFileProblem p;
  ASSERT_TRUE(Read(lines, s, p)) << p.what;
  EXPECT_FALSE(s.lineVariant);
  EXPECT_EQ(s.gs.nX, 3);
  EXPECT_EQ(s.gs.nY, 5);
  EXPECT_EQ(s.gs.iXloop_1, 2);
  EXPECT_EQ(s.gs.iYloop_1, 5);
  EXPECT_EQ(s.gs.XYstep, 10.0);
  EXPECT_EQ(s.gs.iTSA_1, 2);
  EXPECT_EQ(s.gs.nModel, 2);
  EXPECT_EQ(s.gs.kMax, -2);
  EXPECT_EQ(s.gs.DisplMax, 20.0);
  EXPECT_EQ(s.gs.globalbestramp, -0.5);
  EXPECT_EQ(s.slipIncr1, -2.0);
}

TEST(SuspendedFile, ResumeSetsTheSearchUpAsTheDialogWould) {
  auto m = LaunchModel();
  AddFlatAdHocBed(*m);
  Grid_Search gs;
  gs.DisplStep = 0.0;
  gs.Automate.saveSlice2D = true;
  std::vector<std::string> lines = BoxFile();
  lines[1] = "-30\t-20\t1\t2\t10";
  lines[18] = "1\t10\t3";
  SuspendedSearch s;
  SuspendedFileProblem p;
  ASSERT_TRUE(ReadSuspendedFile(lines, 1, gs, s, p)) << p.what;
  ApplyResume(s, gs, *m);
  EXPECT_TRUE(gs.resumeInversion);
  EXPECT_TRUE(gs.Automate.rectRegion);
  EXPECT_FALSE(gs.Automate.saveSlice2D);  // more than one ramp angle
  EXPECT_EQ(gs.bestK, 1000.0);
  EXPECT_EQ(gs.theRange, 50.0);
  EXPECT_EQ(gs.iii, 0);  // from kmin 3
  EXPECT_EQ(gs.DisplStep, 0.0);
  EXPECT_EQ(m->G.neg, -1);
  EXPECT_EQ(m->G.nr, 1);
  EXPECT_EQ(m->G.slipIncr[1], -2.0);
  EXPECT_EQ(m->G.nbeds, 1);
  EXPECT_EQ(m->G.bed[1].nPts, 501);
}

TEST(SuspendedFile, BadFilesAreRefusedWithTheirLine) {
  struct Case {
    size_t line;  // 0-based index of the line replaced
    const char* text;
    Int reported;
  };
  const Case cases[] = {
      {0, "TessarocModel", 1},
      {1, "30\t30\t1\t0\t1", 2},                           // no ramp angle
      {1, "30\t30\t3\t1\t1", 2},                           // start past count + 1
      {2, "500\t500\t500\t500\t0\t1\t1\t1\t1", 3},         // start index 0
      {2, "500\t500\t500\t500\t1\t1\t1\t0\t1", 3},         // no y position
      {3, "1\t2\t1\t0\t1", 4},                             // no ratio
      {4, "0.3\t0.5\t1\t51\t0.1", 5},                      // over 50 angles
      {4, "0.3\t0.5\t5\t3\t0.1", 5},                       // start past count + 1
      {5, "0\t1e999", 6},                                  // not finite
      {9, "1.5", 10},                                      // a best increment must be whole
      {9, "0", 10},
      {18, "2\t10\t0", 19},                                // one ad hoc bed only
      {18, "0\t10\t0", 19},
      {19, "0", 20},                                       // no slip increment
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = BoxFile();
    lines[c.line] = c.text;
    SuspendedSearch s;
    SuspendedFileProblem p;
    EXPECT_FALSE(Read(lines, s, p)) << c.text;
    EXPECT_EQ(p.line, c.reported) << c.text << ": " << p.what;
    const std::string message = ResumeProblemText("x.txt", p);
    if (c.reported == 1)
      EXPECT_EQ(message, kNotSuspendedFile);
    else
      EXPECT_NE(message.find("\"x.txt\": line " + Str(c.reported)), std::string::npos) << message;
  }
  // A best increment of 0 is fine while there is no best.
  std::vector<std::string> lines = BoxFile();
  lines[6] = "1000000000000";
  lines[9] = "0";
  SuspendedSearch s;
  SuspendedFileProblem p;
  EXPECT_TRUE(Read(lines, s, p)) << p.what;
  // A file that ends early says so at the first line missing.
  lines.resize(3);
  EXPECT_FALSE(Read(lines, s, p));
  EXPECT_EQ(p.line, 4);
  EXPECT_EQ(p.what, "the file ends early, before the P/S ratio range");
}

bool ReadFile(const char* name, SuspendedSearch& out, SuspendedFileProblem& p) {
  std::ifstream in(GridSearchDataDir() / "resume" / name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return ReadSuspendedFile(in, 1, Grid_Search{}, out, p);
}

// Damaged files: text that is no number where the system wrote a number, a
// file cut short, and values that would make a search that never ends.
TEST(SuspendedFile, DamagedFilesAreRefusedWithTheLineAndField) {
  struct Case {
    const char* file;
    Int line, field;
    const char* says;
  };
  const Case cases[] = {
      {"best-chi2-nan.txt", 7, 0, "the best chi-squared \"nan\" is not a number"},
      {"ps-range-text.txt", 4, 2, "the largest P/S ratio \"abc\" is not a number"},
      {"displacement-NaN.txt", 6, 2, "the largest displacement \"NaN\" is not a number"},
      {"cut-short.txt", 19, 0, "the file ends early, before the key bed and the increments"},
      {"best-increment-1e15.txt", 10, 0,
       "the best increment 1000000000000000 lies beyond the last increment of the displacement range, 10"},
      {"best-increment-1e300.txt", 10, 0, "the best increment 1e+300 lies beyond"},
      {"slip-increment-1e-300.txt", 6, 2,
       "the largest displacement 20 is more than 100000000 slip increments of 1e-300 (line 20)"},
      {"displacement-max-2e18.txt", 6, 2, "the largest displacement 2000000000000000000 is more than"},
  };
  for (const Case& c : cases) {
    SuspendedSearch s;
    SuspendedFileProblem p;
    EXPECT_FALSE(ReadFile(c.file, s, p)) << c.file;
    EXPECT_EQ(p.line, c.line) << c.file << ": " << p.what;
    EXPECT_EQ(p.field, c.field) << c.file << ": " << p.what;
    EXPECT_EQ(p.what.rfind(c.says, 0), 0u) << c.file << ": " << p.what;
  }
  SuspendedSearch s;
  SuspendedFileProblem p;
  ASSERT_TRUE(ReadFile("stopped-at-model-2.txt", s, p)) << p.what;
  EXPECT_EQ(s.gs.nModel, 2);
  // The message names the line and the field.
  ReadFile("ps-range-text.txt", s, p);
  EXPECT_EQ(ResumeProblemText("x.txt", p),
            "Could not resume the grid search from \"x.txt\": line 4, field 2: the largest P/S ratio "
            "\"abc\" is not a number. Nothing was changed.");
}

TEST(SuspendedFile, BestIncrementUpToTheLastOfTheDisplacementRange) {
  // Largest displacement 20 by increments of 2: ten increments; 21: eleven.
  for (auto [displ, best, ok] : {std::tuple{"20", "10", true}, {"20", "11", false},
                                 {"21", "11", true}, {"21", "12", false}, {"0.5", "1", true}}) {
    std::vector<std::string> lines = BoxFile();
    lines[5] = std::string("0\t") + displ;
    lines[9] = best;
    SuspendedSearch s;
    SuspendedFileProblem p;
    EXPECT_EQ(Read(lines, s, p), ok) << displ << " " << best << ": " << p.what;
  }
  // Without a best (chi-squared 1.0E12) the best increment is not looked at.
  std::vector<std::string> lines = BoxFile();
  lines[6] = "1000000000000";
  lines[9] = "1e300";
  SuspendedSearch s;
  SuspendedFileProblem p;
  EXPECT_TRUE(Read(lines, s, p)) << p.what;
}

// A line of the file followed by half a million fields, or TABs up to the
// longest line read: only the fields the format has are kept, the rest is
// passed over, and the lines after it read as usual. A field far too long for
// a number is refused, and so is a line one character longer than the bound.
TEST(SuspendedFile, LongLinesArePassedOver) {
  std::vector<std::string> lines = BoxFile();
  std::string zeros;
  for (int i = 0; i < 500000; ++i) zeros += "\t0";
  lines[2] += zeros;
  lines[1] += std::string(kMaxLineText - lines[1].size(), '\t');
  SuspendedSearch s;
  SuspendedFileProblem p;
  ASSERT_TRUE(Read(lines, s, p)) << p.what;
  EXPECT_EQ(s.gs.nY, 1);
  EXPECT_EQ(s.gs.XYstep, 1.0);
  EXPECT_EQ(s.gs.PSmax, 2.0);
  EXPECT_EQ(s.slipIncr1, -2.0);
  // A CR line end, and CR LF, end a line as LF does.
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i % 2 ? "\r" : "\r\n");
  std::istringstream in(text);
  ASSERT_TRUE(ReadSuspendedFile(in, 1, Grid_Search{}, s, p)) << p.what;
  EXPECT_EQ(s.gs.kb, 1);
  std::vector<std::string> longer = lines;
  longer[1] += '\t';
  EXPECT_FALSE(Read(longer, s, p));
  EXPECT_EQ(p.line, 2);
  EXPECT_EQ(p.field, 0);
  EXPECT_EQ(ResumeProblemText("x.txt", p),
            "Could not resume the grid search from \"x.txt\": line 2: the line is longer than 1048576 "
            "characters. Nothing was changed.");
  lines[3] = "1\t" + std::string(1000000, '2') + "\t1\t2\t1";
  EXPECT_FALSE(Read(lines, s, p));
  EXPECT_EQ(p.line, 4);
  EXPECT_EQ(p.field, 2);
  EXPECT_NE(p.what.find("is not a number"), std::string::npos);
}

// Streams that never end (/dev/zero, a pipe that streams an endless line):
// the read ends with the line at fault, having taken little more than one
// longest line. A first line is read no further than a tag could reach.
TEST(SuspendedFile, AFileThatNeverEndsIsRefused) {
  struct Case {
    const char* name;
    std::string head, unit;
    Int line;
  };
  std::string fiveLines;
  for (size_t i = 0; i < 5; ++i) fiveLines += BoxFile()[i] + "\n";
  const Case cases[] = {
      {"zeros from the start", "", std::string(1, '\0'), 1},
      {"the tag, then blanks without end", "TessarocSuspendedInversion2", " ", 1},
      {"an endless line after the tag", "TessarocSuspendedInversion2\n", "\t0", 2},
      {"TABs without end", "TessarocSuspendedInversion1\n", "\t", 2},
      {"an endless field on line 6", fiveLines, "1", 6},
  };
  constexpr size_t kGiven = 32u << 20;  // far more than the reader may take
  for (const Case& c : cases) {
    testing::RepeatingBuf buf(c.head, c.unit, kGiven / c.unit.size());
    std::istream in(&buf);
    SuspendedSearch s;
    SuspendedFileProblem p;
    EXPECT_FALSE(ReadSuspendedFile(in, 1, Grid_Search{}, s, p)) << c.name;
    EXPECT_EQ(p.line, c.line) << c.name;
    EXPECT_EQ(p.field, 0) << c.name;
    EXPECT_EQ(p.what, c.line == 1 ? kNotSuspendedFile : LongLineText()) << c.name;
    // The reader takes a character at a time: one chunk of the stream past
    // the bound.
    const size_t bound = c.line == 1 ? kMaxTagLineText : kMaxLineText;
    EXPECT_LE(buf.given(), c.head.size() + bound + 8192) << c.name;
  }
}

// Pipes whose writer sends a file and then stays open without writing: the
// read ends as soon as it holds the 20 lines, or has passed a bound, without
// waiting for more text or for the end of the stream. Each read runs beside
// the test; one still reading at the deadline fails the test, and its pipe
// is then closed so that it ends.
TEST(SuspendedFile, AReadEndsOnAPipeThatStaysOpen) {
  struct Case {
    const char* name;
    std::string text;
    bool read;
    Int line;
    std::string what;
  };
  std::string whole;
  for (const std::string& l : BoxFile()) whole += l + "\n";
  const Case cases[] = {
      {"a whole file", whole, true, 0, ""},
      {"a first line longer than any tag", "TessarocSuspendedInversion2" + std::string(100, ' '), false, 1,
       kNotSuspendedFile},
      {"a line longer than the longest", "TessarocSuspendedInversion2\n" + std::string(kMaxLineText + 1, '\t'),
       false, 2, LongLineText()},
  };
  struct Outcome {
    bool read = false;
    SuspendedSearch s;
    SuspendedFileProblem p;
  };
  const auto folder = std::filesystem::temp_directory_path() /
                      ("brevan-stalled-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    std::vector<std::unique_ptr<testing::StalledPipe>> pipes;
    std::vector<std::future<Outcome>> reads;
    for (size_t i = 0; i < std::size(cases); ++i) {
      pipes.push_back(std::make_unique<testing::StalledPipe>(folder, "stalled" + std::to_string(i) + ".txt",
                                                             cases[i].text));
      ASSERT_TRUE(pipes.back()->made()) << cases[i].name;
    }
    for (const auto& pipe : pipes) {
      reads.push_back(std::async(std::launch::async, [path = pipe->path()] {
        Outcome o;
        o.read = ReadSuspendedFile(path, 1, Grid_Search{}, o.s, o.p);
        return o;
      }));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      const bool ended = reads[i].wait_until(deadline) == std::future_status::ready;
      EXPECT_TRUE(ended) << c.name << ": the read still waits for the writer";
      pipes[i]->Close();
      const Outcome o = reads[i].get();
      if (!ended) continue;
      EXPECT_EQ(o.read, c.read) << c.name << ": " << o.p.what;
      if (c.read) {
        EXPECT_EQ(o.s.gs.kb, 1) << c.name;
        EXPECT_EQ(o.s.slipIncr1, -2.0) << c.name;
      } else {
        EXPECT_EQ(o.p.line, c.line) << c.name;
        EXPECT_EQ(o.p.what, c.what) << c.name;
      }
    }
  }
  std::filesystem::remove_all(folder);
}

// A read that fails partway (a disk fault, a network share gone) is refused
// at the line being read, as Import Text File refuses it, the first line
// too: before its end it is not yet known to be a suspended file or not.
TEST(SuspendedFile, AReadErrorPartwayIsRefusedAtItsLine) {
  std::string whole;
  for (const std::string& l : BoxFile()) whole += l + "\n";
  const size_t tag = BoxFile()[0].size();
  const size_t line6 = whole.find("0\t20\t2\n");
  ASSERT_NE(line6, std::string::npos);
  const std::string lineVariant = std::string(kTagLine) + "\n" + whole.substr(tag + 1);
  const std::string notOurs = "Tessaroc.dat_4.0\n" + whole.substr(tag + 1);
  struct Case {
    const std::string& text;
    size_t cut;
    Int line;
  };
  const Case cases[] = {
      {whole, 0, 1},          {whole, 5, 1},          {whole, tag, 1},        {lineVariant, tag, 1},
      {notOurs, 16, 1},       {whole, tag + 1, 2},    {whole, line6 + 3, 6},  {whole, whole.size() - 1, 20},
  };
  for (const auto& [text, cut, line] : cases) {
    testing::FailingBuf buf(text.substr(0, cut));
    std::istream in(&buf);
    SuspendedSearch s;
    SuspendedFileProblem p;
    bool read = true;
    ASSERT_NO_THROW(read = ReadSuspendedFile(in, 1, Grid_Search{}, s, p)) << cut;
    EXPECT_FALSE(read) << cut;
    EXPECT_EQ(ResumeProblemText("failing.txt", p),
              "Could not resume the grid search from \"failing.txt\": line " + Str(line) +
                  ": the file could not be read. Nothing was changed.")
        << cut;
  }
}

// A device is refused before it is opened, as Import Text File refuses it: a
// terminal, whose read would wait for a line nobody types (the terminal is
// found never opened), and /dev/null and /dev/zero, which read without
// waiting, alike. Each read runs under a deadline; one still reading when it
// passes fails, and the terminal is then hung up so that the read ends.
TEST(SuspendedFile, ADeviceIsRefusedUnread) {
  namespace fs = std::filesystem;
  testing::PseudoTerminal terminal;
  const std::vector<fs::path> devices = testing::DevicesToRefuse(terminal);
  ASSERT_FALSE(devices.empty());
  for (const fs::path& device : devices) {
    SuspendedSearch s;
    SuspendedFileProblem p;
    bool read = true;
    {
      testing::ReadDeadline deadline(std::chrono::seconds(10), [&] { terminal.Hangup(); });
      read = ReadSuspendedFile(device, 1, Grid_Search{}, s, p);
      EXPECT_TRUE(deadline.Ended()) << device << ": the resume waited for the device";
    }
    EXPECT_FALSE(read) << device;
    EXPECT_FALSE(p.opened) << device;
    EXPECT_EQ(ResumeProblemText(device.filename().string(), p),
              "Could not open \"" + device.filename().string() + "\" (it is a device). Nothing was changed.")
        << device;
  }
  if (terminal.made()) {
    EXPECT_FALSE(terminal.Opened()) << "the resume opened the terminal";
  }
}

// A file that reports itself as a file but whose read would wait for more
// (the kernel's log as a reader takes it, as root may) is refused at once as
// a file whose reading fails, as Import Text File refuses it. Each read runs
// under a deadline; one still waiting when it passes fails, and a line is
// then added to the file so that the read ends.
TEST(SuspendedFile, AFileWhoseReadWouldWaitIsRefusedAtOnce) {
  const std::vector<testing::WaitingFile> files = testing::WaitingFiles();
  if (files.empty()) GTEST_SKIP() << "no file whose read waits can be read here (/proc/kmsg needs root)";
  for (const testing::WaitingFile& f : files) {
    SuspendedSearch s;
    SuspendedFileProblem p;
    bool read = true;
    {
      testing::ReadDeadline deadline(std::chrono::seconds(10), [&] { f.Wake(); });
      read = ReadSuspendedFile(f.path, 1, Grid_Search{}, s, p);
      EXPECT_TRUE(deadline.Ended()) << f.path << ": the resume waited for the file";
    }
    EXPECT_FALSE(read) << f.path;
    EXPECT_EQ(ResumeProblemText(f.path.filename().string(), p),
              "Could not resume the grid search from \"" + f.path.filename().string() +
                  "\": line 1: the file could not be read. Nothing was changed.")
        << f.path;
  }
}

}  // namespace
}  // namespace brevan::test
