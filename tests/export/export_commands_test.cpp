// File > Save Plot as PDF and File > Save Plot as SVG on the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

#include "app/canvas.h"
#include "app/file_types.h"
#include "app/prompter.h"
#include "app/window1.h"
#include "../support/file_size_limit.h"
#include "../support/window_commands_fixture.h"
#include "model/defaults.h"
#include "plot/tables.h"

namespace brevan {
namespace {

using testing::ReadAll;

class SavePrompter : public Prompter {
 public:
  void Message(QWidget*, const QString& text) override { messages << text; }
  QString SaveFile(QWidget*, const QString& caption, const QString& proposed,
                   const QString& filter) override {
    captions << caption;
    proposedNames << proposed;
    filters << filter;
    return answer;
  }
  QString answer;
  QStringList messages, captions, proposedNames, filters;
};

class PlotCommands : public testing::WindowCommandsTest<SavePrompter> {};

TEST_F(PlotCommands, EnabledAndOfferingTheirNamesAndTypes) {
  w->EnableMenuItems();
  for (const char* item : {"FileSavePlotasPDF", "FileSavePlotasSVG"})
    EXPECT_TRUE(w->MenuItem(QLatin1String(item))->isEnabled()) << item;
  EXPECT_TRUE(w->Dispatch(QStringLiteral("FileSavePlotasPDF")));
  EXPECT_TRUE(w->Dispatch(QStringLiteral("FileSavePlotasSVG")));
  EXPECT_EQ(prompter.proposedNames, (QStringList{"Brevan Plot.pdf", "BrevanFigure.svg"}));
  EXPECT_EQ(prompter.filters, (QStringList{FileTypes1::Pdf().Filter(), FileTypes1::ImageSvg().Filter()}));
}

TEST_F(PlotCommands, CancelWritesNothingAndCountsAsHandled) {
  const Model before = model;
  const QString history = w->TextArea1->toPlainText();
  EXPECT_TRUE(w->Dispatch(QStringLiteral("FileSavePlotasSVG")));
  EXPECT_TRUE(model == before);  // the SVG asks first and changes nothing
  EXPECT_TRUE(w->Dispatch(QStringLiteral("FileSavePlotasPDF")));
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  EXPECT_TRUE(prompter.messages.isEmpty());
  EXPECT_EQ(w->TextArea1->toPlainText(), history);
}

TEST_F(PlotCommands, WriteReplacingAnEarlierFileAndCopyTheBedChecks) {
  QFile old(Path("plot.pdf"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an earlier file");
  old.close();
  w->ListboxBeds->item(1, 0)->setCheckState(Qt::Unchecked);  // bed 2
  const QString history = w->TextArea1->toPlainText();

  prompter.answer = Path("plot.pdf");
  EXPECT_TRUE(w->Dispatch(QStringLiteral("FileSavePlotasPDF")));
  prompter.answer = Path("plot.svg");
  EXPECT_TRUE(w->Dispatch(QStringLiteral("FileSavePlotasSVG")));

  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join("\n").toStdString();
  EXPECT_TRUE(ReadAll(Path("plot.pdf")).startsWith("%PDF-1.3"));
  const QByteArray svg = ReadAll(Path("plot.svg"));
  EXPECT_TRUE(svg.startsWith("<?xml"));
  EXPECT_EQ(svg.count("<polyline"), 5);  // four beds and the fault
  EXPECT_FALSE(model.G.bed[2].shown);
  EXPECT_EQ(model.G.ScrWidth, w->Canvas1->width());
  EXPECT_EQ(model.G.ScrHeight, w->Canvas1->height());
  EXPECT_EQ(w->TextArea1->toPlainText(), history);
  // No temporary file is left beside them.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(PlotCommands, AnUnwritablePathGivesAMessage) {
  QDir(dir.path()).mkdir(QStringLiteral("taken.svg"));
  struct Case {
    const char* item;
    const char* path;
    const char* name;
  } cases[] = {{"FileSavePlotasPDF", "missing folder/p.pdf", "p.pdf"},
               {"FileSavePlotasSVG", "missing folder/p.svg", "p.svg"},
               {"FileSavePlotasSVG", "taken.svg", "taken.svg"}};
  for (const Case& c : cases) {
    prompter.messages.clear();
    prompter.answer = Path(c.path);
    EXPECT_TRUE(w->Dispatch(QLatin1String(c.item))) << c.item;
    ASSERT_EQ(prompter.messages.size(), 1) << c.path;
    EXPECT_TRUE(prompter.messages[0].startsWith(QStringLiteral("Could not export \"%1\"").arg(c.name)))
        << prompter.messages[0].toStdString();
  }
  EXPECT_TRUE(QFileInfo(Path("taken.svg")).isDir());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

// A plot whose writing fails part-way (past the file-size limit, as on a full
// disk) is named with the system's reason, whether the failure is found while
// the plot is written (twenty ad hoc beds of a thousand points: more than the
// writer holds before it writes) or when the file is completed (the launch
// model's plot); the earlier file of its name stays as it was and no
// temporary file is left.
TEST_F(PlotCommands, AFailedWriteNamesTheSystemsReason) {
  const struct {
    const char* item;
    const char* name;
    bool large;
  } cases[] = {{"FileSavePlotasPDF", "plot.pdf", false},
               {"FileSavePlotasSVG", "plot.svg", false},
               {"FileSavePlotasPDF", "large.pdf", true},
               {"FileSavePlotasSVG", "large.svg", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.large) {
      GlobalModule& g = model.G;
      g.nDbeds = kMaxAdHocBeds;
      g.dbeds = true;
      for (Int i = 1; i <= g.nDbeds; ++i) {
        g.dBed[i].nPts = kMaxAdHocPoints;
        for (Int j = 1; j <= kMaxAdHocPoints; ++j)
          g.defBeds(i, j) = Vertex{100.0 + 0.737 * static_cast<double>(j), 50.0 + 13.1 * static_cast<double>(i) +
                                                                              static_cast<double>(j % 17) * 0.61};
      }
      w->SetChecked(QStringLiteral("PlotDigitizedBeds"), true);
    }
    QFile old(Path(c.name));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier file");
    old.close();
    prompter.messages.clear();
    prompter.answer = Path(c.name);
    {
      testing::FileSizeLimit limit(1000);
      ASSERT_TRUE(limit.set());
      EXPECT_TRUE(w->Dispatch(QLatin1String(c.item)));
    }
    EXPECT_EQ(prompter.messages.join(QStringLiteral("\n")).toStdString(),
              std::string("Could not export \"") + c.name +
                  "\": writing failed (File too large). Any earlier file of that name is unchanged.");
    EXPECT_EQ(ReadAll(Path(c.name)), QByteArray("an earlier file"));
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"large.pdf", "large.svg", "plot.pdf", "plot.svg"}));
  // Written without the limit, the large plots pass the writer's hold.
  for (const auto& c : cases) {
    if (!c.large) continue;
    prompter.answer = Path(c.name);
    EXPECT_TRUE(w->Dispatch(QLatin1String(c.item)));
    EXPECT_GT(QFileInfo(Path(c.name)).size(), 1 << 16) << c.name;
  }
}

}  // namespace
}  // namespace brevan
