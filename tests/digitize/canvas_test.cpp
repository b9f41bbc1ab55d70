// The canvas on the launched main window: measuring and readouts, drawing
// faults and beds with the mouse, the ellipse pick, the contextual Plot menu
// and the wheel.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <cmath>
#include <functional>
#include <limits>

#include "app/tab_panel.h"
#include "digitize/core/readouts.h"
#include "digitize_test_support.h"
#include "model/fault.h"
#include "model/numtext.h"
#include "transforms/whole_model.h"

namespace brevan::digitizetest {
namespace {

using Canvas1 = DigitizeWindow;

TEST_F(Canvas1, AMeasuringDragReadsLengthAndAngle) {
  DragOut(100, 100, 103, 96);
  EXPECT_EQ(w->TextField1->text(), QStringLiteral("Length = 5;     Angle = 53.1"));
  EXPECT_FALSE(V().draggingMouse);
  // Straight up and straight down both read 90.
  DragOut(100, 100, 100, 40);
  EXPECT_EQ(w->TextField1->text(), QStringLiteral("Length = 60;     Angle = 90"));
  DragOut(100, 100, 100, 160);
  EXPECT_EQ(w->TextField1->text(), QStringLiteral("Length = 60;     Angle = 90"));
}

TEST_F(Canvas1, ThePointerReadsModelUnitsOrWithShiftCanvasPixels) {
  Move(130, 100);
  EXPECT_EQ(w->TextField2->text(), QStringLiteral("X = 100;  Y = 415"));
  Move(130, 100, Qt::ShiftModifier);
  EXPECT_EQ(w->TextField2->text(), QStringLiteral("X = 130;  Y = 100"));

  // Scrolled and at scale 2: the stored point under the pointer, in model units.
  G().scale = 2.0;
  V().dx = 40;
  V().dy = -10;
  Move(130, 100);
  EXPECT_EQ(w->TextField2->text(), QStringLiteral("X = 120;  Y = 810"));
  // A Shift drag measures in canvas pixels whatever the scroll.
  Press(100, 100);
  Drag(130, 140, Qt::ShiftModifier);
  EXPECT_EQ(w->TextField1->text(), QStringLiteral("Length = 50;     Angle = -53.1"));
  EXPECT_EQ(w->TextField2->text(), QStringLiteral("X = 130;  Y = 140"));
  Drag(130, 140);
  EXPECT_EQ(w->TextField1->text(), QStringLiteral("Length = 100;     Angle = -53.1"));
  Release(130, 140);
}

// The room a line edit gives its text: the style's contents rectangle less
// the text margins, the edit's own margin on each side and the cursor.
int TextRoom(const QLineEdit* field) {
  QStyleOptionFrame option;
  option.initFrom(field);
  option.rect = field->contentsRect();
  option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
  option.state |= QStyle::State_Sunken;
  const QRect contents =
      field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field).marginsRemoved(field->textMargins());
  return contents.width() - 2 * 2 - 1;
}

// From 1 unit per pixel to the largest scale Set Scale and Origin takes (the
// largest number there is) and the smallest: the read-out shows what a pixel
// can tell, without the noise of the arithmetic, and the whole text fits the
// field, near the origin and at the far corner of the drawing.
TEST_F(Canvas1, ThePointerReadoutShowsWhatAPixelTellsAndFitsItsField) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  constexpr double kSmallest = std::numeric_limits<double>::denorm_min();
  ASSERT_EQ(CheckScaleNumbers(G(), 1, kLargest), "");
  // The smallest is reached from a small scale: 1e300 pixels = 5e-24 units.
  G().scale = 1e-300;
  ASSERT_EQ(CheckScaleNumbers(G(), 1e300, 5e-24), "");
  ASSERT_EQ(ScaleFrom(1e300, 5e-24), kSmallest);

  struct Case {
    double scale;
    int x, y;  // the pointer: near puts the origin at (30, 515) unscrolled
    bool far;  // the origin at (2900, -2900), the drawing scrolled to its bottom left
    const char* text;
  };
  const Case cases[] = {
      {1, 479, 66, false, "X = 449;  Y = 449"},
      {0.4, 479, 66, false, "X = 179.6;  Y = 179.6"},
      {1.0 / 3.0, 479, 66, false, "X = 149.67;  Y = 149.67"},
      {1e-6, 479, 66, false, "X = 0.000449;  Y = 0.000449"},
      {1e6, 479, 66, false, "X = 4.49e+8;  Y = 4.49e+8"},
      {kLargest, 479, 66, false, "X = --;  Y = --"},  // beyond the range of numbers
      {kLargest, 31, 514, false, "X = 1.8e+308;  Y = 1.8e+308"},
      {kLargest, 29, 516, false, "X = -1.8e+308;  Y = -1.8e+308"},
      {kSmallest, 479, 66, false, "X = 2.22e-321;  Y = 2.22e-321"},
      {1, 0, 564, true, "X = -5329;  Y = -6189"},
      {0.4, 0, 564, true, "X = -2131.6;  Y = -2475.6"},
      {1.0 / 3.0, 0, 564, true, "X = -1776.33;  Y = -2063"},
      {1e-6, 0, 564, true, "X = -0.005329;  Y = -0.006189"},
      {1e6, 0, 564, true, "X = -5.329e+9;  Y = -6.189e+9"},
      {kLargest, 0, 564, true, "X = --;  Y = --"},
      {kSmallest, 0, 564, true, "X = -2.633e-320;  Y = -3.058e-320"},
      {1.0 / 3e300, 0, 564, true, "X = -1.77633e-297;  Y = -2.063e-297"},
      {9.87654e-300, 0, 564, true, "X = -5.26321e-296;  Y = -6.11259e-296"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.scale) + (c.far ? " far" : " near"));
    G().scale = c.scale;
    G().OriginX = c.far ? 2900 : 30;
    G().OriginY = c.far ? -2900 : 515;
    V().dx = c.far ? 2429 : 0;
    V().dy = c.far ? -2725 : 0;
    Move(c.x, c.y);
    EXPECT_EQ(w->TextField2->text().toStdString(), c.text);
    EXPECT_LE(w->TextField2->fontMetrics().horizontalAdvance(w->TextField2->text()), TextRoom(w->TextField2));
  }
  // A drag writes the same read-out.
  G().scale = 0.4;
  G().OriginX = 30;
  G().OriginY = 515;
  V().dx = V().dy = 0;
  Press(479, 66);
  Drag(479, 66);
  EXPECT_EQ(w->TextField2->text(), QStringLiteral("X = 179.6;  Y = 179.6"));
  Release(479, 66);
}

// The measuring read-out by the same rule, from 1 unit per pixel to the
// largest scale Set Scale and Origin takes: the length to what a pixel can
// tell, the angle to a tenth of a degree, "--" for a length beyond the range
// of numbers, and the whole text in its field.
TEST_F(Canvas1, TheMeasuringReadoutShowsWhatAPixelTellsAndFitsItsField) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  ASSERT_EQ(CheckScaleNumbers(G(), 1, kLargest), "");
  struct Case {
    double scale;
    int x0, y0, x, y;
    const char* text;
  };
  // 999 by 543 pixels down to the right: 1137.0356... pixels at -28.526...
  // degrees; 12345 by 6789: 14088.63... pixels at -28.808... degrees; 449
  // pixels straight right; 3 by 4 up to the right.
  const Case cases[] = {
      {1, 10, 17, 1009, 560, "Length = 1137;     Angle = -28.5"},
      {0.4, 10, 17, 1009, 560, "Length = 454.8;     Angle = -28.5"},
      {0.4, 30, 66, 479, 66, "Length = 179.6;     Angle = 0"},  // 449 x 0.4 = 179.60000000000002
      {1.0 / 3.0, 10, 17, 1009, 560, "Length = 379;     Angle = -28.5"},
      {1e-300, 10, 17, 1009, 560, "Length = 1.137e-297;     Angle = -28.5"},
      {1e-300, 0, 0, 12345, 6789, "Length = 1.409e-296;     Angle = -28.8"},
      {1e-300, 100, 100, 103, 96, "Length = 5e-300;     Angle = 53.1"},
      {1e-6, 10, 17, 1009, 560, "Length = 0.001137;     Angle = -28.5"},
      {1e6, 10, 17, 1009, 560, "Length = 1.137e+9;     Angle = -28.5"},
      {1e6, 0, 0, 12345, 6789, "Length = 1.409e+10;     Angle = -28.8"},
      {1e18, 10, 17, 1009, 560, "Length = 1.137e+21;     Angle = -28.5"},
      {1e18, 30, 66, 479, 66, "Length = 4.49e+20;     Angle = 0"},
      {1.7e308, 10, 17, 1009, 560, "Length = --;     Angle = -28.5"},
      {1.7e308, 100, 100, 101, 100, "Length = 1.7e+308;     Angle = 0"},
      {kLargest, 10, 17, 1009, 560, "Length = --;     Angle = -28.5"},
      {kLargest, 30, 515, 31, 515, "Length = 1.8e+308;     Angle = 0"},
      {kLargest, 100, 100, 100, 40, "Length = --;     Angle = 90"},
      // A drag that ends where it began has no direction.
      {1, 100, 100, 100, 100, "Length = 0;     Angle = --"},
      {0.4, 0, 0, 0, 0, "Length = 0;     Angle = --"},
      {kLargest, 30, 515, 30, 515, "Length = 0;     Angle = --"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.scale) + " from " + Str(c.x0) + ", " + Str(c.y0));
    G().scale = c.scale;
    DragOut(c.x0, c.y0, c.x, c.y);
    EXPECT_EQ(w->TextField1->text().toStdString(), c.text);
    EXPECT_LE(w->TextField1->fontMetrics().horizontalAdvance(w->TextField1->text()), TextRoom(w->TextField1));
  }
  // The widest texts the read-out can show: four digits, a point, an
  // exponent of a sign and three digits, and an angle of a sign and three
  // digits.
  for (const double length : {8.88888888e307, 8.88888888e-308}) {
    const QString widest = QString::fromStdString(LengthAngleText(length, -88.88, length * 1e-9));
    EXPECT_EQ(widest.size(), 38) << widest.toStdString();
    EXPECT_LE(w->TextField1->fontMetrics().horizontalAdvance(widest), TextRoom(w->TextField1)) << widest.toStdString();
  }
  // With Shift the length is in canvas pixels, to a tenth.
  G().scale = kLargest;
  DragOut(10, 17, 1009, 560, Qt::ShiftModifier);
  EXPECT_EQ(w->TextField1->text(), QStringLiteral("Length = 1137;     Angle = -28.5"));
  DragOut(100, 100, 101, 101, Qt::ShiftModifier);
  EXPECT_EQ(w->TextField1->text(), QStringLiteral("Length = 1.4;     Angle = -45"));
  // Out and back to the press point: no angle again.
  Press(100, 100, Qt::ShiftModifier);
  Drag(130, 60, Qt::ShiftModifier);
  Drag(100, 100, Qt::ShiftModifier);
  EXPECT_EQ(w->TextField1->text().toStdString(), "Length = 0;     Angle = --");
  Release(100, 100, Qt::ShiftModifier);
}

TEST_F(Canvas1, APressAndReleaseWithoutMovementChangesNoReadout) {
  DragOut(10, 10, 13, 14);
  const QString before = w->TextField1->text();
  Click(300, 300);
  EXPECT_EQ(w->TextField1->text(), before);
  EXPECT_EQ(V().Xnow, 13);
  EXPECT_FALSE(V().draggingMouse);
}

TEST_F(Canvas1, AnotherSubsystemsInteractionRunsAfterTheBuiltInSteps) {
  std::vector<std::string> steps;
  D().canvas().AddInteraction({[&](int x, int y, QMouseEvent*) { steps.push_back("press " + std::to_string(x + y)); },
                               [&](int, int, Qt::KeyboardModifiers m) {
                                 steps.push_back(m.testFlag(Qt::ShiftModifier) ? "drag shift" : "drag");
                               },
                               [&](int, int) { steps.push_back("release " + std::to_string(V().Xnow)); }});
  Press(10, 20);
  Drag(15, 25, Qt::ShiftModifier);
  Release(15, 25);
  EXPECT_EQ(steps, (std::vector<std::string>{"press 30", "drag shift", "release 15"}));
}

// ---------------------------------------------------------------------------
// Ad hoc beds

TEST_F(Canvas1, DrawAdHocBedOpensABedAndItsPrompt) {
  w->SetChecked(QStringLiteral("PlotDigitizedBeds"), false);
  ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")));
  EXPECT_EQ(G().nDbeds, 1);
  EXPECT_TRUE(G().dbeds);
  EXPECT_EQ(G().dBed[1].color, app->model().D.DefBedsColor);
  EXPECT_TRUE(w->Checked(QStringLiteral("PlotDigitizedBeds")));
  ASSERT_NE(D().prompts().bed(), nullptr);
  EXPECT_TRUE(D().prompts().bed()->isVisible());
  EXPECT_EQ(D().prompts().bed()->windowTitle(), QStringLiteral("Drawing Bed"));
  EXPECT_TRUE(D().prompts().bed()->Label1->text().contains(QStringLiteral("Alt key")));
  EXPECT_TRUE(V().DrawingBedWithMouse);
  EXPECT_EQ(V().nTempVert, 0);
  // The canvas has the keyboard focus and passes keys on.
  w->activateWindow();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), w);
  EXPECT_TRUE(canvas->hasFocus());
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(canvas, &key);
  EXPECT_FALSE(key.isAccepted());
  // The user cannot close the prompt while the bed is drawn.
  D().prompts().bed()->close();
  EXPECT_TRUE(D().prompts().bed()->isVisible());
}

TEST_F(Canvas1, ABedWithAGapEndsByAClickOnItsLastVertex) {
  Scroll(49, 51);
  const int dx = V().dx, dy = V().dy;
  ASSERT_GT(dx, 0);
  ASSERT_LT(dy, 0);
  w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed"));
  DragOut(100, 100, 200, 100);
  Click(300, 100, Qt::AltModifier);  // a gap before vertex 3
  Click(400, 100);
  Click(401, 102);  // within 2 px: the end
  EXPECT_FALSE(V().DrawingBedWithMouse);
  QApplication::processEvents();
  EXPECT_EQ(D().prompts().bed(), nullptr);
  EXPECT_EQ(V().nTempVert, 4);
  const BedProperties& bed = G().dBed[1];
  ASSERT_GT(bed.nPts, 4);
  EXPECT_EQ(G().defBeds(1, 1), (Vertex{100.0 - dx, 100.0 - dy}));
  EXPECT_EQ(G().defBeds(1, bed.nPts), (Vertex{400.0 - dx, 100.0 - dy}));
  // No point lies inside the gap between canvas x 200 and 300.
  for (Int j = 1; j <= bed.nPts; ++j) {
    const double x = G().defBeds(1, j).x + dx;
    EXPECT_FALSE(x > 200.0 && x < 300.0) << j;
  }
}

TEST_F(Canvas1, ABedEndsByARealDoubleClick) {
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed"));
  QWindow* handle = w->windowHandle();
  auto at = [&](int x, int y) { return canvas->mapTo(w, QPoint(x, y)); };
  QTest::mouseClick(handle, Qt::LeftButton, {}, at(100, 200));
  QTest::mouseClick(handle, Qt::LeftButton, {}, at(250, 210));
  QTest::mouseDClick(handle, Qt::LeftButton, {}, at(400, 220));
  QApplication::processEvents();
  EXPECT_FALSE(V().DrawingBedWithMouse);
  // The double click's second vertex is dropped: the bed ends at its first.
  const Int n = G().dBed[1].nPts;
  ASSERT_GT(n, 3);
  EXPECT_EQ(G().defBeds(1, n), (Vertex{400, 220}));
}

TEST_F(Canvas1, DrawAdHocBedWithTwentyBedsSaysSoAndChangesNothing) {
  G().nDbeds = 20;
  G().dbeds = true;
  const Model before = app->model();
  EXPECT_FALSE(w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")));
  EXPECT_TRUE(app->model() == before);
  EXPECT_FALSE(V().DrawingBedWithMouse);
  ASSERT_EQ(prompter.messages.size(), 1);
  EXPECT_EQ(prompter.messages[0], QString::fromLatin1(Digitizer::kSetFull));
}

// ---------------------------------------------------------------------------
// Multi-bend faults

class FaultDrawing1 : public DigitizeWindow {
 protected:
  // As the New Model sheet leaves it with the multi-bend option.
  void Arm() {
    G().MBfault = true;
    G().RampUp = false;
    G().nr = 0;
    V().DrawingMBfault = true;
    w->dialogContext().startFaultDrawing();
  }
};

TEST_F(FaultDrawing1, TheModelDialogsCanHandAFaultToTheCanvas) {
  EXPECT_TRUE(static_cast<bool>(w->dialogContext().startFaultDrawing));
  Arm();
  ASSERT_NE(D().prompts().fault(), nullptr);
  EXPECT_TRUE(D().prompts().fault()->isVisible());
  EXPECT_EQ(D().prompts().fault()->windowTitle(), QStringLiteral("Drawing Fault"));
}

TEST_F(FaultDrawing1, ADrawnFaultIsKeptAndFileNewPutsItBack) {
  Arm();
  Scroll(49, 49);
  const int dx = V().dx, dy = V().dy;
  auto at = [&](int x, int y) { return QPoint(x + dx, y + dy); };
  auto press = [&](int x, int y) { Press(at(x, y).x(), at(x, y).y()); };
  auto drag = [&](int x, int y) { Drag(at(x, y).x(), at(x, y).y()); };
  auto release = [&](int x, int y) { Release(at(x, y).x(), at(x, y).y()); };
  press(100, 300);
  drag(140, 280);
  // The first segment's drag shows the angle from the press point.
  EXPECT_EQ(w->TextField1->text().section(QStringLiteral("Angle = "), 1), QStringLiteral("26.6"));
  release(200, 250);
  EXPECT_EQ(G().nr, 1);
  EXPECT_EQ(G().xyf[2], (Vertex{200, 250}));
  press(300, 240);
  drag(310, 242);
  release(300, 240);
  EXPECT_EQ(G().nr, 2);
  EXPECT_EQ(G().xyf[3], (Vertex{300, 240}));
  // The readout follows the segment from the last vertex: 19 up over 101
  // across.
  press(400, 220);
  drag(401, 221);
  EXPECT_EQ(w->TextField1->text().section(QStringLiteral("Angle = "), 1), QStringLiteral("10.7"));
  release(400, 220);
  press(401, 221);  // the end
  release(401, 221);
  EXPECT_FALSE(V().DrawingMBfault);
  EXPECT_EQ(G().nr, 3);
  QApplication::processEvents();
  EXPECT_EQ(D().prompts().fault(), nullptr);
  EXPECT_EQ(w->drawnFault.nrOld, 3);
  const GlobalModule drawn = G();

  // File > New offers the trace again; Yes puts it back.
  G().xyf[2] = {0, 0};
  G().ramp[2] = 0.5;
  G().nr = 1;
  prompter.answers = {QMessageBox::Yes};
  w->Dispatch(QStringLiteral("FileNew"));
  EXPECT_TRUE(w->useSame);
  EXPECT_EQ(G().nr, 3);
  for (Int i = 1; i <= 4; ++i) {
    EXPECT_EQ(G().xyf[i], drawn.xyf[i]) << i;
    EXPECT_EQ(G().ramp[i], drawn.ramp[i]) << i;
    EXPECT_EQ(G().slopeKink[i], drawn.slopeKink[i]) << i;
    EXPECT_EQ(G().slipIncr[i], drawn.slipIncr[i]) << i;
  }
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(top)) dialog->reject();
}

// While a grid search holds the model, a press on a fault being drawn is
// refused whole: the drawing, on the canvas and in the model, stays as it
// was, and given back the drawing goes on from where it stood.
TEST_F(FaultDrawing1, ARefusedPressLeavesTheDrawingAsItWas) {
  struct Case {
    const char* what;
    int bends;  // clicked after the first segment
  };
  for (const Case c : {Case{"first segment", 0}, Case{"one bend", 1}}) {
    Arm();
    DragOut(100, 300, 200, 250);
    if (c.bends > 0) Click(300, 240);
    canvas->repaint();
    const QImage shown = canvas->grab().toImage();
    const Model before = app->model();
    const ViewState view = V();

    w->SetModelHeld(true);
    prompter.messages.clear();
    Press(150, 120);
    Drag(170, 100);
    Release(180, 90);
    EXPECT_EQ(prompter.messages, QStringList{QString::fromLatin1(kModelHeld)}) << c.what;
    EXPECT_TRUE(app->model() == before) << c.what;
    EXPECT_EQ(V().Xdown, view.Xdown) << c.what;
    EXPECT_EQ(V().Ydown, view.Ydown) << c.what;
    EXPECT_EQ(V().Xnow, view.Xnow) << c.what;
    EXPECT_EQ(V().Ynow, view.Ynow) << c.what;
    EXPECT_FALSE(V().draggingMouse) << c.what;
    canvas->repaint();
    EXPECT_TRUE(canvas->grab().toImage() == shown) << c.what;

    w->SetModelHeld(false);
    Click(400, 220);
    const Int nr = 2 + c.bends;
    EXPECT_EQ(G().nr, nr) << c.what;
    EXPECT_EQ(G().xyf[2], (Vertex{200, 250})) << c.what;
    EXPECT_EQ(G().xyf[static_cast<size_t>(nr + 1)], (Vertex{400, 220})) << c.what;
    Click(400, 220);  // the end
    EXPECT_FALSE(V().DrawingMBfault) << c.what;
  }
}

TEST_F(FaultDrawing1, ARealDoubleClickAddsTheTipAndEndsTheFault) {
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  Arm();
  QWindow* handle = w->windowHandle();
  auto at = [&](int x, int y) { return canvas->mapTo(w, QPoint(x, y)); };
  QTest::mousePress(handle, Qt::LeftButton, {}, at(100, 300));
  QTest::mouseMove(handle, at(150, 280));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, at(200, 250));
  QTest::mouseDClick(handle, Qt::LeftButton, {}, at(300, 240));
  QApplication::processEvents();
  EXPECT_FALSE(V().DrawingMBfault);
  EXPECT_EQ(G().nr, 2);
  EXPECT_EQ(G().xyf[3], (Vertex{300, 240}));
}

TEST_F(FaultDrawing1, ARightClickWhileDrawingAddsAVertexAndShowsThePlotMenuAtItsRelease) {
  Arm();
  DragOut(100, 300, 200, 250);
  Press(300, 240, {}, Qt::RightButton);
  EXPECT_EQ(G().nr, 2);
  EXPECT_EQ(G().xyf[3], (Vertex{300, 240}));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  Release(300, 240, {}, Qt::RightButton);
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->objectName(), QStringLiteral("PlotMenuPopup"));
  auto* menu = qobject_cast<QMenu*>(popup);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions(), w->Menu(QStringLiteral("PlotMenu"))->actions());
  menu->close();
}

// Calls `shown` when the contextual Plot menu is about to show.
class PlotMenuWatch : public QObject {
 public:
  explicit PlotMenuWatch(std::function<void()> shown) : shown_(std::move(shown)) { qApp->installEventFilter(this); }
  ~PlotMenuWatch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->objectName() == QLatin1String("PlotMenuPopup")) shown_();
    return false;
  }

 private:
  std::function<void()> shown_;
};

// A right-click through the window, as a mouse gives it: an open menu takes
// the mouse, so a menu opened at the press would keep the release from the
// canvas and leave the new segment without its angle, length, bend and slip.
TEST_F(FaultDrawing1, ARealRightClickFinishesItsSegmentBeforeThePlotMenuOpens) {
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QWindow* handle = w->windowHandle();
  auto at = [&](int x, int y) { return canvas->mapTo(w, QPoint(x, y)); };
  const GlobalModule start = G();
  // The same fault drawn twice, the third vertex by a left and by a right click.
  auto draw = [&](Qt::MouseButton third) {
    G() = start;
    Arm();
    QTest::mousePress(handle, Qt::LeftButton, {}, at(100, 300));
    QTest::mouseMove(handle, at(150, 280));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at(200, 250));
    QTest::mouseClick(handle, Qt::LeftButton, {}, at(300, 240));
    QTest::mouseClick(handle, third, {}, at(450, 180));
    QApplication::processEvents();
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QTest::mouseClick(handle, Qt::LeftButton, {}, at(450, 180));  // the end
    QApplication::processEvents();
    EXPECT_FALSE(V().DrawingMBfault);
    return G();
  };
  const GlobalModule left = draw(Qt::LeftButton);
  ASSERT_EQ(left.nr, 3);
  EXPECT_EQ(left.ramp[3], std::atan((240.0 - 180.0) / (300.0 - 450.0)));

  bool shown = false;
  GlobalModule atMenu;
  PlotMenuWatch watch([&] {
    shown = true;
    atMenu = G();
  });
  const GlobalModule right = draw(Qt::RightButton);
  ASSERT_TRUE(shown);
  // When the menu opens, the segment of the click is made.
  EXPECT_EQ(atMenu.nr, 3);
  EXPECT_EQ(atMenu.xyf[4], (Vertex{450, 180}));
  EXPECT_EQ(atMenu.ramp[3], left.ramp[3]);
  EXPECT_EQ(atMenu.slipIncr[3], left.slipIncr[3]);
  // The finished faults agree to the last bit.
  EXPECT_EQ(right.nr, left.nr);
  for (Int i = 1; i <= 4; ++i) {
    EXPECT_EQ(right.xyf[i], left.xyf[i]) << i;
    EXPECT_EQ(right.ramp[i], left.ramp[i]) << i;
    EXPECT_EQ(right.rampSlope[i], left.rampSlope[i]) << i;
    EXPECT_EQ(right.ramplength[i], left.ramplength[i]) << i;
    EXPECT_EQ(right.slipIncr[i], left.slipIncr[i]) << i;
    EXPECT_EQ(right.slopeKink[i], left.slopeKink[i]) << i;
  }
  EXPECT_EQ(right.b, left.b);
  EXPECT_EQ(right.c, left.c);
}

// ---------------------------------------------------------------------------
// Ellipse pick

class EllipsePick1 : public DigitizeWindow {
 protected:
  void SetUp() override {
    DigitizeWindow::SetUp();
    // Two markers: an octagon about (200, 200) and one about (200, 212).
    const Vertex ring[8] = {{7, 0}, {5, 5}, {0, 7}, {-5, 5}, {-7, 0}, {-5, -5}, {0, -7}, {5, -5}};
    G().ptperEllps = 8;
    G().radius = 7;
    G().n_ellipse = 2;
    for (Int j = 1; j <= 8; ++j) {
      G().ellipse(1, j) = {200 + ring[j - 1].x, 200 + ring[j - 1].y};
      G().ellipse(2, j) = {200 + ring[j - 1].x, 212 + ring[j - 1].y};
    }
    w->FillStrainListBox();
  }
};

TEST_F(EllipsePick1, TheRadiusIsFiftyTimesTheScaleAndTheLowerNumberWins) {
  struct Case {
    int x, y;
    double scale;
    Int picked;
  };
  const Case cases[] = {{207, 200, 1.0, 1}, {207, 201, 1.0, 0}, {196, 200, 1.0, 1}, {200, 206, 1.0, 1}, {200, 210, 1.0, 2},
                        {202, 200, 0.1, 1}, {203, 200, 0.1, 0}, {222, 200, 10.0, 1}};
  for (const Case& c : cases) {
    G().scale = c.scale;
    EllipsePickInteraction pick(D().context());
    EXPECT_EQ(pick.Pick(c.x, c.y), c.picked) << c.x << "," << c.y << " at " << c.scale;
  }
}

TEST_F(EllipsePick1, AnAltClickSelectsTheMarkerShowsInfoAndWritesTheReport) {
  V().dx = 10;
  Click(217, 200, Qt::AltModifier);
  EXPECT_EQ(w->TabPanel1->value(), 1);
  EXPECT_TRUE(G().ellipSelected[1]);
  EXPECT_TRUE(w->ListboxStrain->selectionModel()->isRowSelected(0, QModelIndex()));
  const QString log = w->TextArea1->toPlainText();
  EXPECT_TRUE(log.contains(QStringLiteral("Ellipse Strain Details\n     Axis 1:\tLength = "))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("\n     Axis 2:\tLength = ")));
  EXPECT_FALSE(log.contains(QStringLiteral("Ramp")));  // no parameter lines
  // An Alt-click on empty canvas deselects and does nothing else.
  Click(600, 400, Qt::AltModifier);
  EXPECT_FALSE(G().ellipSelected[1]);
  EXPECT_EQ(w->TextArea1->toPlainText(), log);
}

TEST_F(EllipsePick1, OnlyTheStrainTableRowsThatExistAreTouched) {
  w->ListboxStrain->setRowCount(1);
  G().n_ellipse = 2;
  EllipsePickInteraction pick(D().context());
  EXPECT_EQ(pick.Pick(200, 212), 2);
  EXPECT_FALSE(G().ellipSelected[2]);  // no row shows marker 2
  EXPECT_EQ(w->ListboxStrain->rowCount(), 1);
}

TEST_F(EllipsePick1, AFaultedMarkerGetsTheMessage) {
  for (Int j = 1; j <= 8; ++j) G().ellipse(1, j).x = 200 + 3 * (G().ellipse(1, j).x - 200);
  EllipsePickInteraction pick(D().context());
  EXPECT_EQ(pick.Pick(200, 200), 0);
  ASSERT_EQ(prompter.messages.size(), 1);
  EXPECT_EQ(prompter.messages[0], QString::fromLatin1(EllipsePickInteraction::kFaulted));
  EXPECT_FALSE(G().ellipSelected[1]);
}

// ---------------------------------------------------------------------------
// Wheel

TEST_F(Canvas1, TheWheelTowardTheUserScrollsDownAndAddsUpFractions) {
  const int before = w->ScrollBarY->value();
  Wheel(QPoint(0, -120));
  EXPECT_EQ(w->ScrollBarY->value(), before + 1);
  const int H = 2 * V().DrawingAreaDim - canvas->height() + w->ScrollBarX->height();
  EXPECT_EQ(V().dy, static_cast<int>((50 - (before + 1)) * static_cast<double>(H) / 100.0));
  Wheel(QPoint(0, -60));
  EXPECT_EQ(w->ScrollBarY->value(), before + 1);
  Wheel(QPoint(0, -60));
  EXPECT_EQ(w->ScrollBarY->value(), before + 2);
  Wheel(QPoint(0, 240));
  EXPECT_EQ(w->ScrollBarY->value(), before);
  // The other axis is ignored without Shift.
  const int x = w->ScrollBarX->value();
  Wheel(QPoint(-120, 0));
  EXPECT_EQ(w->ScrollBarX->value(), x);
  // With Shift held (read from the keyboard, not the event) the horizontal bar
  // moves, by the horizontal amount or else the vertical one.
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QTest::keyPress(w->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
  ASSERT_TRUE(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
  const int y = w->ScrollBarY->value();
  Wheel(QPoint(0, -120));
  EXPECT_EQ(w->ScrollBarX->value(), x + 1);
  EXPECT_EQ(w->ScrollBarY->value(), y);
  const int W = 2 * V().DrawingAreaDim - canvas->width() + w->ScrollBarY->width();
  EXPECT_EQ(V().dx, static_cast<int>((50 - (x + 1)) * static_cast<double>(W) / 100.0));
  Wheel(QPoint(-240, 120));
  EXPECT_EQ(w->ScrollBarX->value(), x + 3);
  QTest::keyRelease(w->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
  // The bar stops at its end; the offset follows the value it reports.
  for (int k = 0; k < 60; ++k) Wheel(QPoint(0, -120));
  EXPECT_EQ(w->ScrollBarY->value(), 100);
  EXPECT_EQ(V().dy, static_cast<int>(-50 * static_cast<double>(H) / 100.0));
}

}  // namespace
}  // namespace brevan::digitizetest
