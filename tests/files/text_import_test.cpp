// Import Text File: the choice of reader by the first line, files that are not
// ours, and the path-level export and import with their failures.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "files/adhoc_file.h"
#include "files/model_file.h"
#include "files/text_import.h"
#include "../support/endless_input.h"
#include "sample_models.h"
#include "../support/file_text.h"

namespace brevan {
namespace {

using testing::ReadFile;
using testing::WriteFile;

namespace fs = std::filesystem;
using testing::ModelText;
using testing::RichModel;

// A fresh folder per test, removed afterwards.
class FileFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("brevan-files-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  size_t EntriesInFolder() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  fs::path dir_;
};

std::string RichModelText() {
  Model m = RichModel();
  return ModelText(m.G);
}

TEST(TextImport, FilesWithAnyOtherFirstLineAreRefusedWithAMessage) {
  const std::string body = RichModelText().substr(std::string("Tessaroc.dat_4.0").size());
  for (const std::string& text :
       {std::string(), std::string("\n"), "\n" + body, "Tessaroc.dat_4.0 " + body, " Tessaroc.dat_4.0" + body,
        "Tessaroc.dat_3.0" + body, std::string("TessarocSuspendedInversion1\n1\n"), std::string("\x89PNG\r\n\x1a\n", 8),
        std::string(1 << 20, 'x') + "\n" + body}) {
    Model m = RichModel(99);
    const Model before = m;
    PlotChecks checks{true, true, false};
    CollectedMessages messages;
    std::istringstream in(text);
    bool changing = false;
    ImportOutcome outcome = ImportText(in, "x.txt", m, checks, &messages, [&] { changing = true; });
    EXPECT_EQ(outcome.kind, ImportedKind::None);
    EXPECT_TRUE(outcome.failed);
    EXPECT_FALSE(outcome.Repaint());
    EXPECT_FALSE(changing);
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Could not import \"x.txt\": it is neither a model "
                                                       "file nor an ad hoc bed file. Nothing was changed."});
    EXPECT_TRUE(m == before);
    EXPECT_EQ(checks, (PlotChecks{true, true, false}));
  }
}

TEST(TextImport, TheFirstLineChoosesTheReaderIgnoringLetterCase) {
  const std::string body = RichModelText().substr(std::string("Tessaroc.dat_4.0").size());
  for (const char* tag : {"Tessaroc.dat_4.0", "TESSAROC.DAT_4.0", "tessaroc.dat_4.0"}) {
    Model m;
    PlotChecks checks;
    std::istringstream in(tag + body);
    ImportOutcome outcome = ImportText(in, "x.txt", m, checks, nullptr);
    EXPECT_EQ(outcome.kind, ImportedKind::Model) << tag;
    EXPECT_TRUE(outcome.RefillTables());
    EXPECT_TRUE(outcome.Repaint());
  }
  for (const char* tag : {"TessarocDefBeds.dat", "TESSAROCDEFBEDS.DAT"}) {
    Model m;
    PlotChecks checks;
    std::istringstream in(std::string(tag) + "\n1\n1\n2\t3\n");
    ImportOutcome outcome = ImportText(in, "x.txt", m, checks, nullptr);
    EXPECT_EQ(outcome.kind, ImportedKind::AdHocBeds) << tag;
    EXPECT_FALSE(outcome.RefillTables());
    EXPECT_TRUE(outcome.Repaint());
    EXPECT_TRUE(checks.adHocBeds);
  }
}

TEST_F(FileFolder, ExportThenImportThroughFiles) {
  Model m = RichModel();
  const fs::path model = dir_ / "Brevan Model.txt";
  const fs::path beds = dir_ / "Ad Hoc beds.txt";
  CollectedMessages messages;
  ASSERT_TRUE(ExportModelFile(model, m.G, PlotChecks{false, true, false}, &messages));
  ASSERT_TRUE(ExportAdHocFile(beds, m.G, &messages));
  EXPECT_TRUE(messages.texts.empty());
  EXPECT_EQ(EntriesInFolder(), 2u);  // no temporary file left behind
  EXPECT_EQ(ReadFile(model), ModelText(m.G, PlotChecks{false, true, false}));

  Model back = RichModel(99);
  PlotChecks checks;
  EXPECT_EQ(ImportTextFile(model, back, checks, &messages).kind, ImportedKind::Model);
  EXPECT_EQ(ImportTextFile(beds, back, checks, &messages).kind, ImportedKind::AdHocBeds);
  EXPECT_TRUE(messages.texts.empty());
  EXPECT_EQ(checks, (PlotChecks{false, true, true}));
  EXPECT_EQ(ModelText(back.G, checks), ReadFile(model));
  EXPECT_EQ(back.G.nDbeds, 2);
  EXPECT_EQ(back.G.defBeds(1, 3), m.G.defBeds(1, 3));

  // A second export replaces the file.
  m.G.displ = 1.25;
  ASSERT_TRUE(ExportModelFile(model, m.G, {}, &messages));
  EXPECT_EQ(ReadFile(model), ModelText(m.G));
  EXPECT_EQ(EntriesInFolder(), 2u);
}

TEST_F(FileFolder, AFailedExportGivesAMessageAndLeavesTheEarlierFileIntact) {
  const fs::path target = dir_ / "Brevan Model.txt";
  WriteFile(target, "earlier contents\n");
  Model m = RichModel();
  m.G.nfaults = 40;  // more old faults than the model can hold: nothing can be written
  const double x0 = m.G.x0;
  CollectedMessages messages;
  EXPECT_FALSE(ExportModelFile(target, m.G, {}, &messages));
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0].rfind("Could not export \"Brevan Model.txt\": the number of old faults is 40", 0), 0u)
      << messages.texts[0];
  EXPECT_EQ(ReadFile(target), "earlier contents\n");
  EXPECT_EQ(EntriesInFolder(), 1u);
  EXPECT_EQ(m.G.x0, x0);

  m.G.nDbeds = 21;
  messages.texts.clear();
  EXPECT_FALSE(ExportAdHocFile(target, m.G, &messages));
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(ReadFile(target), "earlier contents\n");
  EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(FileFolder, AnExportThatCannotBeCreatedGivesAMessage) {
  Model m = RichModel();
  CollectedMessages messages;
  EXPECT_FALSE(ExportModelFile(dir_ / "no such folder" / "m.txt", m.G, {}, &messages));
  EXPECT_FALSE(ExportAdHocFile(dir_, m.G, &messages));  // a folder is no file
  ASSERT_EQ(messages.texts.size(), 2u);
  EXPECT_NE(messages.texts[0].find("could not be created"), std::string::npos) << messages.texts[0];
  EXPECT_NE(messages.texts[1].find("it is a folder"), std::string::npos) << messages.texts[1];
  EXPECT_EQ(EntriesInFolder(), 0u);
}

TEST_F(FileFolder, AFileThatCannotBeOpenedGivesAMessageAndChangesNothing) {
  Model m = RichModel();
  const Model before = m;
  PlotChecks checks;
  CollectedMessages messages;
  EXPECT_TRUE(ImportTextFile(dir_ / "missing.txt", m, checks, &messages).failed);
  EXPECT_TRUE(ImportTextFile(dir_, m, checks, &messages).failed);
  ASSERT_EQ(messages.texts.size(), 2u);
  EXPECT_EQ(messages.texts[0].rfind("Could not open \"missing.txt\"", 0), 0u) << messages.texts[0];
  EXPECT_NE(messages.texts[1].find("it is a folder"), std::string::npos) << messages.texts[1];
  EXPECT_TRUE(m == before);
}

}  // namespace
}  // namespace brevan

namespace brevan {
namespace {

// A model holding a value that is not finite is not written: a file the
// system writes always reads back. The message names the value.
TEST(ModelExportChecks, ValuesThatCannotBeReadBackAreRefusedByName) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* says;
    std::function<void(GlobalModule&)> spoil;
  };
  const Case cases[] = {
      {"the propagation-to-slip ratio (P/S) is not a finite number", [&](GlobalModule& g) { g.PS_ratio = inf; }},
      {"the total slip is not a finite number", [&](GlobalModule& g) { g.Slip = -inf; }},
      {"the ramp angle of fault segment 1 is not a finite number", [](GlobalModule& g) { g.ramp[1] = std::nan(""); }},
      {"point 3 of bed 2 (y) is not a finite number", [&](GlobalModule& g) { g.beds(2, 3).y = inf; }},
      {"the scale is 0, not a positive number", [](GlobalModule& g) { g.scale = 0.0; }},
  };
  for (const Case& c : cases) {
    Model m = testing::RichModel();
    c.spoil(m.G);
    std::ostringstream out;
    std::string problem;
    EXPECT_FALSE(WriteModelFile(out, m.G, {}, &problem)) << c.says;
    EXPECT_EQ(problem.rfind(c.says, 0), 0u) << problem;
    EXPECT_TRUE(out.str().empty());
  }
  // The largest display increment the dialogs store reads back.
  for (Int increment : {std::numeric_limits<Int>::max(), std::numeric_limits<Int>::min()}) {
    Model m = testing::RichModel();
    m.G.i_display = increment;
    std::ostringstream out;
    ASSERT_TRUE(WriteModelFile(out, m.G, {}));
    Model back;
    PlotChecks checks;
    CollectedMessages messages;
    std::istringstream in(out.str());
    ASSERT_EQ(ImportText(in, "x.txt", back, checks, &messages).kind, ImportedKind::Model)
        << (messages.texts.empty() ? "" : messages.texts[0]);
    EXPECT_EQ(back.G.i_display, increment);
  }
}

// An export through a symbolic link replaces the file it points to, and a
// replaced file keeps its permissions.
TEST_F(FileFolder, ExportWritesThroughALinkAndKeepsPermissions) {
  namespace fs = std::filesystem;
  Model m = testing::RichModel();
  const fs::path real = dir_ / "real.txt";
  const fs::path link = dir_ / "link.txt";
  { std::ofstream(real) << "old"; }
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  fs::create_symlink("real.txt", link);
  CollectedMessages messages;
  ASSERT_TRUE(ExportModelFile(link, m.G, {}, &messages)) << (messages.texts.empty() ? "" : messages.texts[0]);
  EXPECT_TRUE(fs::is_symlink(link));
  std::ifstream in(real);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "Tessaroc.dat_4.0");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(ExportAdHocFile(link, m.G, &messages));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// An export writes a file it makes anew beside the target: a name in use,
// even by a link that leads nowhere, is passed over unopened. (Opening the
// link would make the file it names, and the link would then be renamed over
// the target.)
TEST_F(FileFolder, AnExportMakesItsTemporaryFileAnew) {
  Model m = RichModel();
  const fs::path target = dir_ / "Brevan Model.txt";
  const fs::path link = dir_ / ".Brevan Model.txt.part";
  fs::create_symlink("elsewhere.txt", link);
  CollectedMessages messages;
  ASSERT_TRUE(ExportModelFile(target, m.G, {}, &messages)) << (messages.texts.empty() ? "" : messages.texts[0]);
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(ReadFile(target), ModelText(m.G));
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere.txt"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(EntriesInFolder(), 2u);
}

// An export onto a device is refused: the device is neither opened nor
// replaced by a file under its name. A terminal, and, where the program may
// make one (as root), a device made in the test's folder (a copy of
// /dev/null).
TEST_F(FileFolder, AnExportOntoADeviceIsRefused) {
  testing::PseudoTerminal terminal;
  std::vector<fs::path> devices;
  if (terminal.made()) devices.push_back(terminal.path());
  const fs::path made = dir_ / "null";
  if (::mknod(made.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) devices.push_back(made);
  if (devices.empty()) GTEST_SKIP() << "no device can be had here";
  Model m = RichModel();
  for (const fs::path& device : devices) {
    CollectedMessages messages;
    EXPECT_FALSE(ExportModelFile(device, m.G, {}, &messages)) << device;
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Could not export \"" + device.filename().string() +
                                                       "\": it is a device. Any earlier file of that name is "
                                                       "unchanged."})
        << device;
    EXPECT_TRUE(fs::is_character_file(device)) << device;
  }
  EXPECT_EQ(EntriesInFolder(), devices.size() - (terminal.made() ? 1 : 0));
  if (terminal.made()) {
    EXPECT_FALSE(terminal.Opened()) << "the export opened the terminal";
  }
}

// A named pipe is opened without waiting for a program to write to it: one
// that nobody writes to reads as an empty file and gets an empty file's
// message; one whose writer sends an ad hoc bed file and then stays open is
// read as the file. Each import runs under a deadline; one still waiting when
// it passes fails, and its pipe is then let through.
TEST_F(FileFolder, APipeIsReadWithoutWaitingForAWriter) {
  enum class Source { EmptyFile, PipeNobodyWrites, PipeThatStaysOpen };
  struct Case {
    const char* name;
    Source source;
    ImportedKind kind;
  };
  const Case cases[] = {
      {"an empty file", Source::EmptyFile, ImportedKind::None},
      {"a pipe nobody writes to", Source::PipeNobodyWrites, ImportedKind::None},
      {"a pipe that stays open after an ad hoc bed file", Source::PipeThatStaysOpen, ImportedKind::AdHocBeds},
  };
  for (const Case& c : cases) {
    const fs::path path = dir_ / (std::string(c.name) + ".txt");
    std::unique_ptr<testing::StalledPipe> writer;
    switch (c.source) {
      case Source::EmptyFile: WriteFile(path, ""); break;
      case Source::PipeNobodyWrites: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << c.name; break;
      case Source::PipeThatStaysOpen:
        writer = std::make_unique<testing::StalledPipe>(dir_, path.filename().string(),
                                                        "TessarocDefBeds.dat\n1\n2\n5\t6\n7\t8\n");
        ASSERT_TRUE(writer->made()) << c.name;
        break;
    }
    Model m = RichModel();
    const Model before = m;
    PlotChecks checks;
    CollectedMessages messages;
    ImportOutcome outcome;
    {
      testing::ReadDeadline deadline(std::chrono::seconds(10), [&] {
        if (writer) writer->Close();
        testing::LetReaderThrough(path);
      });
      outcome = ImportTextFile(path, m, checks, &messages);
      EXPECT_TRUE(deadline.Ended()) << c.name << ": the import waited for a writer";
    }
    EXPECT_EQ(outcome.kind, c.kind) << c.name;
    if (c.kind == ImportedKind::None) {
      EXPECT_TRUE(outcome.failed) << c.name;
      EXPECT_EQ(messages.texts, std::vector<std::string>{NotOurFileText(path.filename().string())}) << c.name;
      EXPECT_TRUE(m == before) << c.name;
    } else {
      EXPECT_TRUE(messages.texts.empty()) << c.name << ": " << messages.texts[0];
      EXPECT_EQ(m.G.nDbeds, 1) << c.name;
      EXPECT_EQ(m.G.defBeds(1, 2), (Vertex{7, 8})) << c.name;
    }
  }
}

// A device is refused before it is opened, since opening one may act on it:
// a terminal, whose read would wait for a line nobody types (the terminal is
// found never opened), and /dev/null and /dev/zero, which read without
// waiting, alike. Each import runs under a deadline; one still reading when
// it passes fails, and the terminal is then hung up so that the read ends.
TEST_F(FileFolder, ADeviceIsRefusedUnread) {
  testing::PseudoTerminal terminal;
  const std::vector<fs::path> devices = testing::DevicesToRefuse(terminal);
  ASSERT_FALSE(devices.empty());
  for (const fs::path& device : devices) {
    Model m = RichModel();
    const Model before = m;
    PlotChecks checks{true, false, true};
    CollectedMessages messages;
    ImportOutcome outcome;
    {
      testing::ReadDeadline deadline(std::chrono::seconds(10), [&] { terminal.Hangup(); });
      outcome = ImportTextFile(device, m, checks, &messages);
      EXPECT_TRUE(deadline.Ended()) << device << ": the import waited for the device";
    }
    EXPECT_TRUE(outcome.failed) << device;
    EXPECT_EQ(outcome.kind, ImportedKind::None) << device;
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Could not open \"" + device.filename().string() +
                                                       "\" (it is a device). Nothing was changed."})
        << device;
    EXPECT_TRUE(m == before) << device;
    EXPECT_EQ(checks, (PlotChecks{true, false, true})) << device;
  }
  if (terminal.made()) {
    EXPECT_FALSE(terminal.Opened()) << "the import opened the terminal";
  }
}

// A socket is refused by its kind, as the writer refuses it.
TEST_F(FileFolder, ASocketIsRefusedByItsKind) {
  const fs::path path = dir_ / "beds.sock";
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(path.native().size(), sizeof(addr.sun_path));
  std::memcpy(addr.sun_path, path.c_str(), path.native().size() + 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)), 0);
  Model m = RichModel();
  const Model before = m;
  PlotChecks checks{true, false, true};
  CollectedMessages messages;
  const ImportOutcome outcome = ImportTextFile(path, m, checks, &messages);
  ::close(sock);
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(messages.texts,
            std::vector<std::string>{"Could not open \"beds.sock\" (it is a socket). Nothing was changed."});
  EXPECT_TRUE(m == before);
}

// A file that reports itself as a file but whose read would wait for more
// (the kernel's log as a reader takes it, as root may) is read without
// waiting: it is refused at once as a file whose reading fails. Each import
// runs under a deadline; one still waiting when it passes fails, and a line
// is then added to the file so that the read ends.
TEST_F(FileFolder, AFileWhoseReadWouldWaitIsRefusedAtOnce) {
  const std::vector<testing::WaitingFile> files = testing::WaitingFiles();
  if (files.empty()) GTEST_SKIP() << "no file whose read waits can be read here (/proc/kmsg needs root)";
  for (const testing::WaitingFile& f : files) {
    Model m = RichModel();
    const Model before = m;
    PlotChecks checks;
    CollectedMessages messages;
    ImportOutcome outcome;
    {
      testing::ReadDeadline deadline(std::chrono::seconds(10), [&] { f.Wake(); });
      outcome = ImportTextFile(f.path, m, checks, &messages);
      EXPECT_TRUE(deadline.Ended()) << f.path << ": the import waited for the file";
    }
    EXPECT_TRUE(outcome.failed) << f.path;
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Could not import \"" + f.path.filename().string() +
                                                       "\": line 1: the file could not be read. Nothing was changed."})
        << f.path;
    EXPECT_TRUE(m == before) << f.path;
  }
}

}  // namespace
}  // namespace brevan
