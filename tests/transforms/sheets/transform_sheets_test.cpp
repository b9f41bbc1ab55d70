// The Rotate Model, Move Model and Set Scale and Origin sheets, opened through
// the main window's Model menu and driven through their controls; points are
// picked on the canvas with mouse events.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <memory>

#include "app/app.h"
#include "app/canvas.h"
#include "app/prompter.h"
#include "app/tab_panel.h"
#include "app/window1.h"
#include "app/wire_transforms.h"
#include "plot/tables.h"
#include "transforms/move_model_dialog.h"
#include "transforms/rotate_model_dialog.h"
#include "transforms/set_scale_origin_dialog.h"
#include "transforms/whole_model.h"

namespace brevan {
namespace {

// Stands in for the app's prompter so no box ever blocks a test: each message and question is
// recorded for the checks, and every question is answered No.
class QuietPrompter : public Prompter {
 public:
  void Message(QWidget*, const QString& text) override { messages << text; }
  QMessageBox::StandardButton Ask(QWidget*, const QString& text, QMessageBox::StandardButtons) override {
    questions << text;
    return QMessageBox::No;
  }
  QStringList messages, questions;
};

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  // Installs itself on construction. Returning false lets every event, paints included, reach the
  // widget as usual, so counting does not change what is drawn.
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

// Finds a descendant by object name. A missing control records a non-fatal failure naming it and
// yields null.
template <class W>
W* Child(QWidget* sheet, const char* name) {
  W* w = sheet->findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}
QLineEdit* Field(QWidget* s, const char* name) { return Child<QLineEdit>(s, name); }
// Sets the text directly rather than typing keys, so a test can enter any string, even one no key
// sequence would give.
void Type(QWidget* s, const char* name, const char* text) { Field(s, name)->setText(QString::fromUtf8(text)); }
// QAbstractButton::click emits clicked and toggles checkable buttons, so one helper serves push
// buttons, radio buttons and check boxes alike.
void Click(QWidget* s, const char* name) { Child<QAbstractButton>(s, name)->click(); }

// The control that Tab moves to from `w`.
QWidget* NextTabStop(QWidget* w) {
  // Walks the focus chain past widgets without Tab focus. If none is found before coming back
  // round, `w` itself is returned.
  QWidget* next = w->nextInFocusChain();
  while (next != w && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  return next;
}

class TransformSheets : public ::testing::Test {
 protected:
  // The prompter is installed before Start, so any message raised while starting is recorded too.
  // Loops that call TearDown then SetUp get a fresh launch model per case; the extra TearDown that
  // gtest runs afterwards only resets an already empty pointer.
  void SetUp() override {
    prompter.messages.clear();
    app = std::make_unique<App>();
    app->SetPrompter(&prompter);
    app->Start();
    w = &app->MainWindow();
    QCoreApplication::processEvents();
  }
  void TearDown() override { app.reset(); }

  GlobalModule& G() { return app->model().G; }
  QString History() const { return w->TextArea1->toPlainText(); }

  // The sheet a command opened: a visible window-modal child of the window.
  template <class D>
  D* Open(const char* item) {
    // Opens the sheet by its menu command name. Only direct children of the window are searched,
    // so only a sheet parented to the window is found.
    EXPECT_TRUE(w->Dispatch(QString::fromLatin1(item))) << item;
    D* d = w->findChild<D*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_NE(d, nullptr) << item;
    if (d) {
      EXPECT_TRUE(d->isVisible()) << item;
      EXPECT_EQ(d->windowModality(), Qt::WindowModal) << item;
    }
    return d;
  }
  template <class D>
  bool SheetOpen() const {
    // True only while a sheet of that type is still a child of the window and shown; a hidden or
    // deleted sheet counts as closed.
    D* d = w->findChild<D*>(QString(), Qt::FindDirectChildrenOnly);
    return d && d->isVisible();
  }

  // A press and release of the left button at canvas position `at`.
  void ClickCanvas(QPoint at) {
    // Press and release at the same point, as a plain pick. RotateAboutAClickedPoint shows that
    // the release, not the press, is what acts.
    QTest::mousePress(w->Canvas1, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w->Canvas1, Qt::LeftButton, {}, at);
  }

  QuietPrompter prompter;
  std::unique_ptr<App> app;
  Window1* w = nullptr;
};

// Each case needs the menu enabled first. The tab panel is set to 1 before dispatch and must read
// 0 afterwards, so opening any of the three sheets returns the panel to its first tab.
TEST_F(TransformSheets, EachSheetOpensWithItsLayoutAndTexts) {
  struct Case {
    const char* item;
    const char* title;
    QSize size;
    const char* field1;
    const char* field2;  // null: no second field
  };
  const Case cases[] = {
      {"ModelRotateModel", "Rotate Model", {307, 213}, "", nullptr},
      {"ModelMoveModel", "Move Model", {307, 213}, "0", "0"},
      {"ModelSetScaleandOrigin", "Set Scale and Origin", {307, 230}, "100", "100"},
  };
  w->EnableMenuItems();
  for (const Case& c : cases) {
    EXPECT_TRUE(w->MenuItem(QLatin1String(c.item))->isEnabled()) << c.item;
    w->TabPanel1->setValue(1);
    ASSERT_TRUE(w->Dispatch(QLatin1String(c.item)));
    // The sheet is taken as whatever is modal now, so this also shows that dispatch left it open
    // and modal.
    auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(sheet, nullptr) << c.item;
    EXPECT_EQ(sheet->parentWidget(), w);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->windowTitle(), QLatin1String(c.title));
    EXPECT_EQ(sheet->size(), c.size) << c.item;
    EXPECT_EQ(w->TabPanel1->value(), 0) << c.item;
    QLineEdit* f1 = Field(sheet, "TextField1");
    EXPECT_EQ(f1->text(), QString::fromUtf8(c.field1)) << c.item;
    EXPECT_EQ(f1->selectedText(), f1->text()) << c.item;
    if (c.field2) {
      EXPECT_EQ(Field(sheet, "TextField2")->text(), QString::fromUtf8(c.field2)) << c.item;
    }
    auto* ok = Child<QPushButton>(sheet, "PushButton1");
    EXPECT_EQ(ok->text(), QStringLiteral("Okay"));
    EXPECT_TRUE(ok->isDefault()) << c.item;
    EXPECT_EQ(Child<QPushButton>(sheet, "PushButton2")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(Child<QLabel>(sheet, "Label1")->wordWrap(), true);
    // Escape is Cancel; the closed sheet is discarded.
    QPointer<QDialog> open(sheet);
    QTest::keyClick(sheet, Qt::Key_Escape);
    // Runs pending deleteLater calls, so the QPointer goes null only if the closed sheet really
    // was scheduled for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull()) << c.item;
  }
}

// The rotate sheet opens with centring on the tip chosen, and its pick prompt hidden until a pick
// is awaited.
TEST_F(TransformSheets, ControlsCarryTheirHelpTagsAndKeyboardOrder) {
  auto* rotate = Open<RotateModelDialog>("ModelRotateModel");
  EXPECT_TRUE(Child<QRadioButton>(rotate, "RadioButton1")->isChecked());
  EXPECT_TRUE(Child<QRadioButton>(rotate, "RadioButton1")->toolTip().startsWith("If selected"));
  EXPECT_TRUE(Child<QRadioButton>(rotate, "RadioButton2")->toolTip().startsWith("After pressing"));
  EXPECT_FALSE(Child<QLabel>(rotate, "Label3")->isVisible());
  Click(rotate, "PushButton2");

  auto* scale = Open<SetScaleOriginDialog>("ModelSetScaleandOrigin");
  EXPECT_TRUE(Child<QCheckBox>(scale, "CheckBox1")->toolTip().contains("0, 0"));
  EXPECT_TRUE(Child<QCheckBox>(scale, "CheckBox2")->toolTip().contains("(pixels/units)"));
  QWidget* order[] = {Field(scale, "TextField1"), Field(scale, "TextField2"),
                      Child<QCheckBox>(scale, "CheckBox1"), Child<QCheckBox>(scale, "CheckBox2")};
  // Each control must be the next Tab stop after the one before it, giving the order field, field,
  // box, box.
  for (size_t i = 1; i < std::size(order); ++i)
    EXPECT_EQ(NextTabStop(order[i - 1]), order[i]) << i;
  Click(scale, "PushButton2");
}

// The units field shows the current scale times the 100 pixels: 0.5 × 100 gives "50".
TEST_F(TransformSheets, SetScaleOpensWithTheCurrentScale) {
  G().scale = 0.5;
  auto* d = Open<SetScaleOriginDialog>("ModelSetScaleandOrigin");
  EXPECT_EQ(Field(d, "TextField1")->text(), QStringLiteral("100"));
  EXPECT_EQ(Field(d, "TextField2")->text(), QStringLiteral("50"));
}

// With the first radio button left checked, the turn is about the tip, xyf[2], which stays put.
// Afterwards the canvas has repainted but the history text and the bed table row are unchanged.
TEST_F(TransformSheets, RotateAboutTheTipTurnsTheModelAndRepaintsOnly) {
  PaintCounter paints(w->Canvas1);
  const GlobalModule before = G();
  const QString history = History();
  const QString bedRow = w->ListboxBeds->item(0, 2)->text();
  auto* d = Open<RotateModelDialog>("ModelRotateModel");
  Type(d, "TextField1", "90");
  Click(d, "PushButton1");
  EXPECT_FALSE(SheetOpen<RotateModelDialog>());
  EXPECT_EQ(G().xyf[2], before.xyf[2]);
  // The first bed point lies 250 px left of and 0 px below the tip: it goes
  // 250 px above it.
  EXPECT_NEAR(G().beds(1, 1).x - before.xyf[2].x, 0.0, 1e-9);
  EXPECT_NEAR(G().beds(1, 1).y - before.xyf[2].y, -250.0, 1e-9);
  QCoreApplication::processEvents();
  EXPECT_GT(paints.paints, 0);
  EXPECT_EQ(History(), history);
  EXPECT_EQ(w->ListboxBeds->item(0, 2)->text(), bedRow);
}

// Both texts are read as no turn without a message. The derived fields are first spoiled with
// 12345 so that matching the stored values within 1e-9 after Okay proves they were recomputed, not
// left alone.
TEST_F(TransformSheets, AnEmptyOrUnreadableAngleStillRecomputesEverything) {
  for (const char* text : {"", "abc"}) {
    TearDown();
    SetUp();
    GlobalModule& g = G();
    const Vertex tip = g.xyf[2];
    g.beds(1, 1) = {tip.x + 10.0, tip.y};
    const GlobalModule before = g;
    g.rampSlope[1] = g.ramp[1] = g.hwbSlope = g.fwbSlope = g.b = g.c = g.d[1] = 12345.0;
    auto* d = Open<RotateModelDialog>("ModelRotateModel");
    Type(d, "TextField1", text);
    Click(d, "PushButton1");
    EXPECT_TRUE(prompter.messages.isEmpty()) << text;
    EXPECT_EQ(g.xyf[2], tip) << text;
    // 10 * cos(1.570796326794412) below, to the last place of 515.
    EXPECT_NEAR(g.beds(1, 1).y - tip.y, 4.845625602863757e-12, 1.2e-13) << text;
    // The point must have moved at all, so even a zero turn is carried out rather than skipped.
    EXPECT_NE(g.beds(1, 1).y, tip.y) << text;
    for (auto [now, was] : {std::pair{g.rampSlope[1], before.rampSlope[1]}, std::pair{g.ramp[1], before.ramp[1]},
                            std::pair{g.hwbSlope, before.hwbSlope}, std::pair{g.fwbSlope, before.fwbSlope},
                            std::pair{g.b, before.b}, std::pair{g.c, before.c}, std::pair{g.d[1], before.d[1]}})
      EXPECT_NEAR(now, was, 1e-9) << text;
    TearDown();
  }
}

// Scroll both bars and repaint so the view's offsets are updated; a zero offset would hide a
// missing subtraction below.
TEST_F(TransformSheets, RotateAboutAClickedPointWaitsForThePressAndRelease) {
  // Scroll, and paint so that the offsets follow the scroll bars.
  w->ScrollBarX->setValue(52);
  w->ScrollBarY->setValue(49);
  w->Canvas1->repaint();
  const int dx = w->view().dx, dy = w->view().dy;
  ASSERT_NE(dx, 0);
  ASSERT_NE(dy, 0);

  const GlobalModule before = G();
  auto* d = Open<RotateModelDialog>("ModelRotateModel");
  Type(d, "TextField1", "-90");
  // With the second radio button Okay does not turn yet: it shows the pick prompt, keeps the sheet
  // open and leaves the model as it was.
  Click(d, "RadioButton2");
  Click(d, "PushButton1");
  auto* prompt = Child<QLabel>(d, "Label3");
  EXPECT_TRUE(prompt->isVisible());
  EXPECT_TRUE(SheetOpen<RotateModelDialog>());
  EXPECT_TRUE(G() == before);

  // A press alone changes nothing.
  QTest::mousePress(w->Canvas1, Qt::LeftButton, {}, QPoint(200, 300));
  EXPECT_TRUE(G() == before);
  // The release lands a pixel or two from the press, and the centre is taken from the release
  // point, (201, 302), less the offsets.
  QTest::mouseRelease(w->Canvas1, Qt::LeftButton, {}, QPoint(201, 302));
  EXPECT_FALSE(SheetOpen<RotateModelDialog>());
  EXPECT_FALSE(prompt->isVisible());

  // Turned -90 about the release point, the tip 10 px right of it would go
  // 10 px above it; any point goes to (cx + (y - cy), cy - (x - cx)).
  const double cx = 201 - dx, cy = 302 - dy;
  const Vertex tip = before.xyf[2];
  EXPECT_NEAR(G().xyf[2].x, cx + (tip.y - cy), 1e-9);
  EXPECT_NEAR(G().xyf[2].y, cy - (tip.x - cx), 1e-9);
}

// Escape during a pick ends the wait but not the sheet; only Cancel then closes it. The whole
// model, not just GlobalModule, is compared.
TEST_F(TransformSheets, EscapeEndsTheWaitAndCancelLeavesTheModel) {
  const Model before = app->model();
  auto* d = Open<RotateModelDialog>("ModelRotateModel");
  Type(d, "TextField1", "30");
  Click(d, "RadioButton2");
  Click(d, "PushButton1");
  auto* prompt = Child<QLabel>(d, "Label3");
  ASSERT_TRUE(prompt->isVisible());
  QTest::keyClick(d, Qt::Key_Escape);
  EXPECT_FALSE(prompt->isVisible());
  EXPECT_TRUE(SheetOpen<RotateModelDialog>());
  // The wait is over: a click on the canvas is no longer a pick.
  ClickCanvas(QPoint(100, 100));
  EXPECT_TRUE(app->model() == before);
  Click(d, "PushButton2");
  EXPECT_FALSE(SheetOpen<RotateModelDialog>());
  EXPECT_TRUE(app->model() == before);
}

// Each case is (scale, typed dX, typed dY, expected pixel shift, expected elevation gain). At
// scale 0.5, dX 50 moves points 100 px; dY 30 at scale 1 moves points 30 px up, y falling by 30,
// and raises elevation by 30. "abc" and empty move nothing and raise no message.
TEST_F(TransformSheets, MoveAddsThePixelShiftToEachElevation) {
  struct Case {
    double scale;
    const char* dX;
    const char* dY;
    double sx, sy, elevationGain;
  };
  // dY 30 at scale 2: the elevation grows by 15, not by 30.
  for (const Case c : {Case{0.5, "50", "0", 100, 0, 0}, Case{1, "0", "30", 0, -30, 30},
                       Case{2, "0", "30", 0, -15, 15}, Case{1, "abc", "", 0, 0, 0}}) {
    TearDown();
    SetUp();
    G().scale = c.scale;
    const GlobalModule before = G();
    auto* d = Open<MoveModelDialog>("ModelMoveModel");
    Type(d, "TextField1", c.dX);
    Type(d, "TextField2", c.dY);
    Click(d, "PushButton1");
    EXPECT_FALSE(SheetOpen<MoveModelDialog>());
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(G().beds(3, 7).x, before.beds(3, 7).x + c.sx) << c.scale;
    EXPECT_EQ(G().beds(3, 7).y, before.beds(3, 7).y + c.sy) << c.scale;
    EXPECT_EQ(G().bed[3].elevation, before.bed[3].elevation + c.elevationGain) << c.scale;
    TearDown();
  }
}

// Each case rebuilds the app, sets the scale, and expects exactly one message, the named one, with
// the sheet still shown and the model equal to before. Scale 0 makes even an ordinary move
// refused.
TEST_F(TransformSheets, RefusalsKeepTheSheetOpenAndTheModelUntouched) {
  struct Case {
    const char* item;
    double scale;
    const char* field1;
    const char* field2;
    const char* message;
  };
  const Case cases[] = {
      {"ModelMoveModel", 0.0, "5", "5", kModelScaleUnusable},
      {"ModelMoveModel", 1.0, "1e999", "0", kValueTooLarge},
      {"ModelRotateModel", 1.0, "-1e999", nullptr, kValueTooLarge},
      {"ModelSetScaleandOrigin", 1.0, "", "100", kScaleNeedsNumbers},
      {"ModelSetScaleandOrigin", 1.0, "abc", "100", kScaleNeedsNumbers},
      {"ModelSetScaleandOrigin", 1.0, "100", "0", kScaleNeedsNumbers},
      {"ModelSetScaleandOrigin", 1.0, "100", "1e999", kValueTooLarge},
      {"ModelSetScaleandOrigin", 1.0, "1e-300", "1e300", kScaleOutOfRange},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    G().scale = c.scale;
    const Model before = app->model();
    ASSERT_TRUE(w->Dispatch(QLatin1String(c.item)));
    auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(sheet, nullptr);
    Type(sheet, "TextField1", c.field1);
    if (c.field2) Type(sheet, "TextField2", c.field2);
    Click(sheet, "PushButton1");
    EXPECT_EQ(prompter.messages, QStringList{QString::fromLatin1(c.message)}) << c.item << " " << c.field1;
    EXPECT_TRUE(sheet->isVisible()) << c.item << " " << c.field1;
    EXPECT_TRUE(app->model() == before) << c.item << " " << c.field1;
    TearDown();
  }
}

// The window's wiring is copied and only modelHeld is replaced, so each sheet, shown directly
// rather than through the menu, sees a search under way. Every Okay must give the held-model
// message alone, and Cancel closes each sheet before the next.
TEST_F(TransformSheets, NoTransformWhileAGridSearchIsUnderWay) {
  TransformContext ctx = TransformContextOf(*w);
  ctx.window.modelHeld = [] { return true; };
  const Model before = app->model();
  QDialog* sheets[] = {ShowRotateModel(w, ctx), ShowMoveModel(w, ctx), ShowSetScaleOrigin(w, ctx)};
  for (QDialog* sheet : sheets) {
    prompter.messages.clear();
    Type(sheet, "TextField1", "10");
    Click(sheet, "PushButton1");
    EXPECT_EQ(prompter.messages, QStringList{QString::fromLatin1(kModelHeld)}) << sheet->objectName().toStdString();
    EXPECT_TRUE(sheet->isVisible()) << sheet->objectName().toStdString();
    EXPECT_TRUE(app->model() == before) << sheet->objectName().toStdString();
    Click(sheet, "PushButton2");
  }
}

// A negative pixel or unit count still gives 50 / 100 = 0.5. Without the rescale box the pixel
// points stay bit-identical and only the elevations are relabelled.
TEST_F(TransformSheets, SetScaleIgnoresTheSignsAndRelabelsTheElevations) {
  for (auto [pixels, units] : {std::pair{"-100", "50"}, std::pair{"100", "-50"}}) {
    TearDown();
    SetUp();
    const GlobalModule before = G();
    auto* d = Open<SetScaleOriginDialog>("ModelSetScaleandOrigin");
    Type(d, "TextField1", pixels);
    Type(d, "TextField2", units);
    Click(d, "PushButton1");
    EXPECT_FALSE(SheetOpen<SetScaleOriginDialog>());
    EXPECT_EQ(G().scale, 0.5);
    EXPECT_EQ(G().beds, before.beds);
    EXPECT_EQ(G().bed[2].elevation, 15.0);
    TearDown();
  }
}

// Only the horizontal bar is scrolled, so dx is negative here. CheckBox1 asks for the origin to be
// picked and CheckBox2 for rescaling; Okay then waits with the old origin X, 30, in place.
TEST_F(TransformSheets, TheOriginIsTheReleasePointLessTheScrollOffsets) {
  w->ScrollBarX->setValue(52);
  w->Canvas1->repaint();
  const int dx = w->view().dx, dy = w->view().dy;
  ASSERT_LT(dx, 0);
  auto* d = Open<SetScaleOriginDialog>("ModelSetScaleandOrigin");
  Click(d, "CheckBox1");
  Click(d, "CheckBox2");
  Click(d, "PushButton1");
  EXPECT_TRUE(Child<QLabel>(d, "Label3")->isVisible());
  EXPECT_EQ(G().OriginX, 30);
  const Vertex tip = G().xyf[2];
  ClickCanvas(QPoint(200, 300));
  EXPECT_FALSE(SheetOpen<SetScaleOriginDialog>());
  EXPECT_EQ(G().OriginX, 200 - dx);
  EXPECT_EQ(G().OriginY, 300 - dy);
  // Same scale, rescaled: every point goes along with the origin.
  EXPECT_EQ(G().xyf[2].x, tip.x - 30 + (200 - dx));
  EXPECT_EQ(G().xyf[2].y, tip.y - 515 + (300 - dy));
}

// A picture and a drawnFault vertex are set, and a run is started and ticked once so displ is
// positive. Okay on each sheet must stop the run first, writing End of Run. displ keeps its value,
// and the picture and drawnFault vertex stay as they were.
TEST_F(TransformSheets, OkayEndsARunFirstAndLeavesThePictureAndTheSavedFault) {
  for (const char* item : {"ModelRotateModel", "ModelMoveModel", "ModelSetScaleandOrigin"}) {
    TearDown();
    SetUp();
    w->view().pix.image = QImage(20, 10, QImage::Format_RGB32);
    w->view().pix.x = 123;
    w->view().pix.y = 45;
    w->drawnFault.nrOld = 2;
    w->drawnFault.tempFvert[1] = {7, 8};
    const ScannedPicture pix = w->view().pix;
    ASSERT_TRUE(w->Dispatch(QStringLiteral("ModelRun")));
    w->Timer_Run_Action();
    ASSERT_TRUE(w->RunTimerActive());
    const double displ = G().displ;
    ASSERT_GT(displ, 0.0);
    ASSERT_TRUE(w->Dispatch(QLatin1String(item)));
    auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(sheet, nullptr);
    Type(sheet, "TextField1", "20");
    Click(sheet, "PushButton1");
    EXPECT_FALSE(sheet->isVisible()) << item;
    EXPECT_FALSE(w->RunTimerActive()) << item;
    EXPECT_TRUE(History().contains(QStringLiteral("End of Run"))) << item;
    EXPECT_EQ(G().displ, displ) << item;
    EXPECT_EQ(w->view().pix.x, pix.x);
    EXPECT_EQ(w->view().pix.y, pix.y);
    EXPECT_EQ(w->view().pix.scale, pix.scale);
    EXPECT_EQ(w->view().pix.image, pix.image);
    EXPECT_EQ(w->drawnFault.tempFvert[1], (Vertex{7, 8}));
    TearDown();
  }
}

// Each case is refused with the named message before anything changes. With farTip the tip, which
// Rotate Model turns about, is placed 2e8 px out. For Set Scale both boxes are ticked, so a
// refused factor must stop the sheet before it waits for a pick.
TEST_F(TransformSheets, AFiniteButAbsurdValueIsRefusedAsTooLargeBeforeAnythingChanges) {
  struct Case {
    const char* item;
    const char* field1;
    const char* field2;
    const char* check;  // a check box to tick first, or null
    const char* message;
    bool farTip;  // the fault tip (Rotate Model's centre) placed 2e8 pixels out
  };
  const Case cases[] = {
      {"ModelMoveModel", "1e300", "0", nullptr, kValueTooLarge, false},
      {"ModelMoveModel", "0", "-1e300", nullptr, kValueTooLarge, false},
      {"ModelMoveModel", "-2e8", "0", nullptr, kValueTooLarge, false},
      {"ModelRotateModel", "30", nullptr, nullptr, kTurnTooFar, true},
      // Refused before the point is picked: the sheet does not wait.
      {"ModelSetScaleandOrigin", "1", "1e9", "CheckBox2", kRescaleTooLarge, false},
      {"ModelSetScaleandOrigin", "1e9", "1", "CheckBox2", kRescaleTooLarge, false},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    if (c.farTip) G().xyf[static_cast<size_t>(G().nr + 1)] = {2e8, 300};
    const Model before = app->model();
    ASSERT_TRUE(w->Dispatch(QLatin1String(c.item)));
    auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(sheet, nullptr);
    Type(sheet, "TextField1", c.field1);
    if (c.field2) Type(sheet, "TextField2", c.field2);
    if (c.check) {
      Click(sheet, "CheckBox1");
      Click(sheet, c.check);
    }
    Click(sheet, "PushButton1");
    EXPECT_EQ(prompter.messages, QStringList{QString::fromLatin1(c.message)}) << c.item << " " << c.field1;
    EXPECT_TRUE(sheet->isVisible()) << c.item << " " << c.field1;
    // Only sheets with a pick prompt have Label3; where present it must stay hidden.
    if (auto* waiting = sheet->findChild<QLabel*>(QStringLiteral("Label3"))) {
      EXPECT_FALSE(waiting->isVisible()) << c.item << " " << c.field1;
    }
    EXPECT_TRUE(app->model() == before) << c.item << " " << c.field1;
    TearDown();
  }
}

}  // namespace
}  // namespace brevan
