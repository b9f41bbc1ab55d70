// The rows of the results table: numbers the search has computed (angles
// back from radians, tips from pixels) show without the noise of that
// arithmetic, and a value beyond the range of numbers shows "--".
#include <gtest/gtest.h>

#include <limits>

#include "gridsearch/report.h"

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

}  // namespace
}  // namespace brevan
