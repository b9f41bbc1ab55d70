// Move Ad Hoc Beds with a finite but absurd distance, and the dialog's size.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

#include "digitize/core/adhoc_beds.h"
#include "digitize/move_dialog.h"
#include "digitize_test_support.h"
#include "model/defaults.h"
#include "model/reach.h"

namespace brevan::digitizetest {
namespace {

// The launch model with its forward beds copied into the ad hoc set.
Model LaunchWithAdHocBeds() {
  Model m;
  SetDefaultValues(m, 565);
  // EXPECT rather than ASSERT, because a googletest ASSERT cannot be used in a function that
  // returns a value; a failed copy is reported, but the model is still returned.
  EXPECT_EQ(ForwardToAdHoc(m, false), AdHocFit::Fits);
  return m;
}

TEST(MoveAdHocBedsReach, AShiftThatCarriesABedFarOutsideIsRefusedAndMovesNothing) {
  const Model launch = LaunchWithAdHocBeds();
  // Starts at minus infinity so the first point sets it; it ends as the largest x of every ad hoc
  // bed point, so the reach cases below can place that right edge one unit beyond or within
  // kFarReach.
  double right = -INFINITY;
  for (Int i = 1; i <= launch.G.nDbeds; ++i)
    for (Int j = 1; j <= launch.G.dBed[static_cast<size_t>(i)].nPts; ++j) right = std::max(right, launch.G.defBeds(i, j).x);
  struct Case {
    const char* what;
    double scale, dX, dY;
    bool moves;
  };
  // dX and dY are in model units; scale turns them into pixels, e.g. 1000 at a scale of 1e-6 gives
  // 1e9.
  const Case cases[] = {
      {"1e300 right", 1.0, 1e300, 0, false},
      {"1e300 down", 1.0, 0, -1e300, false},
      {"a fine scale makes 1000 units 1e9 pixels", 1e-6, 1000, 0, false},
      {"the right edge just beyond the reach", 1.0, kFarReach - right + 1, 0, false},
      {"the right edge just within the reach", 1.0, kFarReach - right - 1, 0, true},
      {"an ordinary move", 2.0, 10, -4, true},
  };
  for (const Case& c : cases) {
    // Each case starts from its own copy of the launch model, so a move made in one case cannot
    // change the next.
    Model m = launch;
    m.G.scale = c.scale;
    EXPECT_EQ(MoveAdHocBeds(m.G, c.dX, c.dY), c.moves) << c.what;
    // A refused move must leave every bed point untouched, and an accepted one must change them.
    EXPECT_EQ(m.G.defBeds == launch.G.defBeds, !c.moves) << c.what;
    if (c.moves) {
      // And back: every point within a millionth of a pixel of where it was.
      ASSERT_TRUE(MoveAdHocBeds(m.G, -c.dX, -c.dY)) << c.what;
      for (Int i = 1; i <= m.G.nDbeds; ++i)
        for (Int j = 1; j <= m.G.dBed[static_cast<size_t>(i)].nPts; ++j) {
          ASSERT_NEAR(m.G.defBeds(i, j).x, launch.G.defBeds(i, j).x, 1e-6) << c.what;
          ASSERT_NEAR(m.G.defBeds(i, j).y, launch.G.defBeds(i, j).y, 1e-6) << c.what;
        }
    }
  }
}

using MoveAdHocBedsDialog = DigitizeWindow;

TEST_F(MoveAdHocBedsDialog, RefusesAnAbsurdDistanceWithItsMessageAndStaysOpen) {
  ASSERT_EQ(ForwardToAdHoc(app->model(), false), AdHocFit::Fits);
  const Model before = app->model();
  // "1e300" and "-1e300" parse as finite numbers, while "1e999" overflows; each of the three must
  // give exactly the kNotFinite message.
  for (const char* typed : {"1e300", "-1e300", "1e999"}) {
    // Cleared for each typed value, so the check below sees only that value's message.
    prompter.messages.clear();
    ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeMoveDigitizedBeds")));
    MoveDefBeds* d = D().moveDialog();
    ASSERT_NE(d, nullptr);
    d->TextField1->setText(QLatin1String(typed));
    d->TextField2->setText(QLatin1String(typed));
    d->PushButton1->click();
    EXPECT_EQ(prompter.messages, QStringList{QString::fromLatin1(MoveDefBeds::kNotFinite)}) << typed;
    EXPECT_TRUE(d->isVisible()) << typed;
    EXPECT_TRUE(app->model() == before) << typed;
    // Ends this round, so the next Dispatch finds the dialog afresh.
    d->PushButton2->click();
  }
}

TEST_F(MoveAdHocBedsDialog, KeepsItsSizeSoItsLabelsAndButtonsStayInPlace) {
  ASSERT_EQ(ForwardToAdHoc(app->model(), false), AdHocFit::Fits);
  ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeMoveDigitizedBeds")));
  MoveDefBeds* d = D().moveDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->size(), QSize(307, 213));
  EXPECT_EQ(d->minimumSize(), QSize(307, 213));
  // Minimum and maximum equal the size, so the resize below is ignored and the buttons keep their
  // places.
  EXPECT_EQ(d->maximumSize(), QSize(307, 213));
  d->resize(600, 400);
  EXPECT_EQ(d->size(), QSize(307, 213));
  EXPECT_EQ(d->PushButton2->geometry(), QRect(20, 173, 80, 20));
  EXPECT_EQ(d->PushButton1->geometry(), QRect(207, 173, 80, 20));
  // Every label and button lies wholly inside the window.
  for (QWidget* child : {static_cast<QWidget*>(d->Label1), static_cast<QWidget*>(d->Label5),
                         static_cast<QWidget*>(d->PushButton1), static_cast<QWidget*>(d->PushButton2)})
    EXPECT_TRUE(d->rect().contains(child->geometry())) << child->objectName().toStdString();
  d->PushButton2->click();
}

}  // namespace
}  // namespace brevan::digitizetest
