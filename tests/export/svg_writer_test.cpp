// The SVG element writer: the exact text of every element, written out by hand.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "export/svg_writer.h"

namespace brevan {
namespace {

class SvgText : public ::testing::Test {
 protected:
  std::ostringstream out;
  // The writer must stay declared after out, because members are built in declaration order and it
  // is handed the stream when it is constructed; swapped, it would get a stream not yet built.
  svg_Module svg{out};
};

TEST_F(SvgText, HeaderOfAShiftedViewport) {
  // The offsets are negated into the group's translate, so -20 and -40 become translate(20,40) and
  // the drawing moves right and down by them.
  svg.writeSVGHeader(500, 300, -20, -40);
  EXPECT_EQ(out.str(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!-- Created with Brevantor 6 (https://brevan.invalid/) -->\n"
            "<svg\n"
            "version=\"1.1\"\n"
            "xmlns=\"http://www.w3.org/2000/svg\"\n"
            "width=\"500\"\n"
            "height=\"300\">\n"
            "<g transform=\"translate(20,40)\">\n");
}

TEST_F(SvgText, HeaderAtTheOriginHasNoMinusZero) {
  // Negating a zero offset gives -0.0 in floating point, which could print as -0; this checks that
  // the origin still reads 0,0.
  svg.writeSVGHeader(100, 100, 0, 0);
  EXPECT_NE(out.str().find("<g transform=\"translate(0,0)\">\n"), std::string::npos);
}

TEST_F(SvgText, LineOfHalfOpacityAndHalfWidth) {
  // The arguments are both ends, then colour, opacity in percent and width; 50 percent becomes
  // stroke-opacity 0.5, and 1.5 and -2 keep their plain shortest form.
  svg.writeSVGLine(1.5, -2, 300, 4.25, 0xB3B3B3, 50, 0.5);
  EXPECT_EQ(out.str(),
            "<line\n"
            "style=\"fill:none;stroke:#B3B3B3;stroke-opacity:0.5;stroke-width:0.5\"\n"
            "x1=\"1.5\"\n"
            "y1=\"-2\"\n"
            "x2=\"300\"\n"
            "y2=\"4.25\"/>\n");
}

TEST_F(SvgText, LineOfFullOpacity) {
  // 100 percent is written as the bare 1.
  svg.writeSVGLine(0, 0, 1, 1, 0x000000, 100, 2);
  EXPECT_NE(out.str().find("style=\"fill:none;stroke:#000000;stroke-opacity:1;stroke-width:2\"\n"),
            std::string::npos);
}

TEST_F(SvgText, UnfilledCircleStillWritesItsFillOpacity) {
  // The arguments are centre, radius, fill colour, fill opacity, stroke colour, stroke opacity and
  // width; a fill opacity of 0 gives fill:none, yet fill-opacity:0 is still written.
  svg.writeSVGCircle(10, 20.5, 7, 0xFF0000, 0, 0x0000FF, 100, 1);
  EXPECT_EQ(out.str(),
            "<circle\n"
            "style=\"fill:none;fill-opacity:0;stroke:#0000FF;stroke-opacity:1;stroke-width:1\"\n"
            "cx=\"10\"\n"
            "cy=\"20.5\"\n"
            "r=\"7\"/>\n");
}

TEST_F(SvgText, FilledEllipseTurnedByMinus30) {
  // After the centre and radii comes the angle, written as rotate(angle,cx,cy) about the centre;
  // stroke opacity 0 hides the outline while the fill stays.
  svg.writeSVGEllipse(100, 50, 8, 4.5, -30, 0xFF0000, 100, 0xFF0000, 0, 1);
  EXPECT_EQ(out.str(),
            "<ellipse transform =\"rotate(-30,100,50)\"\n"
            "style=\"fill:#FF0000;fill-opacity:1;stroke:#FF0000;stroke-opacity:0;stroke-width:1\"\n"
            "cx=\"100\"\n"
            "cy=\"50\"\n"
            "rx=\"8\"\n"
            "ry=\"4.5\"/>\n");
}

TEST_F(SvgText, ColoursKeepLeadingZerosAndUpperCaseLetters) {
  struct Case {
    Color color;
    const char* text;
  } cases[] = {{0x000000, "#000000"}, {0x0000FF, "#0000FF"}, {0x00B300, "#00B300"},
               {0x0080FF, "#0080FF"}, {0xDD428C, "#DD428C"}, {0xFCDE21, "#FCDE21"},
               {0x0A0B0C, "#0A0B0C"}};
  // Every colour becomes # and six padded upper-case hex digits, so 0x0A0B0C keeps its zeros as
  // #0A0B0C.
  for (const Case& c : cases) EXPECT_EQ(SvgColorText(c.color), c.text);
}

TEST_F(SvgText, PolylinesEndInACarriageReturnAndTheNextElementFollowsIt) {
  const std::vector<double> pts = {0, 1, 2, 3, 4, 5};  // index 0 unused
  // Values are paired from index 1, so a count of 5 yields the points 1,2 and 3,4 only.
  svg.writeSVGPolyline(pts, 5, 0xFF00FF, 0, 0xFF00FF, 100, 1);  // last value dropped
  // A count of 1 still writes the element, with an empty points list, while a count of 0 writes
  // nothing at all.
  svg.writeSVGPolyline(pts, 1, 0x804000, 0, 0x804000, 100, 1.5);  // empty points
  svg.writeSVGPolyline(pts, 0, 0x000000, 0, 0x000000, 100, 1);  // nothing
  svg.writeSVGLine(1, 2, 3, 4, 0x00B300, 100, 1);
  // Polylines close with a carriage return instead of a newline, so the next element starts
  // straight after it; a line closes with a newline.
  EXPECT_EQ(out.str(),
            "<polyline\n"
            "style=\"fill:none;fill-opacity:0;stroke:#FF00FF;stroke-opacity:1;stroke-width:1\"\n"
            "points=\"1,2 3,4\"/>\r"
            "<polyline\n"
            "style=\"fill:none;fill-opacity:0;stroke:#804000;stroke-opacity:1;stroke-width:1.5\"\n"
            "points=\"\"/>\r"
            "<line\n"
            "style=\"fill:none;stroke:#00B300;stroke-opacity:1;stroke-width:1\"\n"
            "x1=\"1\"\n"
            "y1=\"2\"\n"
            "x2=\"3\"\n"
            "y2=\"4\"/>\n");
}

TEST_F(SvgText, FilledPolylineNamesItsFillColour) {
  const std::vector<double> pts = {0, 1, 2, 3, 4};
  // A fill opacity of 100 names the fill colour instead of none.
  svg.writeSVGPolyline(pts, 4, 0xFF0000, 100, 0x000000, 100, 1);
  EXPECT_EQ(out.str(),
            "<polyline\n"
            "style=\"fill:#FF0000;fill-opacity:1;stroke:#000000;stroke-opacity:1;stroke-width:1\"\n"
            "points=\"1,2 3,4\"/>\r");
}

TEST_F(SvgText, ACountBeyondTheListReadsOnlyTheList) {
  const std::vector<double> pts = {0, 1, 2, 3, 4};
  // The count 40 exceeds the five stored values, and only those values are read.
  svg.writeSVGPolyline(pts, 40, 0, 0, 0, 100, 1);
  EXPECT_NE(out.str().find("points=\"1,2 3,4\"/>\r"), std::string::npos);
}

TEST_F(SvgText, NegativeWidthsAreWrittenAsZero) {
  // Widths of -2 and -0.5 both come out as 0.
  svg.writeSVGLine(0, 0, 1, 1, 0, 100, -2);
  svg.writeSVGCircle(0, 0, 7, 0, 0, 0, 100, -0.5);
  EXPECT_NE(out.str().find(";stroke-width:0\"\nx1="), std::string::npos);
  EXPECT_NE(out.str().find(";stroke-width:0\"\ncx="), std::string::npos);
  EXPECT_EQ(out.str().find("-0.5"), std::string::npos);
  EXPECT_EQ(out.str().find(":-2"), std::string::npos);
}

TEST_F(SvgText, ElementsWithNumbersThatAreNotFiniteAreLeftOut) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // An infinite or NaN coordinate, width or angle drops the whole element, so nothing is written
  // by any of these five calls.
  svg.writeSVGLine(330, 515, inf, 0, 0x00B300, 100, 1);
  svg.writeSVGLine(330, 515, 1, 0, 0x00B300, 100, nan);
  svg.writeSVGPolyline({0, 1, 2, nan, 4}, 4, 0, 0, 0, 100, 1);
  svg.writeSVGCircle(nan, 0, 7, 0, 0, 0, 100, 1);
  svg.writeSVGEllipse(0, 0, 8, 4, nan, 0, 0, 0, 100, 1);
  EXPECT_EQ(out.str(), "");
  // The same line with finite numbers is written, so the empty text above comes from the values
  // alone.
  svg.writeSVGLine(330, 515, 1, 0, 0x00B300, 100, 1);
  EXPECT_NE(out.str(), "");
}

}  // namespace
}  // namespace brevan
