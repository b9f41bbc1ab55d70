#include "gridsearch/suspended_file.h"

#include <cmath>

#include "files/fields.h"
#include "gridsearch/launch.h"
#include "model/fault.h"
#include "model/numtext.h"

namespace brevan {

std::vector<std::string_view> SplitAtTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

namespace {

std::string Join(std::initializer_list<std::string> parts) {
  std::string line;
  bool first = true;
  for (const std::string& p : parts) {
    if (!first) line += '\t';
    line += p;
    first = false;
  }
  line += '\n';
  return line;
}

}  // namespace

bool WriteSuspendedFile(std::ostream& out, const Grid_Search& s, double ramp1, double slipIncr1) {
  const bool box = BoxSearch(s.Automate);
  std::string text;
  text += std::string(box ? kTagBox : kTagLine) + '\n';
  if (box) {
    text += Join({Str(s.rampMin), Str(s.rampMax), Str(s.iramp), Str(s.nRamp), Str(s.rampStep)});
    text += Join({Str(s.XminGS), Str(s.XmaxGS), Str(s.YminGS), Str(s.YmaxGS), Str(s.iXloop),
                  Str(s.iYloop), Str(s.nX), Str(s.nY), Str(s.XYstep)});
  } else {
    text += Join({Str(ramp1)});
    text += Join({Str(s.XminGS), Str(s.XmaxGS), Str(s.YminGS), Str(s.YmaxGS), Str(s.iXYloop),
                  Str(s.nXY), Str(s.XYstep)});
  }
  text += Join({Str(s.PSmin), Str(s.PSmax), Str(s.iPS), Str(s.nPS), Str(s.PSstep)});
  text += Join({Str(s.TSAmin), Str(s.TSAmax), Str(s.iTSA), Str(s.nTSA), Str(s.TSAstep)});
  text += Join({Str(s.DisplMin), Str(s.DisplMax), Str(s.DisplStep)});
  for (double v : {s.globalBestchi2, s.globalBestX0, s.globalBestY0, s.globalbestk,
                   s.globalBestProp, s.globalBestDispl, s.globalBestPS, s.globalBestGamma,
                   s.globalbestramp, s.globalbestXold, s.globalbestYold})
    text += Join({Str(v)});
  text += Join({Str(s.nModel), Str(s.totalModels)});
  text += Join({Str(s.kb), Str(s.kMax), Str(s.kmin)});
  text += Join({Str(slipIncr1)});
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  return out.good();
}

namespace {

struct Problem {
  Int line;
  std::string what;
};

// The lines of the file, read field by field: a missing line or field reads
// as empty text, which converts to 0.
class Reader {
 public:
  explicit Reader(const std::vector<std::string>& lines) : lines_(lines) {}

  std::string_view Line(Int n) const {
    return n >= 1 && static_cast<size_t>(n) <= lines_.size() ? std::string_view(lines_[static_cast<size_t>(n - 1)])
                                                             : std::string_view();
  }

  double Real(Int line, size_t field, const char* what) const {
    const std::vector<std::string_view> f = SplitAtTabs(Line(line));
    const double v = field <= f.size() ? Val(f[field - 1]) : 0.0;
    if (!std::isfinite(v)) throw Problem{line, std::string(what) + " is not a finite number"};
    return v;
  }

  double Whole(Int line, const char* what) const {
    const double v = Val(Line(line));
    if (!std::isfinite(v)) throw Problem{line, std::string(what) + " is not a finite number"};
    return v;
  }

  Int Integer(Int line, size_t field, const char* what) const {
    const double v = Real(line, field, what);
    if (std::fabs(v) > 1.0e15) throw Problem{line, std::string(what) + " is out of range"};
    return static_cast<Int>(v);
  }

 private:
  const std::vector<std::string>& lines_;
};

void NeedCount(Int value, Int line, const char* what) {
  if (value < 1) throw Problem{line, std::string(what) + " must be at least 1"};
}

void NeedStart(Int value, Int count, Int line, const char* what) {
  if (value < 1 || value > count + 1)
    throw Problem{line, std::string(what) + " must lie between 1 and " + Str(count + 1)};
}

}  // namespace

bool ReadSuspendedFile(const std::vector<std::string>& lines, Int nDbeds,
                       const Grid_Search& current, SuspendedSearch& out,
                       SuspendedFileProblem& problem) {
  const std::string_view tag = lines.empty() ? std::string_view() : std::string_view(lines[0]);
  const bool line = EqualsIgnoreCase(tag, kTagLine);
  const bool box = EqualsIgnoreCase(tag, kTagBox);
  if (!line && !box) {
    problem = {1, kNotSuspendedFile};
    return false;
  }
  out.gs = current;
  out.lineVariant = line;
  Grid_Search& s = out.gs;
  const Reader r(lines);
  try {
    if (box) {
      s.rampMin = r.Real(2, 1, "the smallest ramp angle");
      s.rampMax = r.Real(2, 2, "the largest ramp angle");
      s.iramp_1 = r.Integer(2, 3, "the ramp index");
      s.nRamp = r.Integer(2, 4, "the number of ramp angles");
      s.rampStep = r.Real(2, 5, "the ramp angle step");
      s.XminGS = r.Real(3, 1, "the smallest tip x");
      s.XmaxGS = r.Real(3, 2, "the largest tip x");
      s.YminGS = r.Real(3, 3, "the smallest tip y");
      s.YmaxGS = r.Real(3, 4, "the largest tip y");
      s.iXloop_1 = r.Integer(3, 5, "the tip x index");
      s.iYloop_1 = r.Integer(3, 6, "the tip y index");
      s.nX = r.Integer(3, 7, "the number of tip x positions");
      s.nY = r.Integer(3, 8, "the number of tip y positions");
      s.XYstep = r.Real(3, 9, "the tip step");
      NeedCount(s.nRamp, 2, "the number of ramp angles");
      NeedStart(s.iramp_1, s.nRamp, 2, "the ramp index");
      NeedCount(s.nX, 3, "the number of tip x positions");
      NeedCount(s.nY, 3, "the number of tip y positions");
      NeedStart(s.iXloop_1, s.nX, 3, "the tip x index");
      NeedStart(s.iYloop_1, s.nY, 3, "the tip y index");
    } else {
      out.ramp1 = r.Whole(2, "the ramp angle");
      s.XminGS = r.Real(3, 1, "the smallest tip x");
      s.XmaxGS = r.Real(3, 2, "the largest tip x");
      s.YminGS = r.Real(3, 3, "the smallest tip y");
      s.YmaxGS = r.Real(3, 4, "the largest tip y");
      s.iXYloop_1 = r.Integer(3, 5, "the tip position index");
      s.nXY = r.Integer(3, 6, "the number of tip positions");
      s.XYstep = r.Real(3, 7, "the tip step");
      NeedCount(s.nXY, 3, "the number of tip positions");
      NeedStart(s.iXYloop_1, s.nXY, 3, "the tip position index");
    }
    s.PSmin = r.Real(4, 1, "the smallest P/S ratio");
    s.PSmax = r.Real(4, 2, "the largest P/S ratio");
    s.iPS_1 = r.Integer(4, 3, "the P/S index");
    s.nPS = r.Integer(4, 4, "the number of P/S ratios");
    s.PSstep = r.Real(4, 5, "the P/S step");
    NeedCount(s.nPS, 4, "the number of P/S ratios");
    NeedStart(s.iPS_1, s.nPS, 4, "the P/S index");
    s.TSAmin = r.Real(5, 1, "the smallest trishear angle");
    s.TSAmax = r.Real(5, 2, "the largest trishear angle");
    s.iTSA_1 = r.Integer(5, 3, "the trishear index");
    s.nTSA = r.Integer(5, 4, "the number of trishear angles");
    s.TSAstep = r.Real(5, 5, "the trishear angle step");
    NeedCount(s.nTSA, 5, "the number of trishear angles");
    if (s.nTSA > kChiColumns) throw Problem{5, "more than 50 trishear angles"};
    NeedStart(s.iTSA_1, s.nTSA, 5, "the trishear index");
    s.DisplMin = r.Real(6, 1, "the smallest displacement");
    s.DisplMax = r.Real(6, 2, "the largest displacement");
    s.globalBestchi2 = r.Whole(7, "the best chi-squared");
    s.globalBestX0 = r.Whole(8, "the best tip x");
    s.globalBestY0 = r.Whole(9, "the best tip y");
    s.globalbestk = r.Whole(10, "the best increment");
    s.globalBestProp = r.Whole(11, "the best propagation");
    s.globalBestDispl = r.Whole(12, "the best displacement");
    s.globalBestPS = r.Whole(13, "the best P/S ratio");
    s.globalBestGamma = r.Whole(14, "the best trishear angle");
    s.globalbestramp = r.Whole(15, "the best ramp angle");
    s.globalbestXold = r.Whole(16, "the best first tip x");
    s.globalbestYold = r.Whole(17, "the best first tip y");
    if (s.globalBestchi2 < kNoChi2 &&
        !(s.globalbestk >= 1.0 && s.globalbestk == std::trunc(s.globalbestk)))
      throw Problem{10, "the best increment must be a whole number of at least 1"};
    s.nModel = r.Integer(18, 1, "the model counter");
    s.totalModels = r.Integer(18, 2, "the number of models");
    s.kb = r.Integer(19, 1, "the key bed");
    s.kMax = r.Integer(19, 2, "the highest increment");
    s.kmin = r.Integer(19, 3, "the first fitted increment");
    if (s.kb < 1 || s.kb > nDbeds)
      throw Problem{19, "the key bed " + Str(s.kb) + " is not one of the " + Str(nDbeds) +
                            " ad hoc beds"};
    out.slipIncr1 = r.Whole(20, "the slip increment");
    if (out.slipIncr1 == 0.0) throw Problem{20, "the slip increment is 0"};
  } catch (const Problem& p) {
    problem = {p.line, p.what};
    return false;
  }
  return true;
}

std::string ResumeProblemText(const std::string& name, const SuspendedFileProblem& p) {
  if (p.line == 1) return kNotSuspendedFile;
  return "Could not resume the grid search from \"" + name + "\": line " + Str(p.line) + ": " +
         p.what + ". Nothing was changed.";
}

void ApplyResume(const SuspendedSearch& read, Grid_Search& gs, Model& m) {
  GlobalModule& g = m.G;
  AdHocBedsToModel(m);
  InitModel(g);
  // The staging copy was taken from this state: what the file does not hold
  // (the displacement step, the options) is as it was.
  gs = read.gs;
  if (read.lineVariant) {
    g.ramp[1] = read.ramp1;
    gs.Automate.mouseRegion = true;
    gs.Automate.rectRegion = false;
  } else {
    gs.Automate.rectRegion = true;
  }
  g.slipIncr[1] = read.slipIncr1;
  gs.resumeInversion = true;
  gs.bestK = 1000.0;
  gs.theRange = 50.0;
  gs.suspInv = false;
  g.AsymmTS = false;
  g.nr = 1;
  if (gs.nRamp > 1 || gs.nX > 1 || gs.nY > 1) gs.Automate.saveSlice2D = false;
  gs.iii = gs.kmin == 0 ? 1 : 0;
  // The sense as the dialog sets it: from the smallest ramp angle typed, or
  // for a search along a line from the fixed ramp angle.
  if (read.lineVariant)
    g.neg = -g.ramp[1] < 0.0 ? -1 : 1;
  else
    g.neg = gs.rampMin < 0.0 ? -1 : 1;
}

}  // namespace brevan
