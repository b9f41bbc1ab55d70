// The rows of the results table: numbers the search has computed (angles
// back from radians, tips from pixels) show without the noise of that
// arithmetic, and a value beyond the range of numbers shows "--".
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "gridsearch/report.h"
#include "gridsearch/suspended_file.h"
#include "model/numtext.h"

namespace brevan {
namespace {

using Row = std::array<std::string, 6>;

// A search as a Resume reads it from its file: 31 and 35 degree ramps, full
// trishear angles of 62 degrees kept as half angles in radians, the tip 449
// pixels right of and above the origin.
Grid_Search ResumedSearch() {
  Grid_Search s;
  s.globalBestchi2 = 2.5;
  s.globalbestramp = -31 / kDegPerRad;
  s.rampMin = 31;
  s.rampMax = 35;
  s.rampStep = 1;
  s.globalBestPS = 1.5;
  s.PSmin = 1;
  s.PSmax = 2;
  s.PSstep = 0.1;
  s.globalBestGamma = s.TSAmin = s.TSAmax = 62 / (2 * kDegPerRad);
  s.TSAstep = 59 / (2 * kDegPerRad);
  s.globalBestDispl = -1234.5;
  s.DisplMin = 1000;
  s.DisplMax = 1300;
  s.DisplStep = 0.5;
  s.globalbestXold = s.XminGS = 30 + 449;
  s.XmaxGS = 30 + 500;
  s.globalbestYold = s.YminGS = 515 - 449;
  s.YmaxGS = 515 - 400;
  s.XYstep = 1;
  s.globalBestX0 = 30 + 449;
  s.globalBestY0 = 515 - 449;
  return s;
}

TEST(ResultRows, ComputedNumbersShowWithoutTheNoiseOfArithmetic) {
  GlobalModule g;
  g.OriginX = 30;
  g.OriginY = 515;
  g.scale = 0.4;
  const auto rows = ResultRows(ResumedSearch(), 2, g);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], (Row{"2", "Ramp angle", "31", "31", "35", "1"}));
  EXPECT_EQ(rows[1], (Row{"2", "P/S", "1.5", "1", "2", "0.1"}));
  EXPECT_EQ(rows[2], (Row{"2", "Trishear Angle", "62", "62", "62", "59"}));
  EXPECT_EQ(rows[3], (Row{"2", "Displacement", "1234.5", "1000", "1300", "0.5"}));
  EXPECT_EQ(rows[4], (Row{"2", "Final Tip X", "179.6", "179.6", "200", "1"}));
  EXPECT_EQ(rows[5], (Row{"2", "Final Tip Y", "179.6", "160", "179.6", "1"}));
  EXPECT_EQ(rows[6], (Row{"2", "Init Tip X", "179.6", "--", "--", "--"}));
  EXPECT_EQ(rows[7], (Row{"2", "init Tip Y", "179.6", "--", "--", "--"}));

  // At the largest scale the tips lie beyond the range of numbers.
  g.scale = std::numeric_limits<double>::max();
  const auto far = ResultRows(ResumedSearch(), 2, g);
  EXPECT_EQ(far[4], (Row{"2", "Final Tip X", "--", "--", "--", "1"}));
  EXPECT_EQ(far[7], (Row{"2", "init Tip Y", "--", "--", "--", "--"}));
}

// The restored tip comes out of many restoration steps, its error far above
// the last digit: the table shows it to what a pixel can tell (the scale is
// the unit), while the suspended file keeps every digit.
TEST(ResultRows, TheRestoredTipShowsWhatAPixelTells) {
  struct Case {
    double scale;
    double x0, y0;  // the restored tip, stored pixels (origin (30, 515))
    const char* x;
    const char* y;
  } cases[] = {
      {1, 30 - 332.265963200038, 608.0499999999007, "-332.3", "-93"},
      {1, 30 + 449, 515 + 74.9999999999023, "449", "-75"},  // 284 - 2 x 359 x sin 30 after a Resume
      {0.4, 30 - 332.265963200038, 608.0499999999007, "-132.91", "-37.22"},
      {1.0 / 3.0, 30 + 449.0000000001, 515 - 449.0000000001, "149.67", "149.67"},
      {1e6, 30 - 332.265963200038, 608.0499999999007, "-3.323e+8", "-9.3e+7"},
      {1e-300, 30 - 332.265963200038, 608.0499999999007, "-3.323e-298", "-9.3e-299"},
      {std::numeric_limits<double>::max(), 30 - 332.265963200038, 608.0499999999007, "--", "--"},
  };
  GlobalModule g;
  g.OriginX = 30;
  g.OriginY = 515;
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.scale));
    g.scale = c.scale;
    Grid_Search s = ResumedSearch();
    s.globalBestX0 = c.x0;
    s.globalBestY0 = c.y0;
    const auto rows = ResultRows(s, 3, g);
    EXPECT_EQ(rows[6], (Row{"3", "Init Tip X", c.x, "--", "--", "--"}));
    EXPECT_EQ(rows[7], (Row{"3", "init Tip Y", c.y, "--", "--", "--"}));
    // The other rows as before: every digit ShownNumber keeps.
    EXPECT_EQ(rows[4], ResultRows(ResumedSearch(), 3, g)[4]);

    std::ostringstream file;
    ASSERT_TRUE(WriteSuspendedFile(file, s, 0, 1));
    std::istringstream lines(file.str());
    std::string line;
    for (int i = 1; i <= 8; ++i) std::getline(lines, line);
    EXPECT_EQ(line, Str(c.x0));
    std::getline(lines, line);
    EXPECT_EQ(line, Str(c.y0));
  }
  // Without a best there is no tip.
  Grid_Search none = ResumedSearch();
  none.globalBestchi2 = kNoChi2;
  g.scale = 1;
  EXPECT_EQ(ResultRows(none, 3, g)[6][2], "--");
}

}  // namespace
}  // namespace brevan
