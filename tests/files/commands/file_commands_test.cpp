// The file commands on the main window: the dialogs they open, what they
// write, and how an import brings the window up to date.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include <sstream>

#include "app/file_commands.h"
#include "app/file_types.h"
#include "app/prompter.h"
#include "app/window1.h"
#include "../../support/window_commands_fixture.h"
#include "files/adhoc_file.h"
#include "files/model_file.h"
#include "model/construction.h"
#include "model/defaults.h"
#include "plot/tables.h"

namespace brevan {
namespace {

using testing::ReadAll;

// Answers the file dialogs with a prepared path and records what was asked.
class FilePrompter : public Prompter {
 public:
  // An empty `answer` stands for a cancelled dialog. Every message, proposed name and filter is
  // kept in order for the tests to check.
  void Message(QWidget*, const QString& text) override { messages << text; }
  QString OpenFile(QWidget*, const QString&, const QString& filter) override {
    filters << filter;
    return answer;
  }
  QString SaveFile(QWidget*, const QString&, const QString& proposed, const QString& filter) override {
    proposedNames << proposed;
    filters << filter;
    return answer;
  }
  QString answer;
  QStringList messages, proposedNames, filters;
};

// Gives the text the window's export should produce for `g` with the given marks. Tests compare
// files on disk with it and write it to files they then import.
std::string ModelFileText(GlobalModule& g, PlotChecks checks) {
  std::ostringstream out;
  WriteModelFile(out, g, checks);
  return out.str();
}

// The tests use the window `w`, its `model`, the `prompter`, the temporary folder `dir` and `Path`
// from the shared fixture.
class FileCommands : public testing::WindowCommandsTest<FilePrompter> {};

// After `EnableMenuItems`, each of the three file items must have a handler and be enabled.
TEST_F(FileCommands, AreRegisteredAndEnabledByItemName) {
  w->EnableMenuItems();
  for (const char* item : {"FileImportTextFile", "ExportForwardModel", "ExportDigitizedBeds"}) {
    EXPECT_TRUE(w->HasMenuHandler(QLatin1String(item))) << item;
    EXPECT_TRUE(w->MenuItem(QLatin1String(item))->isEnabled()) << item;
  }
}

// With an empty answer no dialog gives a path. Each command then reports itself not handled, shows
// no message, and writes nothing into the folder.
TEST_F(FileCommands, CancelledDialogsChangeNothingAndAreNotHandled) {
  const Model before = model;
  prompter.answer.clear();
  for (const char* item : {"FileImportTextFile", "ExportForwardModel", "ExportDigitizedBeds"})
    EXPECT_FALSE(w->Dispatch(QLatin1String(item))) << item;
  EXPECT_TRUE(model == before);
  EXPECT_TRUE(prompter.messages.isEmpty());
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// The export takes the marks from the window, not from the model. With ellipses on and LNFEs off,
// the file must equal the text written with those marks. The model holds no ad hoc beds, so that
// file carries only the tag and a count of 0.
TEST_F(FileCommands, ExportsWriteTheFilesWithTheWindowsCheckMarks) {
  w->SetChecked(QStringLiteral("PlotEllipses"), true);
  w->SetChecked(QStringLiteral("PlotLNFEs"), false);
  prompter.answer = Path("Brevan Model.txt");
  EXPECT_TRUE(w->Dispatch(QStringLiteral("ExportForwardModel")));
  prompter.answer = Path("Ad Hoc beds.txt");
  EXPECT_TRUE(w->Dispatch(QStringLiteral("ExportDigitizedBeds")));

  EXPECT_EQ(prompter.proposedNames, (QStringList{"Brevan Model.txt", "Ad Hoc beds.txt"}));
  for (const QString& f : prompter.filters) EXPECT_EQ(f, FileTypes1::Text().Filter());
  EXPECT_TRUE(prompter.messages.isEmpty());
  const std::string expected = ModelFileText(model.G, PlotChecks{false, true, false});
  EXPECT_EQ(ReadAll(Path("Brevan Model.txt")).toStdString(), expected);
  EXPECT_EQ(ReadAll(Path("Ad Hoc beds.txt")), QByteArray("TessarocDefBeds.dat\n0\n"));
}

// A path inside a folder that does not exist cannot be written. The command still counts as
// handled, and its one message names only the file name, not the folder.
TEST_F(FileCommands, AFailedExportIsReportedAndStillHandled) {
  prompter.answer = QDir(dir.path()).filePath(QStringLiteral("missing folder/m.txt"));
  EXPECT_TRUE(w->Dispatch(QStringLiteral("ExportForwardModel")));
  ASSERT_EQ(prompter.messages.size(), 1);
  EXPECT_TRUE(prompter.messages[0].startsWith(QStringLiteral("Could not export \"m.txt\"")))
      << prompter.messages[0].toStdString();
}

// The imported model replaces the window's model. The bed and strain tables are refilled to 3 and
// 4 rows from `nbeds` and `n_ellipse`. The two marks the file carries are set from it, while the
// particle-path mark, which the file does not hold, keeps its value.
TEST_F(FileCommands, ImportingAModelRefillsTheTablesAndSetsTheTwoCheckMarks) {
  // A model with more beds than the launch model, and strain marks on.
  Model other;
  SetDefaultValues(other, 700);
  other.G.nbeds = 3;
  other.G.n_ellipse = 4;
  const std::string text = ModelFileText(other.G, PlotChecks{true, true, false});
  QFile f(Path("other.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.data(), static_cast<qint64>(text.size()));
  f.close();

  w->SetChecked(QStringLiteral("PlotLNFEs"), false);
  w->SetChecked(QStringLiteral("PlotEllipses"), false);
  w->SetChecked(QStringLiteral("PlotParticlePaths"), true);
  prompter.answer = Path("other.txt");
  EXPECT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
  EXPECT_TRUE(prompter.messages.isEmpty());
  EXPECT_EQ(prompter.filters, QStringList{FileTypes1::Text().Filter()});
  EXPECT_EQ(model.G.nbeds, 3);
  EXPECT_EQ(model.G.OriginY, 650);
  EXPECT_EQ(w->ListboxBeds->rowCount(), 3);
  EXPECT_EQ(w->ListboxStrain->rowCount(), 4);
  EXPECT_TRUE(w->Checked(QStringLiteral("PlotLNFEs")));
  EXPECT_TRUE(w->Checked(QStringLiteral("PlotEllipses")));
  EXPECT_TRUE(w->Checked(QStringLiteral("PlotParticlePaths")));  // not in the file
}

// Ad hoc beds replace only the digitized beds. Their layer is checked and its menu item enabled,
// while the bed table, which lists the model's beds, keeps its row count.
TEST_F(FileCommands, ImportingAdHocBedsChecksTheirLayer) {
  QFile f(Path("beds.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("TessarocDefBeds.dat\n1\n2\n10\t20\n30\t40\n");
  f.close();
  w->SetChecked(QStringLiteral("PlotDigitizedBeds"), false);
  const int bedRows = w->ListboxBeds->rowCount();
  prompter.answer = Path("beds.txt");
  EXPECT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
  EXPECT_EQ(model.G.nDbeds, 1);
  EXPECT_TRUE(w->Checked(QStringLiteral("PlotDigitizedBeds")));
  w->EnableMenuItems();
  EXPECT_TRUE(w->MenuItem(QStringLiteral("PlotDigitizedBeds"))->isEnabled());
  EXPECT_EQ(w->ListboxBeds->rowCount(), bedRows);
}

TEST_F(FileCommands, ABadFileGivesOneMessageAndLeavesModelTablesAndMarks) {
  QFile f(Path("bad.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Tessaroc.dat_4.0\n1\t1\t1\t0\t0\t0\t1\t0\n");  // scale 0, and the file ends
  f.close();
  w->SetChecked(QStringLiteral("PlotEllipses"), true);
  const Model before = model;
  prompter.answer = Path("bad.txt");
  EXPECT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
  ASSERT_EQ(prompter.messages.size(), 1);
  EXPECT_EQ(prompter.messages[0].toStdString(),
            "Could not import \"bad.txt\": line 2: the scale is 0, not a positive number. Nothing was changed.");
  EXPECT_TRUE(model == before);
  // The bed table is not refilled: it keeps the 5 rows it had before the import.
  EXPECT_EQ(w->ListboxBeds->rowCount(), 5);
  EXPECT_TRUE(w->Checked(QStringLiteral("PlotEllipses")));
}

// The import stops the run's timer and its thread before the model is replaced. The round-trip of
// the text afterwards shows the whole model came from the file.
TEST_F(FileCommands, AnImportEndsARunningForwardRunFirst) {
  Model other;
  SetDefaultValues(other, 565);
  other.G.displ = 12;
  const std::string text = ModelFileText(other.G, {});
  QFile f(Path("m.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.data(), static_cast<qint64>(text.size()));
  f.close();

  ASSERT_TRUE(w->Dispatch(QStringLiteral("ModelRun")));
  ASSERT_TRUE(w->RunTimerActive());
  prompter.answer = Path("m.txt");
  EXPECT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
  EXPECT_FALSE(w->RunTimerActive());
  EXPECT_FALSE(w->Thread_Run.running());
  EXPECT_EQ(model.G.displ, 12.0);
  EXPECT_EQ(ModelFileText(model.G, {}), text);
}

// A file that is not ours, or is refused, leaves a running run going: no
// "End of Run", the tables as they were, one message.
TEST_F(FileCommands, AFileThatIsNotReadLeavesARunningRunGoing) {
  struct Case {
    const char* name;
    QByteArray text;
    const char* says;
  };
  const Case cases[] = {
      {"empty.txt", QByteArray(), "it is neither a model file nor an ad hoc bed file"},
      {"picture.txt", QByteArray("\x89PNG\r\n\x1a\n", 8), "it is neither a model file nor an ad hoc bed file"},
      {"bad.txt", QByteArray("Tessaroc.dat_4.0\n1\t1\t1\t0\t0\t0\t1\t0\n"), "the scale is 0"},
  };
  for (const Case& c : cases) {
    QFile f(Path(c.name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.text);
    f.close();
    // A refused file leaves the run going, so a run is started only for the first case and later
    // cases reuse it.
    if (!w->RunTimerActive()) {
      ASSERT_TRUE(w->Dispatch(QStringLiteral("ModelRun")));
    }
    ASSERT_TRUE(w->RunTimerActive());
    const QString history = w->TextArea1->toPlainText();
    // The table is shrunk to 2 rows so that any refill by the import would change the count.
    w->ListboxBeds->setRowCount(2);  // a refill would show again
    prompter.messages.clear();
    prompter.answer = Path(c.name);
    EXPECT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile"))) << c.name;
    EXPECT_TRUE(w->RunTimerActive()) << c.name;
    EXPECT_EQ(w->TextArea1->toPlainText(), history) << c.name;
    EXPECT_EQ(w->ListboxBeds->rowCount(), 2) << c.name;
    ASSERT_EQ(prompter.messages.size(), 1) << c.name;
    EXPECT_EQ(prompter.messages[0].toStdString(), std::string("Could not import \"") + c.name + "\": " +
                                                      (c.says[0] == 'i' ? std::string(c.says)
                                                                        : "line 2: " + std::string(c.says) +
                                                                              ", not a positive number") +
                                                      ". Nothing was changed.")
        << c.name;
  }
  // Ends the run the cases left going, so it does not outlive the test.
  w->StopRun();
}

}  // namespace
}  // namespace brevan
