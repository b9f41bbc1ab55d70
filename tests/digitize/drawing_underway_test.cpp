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
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/drawing_hold.h"
#include "app/menu_bar.h"
#include "dialogs/add_beds.h"
#include "dialogs/modify_model.h"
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

// Every command of the table of waits (drawing_hold.cpp), run as a user
// would while a bed or a fault is being drawn: refused with its words when
// it waits for that drawing, or when the command whose step it is waits; let
// through otherwise.
QString Expected(const DrawingWait& e, unsigned drawing) {
  if (e.waitsFor & drawing) return FinishFirst(e.doing);
  const std::string_view key = e.command;
  const size_t end = key.find_first_of(" ,");
  if (end == std::string_view::npos) return QString();
  const DrawingWait* command = FindDrawingWait(key.substr(0, end));
  if (command && (command->waitsFor & drawing)) return FinishFirst(command->doing);
  return QString();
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
  // The new fault's sheet, if one is open, given Okay with the multi-bend
  // option.
  void DrawnFaultOkay() {
    QDialog* sheet = nullptr;
    for (QDialog* d : w->findChildren<QDialog*>())
      if (d->isVisible()) sheet = d;
    if (!sheet) return;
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

  // How a user reaches each command of the table of waits: the menu item
  // chosen, or its sheet opened and given Okay (questions answered Yes).
  // `before` runs before the drawing starts (the ad hoc beds a command needs,
  // a window left open, the picture).
  struct Driver {
    std::function<void()> run;
    std::function<void()> before = {};
  };
  std::map<std::string, Driver> Drivers() {
    const auto choose = [this](const char* item) {
      return [this, item] {
        prompter.answers = {QMessageBox::Yes};
        w->Dispatch(QLatin1String(item));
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
    const auto adHocBeds = [this] { ImportCatskill(); };
    const auto picture = [this] {
      QImage image(200, 100, QImage::Format_RGB32);
      image.fill(Qt::white);
      D().PlacePicture(image);
    };
    const auto okay = [this](auto* sheet, const char* button) {
      if (sheet) sheet->template findChild<QPushButton*>(QLatin1String(button))->click();
    };
    return {
        {"FileNew",
         {[this] {
           prompter.answers = {QMessageBox::No};
           NewTypedFault("FileNew");
         }}},
        {"FileNew Okay, fault drawn",
         {[this] {
           w->Dispatch(QStringLiteral("FileNew"));
           // Opened, after its question about the ad hoc beds held.
           if (prompter.messages.isEmpty()) Settle();
           DrawnFaultOkay();
         }}},
        {"FileImportTextFile, model file", {[this] { ImportFile(modelFile); }}},
        {"FileImportTextFile, Ad Hoc bed file", {[this] { ImportCatskill(); }}},
        {"ModelRun", {run("ModelRun")}},
        {"ModelContinue", {run("ModelContinue")}},
        {"ModelModify",
         {[=, this] {
           w->Dispatch(QStringLiteral("ModelModify"));
           ModifyModel* d = Open<ModifyModel>();
           if (d) Type(*d, "TextField1", "10");
           okay(d, "PushButton1");
         }}},
        {"ModelAddBeds",
         {[=, this] {
           w->Dispatch(QStringLiteral("ModelAddBeds"));
           okay(Open<AddBedsW>(), "PushButton3");
         }}},
        {"ModelStartNewFault", {[this] { NewTypedFault("ModelStartNewFault"); }}},
        {"ModelStartNewFault Okay, fault drawn",
         {[this] {
           w->Dispatch(QStringLiteral("ModelStartNewFault"));
           DrawnFaultOkay();
         }}},
        {"ModelRotateModel Okay",
         {[this] {
           Transform<RotateModelDialog>("ModelRotateModel", [](QDialog& d) { Type(d, "TextField1", "10"); });
         }}},
        {"ModelMoveModel Okay",
         {[this] { Transform<MoveModelDialog>("ModelMoveModel", [](QDialog& d) { Type(d, "TextField1", "10"); }); }}},
        {"ModelSetScaleandOrigin Okay, rescaling",
         {[this] {
           Transform<SetScaleOriginDialog>("ModelSetScaleandOrigin", [](QDialog& d) {
             Type(d, "TextField1", "100");
             Type(d, "TextField2", "200");
             d.findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(true);
           });
         }}},
        {"RestoreGridSearchParams", {choose("RestoreGridSearchParams"), adHocBeds}},
        // The sheet is window-modal: a drawing under way when it opened is
        // one begun past the window.
        {"RestoreGridSearchParams OK",
         {[=, this] { okay(Open<GridSearchWindow>(), "PushButton1"); },
          [this] {
            ImportCatskill();
            ASSERT_TRUE(w->Dispatch(QStringLiteral("RestoreGridSearchParams")));
          }}},
        {"RestoreResumeGridSearch",
         {[this] {
            prompter.openAnswer = modelFile;
            w->Dispatch(QStringLiteral("RestoreResumeGridSearch"));
          },
          adHocBeds}},
        {"DigitizeForwardDigitize", {choose("DigitizeForwardDigitize")}},
        {"DigitizeDigitizeForward", {choose("DigitizeDigitizeForward"), adHocBeds}},
        {"DigitizeDrawDigitizedBed", {choose("DigitizeDrawDigitizedBed"), adHocBeds}},
        {"DigitizeMoveDigitizedBeds", {choose("DigitizeMoveDigitizedBeds"), adHocBeds}},
        // The window opened before the drawing stays open beside the main
        // window.
        {"DigitizeMoveDigitizedBeds Okay",
         {[this] {
            MoveDefBeds* d = D().moveDialog();
            ASSERT_NE(d, nullptr);
            d->TextField1->setText(QStringLiteral("10"));
            d->PushButton1->click();
          },
          [this] {
            ImportCatskill();
            ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeMoveDigitizedBeds")));
          }}},
        {"DigitizeClearAdHocBeds", {choose("DigitizeClearAdHocBeds"), adHocBeds}},
        {"DigitizePictureScalePosition Okay, dragging",
         {[this] {
            ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizePictureScalePosition")));
            ScanScalePositionDialog* d = D().pictureDialog();
            ASSERT_NE(d, nullptr);
            d->RadioButton1->setChecked(true);
            d->CheckBox1->setChecked(true);
            d->PushButton1->click();
          },
          picture}},
    };
  }
  // One case for each entry of the table that waits for something, run
  // while `drawing` is under way.
  std::vector<Case> TableCases(unsigned drawing) {
    std::vector<Case> cases;
    const std::map<std::string, Driver> drivers = Drivers();
    for (const DrawingWait& e : DrawingWaits()) {
      if (e.waitsFor == kNothing) continue;
      const auto d = drivers.find(e.command);
      EXPECT_NE(d, drivers.end()) << "no way to run " << e.command;
      if (d == drivers.end()) continue;
      cases.push_back({e.command, d->second.run, Expected(e, drawing), d->second.before});
    }
    return cases;
  }
  // Set Scale and Origin with no rescale moves no point.
  void NewScaleOnly() {
    Transform<SetScaleOriginDialog>("ModelSetScaleandOrigin", [](QDialog& d) {
      Type(d, "TextField1", "100");
      Type(d, "TextField2", "200");
    });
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
      // What it says of its own work (a bed added below the surface) is not
      // a refusal.
      for (const QString& m : prompter.messages) EXPECT_FALSE(m.startsWith(FinishFirst("").left(40))) << m.toStdString();
    } else {
      EXPECT_EQ(prompter.messages.join(QLatin1Char('\n')).toStdString(), c.refusal.toStdString());
      EXPECT_TRUE(prompter.questions.isEmpty()) << prompter.questions.join(QLatin1Char('\n')).toStdString();
      EXPECT_TRUE(app->model() == settled);
      EXPECT_FALSE(V().draggingScan);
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
  std::vector<Case> cases = TableCases(kBed | kClickedBed);
  Append(cases, {
                    // The sheet that cannot be cancelled: the typed fault is the
                    // way out (below, once the case is checked).
                    {"Ad Hoc->Forward, replacing the forward beds, then a drawn fault",
                     [&] {
                       prompter.answers = {QMessageBox::No};
                       ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeDigitizeForward")));
                       Settle();
                       DrawnFaultOkay();
                     },
                     FinishFirst("drawing a fault with the mouse")},
                    {"Set Scale and Origin, not rescaling", [this] { NewScaleOnly(); }, QString()},
                });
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

// A fault half drawn takes the next click as its next vertex: a run would
// carry its tip up-dip, with the next vertex left behind it; a model file
// read meanwhile, or a new model or new fault with a typed trace, would get
// the vertex in place of the drawing's; a transform would carry off the
// vertices drawn so far but not those to come.
TEST_F(DrawingUnderway, AFaultHalfDrawnGoesOnWhereItWasClicked) {
  std::vector<Case> cases = TableCases(kFault);
  Append(cases, {
                    {"Draw Ad Hoc Bed, no Ad Hoc bed held",
                     [this] { w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")); },
                     FinishFirst("drawing an Ad Hoc bed")},
                    {"Ad Hoc->Forward, replacing the forward beds, then a typed fault",
                     [this] {
                       prompter.answers = {QMessageBox::No};
                       w->Dispatch(QStringLiteral("DigitizeDigitizeForward"));
                       TypedFaultOkay();
                     },
                     FinishFirst("copying the Ad Hoc beds to the forward model"), [this] { ImportCatskill(); }},
                    {"Set Scale and Origin, not rescaling", [this] { NewScaleOnly(); }, QString()},
                });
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

// The table names every command of the menus, and each of its steps belongs
// to one: a command added to the menus is placed in it, and so tested above.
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
    EXPECT_EQ(G().defBeds(n, 1), StoredPoint(V(), 100, 300));
  }
}

}  // namespace
}  // namespace brevan::digitizetest
