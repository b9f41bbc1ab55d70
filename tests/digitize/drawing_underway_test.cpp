// A fault or a bed being drawn with the mouse takes the next click, and so
// does the picture once Picture Scale & Position has left it to be dragged.
// A command that would replace, move or rescale what is being drawn, start a
// second drawing beside it, or begin a drawing whose first press would also
// move the picture, says so in its own words and changes nothing; the drawing
// (or the drag) goes on where the next press falls. Every other command goes
// ahead and does its work.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointF>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/about_window.h"
#include "app/drawing_hold.h"
#include "app/menu_bar.h"
#include "app/tab_panel.h"
#include "dialogs/add_beds.h"
#include "dialogs/add_new_fault.h"
#include "dialogs/modify_model.h"
#include "dialogs/new_model.h"
#include "digitize/move_dialog.h"
#include "digitize/picture.h"
#include "digitize_test_support.h"
#include "gridsearch/ui/gridsearch_window.h"
#include "inspector/inspector.h"
#include "transforms/move_model_dialog.h"
#include "transforms/rotate_model_dialog.h"
#include "transforms/set_scale_origin_dialog.h"

namespace brevan::digitizetest {
namespace {

QString FinishFirst(const char* doing) {
  return QStringLiteral(
             "A fault or a bed is being drawn with the mouse. "
             "Please finish drawing it before %1.")
      .arg(QLatin1String(doing));
}
QString DragFirst(const char* doing) {
  return QStringLiteral(
             "The next press on the cross-section drags the picture into place. "
             "Please drag the picture before %1.")
      .arg(QLatin1String(doing));
}
bool IsRefusal(const QString& m) {
  return m.startsWith(QLatin1String("A fault or a bed is being drawn")) ||
         m.startsWith(QLatin1String("The next press on the cross-section drags"));
}

// What is under way when the command is chosen.
enum Under { kNoDrawing, kFaultHalfDrawn, kBedBegun, kBedClicked, kDragPending, kUnderCount };
const char* const kUnderNames[kUnderCount] = {
    "nothing drawn", "a fault half drawn", "an ad hoc bed begun, not yet clicked",
    "an ad hoc bed after its first clicks", "the picture to be dragged"};

// What the command does in each state: the whole text of its refusal, or
// empty: it goes ahead.
using Outcomes = std::array<QString, kUnderCount>;
const QString kGoesAhead;

// The value a model file written for the imports gives the total slip.
constexpr double kFileSlip = 123.0;

struct Case {
  const char* what;
  // The command as a user gives it (sheets opened, filled and Okayed,
  // questions answered).
  std::function<void()> run;
  Outcomes outcomes;
  // That it did its work, when it went ahead; given the model as the command
  // found it.
  std::function<void(const Model& was)> didItsWork;
  // Run before anything is drawn (the ad hoc beds a command needs, a window
  // left open beside the main window).
  std::function<void()> before = {};
};

class DrawingUnderway : public DigitizeWindow {
 protected:
  void SetUp() override {
    DigitizeWindow::SetUp();
    ASSERT_TRUE(dir.isValid());
    // A model file of the launch model with another total slip, for the
    // imports.
    modelFile = dir.filePath(QStringLiteral("launch model.txt"));
    prompter.saveAnswer = modelFile;
    const double slip = G().Slip;
    ASSERT_NE(slip, kFileSlip);
    G().Slip = kFileSlip;
    ASSERT_TRUE(w->Dispatch(QStringLiteral("ExportForwardModel")));
    G().Slip = slip;
    // A picture, 200 by 100 pixels, to trace over and to drag.
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    D().PlacePicture(image);
    prompter.messages.clear();
  }
  void TearDown() override {
    CloseDialogs();
    DigitizeWindow::TearDown();
  }
  // A fresh launch for each case.
  void Fresh() {
    TearDown();
    SetUp();
  }

  void ImportFile(const QString& path) {
    prompter.openAnswer = path;
    w->Dispatch(QStringLiteral("FileImportTextFile"));
  }
  void ImportCatskill() { ImportFile(QString::fromLatin1(BREVAN_TESTS_DIR "/files/data/catskill-adhoc-beds.txt")); }
  // Menu item `item` chosen, its questions answered `answers`.
  void Choose(const char* item, std::initializer_list<QMessageBox::StandardButton> answers = {}) {
    prompter.answers = answers;
    w->Dispatch(QLatin1String(item));
  }

  // The sheet or dialog of type D open, if any.
  template <class D>
  D* Open() const {
    for (D* d : w->findChildren<D*>())
      if (d->isVisible()) return d;
    return nullptr;
  }
  static void Type(QDialog& d, const char* field, const QString& text) {
    d.findChild<QLineEdit*>(QLatin1String(field))->setText(text);
  }
  static void Check(QDialog& d, const char* box, bool on) { d.findChild<QCheckBox*>(QLatin1String(box))->setChecked(on); }
  static void Press(QDialog* d, const char* button) {
    if (d) d->findChild<QPushButton*>(QLatin1String(button))->click();
  }
  static void PressOkay(QDialog* d) {
    if (!d) return;
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Okay")) b->click();
  }
  // New Model's or Start New Fault's sheet, if one is open, given Okay with
  // the fault typed (drawn: with *Initial multi-bend fault*, starting at no
  // ramp-up segment), and the ramp angle `ramp` when given.
  template <class Sheet>
  void FaultOkay(bool drawn, const char* ramp = nullptr) {
    Sheet* sheet = Open<Sheet>();
    if (!sheet) return;
    if (ramp) Type(*sheet, "TextField1", QLatin1String(ramp));
    Check(*sheet, "CheckBox1", false);
    Check(*sheet, "CheckBox2", drawn);
    PressOkay(sheet);
  }
  // The sheets and windows still open closed; one that cannot be cancelled
  // (the fault Ad Hoc->Forward asks for) given a typed fault.
  void CloseDialogs() {
    for (QDialog* d : w->findChildren<QDialog*>())
      if (d->isVisible()) d->reject();
    FaultOkay<AddNewFault>(false);
  }
  // The model as the command finds it, and no message or question yet.
  void Settle() {
    settled = app->model();
    prompter.messages.clear();
    prompter.questions.clear();
    prompter.filters.clear();
    prompter.folders.clear();
    prompter.documents.clear();
    settledPix = QPointF(V().pix.x, V().pix.y);
  }

  // Puts `under` under way, the way a user does.
  void Begin(Under under) {
    switch (under) {
      case kNoDrawing:
        break;
      case kFaultHalfDrawn:
        ASSERT_TRUE(w->Dispatch(QStringLiteral("ModelStartNewFault")));
        FaultOkay<AddNewFault>(true);
        ASSERT_TRUE(V().DrawingMBfault);
        DragOut(100, 300, 200, 250);
        Click(300, 240);
        ASSERT_EQ(G().nr, 2);
        break;
      case kBedBegun:
        ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")));
        ASSERT_TRUE(V().DrawingBedWithMouse);
        ASSERT_EQ(V().nTempVert, 0);
        break;
      case kBedClicked:
        ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")));
        Click(100, 300);
        Click(300, 320);
        ASSERT_TRUE(V().DrawingBedWithMouse);
        ASSERT_GT(V().nTempVert, 0);
        break;
      case kDragPending: {
        ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizePictureScalePosition")));
        ScanScalePositionDialog* d = D().pictureDialog();
        ASSERT_NE(d, nullptr);
        d->RadioButton1->setChecked(true);
        d->CheckBox1->setChecked(true);
        d->PushButton1->click();
        ASSERT_TRUE(V().draggingScan);
        break;
      }
      case kUnderCount:
        break;
    }
  }

  // Goes on with what is under way after the command, and checks that the
  // next presses landed in it: the fault ends with its next vertex where
  // clicked, the bed ends as a whole bed from its first click to its last,
  // the picture moves with the drag. `drawn` is the model before these
  // presses; the rest of it must stay as it is.
  void GoOn(Under under) {
    const Model drawn = app->model();
    switch (under) {
      case kNoDrawing:
      case kUnderCount:
        break;
      case kFaultHalfDrawn: {
        Click(400, 220);
        Click(400, 220);  // the end
        ASSERT_FALSE(V().DrawingMBfault);
        ASSERT_EQ(G().nr, 3);
        // The canvas is not scrolled: a vertex is stored at the pixel clicked.
        const Vertex clicked[] = {{200, 250}, {300, 240}, {400, 220}};
        for (Int i = 2; i <= 4; ++i) EXPECT_EQ(G().xyf[static_cast<size_t>(i)], clicked[i - 2]) << i;
        EXPECT_EQ(G().xyf[1], drawn.G.xyf[1]);
        EXPECT_EQ(w->drawnFault.nrOld, 3);
        EXPECT_EQ(G().nDbeds, drawn.G.nDbeds);
        EXPECT_FALSE(V().DrawingBedWithMouse);
        break;
      }
      case kBedBegun:
      case kBedClicked: {
        const Int n = G().nDbeds;
        const Vertex last = under == kBedBegun ? Vertex{300, 320} : Vertex{500, 340};
        if (under == kBedBegun) {
          Click(100, 300);
          Click(300, 320);
          Click(301, 321);  // the end
        } else {
          Click(500, 340);
          Click(501, 341);  // the end
        }
        ASSERT_FALSE(V().DrawingBedWithMouse);
        ASSERT_EQ(G().nDbeds, n);
        const Int nPts = G().dBed[static_cast<size_t>(n)].nPts;
        EXPECT_GT(nPts, 400);
        EXPECT_EQ(G().defBeds(n, 1), (Vertex{100, 300}));
        EXPECT_EQ(G().defBeds(n, nPts), last);
        // The other ad hoc beds and the forward beds are as they were.
        for (Int i = 1; i < n; ++i) {
          ASSERT_EQ(G().dBed[static_cast<size_t>(i)].nPts, drawn.G.dBed[static_cast<size_t>(i)].nPts) << i;
          for (Int j = 1; j <= G().dBed[static_cast<size_t>(i)].nPts; ++j)
            ASSERT_EQ(G().defBeds(i, j), drawn.G.defBeds(i, j)) << i;
        }
        EXPECT_TRUE(G().beds == drawn.G.beds);
        EXPECT_FALSE(V().DrawingMBfault);
        break;
      }
      case kDragPending: {
        // The picture, placed at (100, 50) (a picture opened meanwhile at
        // (20, 15)), follows the pointer's 20 by 40 pixels: at the launch's
        // scale of one model unit a pixel, by 20 by 40 units; at the scale
        // of 2 that Set Scale and Origin gave, by 40 by 80.
        const double x = V().pix.x, y = V().pix.y;
        ASSERT_TRUE(G().scale == 1.0 || G().scale == 2.0) << G().scale;
        const QPointF by = G().scale == 1.0 ? QPointF(20, 40) : QPointF(40, 80);
        DragOut(150, 150, 170, 190);
        EXPECT_FALSE(V().draggingScan);
        EXPECT_EQ(V().pix.x, x + by.x());
        EXPECT_EQ(V().pix.y, y + by.y());
        EXPECT_TRUE(app->model() == drawn);
        break;
      }
    }
  }

  void RunCase(const Case& c, Under under);

  QTemporaryDir dir;
  QString modelFile;
  Model settled;
  QPointF settledPix;  // where the picture was
  bool wasChecked = false;  // a check item's mark before it was chosen
};

void DrawingUnderway::RunCase(const Case& c, Under under) {
  Fresh();
  if (c.before) c.before();
  Begin(under);
  if (HasFatalFailure()) return;
  const ViewState view = V();
  Settle();

  c.run();
  const QString& refusal = c.outcomes[under];
  if (!refusal.isEmpty()) {
    // Refused with its words, nothing asked, nothing changed: neither the
    // fault's vertices nor the beds, forward and ad hoc, nor what is drawn,
    // nor the picture; no second drawing begun.
    EXPECT_EQ(prompter.messages.join(QLatin1Char('\n')).toStdString(), refusal.toStdString());
    EXPECT_TRUE(prompter.questions.isEmpty()) << prompter.questions.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(app->model() == settled);
    EXPECT_EQ(G().nr, settled.G.nr);
    for (Int i = 1; i <= G().nr + 1; ++i) EXPECT_EQ(G().xyf[static_cast<size_t>(i)], settled.G.xyf[static_cast<size_t>(i)]);
    EXPECT_EQ(V().DrawingMBfault, view.DrawingMBfault);
    EXPECT_EQ(V().DrawingBedWithMouse, view.DrawingBedWithMouse);
    EXPECT_EQ(V().nTempVert, view.nTempVert);
    EXPECT_TRUE(V().tempVert == view.tempVert);
    EXPECT_EQ(V().draggingScan, view.draggingScan);
    EXPECT_EQ(V().pix.x, view.pix.x);
    EXPECT_EQ(V().pix.y, view.pix.y);
    EXPECT_EQ(V().pix.scale, view.pix.scale);
  } else {
    for (const QString& m : prompter.messages) EXPECT_FALSE(IsRefusal(m)) << m.toStdString();
    c.didItsWork(settled);
  }
  CloseDialogs();
  GoOn(under);
  // Once the picture is dragged, the command refused for it goes ahead.
  if (under == kDragPending && !refusal.isEmpty()) {
    SCOPED_TRACE("once the picture is dragged");
    Settle();
    c.run();
    for (const QString& m : prompter.messages) EXPECT_FALSE(IsRefusal(m)) << m.toStdString();
    c.didItsWork(settled);
  }
}

// Every command that can reach the model or begin a drawing, with what it
// does in each state: {nothing drawn, a fault half drawn, a bed begun, a bed
// after its first clicks, the picture to be dragged}; and every other
// command of the menus that is chosen through the table, each seen doing its
// work (its sheet or window shown, its file written, its mark turned over).
// Not here: the items greyed for good (Open > Model, Open > Ad Hoc Beds,
// Save, Print), which cannot be chosen, and Quit and the text items of the
// Edit menu, which act without asking the table.
TEST_F(DrawingUnderway, EachCommandWaitsForWhatItWouldSpoilAndOnlyForThat) {
  const QString& ahead = kGoesAhead;
  const auto okayed = [this](const char* item, auto fill) {
    return [this, item, fill] {
      prompter.answers = {QMessageBox::Yes};
      w->Dispatch(QLatin1String(item));
      for (QDialog* d : w->findChildren<QDialog*>())
        if (d->isVisible()) {
          fill(*d);
          PressOkay(d);
          return;
        }
    };
  };
  // A run goes a few ticks, as it would before the next click.
  const auto run = [this](const char* item) {
    return [this, item] {
      w->Dispatch(QLatin1String(item));
      for (int i = 0; i < 3 && w->RunTimerActive(); ++i) w->Timer_Run_Action();
      w->StopRun();
    };
  };
  const auto catskill = [this] { ImportCatskill(); };
  const Outcomes always = {ahead, ahead, ahead, ahead, ahead};
  // A command that writes `file` in the test's folder, named in the save
  // dialog; it did its work when the file is there and begins with `starts`.
  const auto writes = [this](const char* item, const char* file) {
    return [this, item, file] {
      const QString path = dir.filePath(QLatin1String(file));
      QFile::remove(path);
      prompter.saveAnswer = path;
      w->Dispatch(QLatin1String(item));
    };
  };
  const auto written = [this](const char* file, const char* starts) {
    return [this, file, starts](const Model&) {
      QFile f(dir.filePath(QLatin1String(file)));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
      const QByteArray bytes = f.readAll();
      EXPECT_TRUE(bytes.startsWith(starts)) << file << ": " << bytes.left(40).toStdString();
    };
  };
  // A sheet or window of type S open and shown.
  const auto opens = [this]<class S>(S*) {
    return [this](const Model&) {
      S* shown = Open<S>();
      ASSERT_NE(shown, nullptr);
      EXPECT_TRUE(shown->isVisible());
    };
  };
  const auto movedBy = [](const Vertex& now, const Vertex& was) { return now.x != was.x || now.y != was.y; };

  std::vector<Case> cases = {
      {"File > New, a typed fault",
       [this] {
         Choose("FileNew", {QMessageBox::No});
         if (Open<NewModel>()) Settle();  // opened, after what it asks as it opens
         FaultOkay<NewModel>(false, "35");
       },
       {ahead, FinishFirst("starting a new model"), ahead, ahead, ahead},
       [this](const Model&) { EXPECT_NEAR(G().ramp[G().nr] * -kDegPerRad, 35.0, 1e-9); }},
      {"File > New, a drawn fault",
       [this] {
         Choose("FileNew", {QMessageBox::No});
         if (Open<NewModel>()) Settle();
         FaultOkay<NewModel>(true);
       },
       {ahead, FinishFirst("starting a new model"), FinishFirst("drawing a fault with the mouse"),
        FinishFirst("drawing a fault with the mouse"), DragFirst("drawing a fault with the mouse")},
       [this](const Model&) {
         EXPECT_TRUE(V().DrawingMBfault);
         EXPECT_EQ(Open<NewModel>(), nullptr);
       }},
      {"Open > Picture, 40 by 30 pixels",
       [this] {
         QImage image(40, 30, QImage::Format_RGB32);
         image.fill(Qt::black);
         const QString path = dir.filePath(QStringLiteral("small.png"));
         ASSERT_TRUE(image.save(path));
         prompter.openAnswer = path;
         w->Dispatch(QStringLiteral("OpenPicture"));
         ASSERT_TRUE(WaitForPicture());
       },
       always, [this](const Model&) { EXPECT_EQ(V().pix.image.size(), QSize(40, 30)); }},
      // Asked for the file, none chosen.
      {"Import Text File, nothing chosen",
       [this] {
         prompter.openAnswer = QString();
         w->Dispatch(QStringLiteral("FileImportTextFile"));
       },
       always, [this](const Model&) { EXPECT_EQ(prompter.filters.size(), 1); }},
      {"Import Text File, a model file", [this] { ImportFile(modelFile); },
       {ahead, FinishFirst("importing a model"), ahead, ahead, ahead},
       [this](const Model&) { EXPECT_EQ(G().Slip, kFileSlip); }},
      {"Import Text File, an Ad Hoc bed file", catskill,
       {ahead, ahead, FinishFirst("importing Ad Hoc beds"), FinishFirst("importing Ad Hoc beds"), ahead},
       [this](const Model&) { EXPECT_EQ(G().nDbeds, 6); }},
      {"Save Plot as PDF", writes("FileSavePlotasPDF", "plot.pdf"), always, written("plot.pdf", "%PDF-1.")},
      {"Save Plot as SVG", writes("FileSavePlotasSVG", "plot.svg"), always,
       written("plot.svg", "<?xml version=\"1.0\"")},
      {"Export > Forward Model", writes("ExportForwardModel", "model.txt"), always,
       written("model.txt", "Tessaroc.dat_4.0\n")},
      {"Export > Ad Hoc Beds", writes("ExportDigitizedBeds", "beds.txt"), always,
       written("beds.txt", "TessarocDefBeds.dat\n"), catskill},
      // The folder for the frames is asked for; none is chosen.
      {"Start Animation Recording", [this] { Choose("FileStartAnimation"); }, always,
       [this](const Model&) {
         EXPECT_EQ(prompter.folders.size(), 1);
         EXPECT_TRUE(G().SvAnimation);
       }},
      {"Edit > Deselect All, every strain marker selected",
       [this] {
         w->FillStrainListBox();
         ASSERT_GT(w->ListboxStrain->rowCount(), 0);
         w->ListboxStrain->selectAll();
         ASSERT_FALSE(w->ListboxStrain->selectedItems().isEmpty());
         Choose("EditDeselectAll");
       },
       always,
       [this](const Model&) {
         EXPECT_TRUE(w->ListboxStrain->selectedItems().isEmpty());
         EXPECT_FALSE(G().ellipSelected[1]);
       }},
      {"Run", run("ModelRun"), {ahead, FinishFirst("running the model"), ahead, ahead, ahead},
       [this](const Model& was) { EXPECT_GT(G().displ, was.G.displ); }},
      {"Continue", run("ModelContinue"), {ahead, FinishFirst("continuing the run"), ahead, ahead, ahead},
       [this](const Model& was) { EXPECT_GT(G().displ, was.G.displ); }},
      {"Modify", okayed("ModelModify", [](QDialog& d) { Type(d, "TextField1", QStringLiteral("25")); }),
       {ahead, FinishFirst("modifying the model"), ahead, ahead, ahead},
       [this](const Model&) { EXPECT_NEAR(G().ramp[G().nr] * -kDegPerRad, 25.0, 1e-9); }},
      // It opens with a row for a growth bed.
      {"Add Beds, a growth bed",
       [this] {
         w->Dispatch(QStringLiteral("ModelAddBeds"));
         Press(Open<AddBedsW>(), "PushButton3");
       },
       {ahead, FinishFirst("adding beds"), ahead, ahead, ahead},
       [this](const Model& was) { EXPECT_EQ(G().nbeds, was.G.nbeds + 1); }},
      {"Start New Fault, a typed fault",
       [this] {
         w->Dispatch(QStringLiteral("ModelStartNewFault"));
         FaultOkay<AddNewFault>(false);
       },
       {ahead, FinishFirst("starting a new fault"), ahead, ahead, ahead},
       [this](const Model& was) { EXPECT_EQ(G().nfaults, was.G.nfaults + 1); }},
      {"Start New Fault, a drawn fault",
       [this] {
         w->Dispatch(QStringLiteral("ModelStartNewFault"));
         FaultOkay<AddNewFault>(true);
       },
       {ahead, FinishFirst("starting a new fault"), FinishFirst("drawing a fault with the mouse"),
        FinishFirst("drawing a fault with the mouse"), DragFirst("drawing a fault with the mouse")},
       [this](const Model& was) {
         EXPECT_TRUE(V().DrawingMBfault);
         EXPECT_EQ(G().nfaults, was.G.nfaults + 1);
       }},
      // Their sheets open; only their Okay waits.
      {"Rotate Model's sheet", [this] { Choose("ModelRotateModel"); }, always,
       opens(static_cast<RotateModelDialog*>(nullptr))},
      {"Move Model's sheet", [this] { Choose("ModelMoveModel"); }, always,
       opens(static_cast<MoveModelDialog*>(nullptr))},
      {"Set Scale and Origin's sheet", [this] { Choose("ModelSetScaleandOrigin"); }, always,
       opens(static_cast<SetScaleOriginDialog*>(nullptr))},
      {"Rotate Model by 10", okayed("ModelRotateModel", [](QDialog& d) { Type(d, "TextField1", QStringLiteral("10")); }),
       {ahead, FinishFirst("rotating the model"), FinishFirst("rotating the model"), FinishFirst("rotating the model"),
        ahead},
       [this, movedBy](const Model& was) { EXPECT_TRUE(movedBy(G().beds(1, 1), was.G.beds(1, 1))); }},
      {"Move Model by 10 across",
       okayed("ModelMoveModel", [](QDialog& d) { Type(d, "TextField1", QStringLiteral("10")); }),
       {ahead, FinishFirst("moving the model"), FinishFirst("moving the model"), FinishFirst("moving the model"), ahead},
       [this](const Model& was) {
         EXPECT_NEAR(G().beds(1, 1).x, was.G.beds(1, 1).x + 10 / G().scale, 1e-9);
         EXPECT_EQ(G().beds(1, 1).y, was.G.beds(1, 1).y);
       }},
      {"Set Scale and Origin, rescaling",
       okayed("ModelSetScaleandOrigin",
              [](QDialog& d) {
                Type(d, "TextField1", QStringLiteral("100"));
                Type(d, "TextField2", QStringLiteral("200"));
                Check(d, "CheckBox2", true);
              }),
       {ahead, FinishFirst("rescaling the model"), FinishFirst("rescaling the model"), FinishFirst("rescaling the model"),
        ahead},
       [this, movedBy](const Model& was) {
         EXPECT_EQ(G().scale, 2.0);
         EXPECT_TRUE(movedBy(G().beds(1, 1), was.G.beds(1, 1)));
       }},
      {"Set Scale and Origin, not rescaling",
       okayed("ModelSetScaleandOrigin",
              [](QDialog& d) {
                Type(d, "TextField1", QStringLiteral("100"));
                Type(d, "TextField2", QStringLiteral("200"));
                Check(d, "CheckBox2", false);
              }),
       {ahead, ahead, ahead, ahead, ahead},
       [this](const Model& was) {
         EXPECT_EQ(G().scale, 2.0);
         EXPECT_TRUE(G().beds == was.G.beds);
       }},
      {"Grid Search Params...", [this] { Choose("RestoreGridSearchParams"); },
       {ahead, FinishFirst("starting a grid search"), FinishFirst("starting a grid search"),
        FinishFirst("starting a grid search"), ahead},
       [this](const Model&) { EXPECT_NE(Open<GridSearchWindow>(), nullptr); }, catskill},
      // The sheet is window-modal: a drawing under way at its OK is one
      // begun past the sheet.
      {"the grid-search sheet's OK, a small search on the third ad hoc bed",
       [this] {
         GridSearchWindow* d = Open<GridSearchWindow>();
         ASSERT_NE(d, nullptr);
         int f = 0;
         for (const char* text :
              {"35", "35", "1", "2.0", "3.0", "1", "30", "50", "10", "0", "400", "2", "214", "242", "284", "312", "8"})
           d->field(static_cast<GridSearchDialogInput::Field>(f++))->setText(QLatin1String(text));
         d->PopupMenu1->setCurrentIndex(2);
         d->PushButton1->click();
       },
       {ahead, FinishFirst("starting a grid search"), FinishFirst("starting a grid search"),
        FinishFirst("starting a grid search"), ahead},
       [this](const Model&) {
         EXPECT_EQ(Open<GridSearchWindow>(), nullptr);
         EXPECT_TRUE(w->ModelHeld());
       },
       [this] {
         ImportCatskill();
         ASSERT_TRUE(w->Dispatch(QStringLiteral("RestoreGridSearchParams")));
       }},
      {"Resume Grid Search...",
       [this] {
         prompter.openAnswer = QString();
         w->Dispatch(QStringLiteral("RestoreResumeGridSearch"));
       },
       {ahead, FinishFirst("starting a grid search"), FinishFirst("starting a grid search"),
        FinishFirst("starting a grid search"), ahead},
       // It asks for the suspended search's file.
       [this](const Model&) { EXPECT_EQ(prompter.filters.size(), 1); }, catskill},
      {"Forward->Ad Hoc", [this] { Choose("DigitizeForwardDigitize", {QMessageBox::No}); },
       {ahead, FinishFirst("copying the forward beds to Ad Hoc beds"),
        FinishFirst("copying the forward beds to Ad Hoc beds"), FinishFirst("copying the forward beds to Ad Hoc beds"),
        ahead},
       [this](const Model& was) {
         EXPECT_EQ(G().nDbeds, was.G.nbeds);
         EXPECT_EQ(G().defBeds(1, 1), was.G.beds(1, 1));
       }},
      {"Ad Hoc->Forward, added to the forward beds",
       [this] { Choose("DigitizeDigitizeForward", {QMessageBox::Yes}); },
       {ahead, FinishFirst("copying the Ad Hoc beds to the forward model"), ahead, ahead, ahead},
       [this](const Model& was) { EXPECT_GE(G().nbeds, was.G.nbeds + 6); }, catskill},
      // The sheet that cannot be cancelled: a typed fault is the way out.
      {"Ad Hoc->Forward, in place of the forward beds, then a drawn fault",
       [this] {
         Choose("DigitizeDigitizeForward", {QMessageBox::No});
         if (Open<AddNewFault>()) Settle();  // the forward beds replaced
         FaultOkay<AddNewFault>(true);
       },
       {ahead, FinishFirst("copying the Ad Hoc beds to the forward model"), FinishFirst("drawing a fault with the mouse"),
        FinishFirst("drawing a fault with the mouse"), DragFirst("drawing a fault with the mouse")},
       [this](const Model&) {
         EXPECT_TRUE(V().DrawingMBfault);
         EXPECT_EQ(Open<AddNewFault>(), nullptr);
       },
       catskill},
      {"Ad Hoc->Forward, in place of the forward beds, then a typed fault",
       [this] {
         Choose("DigitizeDigitizeForward", {QMessageBox::No});
         FaultOkay<AddNewFault>(false);
       },
       {ahead, FinishFirst("copying the Ad Hoc beds to the forward model"), ahead, ahead, ahead},
       [this](const Model&) {
         EXPECT_GE(G().nbeds, 6);
         EXPECT_EQ(G().nfaults, 0);
         EXPECT_EQ(Open<AddNewFault>(), nullptr);
       },
       catskill},
      // Chosen again before the bed's first click, it goes on with that bed.
      {"Draw Ad Hoc Bed, six held", [this] { Choose("DigitizeDrawDigitizedBed"); },
       {ahead, FinishFirst("drawing an Ad Hoc bed"), ahead, FinishFirst("drawing an Ad Hoc bed"),
        DragFirst("drawing an Ad Hoc bed")},
       [this](const Model&) {
         EXPECT_TRUE(V().DrawingBedWithMouse);
         EXPECT_EQ(V().nTempVert, 0);
         EXPECT_EQ(G().nDbeds, 7);
       },
       catskill},
      {"Draw Ad Hoc Bed, none held", [this] { Choose("DigitizeDrawDigitizedBed"); },
       {ahead, FinishFirst("drawing an Ad Hoc bed"), ahead, FinishFirst("drawing an Ad Hoc bed"),
        DragFirst("drawing an Ad Hoc bed")},
       [this](const Model&) {
         EXPECT_TRUE(V().DrawingBedWithMouse);
         EXPECT_EQ(G().nDbeds, 1);
       }},
      {"Move Ad Hoc Beds", [this] { Choose("DigitizeMoveDigitizedBeds"); },
       {ahead, ahead, FinishFirst("moving the Ad Hoc beds"), FinishFirst("moving the Ad Hoc beds"), ahead},
       [this](const Model&) {
         ASSERT_NE(D().moveDialog(), nullptr);
         EXPECT_TRUE(D().moveDialog()->isVisible());
       },
       catskill},
      // The window opened before the drawing stays open beside the main
      // window.
      {"Move Ad Hoc Beds' Okay, by 10 across",
       [this] {
         MoveDefBeds* d = D().moveDialog();
         ASSERT_NE(d, nullptr);
         d->TextField1->setText(QStringLiteral("10"));
         d->PushButton1->click();
       },
       {ahead, ahead, FinishFirst("moving the Ad Hoc beds"), FinishFirst("moving the Ad Hoc beds"), ahead},
       [this](const Model& was) {
         EXPECT_NEAR(G().defBeds(1, 1).x, was.G.defBeds(1, 1).x + 10 / G().scale, 1e-9);
         EXPECT_EQ(G().defBeds(1, 1).y, was.G.defBeds(1, 1).y);
       },
       [this] {
         ImportCatskill();
         ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeMoveDigitizedBeds")));
       }},
      {"Clear Ad Hoc Beds", [this] { Choose("DigitizeClearAdHocBeds", {QMessageBox::Yes}); },
       {ahead, ahead, FinishFirst("clearing the Ad Hoc beds"), FinishFirst("clearing the Ad Hoc beds"), ahead},
       [this](const Model&) { EXPECT_EQ(G().nDbeds, 0); }, catskill},
      {"Picture Scale & Position's sheet", [this] { Choose("DigitizePictureScalePosition"); }, always,
       [this](const Model&) {
         ASSERT_NE(D().pictureDialog(), nullptr);
         EXPECT_TRUE(D().pictureDialog()->isVisible());
       }},
      {"Picture Scale & Position's Okay, dragging",
       [this] {
         ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizePictureScalePosition")));
         ScanScalePositionDialog* d = D().pictureDialog();
         ASSERT_NE(d, nullptr);
         d->RadioButton1->setChecked(true);
         d->TextField1->setText(QStringLiteral("150"));
         d->CheckBox1->setChecked(true);
         d->PushButton1->click();
       },
       {ahead, FinishFirst("dragging the picture"), FinishFirst("dragging the picture"),
        FinishFirst("dragging the picture"), ahead},
       [this](const Model&) {
         EXPECT_TRUE(V().draggingScan);
         EXPECT_EQ(V().pix.scale, 1.5);
       }},
      {"Picture Scale & Position's Okay, by the offsets typed",
       [this] {
         ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizePictureScalePosition")));
         ScanScalePositionDialog* d = D().pictureDialog();
         ASSERT_NE(d, nullptr);
         d->RadioButton1->setChecked(true);
         d->CheckBox1->setChecked(false);
         d->TextField2->setText(QStringLiteral("10"));
         d->PushButton1->click();
       },
       {ahead, ahead, ahead, ahead, ahead},
       [this](const Model&) {
         EXPECT_NEAR(V().pix.x, settledPix.x() + 10 / G().scale, 1e-9);
         EXPECT_EQ(V().pix.y, settledPix.y());
       }},
  };
  // The Plot menu's switches: each turns its mark over.
  for (const char* item : {"PlotBeds", "PlotFault", "PlotTrishearZone", "PlotKinkAxes", "PlotOldFaults",
                           "PlotEllipses", "PlotLNFEs", "PlotPrincipalAxes", "PlotParticlePaths",
                           "PlotDigitizedBeds", "PlotPicture"})
    cases.push_back({item,
                     [this, item] {
                       wasChecked = w->Checked(QLatin1String(item));
                       Choose(item);
                     },
                     always, [this, item](const Model&) { EXPECT_NE(w->Checked(QLatin1String(item)), wasChecked); },
                     catskill});
  cases.push_back({"Windows > Info Tab",
                   [this] {
                     w->TabPanel1->setValue(0);
                     Choose("WindowsInfoTab");
                   },
                   always,
                   [this](const Model&) {
                     EXPECT_EQ(w->TabPanel1->value(), 1);
                     w->TabPanel1->setValue(0);
                   }});
  cases.push_back({"Windows > Cross Section Tab",
                   [this] {
                     w->TabPanel1->setValue(1);
                     Choose("WindowsCrossSectionTab");
                   },
                   always, [this](const Model&) { EXPECT_EQ(w->TabPanel1->value(), 0); }});
  cases.push_back({"Windows > Inspector", [this] { Choose("WindowsInspector"); }, always,
                   opens(static_cast<Inspector*>(nullptr))});
  cases.push_back({"Windows > About", [this] { Choose("WindowsAbout"); }, always, [](const Model&) {
                     int shown = 0;
                     for (QWidget* top : QApplication::topLevelWidgets())
                       if (qobject_cast<W_About*>(top) && top->isVisible()) ++shown;
                     EXPECT_EQ(shown, 1);
                   }});
  // The manual is handed to the system's viewer.
  cases.push_back({"Help > Brevantor Help",
                   [this] {
                     app->manualFolder = dir.path();
                     QFile manual(dir.filePath(QStringLiteral("BVT manual.pdf")));
                     ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
                     manual.write("%PDF-1.3\n");
                     manual.close();
                     Choose("HelpBrevantorHelp");
                   },
                   always,
                   [this](const Model&) {
                     EXPECT_EQ(prompter.documents, QStringList{dir.filePath(QStringLiteral("BVT manual.pdf"))});
                   }});
  for (const Case& c : cases) {
    for (int under = kNoDrawing; under < kUnderCount; ++under) {
      SCOPED_TRACE(std::string(c.what) + ", " + kUnderNames[under]);
      RunCase(c, static_cast<Under>(under));
    }
  }
}

// The table of waits names every command of the menus, and each of its steps
// belongs to one: a command added to the menus is placed in it, and so
// decides what it waits for.
TEST_F(DrawingUnderway, TheTableNamesEveryMenuCommand) {
  for (const MenuItemEntry& item : MenuBarTable()) {
    if (item.kind == ItemKind::Menu || item.kind == ItemKind::Submenu || item.kind == ItemKind::Separator) continue;
    EXPECT_NE(FindDrawingWait(item.name), nullptr) << item.name;
  }
  for (const DrawingWait& e : DrawingWaits()) {
    const std::string_view key = e.command;
    const std::string_view item = key.substr(0, key.find_first_of(" ,"));
    EXPECT_NE(w->MenuItem(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size()))), nullptr) << key;
    EXPECT_EQ(e.waitsFor == kNothing, e.doing == nullptr) << key;
  }
}

// The Inspector's Model page holds the slip, kinematics and trishear options
// that the vertices of a fault being drawn are computed with: it is greyed
// from the Okay that hands the fault to the canvas until the fault is
// finished, and a refill meanwhile writes nothing. A bed being drawn leaves
// it open.
TEST_F(DrawingUnderway, TheInspectorsModelPageWaitsForAFaultBeingDrawn) {
  ASSERT_TRUE(w->Dispatch(QStringLiteral("WindowsInspector")));
  auto* inspector = w->findChild<Inspector*>();
  ASSERT_NE(inspector, nullptr);
  QWidget* modelPage = inspector->TabPanel1->widget(0);
  EXPECT_TRUE(modelPage->isEnabled());

  ASSERT_TRUE(w->Dispatch(QStringLiteral("ModelStartNewFault")));
  QDialog* sheet = Open<QDialog>();
  ASSERT_NE(sheet, nullptr);
  sheet->findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(true);
  for (QPushButton* b : sheet->findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Okay")) b->click();
  ASSERT_TRUE(V().DrawingMBfault);
  EXPECT_FALSE(modelPage->isEnabled());
  EXPECT_TRUE(inspector->TabPanel1->widget(1)->isEnabled());
  EXPECT_TRUE(inspector->TabPanel1->widget(2)->isEnabled());

  DragOut(100, 300, 200, 250);
  Click(300, 240);
  EXPECT_FALSE(modelPage->isEnabled());
  // A refill (the window activated) shows the model and changes nothing.
  const Model drawn = app->model();
  inspector->Refill();
  EXPECT_TRUE(app->model() == drawn);
  EXPECT_FALSE(modelPage->isEnabled());

  Click(400, 220);
  Click(400, 220);  // the end
  ASSERT_FALSE(V().DrawingMBfault);
  EXPECT_TRUE(modelPage->isEnabled());

  ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")));
  Click(100, 300);
  ASSERT_TRUE(V().DrawingBedWithMouse);
  inspector->Refill();
  EXPECT_TRUE(modelPage->isEnabled());
}

// Draw Ad Hoc Bed opens the bed at once, but until its first click it holds
// no point: copied to the forward model it would be a bed of nothing (put in
// place of the forward beds when it is the only one), and opened again it
// would stay behind, empty, counted among the ad hoc beds.
TEST_F(DrawingUnderway, ABedWithNoPointYetIsNotCopiedNorLeftBehind) {
  const QString none = QString::fromLatin1(Digitizer::kNoAdHocBeds);
  for (const auto answer : {QMessageBox::Yes, QMessageBox::No}) {
    SCOPED_TRACE(answer == QMessageBox::Yes ? "Ad Hoc->Forward, Yes" : "Ad Hoc->Forward, No");
    Fresh();
    ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")));
    Settle();
    prompter.answers = {answer};
    EXPECT_FALSE(w->Dispatch(QStringLiteral("DigitizeDigitizeForward")));
    EXPECT_EQ(prompter.messages, QStringList{none});
    EXPECT_TRUE(prompter.questions.isEmpty());
    EXPECT_TRUE(app->model() == settled);
    EXPECT_EQ(Open<QDialog>(), nullptr);
  }
  {
    SCOPED_TRACE("Ad Hoc->Forward with six beds held and a seventh opened");
    Fresh();
    ImportCatskill();
    const Int forward = G().nbeds;
    ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")));
    prompter.answers = {QMessageBox::Yes};
    EXPECT_TRUE(w->Dispatch(QStringLiteral("DigitizeDigitizeForward")));
    EXPECT_EQ(G().nbeds, forward + 6);
    for (Int i = 1; i <= 6; ++i) EXPECT_EQ(G().bed[static_cast<size_t>(forward + i)].nPts, G().dBed[i].nPts) << i;
    // The drawing goes on into the seventh.
    Click(100, 300);
    Click(300, 320);
    Click(301, 321);
    EXPECT_EQ(G().nDbeds, 7);
    EXPECT_GT(G().dBed[7].nPts, 400);
  }
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "Draw Ad Hoc Bed twice, six beds held" : "Draw Ad Hoc Bed twice");
    Fresh();
    if (held) ImportCatskill();
    const Int n = G().nDbeds + 1;
    ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")));
    prompter.messages.clear();
    EXPECT_TRUE(w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")));
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_TRUE(V().DrawingBedWithMouse);
    EXPECT_EQ(G().nDbeds, n);
    Click(100, 300);
    Click(300, 320);
    Click(301, 321);
    EXPECT_EQ(G().nDbeds, n);
    EXPECT_GT(G().dBed[static_cast<size_t>(n)].nPts, 400);
    EXPECT_EQ(G().defBeds(n, 1), (Vertex{100, 300}));
  }
}

}  // namespace
}  // namespace brevan::digitizetest
