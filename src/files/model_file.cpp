#include "files/model_file.h"

#include <cmath>
#include <istream>
#include <limits>
#include <sstream>
#include <utility>

#include "files/fields.h"
#include "files/line_cursor.h"
#include "files/safe_write.h"
#include "model/numtext.h"

namespace brevan {

namespace {

// The two heading lines are written as they stand; the reader skips them with Skip, so their text
// is never checked.
constexpr const char* kFaultHeading =
    "Fault coords(X,Y), intercepts, ramp angles, ramp slope slip increments";
constexpr const char* kKinkHeading = "Kink band slopes, intercepts";

// The forward bed arrays may grow to hold a file's beds, but not beyond this
// many points in all (16 bytes each).
constexpr Int kBedArrayLimit = Int{1} << 24;
// Up to this many points in all, an import keeps the bed arrays at least as
// large as at launch.
constexpr Int kBedArrayBudget = Int{1} << 20;

// The upper bound for counts that index no array, so that CheckCount refuses them only when they
// are negative.
constexpr Int kAnyCount = std::numeric_limits<Int>::max();

const char* FlagText(bool b) { return b ? "True" : "False"; }

// Room in the model's arrays, as they are now.
Int BedRows(const GlobalModule& g) {
  // Both the bed rows and the records are 1-based with slot 0 unused, so records of size 11 give
  // at most 10 rows, whatever the array's first bound is.
  return std::min(g.beds.ubound1(), static_cast<Int>(g.bed.size()) - 1);
}
// Particle paths need both a PP row and an nPPsteps slot, so the room is the smaller of the two.
Int PathRows(const GlobalModule& g) {
  return std::min(g.PP.ubound1(), static_cast<Int>(g.nPPsteps.size()) - 1);
}
Int SurfaceRoom(const GlobalModule& g) { return static_cast<Int>(g.surface.size()) - 1; }

// Every count the writer walks must lie inside its array.
std::string CountProblem(const GlobalModule& g) {
  // `low` only decides whether " (or -1)" is added: the range is always shown as 0..high, for
  // example "outside 0..20 (or -1)" for the old faults.
  auto outside = [](const char* what, Int v, Int low, Int high) {
    return std::string(what) + " is " + Str(v) + ", outside 0.." + Str(high) +
           (low < 0 ? " (or -1)" : "");
  };
  // Only the first count out of range is reported. nbeds and nPP are checked before the loops that
  // index bed[i] and nPPsteps[k], so those loops stay inside their arrays.
  if (g.nr < 0 || g.nr > kMaxSegments) return outside("the number of fault segments", g.nr, 0, kMaxSegments);
  if (g.nbeds < 0 || g.nbeds > BedRows(g)) return outside("the number of beds", g.nbeds, 0, BedRows(g));
  for (Int i = 1; i <= g.nbeds; ++i)
    if (g.bed[i].nPts < 0 || g.bed[i].nPts > g.beds.ubound2())
      return outside(("the point count of bed " + Str(i)).c_str(), g.bed[i].nPts, 0, g.beds.ubound2());
  if (g.n_ellipse < 0 || g.n_ellipse > g.ellipse.ubound1())
    return outside("the number of strain markers", g.n_ellipse, 0, g.ellipse.ubound1());
  if (g.ptperEllps < 0 || g.ptperEllps > g.ellipse.ubound2())
    return outside("the number of points per strain marker", g.ptperEllps, 0, g.ellipse.ubound2());
  if (g.nPP < 0 || g.nPP > PathRows(g)) return outside("the number of particle paths", g.nPP, 0, PathRows(g));
  for (Int k = 1; k <= g.nPP; ++k)
    if (g.nPPsteps[k] < 0 || g.nPPsteps[k] > g.PP.ubound2())
      return outside(("the step count of particle path " + Str(k)).c_str(), g.nPPsteps[k], 0,
                     g.PP.ubound2());
  // nfaults may be -1; every loop over old faults then runs zero times, just as with 0.
  if (g.nfaults < -1 || g.nfaults > g.oldFaults.ubound1())
    return outside("the number of old faults", g.nfaults, -1, g.oldFaults.ubound1());
  if (g.nSurfVert < 0 || g.nSurfVert > SurfaceRoom(g))
    return outside("the number of surface points", g.nSurfVert, 0, SurfaceRoom(g));
  return {};
}

// The first value the file would hold that could not be read back: a number
// that is not finite, or a scale the reader refuses. Empty when there is none.
std::string ValueProblem(const GlobalModule& g) {
  // Only the first problem is kept: check does nothing once `bad` is set, so later values never
  // overwrite the message.
  std::string bad;
  auto check = [&bad](double v, const std::string& what) {
    if (bad.empty() && !std::isfinite(v)) bad = what + " is not a finite number (" + Str(v) + ")";
  };
  auto point = [&check](const Vertex& p, const std::string& what) {
    check(p.x, what + " (x)");
    check(p.y, what + " (y)");
  };
  check(g.gamma, "the trishear angle");
  check(g.PS_ratio, "the propagation-to-slip ratio (P/S)");
  check(g.Slip, "the total slip");
  check(g.displ, "the slip so far");
  check(g.prop, "the tip propagation so far");
  check(g.scale, "the scale");
  check(g.tieSlope, "the slope normal to the tip segment");
  check(g.fwbSlope, "the slope of the trishear zone's footwall boundary");
  check(g.hwbSlope, "the slope of the trishear zone's hanging-wall boundary");
  check(g.Alpha, "the inclined shear angle");
  check(g.x_old, "the first tip position (x)");
  check(g.y_old, "the first tip position (y)");
  check(g.b, "the intercept of the trishear zone's hanging-wall boundary");
  check(g.c, "the intercept of the trishear zone's footwall boundary");
  check(g.firstSlip, "the first slip");
  check(g.BedLength, "the bed length");
  // Segment values cover 1..nr and the tip xyf[nr+1] follows. Kink axes number nr-1, so with one
  // segment the kink loop runs zero times.
  for (Int i = 1; i <= g.nr; ++i) {
    const std::string seg = " of fault segment " + Str(i);
    point(g.xyf[i], "the start" + seg);
    check(g.d[i], "the intercept" + seg);
    check(g.ramp[i], "the ramp angle" + seg);
    check(g.rampSlope[i], "the slope" + seg);
    check(g.slipIncr[i], "the slip increment" + seg);
  }
  point(g.xyf[g.nr + 1], "the fault tip");
  for (Int i = 1; i <= g.nr - 1; ++i) {
    check(g.slopeKink[i], "the slope of kink axis " + Str(i));
    check(g.e[i], "the intercept of kink axis " + Str(i));
  }
  // These array loops also stop as soon as `bad` is set, so a large model with an early bad value
  // is not walked to its end.
  for (Int i = 1; i <= g.nbeds && bad.empty(); ++i) {
    check(g.bed[i].elevation, "the top of bed " + Str(i));
    check(g.bed[i].dip, "the dip of bed " + Str(i));
    const Vertex* row = g.beds.row(i);
    for (Int j = 1; j <= g.bed[i].nPts && bad.empty(); ++j)
      point(row[j], "point " + Str(j) + " of bed " + Str(i));
  }
  for (Int k = 1; k <= g.n_ellipse && bad.empty(); ++k) {
    const Vertex* row = g.ellipse.row(k);
    for (Int j = 1; j <= g.ptperEllps && bad.empty(); ++j)
      point(row[j], "point " + Str(j) + " of strain marker " + Str(k));
  }
  for (Int k = 1; k <= g.nPP && bad.empty(); ++k) {
    const Vertex* row = g.PP.row(k);
    for (Int j = 1; j <= g.nPPsteps[k] && bad.empty(); ++j)
      point(row[j], "point " + Str(j) + " of particle path " + Str(k));
  }
  for (Int f = 1; f <= g.nfaults && bad.empty(); ++f) {
    const Vertex* row = g.oldFaults.row(f);
    for (Int j = 1; j <= kOldFaultPoints && bad.empty(); ++j)
      point(row[j], "point " + Str(j) + " of old fault " + Str(f));
  }
  for (Int j = 1; j <= g.nSurfVert && bad.empty(); ++j)
    point(g.surface[j], "point " + Str(j) + " of the growth surface");
  // A scale that is not positive is refused here, as ReadHead40 and ReadVersion27 refuse it. A NaN
  // scale has already failed the finite check above.
  if (bad.empty() && !(g.scale > 0.0)) bad = "the scale is " + Str(g.scale) + ", not a positive number";
  // nbedsOld and nbedsStart bound no array, so they only have to be non-negative, as ReadTotals
  // requires through kAnyCount.
  if (bad.empty() && g.nbedsOld < 0) bad = "the number of beds already built is " + Str(g.nbedsOld);
  if (bad.empty() && g.nbedsStart < 0) bad = "the last pre-growth bed is " + Str(g.nbedsStart);
  return bad;
}

// Builds the file's text one line at a time.
class Lines {
 public:
  // Each value becomes one field, and fields are joined by TAB. A line that holds a TAB is cut
  // only at TABs by LineCursor::Fields, which is the split the reader uses for it.
  Lines& operator<<(double v) { return Field(Str(v)); }
  Lines& operator<<(Int v) { return Field(Str(v)); }
  Lines& operator<<(const char* s) { return Field(s); }
  Lines& operator<<(const std::string& s) { return Field(s); }
  // Ending a line sets fresh_, so the next line's first field gets no TAB before it.
  void End() {
    text_ += '\n';
    fresh_ = true;
  }
  void Line(const std::string& s) {
    text_ += s;
    End();
  }
  void Point(const Vertex& v) {
    *this << v.x << v.y;
    End();
  }
  const std::string& text() const { return text_; }

 private:
  // Only fields after the first on a line get a TAB before them: the values 1 and 2 become
  // "1\t2\n".
  Lines& Field(std::string_view s) {
    if (!fresh_) text_ += '\t';
    text_ += s;
    fresh_ = false;
    return *this;
  }
  std::string text_;
  bool fresh_ = true;
};

// The line order here is the order ReadVersion40 and then ReadBody read it: tag, run (8 fields),
// totals (10), slopes (4), position (10), two flag lines (6 each), fault heading, nr fault lines,
// tip, kink heading, nr-1 kink lines, bed properties, then the blocks.
std::string ModelText(const GlobalModule& g, const PlotChecks& checks) {
  Lines w;
  w.Line(kModelTag40);
  // Field positions must match ReadHead40 one for one: moving a field on either side shifts every
  // value after it.
  w << g.gamma << g.PS_ratio << g.Slip << g.displ << g.prop << g.scale << g.neg << g.nSurfVert;
  w.End();
  w << g.nbeds << g.n_ellipse << g.i_display << g.nbedsOld << g.nbedsStart << g.nr << g.ptperEllps
    << g.nPP << g.nfaults << g.LeftEdge;
  w.End();
  w << g.tieSlope << g.fwbSlope << g.hwbSlope << g.Alpha;
  w.End();
  // x0 and y0 carry the fault tip, which WriteModelFile copies into them just before this text is
  // built.
  w << g.x0 << g.y0 << g.x_old << g.y_old << g.b << g.c << g.firstSlip << g.BedLength << g.OriginX
    << g.OriginY;
  w.End();
  // Each literal "False" fills a place the reader passes over (field 5 here; fields 1, 3 and 6 on
  // the next line), keeping the other flags at the positions Flag(k) reads.
  w << FlagText(g.dbeds) << FlagText(checks.lnfes) << FlagText(checks.ellipses)
    << FlagText(g.plotPP) << "False" << FlagText(g.parallel);
  w.End();
  w << "False" << FlagText(g.highRes) << "False" << FlagText(g.DenseEllipses) << FlagText(g.RampUp)
    << "False";
  w.End();
  w.Line(kFaultHeading);
  for (Int i = 1; i <= g.nr; ++i) {
    w << g.xyf[i].x << g.xyf[i].y << g.d[i] << g.ramp[i] << g.rampSlope[i] << g.slipIncr[i];
    w.End();
  }
  w.Point(g.xyf[g.nr + 1]);
  w.Line(kKinkHeading);
  for (Int i = 1; i <= g.nr - 1; ++i) {
    w << g.slopeKink[i] << g.e[i];
    w.End();
  }
  // All bed-property lines come before any bed's points, because ReadBody reads every property
  // line before the first bed block.
  for (Int i = 1; i <= g.nbeds; ++i) {
    w << g.bed[i].elevation << g.bed[i].dip;
    w.End();
  }
  // Each bed block is a label line (skipped on reading), a count line holding the number alone
  // (LineCursor::Count refuses anything more), then one line per point.
  for (Int i = 1; i <= g.nbeds; ++i) {
    w.Line("bed = " + Str(i));
    w.Line(Str(g.bed[i].nPts));
    const Vertex* row = g.beds.row(i);
    for (Int j = 1; j <= g.bed[i].nPts; ++j) w.Point(row[j]);
  }
  for (Int k = 1; k <= g.n_ellipse; ++k) {
    w.Line("ellipse = " + Str(k));
    const Vertex* row = g.ellipse.row(k);
    for (Int j = 1; j <= g.ptperEllps; ++j) w.Point(row[j]);
  }
  for (Int k = 1; k <= g.nPP; ++k) {
    w.Line("particle path = " + Str(k));
    w.Line(Str(g.nPPsteps[k]));
    const Vertex* row = g.PP.row(k);
    for (Int j = 1; j <= g.nPPsteps[k]; ++j) w.Point(row[j]);
  }
  // Every old fault is written with kOldFaultPoints points, and its count line says so; the reader
  // ignores that count and reads kOldFaultPoints points.
  for (Int m = 1; m <= g.nfaults; ++m) {
    w.Line("number of old faults = " + Str(m));
    w.Line(Str(kOldFaultPoints));
    const Vertex* row = g.oldFaults.row(m);
    for (Int j = 1; j <= kOldFaultPoints; ++j) w.Point(row[j]);
  }
  // The surface block appears only when nSurfVert > 0. The 4.0 reader takes the count from the run
  // line, not from this block, so both must agree.
  if (g.nSurfVert > 0) {
    w.Line("Surface coordinates");
    w.Line(Str(g.nSurfVert));
    for (Int j = 1; j <= g.nSurfVert; ++j) w.Point(g.surface[j]);
  }
  return w.text();
}

// ---------------------------------------------------------------------------
// Reading

struct BedBlock {
  // One bed held aside while the file is read, before the bed arrays are resized to fit every bed.
  double elevation = 0.0;
  double dip = 0.0;
  std::vector<Vertex> points;  // points 1..nPts at 0..nPts-1
};

// Surface points are bounded by the surface array as it is now, because this reader never resizes
// that array.
void ReadHead40(LineCursor& in, GlobalModule& g) {
  FieldLine run = in.Fields(8, "the run line");
  g.gamma = run.Real(1);
  g.PS_ratio = run.Real(2);
  g.Slip = run.Real(3);
  g.displ = run.Real(4);
  g.prop = run.Real(5);
  g.scale = run.Real(6);
  g.neg = run.Integer(7);
  g.nSurfVert = run.Integer(8);
  if (!(g.scale > 0.0))
    throw FileProblem{run.number(), "the scale is " + Str(g.scale) + ", not a positive number"};
  CheckCount(g.nSurfVert, 0, SurfaceRoom(g), run.number(), "the number of surface points");
}

// Integers are truncated toward zero. Only the bed count may exceed the current arrays, up to
// kBedArrayLimit, because ReadBody resizes the bed arrays; every other bounded count has to fit
// the arrays as they are.
void ReadTotals(LineCursor& in, GlobalModule& g) {
  FieldLine t = in.Fields(10, "the totals line");
  g.nbeds = t.Integer(1);
  g.n_ellipse = t.Integer(2);
  g.i_display = t.Integer(3);
  g.nbedsOld = t.Integer(4);
  g.nbedsStart = t.Integer(5);
  g.nr = t.Integer(6);
  g.ptperEllps = t.Integer(7);
  g.nPP = t.Integer(8);
  g.nfaults = t.Integer(9);
  g.LeftEdge = t.Integer(10);
  const Int at = t.number();
  // The display increment bounds no array: any whole number the Modify Model
  // dialog stores (a negative one too) is read as written.
  CheckCount(g.nbeds, 0, kBedArrayLimit, at, "the number of beds");
  CheckCount(g.n_ellipse, 0, g.ellipse.ubound1(), at, "the number of strain markers");
  CheckCount(g.nbedsOld, 0, kAnyCount, at, "the number of beds already built");
  CheckCount(g.nbedsStart, 0, kAnyCount, at, "the last pre-growth bed");
  CheckCount(g.nr, 0, kMaxSegments, at, "the number of fault segments");
  CheckCount(g.ptperEllps, 0, g.ellipse.ubound2(), at, "the number of points per strain marker");
  CheckCount(g.nPP, 0, PathRows(g), at, "the number of particle paths");
  // -1 is accepted for the old faults, matching CountProblem on writing.
  CheckCount(g.nfaults, -1, g.oldFaults.ubound1(), at, "the number of old faults");
}

// Fields only requires a minimum number of fields, so a line holding more than it needs is read
// without complaint.
void ReadVersion40(LineCursor& in, GlobalModule& g, PlotChecks& checks) {
  ReadHead40(in, g);
  ReadTotals(in, g);

  FieldLine slopes = in.Fields(4, "the slope line");
  g.tieSlope = slopes.Real(1);
  g.fwbSlope = slopes.Real(2);
  g.hwbSlope = slopes.Real(3);
  g.Alpha = slopes.Real(4);

  // x0 and y0 are read back as written, which is the fault tip as it stood when the file was
  // written.
  FieldLine pos = in.Fields(10, "the position line");
  g.x0 = pos.Real(1);
  g.y0 = pos.Real(2);
  g.x_old = pos.Real(3);
  g.y_old = pos.Real(4);
  g.b = pos.Real(5);
  g.c = pos.Real(6);
  g.firstSlip = pos.Real(7);
  g.BedLength = pos.Real(8);
  g.OriginX = pos.Integer(9);
  g.OriginY = pos.Integer(10);

  FieldLine flags1 = in.Fields(6, "the first flag line");
  // The flag is kept for the next file written; the file holds no ad hoc
  // beds, so the beds held stay and none are added (AdHocBedsHeld).
  g.dbeds = flags1.Flag(1);
  checks.lnfes = flags1.Flag(2);
  checks.ellipses = flags1.Flag(3);
  g.plotPP = flags1.Flag(4);
  g.parallel = flags1.Flag(6);

  // Only five fields are required, although six are written: the sixth is never read.
  FieldLine flags2 = in.Fields(5, "the second flag line");
  g.highRes = flags2.Flag(2);
  g.DenseEllipses = flags2.Flag(4);
  g.RampUp = flags2.Flag(5);

  // Every count the loops below index by, nr included, was bounded by kMaxSegments in ReadTotals
  // before any of them runs.
  in.Skip("the fault heading line");
  for (Int i = 1; i <= g.nr; ++i) {
    FieldLine f = in.Fields(6, "a fault line");
    g.xyf[i] = Vertex{f.Real(1), f.Real(2)};
    g.d[i] = f.Real(3);
    g.ramp[i] = f.Real(4);
    g.rampSlope[i] = f.Real(5);
    g.slipIncr[i] = f.Real(6);
  }
  g.xyf[g.nr + 1] = in.Point("the fault tip line");
  in.Skip("the kink heading line");
  for (Int i = 1; i <= g.nr - 1; ++i) {
    FieldLine k = in.Fields(2, "a kink line");
    g.slopeKink[i] = k.Real(1);
    g.e[i] = k.Real(2);
  }
}

// The 2.7 run line mixes the ramp angles and slip increments of two segments in among the run
// values, and it holds no surface count.
void ReadVersion27(LineCursor& in, GlobalModule& g, PlotChecks& checks) {
  FieldLine run = in.Fields(10, "the run line");
  g.gamma = run.Real(1);
  g.ramp[1] = run.Real(2);
  g.ramp[2] = run.Real(3);
  g.PS_ratio = run.Real(4);
  g.slipIncr[1] = run.Real(5);
  g.slipIncr[2] = run.Real(6);
  g.Slip = run.Real(7);
  g.displ = run.Real(8);
  g.prop = run.Real(9);
  g.scale = run.Real(10);
  if (!(g.scale > 0.0))
    throw FileProblem{run.number(), "the scale is " + Str(g.scale) + ", not a positive number"};

  ReadTotals(in, g);
  // The layout has places for two segments only: with more, the vertices and
  // slopes in between would be left from the model held before.
  if (g.nr > 2)
    throw FileProblem{in.number() - 1, "a version 2.7 file holds at most 2 fault segments, not " +
                                           Str(g.nr)};

  // The slopes of up to two segments and three kink axes share this one line.
  FieldLine slopes = in.Fields(8, "the slope line");
  g.tieSlope = slopes.Real(1);
  g.fwbSlope = slopes.Real(2);
  g.hwbSlope = slopes.Real(3);
  g.rampSlope[1] = slopes.Real(4);
  g.rampSlope[2] = slopes.Real(5);
  g.slopeKink[1] = slopes.Real(6);
  g.slopeKink[2] = slopes.Real(7);
  g.slopeKink[3] = slopes.Real(8);

  // With one segment xyf(nr) is xyf(1): fields 5 and 6 replace 3 and 4.
  FieldLine pos = in.Fields(17, "the position line");
  // With two segments the tip is xyf[3], and fields 3-4 and 5-6 give xyf[1] and xyf[2]. With one
  // segment the tip is xyf[2], and xyf[1] is written twice, the second write keeping fields 5-6.
  g.xyf[g.nr + 1] = Vertex{pos.Real(1), pos.Real(2)};
  g.xyf[1] = Vertex{pos.Real(3), pos.Real(4)};
  g.xyf[g.nr] = Vertex{pos.Real(5), pos.Real(6)};
  g.b = pos.Real(7);
  g.c = pos.Real(8);
  g.d[1] = pos.Real(9);
  g.d[2] = pos.Real(10);
  g.e[1] = pos.Real(11);
  g.e[2] = pos.Real(12);
  g.e[3] = pos.Real(13);
  g.firstSlip = pos.Real(14);
  g.BedLength = pos.Real(15);
  g.OriginX = pos.Integer(16);
  g.OriginY = pos.Integer(17);

  FieldLine flags1 = in.Fields(4, "the first flag line");
  g.dbeds = flags1.Flag(1);  // as in version 4.0: the beds held stay
  checks.lnfes = flags1.Flag(2);
  checks.ellipses = flags1.Flag(3);
  g.plotPP = flags1.Flag(4);

  // The second flag line has the same layout as in version 4.0: fields 1 and 3 are not read.
  FieldLine flags2 = in.Fields(5, "the second flag line");
  g.highRes = flags2.Flag(2);
  g.DenseEllipses = flags2.Flag(4);
  g.RampUp = flags2.Flag(5);

  // The head holds no surface count: the surface block's own count line
  // gives it (ReadBody).
  g.nSurfVert = 0;
}

// The body shared by both versions, from the bed-property lines on.
void ReadBody(LineCursor& in, Model& m, bool version27) {
  // g is the staged model, so any throw below leaves the caller's model unchanged.
  GlobalModule& g = m.G;

  // Ramp lengths come from the vertices; a lone segment is unbounded.
  if (g.nr == 1) {
    g.ramplength[1] = kUnboundedImported;
  } else {
    // Each ramp length is the distance from a vertex to the next one: from (0,0) to (3,4) gives 5.
    // With no segments the loop runs zero times.
    for (Int i = 1; i <= g.nr; ++i) {
      const double dx = g.xyf[i + 1].x - g.xyf[i].x;
      const double dy = g.xyf[i + 1].y - g.xyf[i].y;
      g.ramplength[i] = std::sqrt(dx * dx + dy * dy);
    }
  }

  // The beds are read aside first, so that the bed arrays grow once, to the
  // size the whole file needs.
  std::vector<BedBlock> beds(1);
  // beds[0] is a dummy entry, so that beds[i] lines up with bed i.
  for (Int i = 1; i <= g.nbeds; ++i) {
    FieldLine p = in.Fields(2, "a bed-property line");
    beds.push_back(BedBlock{p.Real(1), p.Real(2), {}});
  }
  // A bed longer than the bed arrays could hold beside the file's other beds
  // is refused at its count line, before its points are read: so the points
  // read, and the lines, stay bounded whatever the file's counts.
  Int longest = 0;
  for (Int i = 1; i <= g.nbeds; ++i) {
    in.Skip("the label line of a bed");
    // The line number is taken before Count reads the line, so a refusal names the count line
    // itself.
    const Int at = in.number();
    const Int n = in.Count("the point count of a bed");
    CheckCount(n, 0, kBedArrayLimit, at, "the point count of a bed");
    // With 1000 beds and a count of 20000 points, 1001 × 20001 = 20,021,001 exceeds 2^24 =
    // 16,777,216, so the bed is refused here.
    if ((g.nbeds + 1) * (n + 1) > kBedArrayLimit)
      throw FileProblem{at, "the beds need room for " + Str(g.nbeds) + " beds of " + Str(n) +
                                " points, more than can be held"};
    auto& pts = beds[i].points;
    for (Int j = 1; j <= n; ++j) pts.push_back(in.Point("a bed point"));
    longest = std::max(longest, n);
  }
  // The bed arrays take the file's beds: at least as large as at launch
  // while that stays modest, else exactly the file's beds and longest bed
  // (which fit within kBedArrayLimit, as checked above).
  Int rows = std::max(g.nbeds, kMaxBeds);
  Int cols = std::max(longest, kMaxBedPoints);
  // When the launch-sized array, or a larger one, would pass the budget, the arrays shrink to
  // exactly nbeds × longest. That size fits kBedArrayLimit because the same product was checked
  // for each bed above.
  if ((rows + 1) * (cols + 1) > kBedArrayBudget) {
    rows = g.nbeds;
    cols = longest;
  }
  // Records from recordsBefore onward are new. When the resize shrinks the records, this loop runs
  // zero times.
  const Int recordsBefore = static_cast<Int>(g.bed.size());
  g.beds.Resize(rows, cols);
  g.bed.resize(static_cast<size_t>(rows + 1));
  // Records made just now for the file's extra beds start out shown.
  for (Int i = recordsBefore; i <= rows; ++i) g.bed[static_cast<size_t>(i)].shown = true;
  // Points are copied from 0-based storage into the 1-based row. Beds up to nbedsStart take the
  // pre-growth colour and weight; the rest take the growth strata ones.
  for (Int i = 1; i <= g.nbeds; ++i) {
    BedProperties& rec = g.bed[i];
    rec.elevation = beds[i].elevation;
    rec.dip = beds[i].dip;
    rec.nPts = static_cast<Int>(beds[i].points.size());
    Vertex* row = g.beds.row(i);
    for (Int j = 1; j <= rec.nPts; ++j) row[j] = beds[i].points[static_cast<size_t>(j - 1)];
    const bool preGrowth = i <= g.nbedsStart;
    rec.color = preGrowth ? m.D.preGrowthColor : m.D.GrowthStrataColor;
    rec.weight = preGrowth ? m.D.preGrowthWeight : m.D.GrowthStrataWeight;
  }

  // A strain marker has no count line: each one holds ptperEllps points, a number bounded in
  // ReadTotals.
  for (Int k = 1; k <= g.n_ellipse; ++k) {
    in.Skip("the label line of a strain marker");
    Vertex* row = g.ellipse.row(k);
    for (Int j = 1; j <= g.ptperEllps; ++j) row[j] = in.Point("a strain-marker point");
  }

  for (Int k = 1; k <= g.nPP; ++k) {
    in.Skip("the label line of a particle path");
    const Int at = in.number();
    const Int n = in.Count("the step count of a particle path");
    // The step count is bounded by the PP columns before any point is stored in its row.
    CheckCount(n, 0, g.PP.ubound2(), at, "the step count of a particle path");
    g.nPPsteps[k] = n;
    Vertex* row = g.PP.row(k);
    for (Int j = 1; j <= n; ++j) row[j] = in.Point("a particle-path point");
  }

  // An old fault always has 500 points, whatever its count line says.
  for (Int f = 1; f <= g.nfaults; ++f) {
    in.Skip("the label line of an old fault");
    // The count must still be a number on a line of its own, but its value is dropped.
    in.Count("the point count of an old fault");
    Vertex* row = g.oldFaults.row(f);
    for (Int j = 1; j <= kOldFaultPoints; ++j) row[j] = in.Point("an old-fault point");
  }

  if (version27) {
    // A version 2.7 head holds no surface count: a surface block, when the
    // file has one, gives its own.
    if (in.AtEnd()) return;
    in.Skip("the surface label line");
    const Int at = in.number();
    g.nSurfVert = in.Count("the point count of the surface");
    CheckCount(g.nSurfVert, 0, SurfaceRoom(g), at, "the number of surface points");
  } else {
    // nSurfVert comes from the run line, already bounded in ReadHead40. The count line is read as
    // a number, but it does not change how many points are read.
    if (g.nSurfVert <= 0) return;
    in.Skip("the surface label line");
    in.Count("the point count of the surface");
  }
  for (Int j = 1; j <= g.nSurfVert; ++j) g.surface[j] = in.Point("a surface point");
}

}  // namespace

// Returns false before writing anything when a count or value could not be read back; `problem`
// may be null. It takes g as non-const because it copies the tip into x0 and y0.
bool WriteModelFile(std::ostream& out, GlobalModule& g, const PlotChecks& checks,
                    std::string* problem) {
  std::string bad = CountProblem(g);
  if (bad.empty()) bad = ValueProblem(g);
  if (!bad.empty()) {
    if (problem) *problem = bad;
    return false;
  }
  g.x0 = g.xyf[g.nr + 1].x;
  g.y0 = g.xyf[g.nr + 1].y;
  const std::string text = ModelText(g, checks);
  // The whole text goes out in one write, and any stream failure is reported as "writing failed".
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) {
    if (problem) *problem = "writing failed";
    return false;
  }
  return true;
}

// The writing goes through WriteFileReplacing, and a failure is told to `messages` with the
// problem text it returned.
bool ExportModelFile(const std::filesystem::path& path, GlobalModule& g, const PlotChecks& checks,
                     Messages* messages) {
  std::string problem;
  bool ok = WriteFileReplacing(
      path, [&](std::ostream& out, std::string* why) { return WriteModelFile(out, g, checks, why); },
      &problem);
  if (!ok) Tell(messages, ExportProblemText(path, problem));
  return ok;
}

bool ImportForwardModel(std::istream& rest, std::string_view tag, const std::string& name,
                        Model& m, PlotChecks& checks, Messages* messages,
                        const std::function<void()>& beforeChange) {
  // The model and the checks are copied, and only the copies are filled, so a FileProblem leaves m
  // and checks as they were. beforeChange runs only after a read succeeds, just before m is
  // replaced.
  Model staging = m;
  PlotChecks stagedChecks = checks;
  try {
    // Line numbering starts at 2 because the tag line has already been taken from the stream.
    LineCursor in(rest, 2);
    // Only the 2.7 tag, compared ignoring case, selects the old layout; any other tag is read as
    // version 4.0.
    const bool version27 = EqualsIgnoreCase(tag, kModelTag27);
    if (version27)
      ReadVersion27(in, staging.G, stagedChecks);
    else
      ReadVersion40(in, staging.G, stagedChecks);
    ReadBody(in, staging, version27);
  } catch (const FileProblem& p) {
    Tell(messages, ImportProblemText(name, p));
    return false;
  }
  if (beforeChange) beforeChange();
  m = std::move(staging);
  checks = stagedChecks;
  return true;
}

bool ImportForwardModelLines(const std::vector<std::string>& lines, size_t start,
                             std::string_view tag, const std::string& name, Model& m,
                             PlotChecks& checks, Messages* messages) {
  // The lines from `start` on are joined into one stream and read exactly as a file would be.
  std::istringstream in(JoinedLines(lines, start));
  return ImportForwardModel(in, tag, name, m, checks, messages);
}

}  // namespace brevan
