// The commands that would replace, move or rescale what is being drawn with
// the mouse, or start a second drawing beside it, wait for the drawing to
// end: each says so and changes nothing,
// and the bed or fault drawn on afterwards comes out whole, where it was
// clicked. The commands that leave the drawing alone go ahead.
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <iterator>
#include <vector>

#include "dialogs/modify_model.h"
#include "digitize/move_dialog.h"
#include "digitize_test_support.h"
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

struct Case {
  const char* what;
  std::function<void()> run;
  // The message that refuses the command; empty: the command goes ahead.
  QString refusal;
  // Run before the drawing starts (a dialog opened beforehand).
  std::function<void()> before = {};
};

class DrawingUnderway : public DigitizeWindow {
 protected:
  void SetUp() override {
    DigitizeWindow::SetUp();
    ASSERT_TRUE(dir.isValid());
    // A model file of the launch model, for the imports.
    modelFile = dir.filePath(QStringLiteral("launch model.txt"));
    prompter.saveAnswer = modelFile;
    ASSERT_TRUE(w->Dispatch(QStringLiteral("ExportForwardModel")));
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

  // The sheet or dialog of type D that a command left open, if any.
  template <class D>
  D* Open() const {
    for (D* d : w->findChildren<D*>())
      if (d->isVisible()) return d;
    return nullptr;
  }
  // The transform sheet a command opened, filled by `fill`, and its Okay.
  template <class D>
  void Transform(const char* item, const std::function<void(D&)>& fill) {
    ASSERT_TRUE(w->Dispatch(QLatin1String(item)));
    D* d = Open<D>();
    ASSERT_NE(d, nullptr) << item;
    fill(*d);
    d->template findChild<QPushButton*>(QStringLiteral("PushButton1"))->click();
  }
  // The command's sheet, if it opens, given Okay with a typed fault.
  void NewTypedFault(const char* item) {
    w->Dispatch(QLatin1String(item));
    TypedFaultOkay();
  }
  // The new fault's sheet, if one is open, given Okay with a typed fault.
  void TypedFaultOkay() {
    QDialog* sheet = nullptr;
    for (QDialog* d : w->findChildren<QDialog*>())
      if (d->isVisible()) sheet = d;
    if (!sheet) return;
    sheet->findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(false);
    for (QPushButton* b : sheet->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Okay")) b->click();
  }
  // The new fault's sheet given Okay with the multi-bend option.
  void DrawnFaultOkay() {
    QDialog* sheet = nullptr;
    for (QDialog* d : w->findChildren<QDialog*>())
      if (d->isVisible()) sheet = d;
    ASSERT_NE(sheet, nullptr);
    sheet->findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(true);
    for (QPushButton* b : sheet->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Okay")) b->click();
    // Refused, the sheet stays open for the user to type the fault or cancel.
    EXPECT_TRUE(sheet->isVisible());
  }
  // The model as a case finds it, and no message or question yet: a case
  // whose sheet asks as it opens settles again once it is open.
  void Settle() {
    settled = app->model();
    prompter.messages.clear();
    prompter.questions.clear();
  }
  static void Type(QDialog& d, const char* field, const char* text) {
    d.findChild<QLineEdit*>(QLatin1String(field))->setText(QLatin1String(text));
  }
  void CloseDialogs() {
    for (QDialog* d : w->findChildren<QDialog*>())
      if (d->isVisible()) d->reject();
  }

  // Rotate Model, Move Model and Set Scale and Origin rescaling, each given
  // Okay: they would carry off what is drawn so far but not what is still to
  // come, so each is refused whichever drawing is underway.
  std::vector<Case> MovingTheModel() {
    return {
        {"Rotate Model",
         [this] { Transform<RotateModelDialog>("ModelRotateModel", [](QDialog& d) { Type(d, "TextField1", "10"); }); },
         FinishFirst("rotating the model")},
        {"Move Model",
         [this] { Transform<MoveModelDialog>("ModelMoveModel", [](QDialog& d) { Type(d, "TextField1", "10"); }); },
         FinishFirst("moving the model")},
        {"Set Scale and Origin, rescaling",
         [this] {
           Transform<SetScaleOriginDialog>("ModelSetScaleandOrigin", [](QDialog& d) {
             Type(d, "TextField1", "100");
             Type(d, "TextField2", "200");
             d.findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(true);
           });
         },
         FinishFirst("rescaling the model")},
    };
  }
  static void Append(std::vector<Case>& cases, std::vector<Case> more) {
    cases.insert(cases.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }

  // One case of each test below, on a fresh launch.
  void BedCase(const Case& c);
  void FaultCase(const Case& c);
  // The case's command, run once the drawing is underway and settled: it
  // goes ahead without a word, or gives its refusal, asks nothing and
  // changes nothing.
  void RunAndCheck(const Case& c) {
    c.run();
    if (c.refusal.isEmpty()) {
      EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
    } else {
      EXPECT_EQ(prompter.messages.join(QLatin1Char('\n')).toStdString(), c.refusal.toStdString());
      EXPECT_TRUE(prompter.questions.isEmpty()) << prompter.questions.join(QLatin1Char('\n')).toStdString();
      EXPECT_TRUE(app->model() == settled);
    }
  }

  QTemporaryDir dir;
  QString modelFile;
  Model settled;
};

// A bed half drawn goes on into the last ad hoc bed at the next release: a
// command that replaced, emptied, moved or rescaled the ad hoc beds would
// have that bed overwrite the last one, draw into nothing, or jump back.
TEST_F(DrawingUnderway, ABedHalfDrawnIsNeitherOverwrittenNorMovedNorDropped) {
  const auto yes = [this] { prompter.answers = {QMessageBox::Yes}; };
  std::vector<Case> cases = {
      {"Import Text File of an ad hoc bed file", [this] { ImportCatskill(); }, FinishFirst("importing Ad Hoc beds")},
      {"Import Text File of a model file", [this] { ImportFile(modelFile); }, QString()},
      {"Forward->Ad Hoc",
       [&] {
         yes();
         w->Dispatch(QStringLiteral("DigitizeForwardDigitize"));
       },
       FinishFirst("copying the forward beds to Ad Hoc beds")},
      {"Clear Ad Hoc Beds",
       [&] {
         yes();
         w->Dispatch(QStringLiteral("DigitizeClearAdHocBeds"));
       },
       FinishFirst("clearing the Ad Hoc beds")},
      {"Move Ad Hoc Beds", [this] { w->Dispatch(QStringLiteral("DigitizeMoveDigitizedBeds")); },
       FinishFirst("moving the Ad Hoc beds")},
      {"Move Ad Hoc Beds opened before the drawing, its Okay",
       [this] {
         MoveDefBeds* d = D().moveDialog();
         ASSERT_NE(d, nullptr);
         d->TextField1->setText(QStringLiteral("10"));
         d->PushButton1->click();
       },
       FinishFirst("moving the Ad Hoc beds"),
       [this] { ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeMoveDigitizedBeds"))); }},
      // Every click would serve both drawings: the fault's vertices would go
      // on into the bed, the bed's into the fault.
      {"File > New with a drawn fault",
       [this] {
         ASSERT_TRUE(w->Dispatch(QStringLiteral("FileNew")));
         Settle();  // after its question about the retrodeformed beds
         DrawnFaultOkay();
       },
       FinishFirst("drawing a fault with the mouse")},
      {"Start New Fault with a drawn fault",
       [this] {
         ASSERT_TRUE(w->Dispatch(QStringLiteral("ModelStartNewFault")));
         DrawnFaultOkay();
       },
       FinishFirst("drawing a fault with the mouse")},
      // The sheet that cannot be cancelled: the typed fault is the way out
      // (below, once the case is checked).
      {"Ad Hoc->Forward, replacing the forward beds, then a drawn fault",
       [&] {
         prompter.answers = {QMessageBox::No};
         ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeDigitizeForward")));
         Settle();
         DrawnFaultOkay();
       },
       FinishFirst("drawing a fault with the mouse")},
      {"Start New Fault with a typed fault", [this] { NewTypedFault("ModelStartNewFault"); }, QString()},
      {"File > New with a typed fault",
       [this] {
         prompter.answers = {QMessageBox::No};
         NewTypedFault("FileNew");
       },
       QString()},
      // The forward copy keeps the part drawn so far; the rest goes on into
      // the ad hoc bed.
      {"Ad Hoc->Forward, added to the forward beds",
       [&] {
         yes();
         w->Dispatch(QStringLiteral("DigitizeDigitizeForward"));
       },
       QString()},
      {"Set Scale and Origin, not rescaling",
       [this] {
         Transform<SetScaleOriginDialog>("ModelSetScaleandOrigin", [](QDialog& d) {
           Type(d, "TextField1", "100");
           Type(d, "TextField2", "200");
         });
       },
       QString()},
  };
  Append(cases, MovingTheModel());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BedCase(c);
  }
}

void DrawingUnderway::BedCase(const Case& c) {
  Fresh();
  ImportCatskill();
  ASSERT_EQ(G().nDbeds, 6);
  if (c.before) c.before();
  ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")));
  Click(100, 300);
  Click(300, 320);
  ASSERT_TRUE(V().DrawingBedWithMouse);
  const Model before = app->model();
  const ViewState view = V();
  Settle();

  RunAndCheck(c);
  // The ad hoc beds and the bed half drawn are as they were, and no fault
  // is drawn beside it.
  EXPECT_EQ(G().nDbeds, 7);
  EXPECT_TRUE(G().defBeds == before.G.defBeds);
  EXPECT_TRUE(V().DrawingBedWithMouse);
  EXPECT_FALSE(V().DrawingMBfault);
  EXPECT_EQ(V().nTempVert, view.nTempVert);
  EXPECT_TRUE(V().tempVert == view.tempVert);
  CloseDialogs();
  // A sheet that cannot be cancelled takes a typed fault.
  TypedFaultOkay();
  EXPECT_FALSE(V().DrawingMBfault);

  // The drawing ends in its own bed, the seventh, whole.
  Click(500, 340);
  Click(501, 341);
  ASSERT_FALSE(V().DrawingBedWithMouse);
  ASSERT_EQ(G().nDbeds, 7);
  for (Int i = 1; i <= 6; ++i) {
    ASSERT_EQ(G().dBed[static_cast<size_t>(i)].nPts, before.G.dBed[static_cast<size_t>(i)].nPts) << i;
    for (Int j = 1; j <= G().dBed[static_cast<size_t>(i)].nPts; ++j)
      ASSERT_EQ(G().defBeds(i, j), before.G.defBeds(i, j)) << i;
  }
  const Int n = G().dBed[7].nPts;
  EXPECT_GT(n, 400);
  EXPECT_EQ(G().defBeds(7, 1), before.G.defBeds(7, 1));
  EXPECT_EQ(G().defBeds(7, n), StoredPoint(V(), 500, 340));
}

// A fault half drawn takes the next click as its next vertex: a model file
// read meanwhile, or a new model or new fault with a typed trace, would get
// the vertex in place of the drawing's, and a transform would carry off the
// vertices drawn so far but not those to come.
TEST_F(DrawingUnderway, AFaultHalfDrawnGoesOnWhereItWasClicked) {
  std::vector<Case> cases = {
      {"Import Text File of a model file", [this] { ImportFile(modelFile); }, FinishFirst("importing a model")},
      {"Import Text File of an ad hoc bed file", [this] { ImportCatskill(); }, QString()},
      {"File > New with a typed fault", [this] { NewTypedFault("FileNew"); }, FinishFirst("starting a new model")},
      {"Start New Fault with a typed fault", [this] { NewTypedFault("ModelStartNewFault"); },
       FinishFirst("starting a new fault")},
      {"Modify with a new ramp angle",
       [this] {
         ASSERT_TRUE(w->Dispatch(QStringLiteral("ModelModify")));
         ModifyModel* d = Open<ModifyModel>();
         if (!d) return;
         Type(*d, "TextField1", "10");
         d->findChild<QPushButton*>(QStringLiteral("PushButton1"))->click();
       },
       FinishFirst("modifying the model")},
      // Every click would serve both drawings: the bed's vertices would go on
      // into the fault, the fault's into the bed.
      {"Draw Ad Hoc Bed", [this] { w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")); },
       FinishFirst("drawing an Ad Hoc bed")},
      {"Draw Ad Hoc Bed, with Ad Hoc beds held", [this] { w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")); },
       FinishFirst("drawing an Ad Hoc bed"), [this] { ImportCatskill(); }},
      {"Ad Hoc->Forward, added to the forward beds",
       [this] {
         prompter.answers = {QMessageBox::Yes};
         w->Dispatch(QStringLiteral("DigitizeDigitizeForward"));
       },
       FinishFirst("copying the Ad Hoc beds to the forward model"), [this] { ImportCatskill(); }},
      {"Ad Hoc->Forward, replacing the forward beds, then a typed fault",
       [this] {
         prompter.answers = {QMessageBox::No};
         w->Dispatch(QStringLiteral("DigitizeDigitizeForward"));
         TypedFaultOkay();
       },
       FinishFirst("copying the Ad Hoc beds to the forward model"), [this] { ImportCatskill(); }},
  };
  Append(cases, MovingTheModel());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultCase(c);
  }
}

void DrawingUnderway::FaultCase(const Case& c) {
  Fresh();
  if (c.before) c.before();
  // As the New Model sheet leaves it with the multi-bend option.
  G().MBfault = true;
  G().RampUp = false;
  G().nr = 0;
  V().DrawingMBfault = true;
  w->dialogContext().startFaultDrawing();
  DragOut(100, 300, 200, 250);
  Click(300, 240);
  ASSERT_EQ(G().nr, 2);
  Settle();

  RunAndCheck(c);
  EXPECT_TRUE(V().DrawingMBfault);
  EXPECT_FALSE(V().DrawingBedWithMouse);
  CloseDialogs();

  Click(400, 220);
  Click(400, 220);  // the end
  ASSERT_FALSE(V().DrawingMBfault);
  ASSERT_EQ(G().nr, 3);
  EXPECT_FALSE(V().DrawingBedWithMouse);
  const Vertex clicked[] = {StoredPoint(V(), 200, 250), StoredPoint(V(), 300, 240), StoredPoint(V(), 400, 220)};
  for (Int i = 2; i <= 4; ++i) EXPECT_EQ(G().xyf[static_cast<size_t>(i)], clicked[i - 2]) << i;
  EXPECT_EQ(w->drawnFault.nrOld, 3);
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
    EXPECT_EQ(G().defBeds(n, 1), StoredPoint(V(), 100, 300));
  }
}

}  // namespace
}  // namespace brevan::digitizetest
