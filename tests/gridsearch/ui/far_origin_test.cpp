// A model file whose origin lies at the ends of the integer range goes
// through the whole program: it is imported, drawn, read out under the
// pointer, run, searched, and exported as a model file, a PDF and an SVG
// plot, and the exported file reads back to the same origin. Positions made
// from the origin are added as real numbers, so none of this overflows (the
// sanitizer build checks every integer operation on the way).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextEdit>

#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/canvas.h"
#include "app/prompter.h"
#include "app/window1.h"
#include "app/wire_gridsearch.h"
#include "files/model_file.h"
#include "gridsearch/ui/controller.h"
#include "gridsearch/ui/gridsearch_window.h"
#include "model/defaults.h"

namespace brevan {
namespace {

bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  return done();
}

// Answers the file dialogs from a queue and records every message.
class FilePrompter : public Prompter {
 public:
  void Message(QWidget*, const QString& text) override { messages << text; }
  QMessageBox::StandardButton Ask(QWidget*, const QString&, QMessageBox::StandardButtons) override {
    return QMessageBox::No;
  }
  QString OpenFile(QWidget*, const QString&, const QString&) override { return Next(); }
  QString SaveFile(QWidget*, const QString&, const QString&, const QString&) override { return Next(); }
  QString Next() {
    if (paths.empty()) return {};
    QString p = paths.front();
    paths.pop_front();
    return p;
  }
  std::deque<QString> paths;
  QStringList messages;
};

// The launch model's file with its origin fields replaced by the given texts.
std::string ModelFileWithOrigin(const std::string& x, const std::string& y) {
  Model m;
  SetDefaultValues(m, 565);
  m.G.OriginX = 918273;
  m.G.OriginY = 546372;
  std::ostringstream out;
  WriteModelFile(out, m.G, PlotChecks{});
  std::string text = out.str();
  const std::string fields = "\t918273\t546372";
  const size_t at = text.find(fields);
  EXPECT_NE(at, std::string::npos);
  EXPECT_EQ(text.find(fields, at + 1), std::string::npos);
  if (at != std::string::npos) text.replace(at, fields.size(), "\t" + x + "\t" + y);
  return text;
}

class FarOrigin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    app = std::make_unique<App>();
    app->SetPrompter(&prompter);
    app->Start();
    w = &app->MainWindow();
  }
  void TearDown() override { app.reset(); }
  GlobalModule& G() { return app->model().G; }
  QString Path(const char* name) const { return QDir(dir.path()).filePath(QLatin1String(name)); }

  void Import(const QString& path) {
    prompter.paths = {path};
    EXPECT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
  }
  // A flat ad hoc key bed across the model's beds.
  void KeyBed() {
    G().nDbeds = 1;
    G().dbeds = true;
    G().dBed[1].nPts = 101;
    for (Int j = 0; j <= 100; ++j) G().defBeds(1, j + 1) = Vertex{300.0 + 5.0 * static_cast<double>(j), 400.0};
  }
  // One model: the tip placed relative to the origin, a few increments.
  // False when the sheet refuses it (the sheet is then cancelled).
  bool Search() {
    const char* fields[] = {"30", "30", "1", "1", "1", "1", "60", "60", "10",
                            "0",  "6",  "2", "470", "470", "15", "15", "1"};
    EXPECT_TRUE(w->Dispatch(QStringLiteral("RestoreGridSearchParams")));
    GridSearchController* c = GridSearchOf(*w);
    GridSearchWindow* d = c ? c->OpenDialog() : nullptr;
    EXPECT_NE(d, nullptr);
    if (!d) return false;
    const int finished = c->finishings();
    int f = 0;
    for (const char* text : fields)
      d->field(static_cast<GridSearchDialogInput::Field>(f++))->setText(QString::fromLatin1(text));
    d->PopupMenu1->setCurrentIndex(0);
    d->PushButton1->click();
    if (d->isVisible()) {
      d->PushButton2->click();
      return false;
    }
    EXPECT_TRUE(RunEventsUntil([&] { return c->finishings() > finished; }, 120000));
    return true;
  }
  void PointerOverCanvas() {
    w->ShowCrossSectionPage();
    for (const QPointF at : {QPointF(5, 5), QPointF(400, 300)}) {
      QMouseEvent move(QEvent::MouseMove, at, w->Canvas1->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      QApplication::sendEvent(w->Canvas1, &move);
    }
    w->Canvas1->grab();
  }

  QTemporaryDir dir;
  FilePrompter prompter;
  std::unique_ptr<App> app;
  Window1* w = nullptr;
};

TEST_F(FarOrigin, ImportsRunsSearchesAndExports) {
  constexpr Int kTop = std::numeric_limits<Int>::max();
  constexpr Int kBottom = std::numeric_limits<Int>::min();
  struct Case {
    const char* x;
    const char* y;
    Int originX, originY;
  };
  const Case cases[] = {
      {"9223372036854775808", "9223372036854775808", kTop, kTop},
      {"-9223372036854775808", "-9223372036854775808", kBottom, kBottom},
      {"9223372036854775808", "-9223372036854775808", kTop, kBottom},
      {"-9223372036854775808", "9223372036854775808", kBottom, kTop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.x) + ", " + c.y);
    const std::string text = ModelFileWithOrigin(c.x, c.y);
    QFile f(Path("far.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), static_cast<qint64>(text.size()));
    f.close();

    Import(Path("far.txt"));
    ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join("\n").toStdString();
    EXPECT_EQ(G().OriginX, c.originX);
    EXPECT_EQ(G().OriginY, c.originY);
    PointerOverCanvas();

    ASSERT_TRUE(w->Dispatch(QStringLiteral("ModelRun")));
    while (w->RunTimerActive()) w->Timer_Run_Action();
    PointerOverCanvas();

    KeyBed();
    EXPECT_TRUE(Search());
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join("\n").toStdString();
    EXPECT_TRUE(w->TextArea1->toPlainText().contains(QStringLiteral("Grid Search #")));
    PointerOverCanvas();

    prompter.paths = {Path("out.txt"), Path("out.pdf"), Path("out.svg")};
    EXPECT_TRUE(w->Dispatch(QStringLiteral("ExportForwardModel")));
    EXPECT_TRUE(w->Dispatch(QStringLiteral("FileSavePlotasPDF")));
    EXPECT_TRUE(w->Dispatch(QStringLiteral("FileSavePlotasSVG")));
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join("\n").toStdString();
    EXPECT_TRUE(QFile::exists(Path("out.pdf")));
    EXPECT_TRUE(QFile::exists(Path("out.svg")));

    Import(Path("out.txt"));
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join("\n").toStdString();
    EXPECT_EQ(G().OriginX, c.originX);
    EXPECT_EQ(G().OriginY, c.originY);
    prompter.messages.clear();
  }
}

// A model file whose scale is so large that the ad hoc beds come to no
// number of model units: the grid search, from its sheet or resumed,
// refuses the model naming the scale, and the model exports and reads back.
TEST_F(FarOrigin, HugeScaleIsRefusedAndTheModelStaysExportable) {
  const std::string resume =
      (std::filesystem::path(BREVAN_TESTS_DIR) / "gridsearch" / "data" / "resume" / "stopped-at-model-2.txt").string();
  struct Case {
    double scale;
    const char* message;
  };
  const Case cases[] = {
      {1.7e308, "The model's scale, 1.7e+308 units per pixel, is too large for the ad hoc beds: point 1 of ad hoc "
                "bed 1 comes to more model units than a number can hold."},
      {1e307, "The model's scale, 1e+307 units per pixel, is too large for the ad hoc beds: point 1 of ad hoc "
              "bed 1 comes to more model units than a number can hold."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Model m;
    SetDefaultValues(m, 565);
    m.G.scale = c.scale;
    std::ostringstream text;
    ASSERT_TRUE(WriteModelFile(text, m.G, PlotChecks{}));
    QFile f(Path("huge.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.str().data(), static_cast<qint64>(text.str().size()));
    f.close();
    Import(Path("huge.txt"));
    ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join("\n").toStdString();
    ASSERT_EQ(G().scale, c.scale);
    ASSERT_TRUE(w->Dispatch(QStringLiteral("ModelRun")));
    while (w->RunTimerActive()) w->Timer_Run_Action();
    KeyBed();
    const GlobalModule before = G();

    EXPECT_FALSE(Search());
    EXPECT_EQ(prompter.messages.join("\n").toStdString(), c.message);
    prompter.messages.clear();
    prompter.paths = {QString::fromStdString(resume)};
    EXPECT_FALSE(w->Dispatch(QStringLiteral("RestoreResumeGridSearch")));
    EXPECT_EQ(prompter.messages.join("\n").toStdString(), c.message);
    EXPECT_FALSE(w->TextArea1->toPlainText().contains(QStringLiteral("Grid Search #")));
    EXPECT_TRUE(G() == before);

    prompter.messages.clear();
    prompter.paths = {Path("out.txt")};
    EXPECT_TRUE(w->Dispatch(QStringLiteral("ExportForwardModel")));
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join("\n").toStdString();
    Import(Path("out.txt"));
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join("\n").toStdString();
    EXPECT_EQ(G().scale, c.scale);
    prompter.messages.clear();
  }
}

}  // namespace
}  // namespace brevan
