// The model is the same on every desktop. The main window grows with the
// desktop's font and opens as large as the screen lets it, so its canvas
// shows more or less of the cross-section; but the launch model, the ad hoc
// beds imported over it, a grid search over them and a picture fitted to the
// window's width come out alike at the 9-point font the window is laid out
// for and at larger fonts, on a laptop's screen and on a large one.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>
#include <set>
#include <string>

#include "app/canvas.h"
#include "app/wire_gridsearch.h"
#include "app_test_support.h"
#include "digitize/digitizer.h"
#include "digitize/picture.h"
#include "gridsearch/ui/controller.h"
#include "gridsearch/ui/gridsearch_window.h"
#include "plot/painter.h"
#include "../support/window_commands_fixture.h"

namespace brevan {
namespace {

using apptest::RunEventsUntil;
using apptest::TheQApp;

// Answers the file dialogs with the paths the test gives.
class FilePrompter : public apptest::ScriptedPrompter {
 public:
  QString OpenFile(QWidget*, const QString&, const QString&) override { return openAnswer; }
  QString SaveFile(QWidget*, const QString&, const QString&, const QString&) override { return saveAnswer; }
  QString openAnswer, saveAnswer;
};

struct Desktop {
  const char* name;
  double points;  // the desktop's font (DejaVu Sans)
  QSize opening;  // the size the main window opens at, menu bar included
};

// The design desktop first. The main window opens as large as it grows with
// the font, no larger than the screen's free area less 16 by 48 pixels for
// its frame, and never smaller than at 9 points (sizes measured with the
// DejaVu fonts).
const Desktop kDesktops[] = {
    {"9 pt on 1366x768", 9.0, {1200, 671}},   {"9 pt on 1920x1080", 9.0, {1200, 671}},
    {"11 pt on 1366x768", 11.0, {1350, 720}}, {"11 pt on 1920x1080", 11.0, {1500, 838}},
    {"14 pt on 1366x768", 14.0, {1350, 720}}, {"14 pt on 1920x1080", 14.0, {1901, 1032}},
};

// The program launched as on `desktop`: its font, and the main window at the
// size it opens at on that screen (the test's own screen is of another size).
class OnDesktop {
 public:
  explicit OnDesktop(const Desktop& desktop) {
    TheQApp();
    saved_ = QApplication::font();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(desktop.points);
    QApplication::setFont(font);
    app = std::make_unique<App>(testing::TestPictureReads());
    app->SetPrompter(&prompter);
    w = &app->MainWindow();
    w->resize(desktop.opening);
    app->Start();
    QCoreApplication::processEvents();
  }
  ~OnDesktop() {
    app.reset();
    QApplication::setFont(saved_);
  }
  GlobalModule& G() { return app->model().G; }

  FilePrompter prompter;
  std::unique_ptr<App> app;
  Window1* w = nullptr;

 private:
  QFont saved_;
};

// The first line where two files part, for the failure message.
std::string FirstDifference(const QByteArray& a, const QByteArray& b) {
  const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
  for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i) {
    const QByteArray x = i < la.size() ? la[i] : QByteArray("(end)");
    const QByteArray y = i < lb.size() ? lb[i] : QByteArray("(end)");
    if (x != y) return "line " + std::to_string(i + 1) + ": \"" + x.toStdString() + "\" against \"" + y.toStdString() + "\"";
  }
  return "no line differs";
}

TEST(EveryDesktop, ExportsTheSameLaunchModelByteForByte) {
  QByteArray design;
  std::set<int> canvasHeights, canvasWidths;
  for (const Desktop& desktop : kDesktops) {
    SCOPED_TRACE(desktop.name);
    OnDesktop on(desktop);
    const QSize canvas = on.w->Canvas1->size();
    if (desktop.points == 9.0) {
      EXPECT_EQ(canvas, QSize(kCanvasWidth, kCanvasHeight));
    }
    canvasHeights.insert(canvas.height());
    canvasWidths.insert(canvas.width());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    on.prompter.saveAnswer = dir.filePath(QStringLiteral("Forward Model.txt"));
    ASSERT_TRUE(on.w->Dispatch(QStringLiteral("ExportForwardModel")));
    const QByteArray bytes = testing::ReadAll(on.prompter.saveAnswer);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(on.G().OriginY, 515);  // 50 pixels above the design canvas's foot
    if (design.isEmpty()) {
      design = bytes;
    } else {
      EXPECT_TRUE(bytes == design) << "canvas " << canvas.width() << "x" << canvas.height() << ": "
                                   << FirstDifference(bytes, design);
    }
  }
  // The desktops gave the canvas sizes of their own.
  EXPECT_GE(canvasHeights.size(), 4u);
  EXPECT_GE(canvasWidths.size(), 3u);
}

// The manual's worked example typed as on its page: the Catskill beds
// imported with File > Import Text File, and the search at one tip.
TEST(EveryDesktop, TheWorkedExampleFindsTheManualsModel) {
  // Ramp, P/S, trishear angle, displacement (each >=, <=, step); tip X >=,
  // <=, Y >=, <=, and the tip's step.
  const char* const typed[] = {"35",  "35",  "1", "2.0", "3.0", "0.2", "30",  "50", "2",
                               "0",   "500", "2", "230", "230", "300", "300", "1"};
  static_assert(std::size(typed) == GridSearchDialogInput::FieldCount);
  for (const Desktop& desktop : kDesktops) {
    SCOPED_TRACE(desktop.name);
    OnDesktop on(desktop);
    on.prompter.openAnswer = QString::fromLatin1(BREVAN_TESTS_DIR "/files/data/catskill-adhoc-beds.txt");
    ASSERT_TRUE(on.w->Dispatch(QStringLiteral("FileImportTextFile")));
    ASSERT_EQ(on.G().nDbeds, 6) << on.prompter.messages.join(QLatin1Char('\n')).toStdString();

    GridSearchController* search = GridSearchOf(*on.w);
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(on.w->Dispatch(QStringLiteral("RestoreGridSearchParams")));
    GridSearchWindow* sheet = search->OpenDialog();
    ASSERT_NE(sheet, nullptr);
    for (int f = 0; f < GridSearchDialogInput::FieldCount; ++f)
      sheet->field(static_cast<GridSearchDialogInput::Field>(f))->setText(QString::fromLatin1(typed[f]));
    sheet->RadioButton3->setChecked(true);  // Reverse
    sheet->PopupMenu1->setCurrentIndex(2);  // key bed 3
    sheet->PushButton1->click();
    ASSERT_TRUE(RunEventsUntil([&] { return search->finishings() >= 1; }, 60000));

    const QString history = on.w->TextArea1->toPlainText();
    EXPECT_TRUE(history.contains(QStringLiteral("key bed 3 from grid search of 66 models"))) << history.toStdString();
    static const QRegularExpression chi2(QStringLiteral("Chi\\^2  = (\\S+)"));
    const auto found = chi2.match(history);
    ASSERT_TRUE(found.hasMatch()) << history.toStdString();
    EXPECT_EQ(QString::number(found.captured(1).toDouble(), 'f', 2).toStdString(), "1307.04");
    // The best values in the Grid Search table.
    const auto best = [&](int row) {
      const QTableWidgetItem* item = on.w->GridSearchListbox->item(row, 2);
      return item ? item->text().toStdString() : std::string();
    };
    EXPECT_EQ(best(1), "2.4");  // P/S
    EXPECT_EQ(best(2), "36");   // trishear angle
    EXPECT_EQ(best(3), "286");  // displacement
  }
}

// Picture Scale & Position's "Fit window width" scales the picture to the
// width of the canvas as laid out, whatever width the window has.
TEST(EveryDesktop, APictureFittedToTheWindowWidthGetsTheSameScale) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("section.png"));
  QImage scan(2 * kCanvasWidth, 100, QImage::Format_RGB32);
  scan.fill(Qt::green);
  ASSERT_TRUE(scan.save(path, "PNG"));
  for (const Desktop& desktop : kDesktops) {
    SCOPED_TRACE(desktop.name);
    OnDesktop on(desktop);
    on.prompter.openAnswer = path;
    ASSERT_TRUE(on.w->Dispatch(QStringLiteral("OpenPicture")));
    ASSERT_TRUE(RunEventsUntil([&] { return on.w->view().pix.loaded(); }, 60000));
    on.w->EnableMenuItems();
    on.w->Dispatch(QStringLiteral("DigitizePictureScalePosition"));
    ScanScalePositionDialog* d = on.w->digitizer()->pictureDialog();
    ASSERT_NE(d, nullptr);
    d->RadioButton2->setChecked(true);  // Fit window width
    d->PushButton1->click();
    const ScannedPicture& pix = on.w->view().pix;
    EXPECT_EQ(pix.scale, 0.5);
    EXPECT_EQ(pix.x, kCanvasWidth);
    EXPECT_EQ(pix.y, 50.0);
  }
}

}  // namespace
}  // namespace brevan
