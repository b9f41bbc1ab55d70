#include "gridsearch/suspended_file.h"

#include <array>
#include <cmath>
#include <sstream>

#include "files/fields.h"
#include "files/input_file.h"
#include "files/line_cursor.h"
#include "gridsearch/launch.h"
#include "model/fault.h"
#include "model/numtext.h"
#include "model/whole.h"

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

// The most fields any line of the file holds (line 3 of the box variant).
constexpr size_t kFileFields = 9;
constexpr Int kFileLines = 20;

struct Problem {
  Int line;
  size_t field;  // 0: the line's single value, or the line as a whole
  std::string what;
};

// What each line holds, for a file that ends before it.
const char* LineContents(Int n, bool box) {
  switch (n) {
    case 2: return box ? "the ramp angle range" : "the ramp angle";
    case 3: return box ? "the tip region" : "the tip line";
    case 4: return "the P/S ratio range";
    case 5: return "the trishear angle range";
    case 6: return "the displacement range";
    case 7: return "the best chi-squared";
    case 8: return "the best tip x";
    case 9: return "the best tip y";
    case 10: return "the best increment";
    case 11: return "the best propagation";
    case 12: return "the best displacement";
    case 13: return "the best P/S ratio";
    case 14: return "the best trishear angle";
    case 15: return "the best ramp angle";
    case 16: return "the best first tip x";
    case 17: return "the best first tip y";
    case 18: return "the model counter and the number of models";
    case 19: return "the key bed and the increments";
    default: return "the slip increment";
  }
}

// The lines of a file cut at every TAB, its first line (the tag) too, read
// at once (a file that ends early has fewer), and its values field by field.
// An empty field, and a field beyond the last TAB of a line, read as 0; any
// other text that is no number means that the file is damaged.
using KeptLine = std::vector<FieldText>;

class Reader {
 public:
  Reader(const KeptLine* lines, Int count, bool box) : lines_(lines), count_(count), box_(box) {}

  double Real(Int line, size_t field, const std::string& what) const { return Number(line, field, what, true); }
  // A line that holds one value.
  double Whole(Int line, const std::string& what) const { return Number(line, 1, what, false); }

  Int Integer(Int line, size_t field, const std::string& what) const {
    const double v = Real(line, field, what);
    if (std::fabs(v) > kMaxModels)
      throw Problem{line, field, what + " " + Str(v) + " is out of range"};
    return Truncated(v);
  }

 private:
  double Number(Int line, size_t field, const std::string& what, bool named) const {
    if (line > count_)
      throw Problem{line, 0, std::string("the file ends early, before ") + LineContents(line, box_)};
    const KeptLine& l = lines_[line - 1];
    if (field > l.size()) return 0.0;
    const FieldText& f = l[field - 1];
    const size_t at = named ? field : 0;
    if (!f.cut && f.text.empty()) return 0.0;
    if (f.cut || !IsNumberText(f.text))
      throw Problem{line, at, what + " " + QuotedFileText(f.text) + " is not a number"};
    const double v = Val(f.text);
    if (!std::isfinite(v)) throw Problem{line, at, what + " " + QuotedFileText(f.text) + " is out of range"};
    return v;
  }

  const KeptLine* lines_;
  Int count_;
  bool box_;
};

void NeedCount(Int value, Int line, size_t field, const char* what) {
  if (value < 1) throw Problem{line, field, std::string(what) + " must be at least 1"};
}

void NeedStart(Int value, Int count, Int line, size_t field, const char* what) {
  if (value < 1 || value > count + 1)
    throw Problem{line, field, std::string(what) + " must lie between 1 and " + Str(count + 1)};
}

}  // namespace

bool ReadSuspendedFile(std::istream& in, Int nDbeds, const Grid_Search& current,
                       SuspendedSearch& out, SuspendedFileProblem& problem) {
  // The file is read as Import Text File reads: a character at a time from
  // the stream's buffer, which takes what the file holds so far, so the read
  // ends at the 20th line, or at a bound, even on a pipe whose writer stays
  // open. A first line longer than any tag is refused unread beyond that.
  // A read that fails on the first line leaves the stream bad (its reads
  // catch what the buffer throws) and is refused at line 1; past it, the line
  // reader refuses the file at the line being read.
  std::string tag;
  if (!ReadTagLine(in, tag)) {
    problem = {1, 0, "the file could not be read"};
    return false;
  }
  const bool line = EqualsIgnoreCase(tag, kTagLine);
  const bool box = EqualsIgnoreCase(tag, kTagBox);
  if (!line && !box) {
    problem = {1, 0, kNotSuspendedFile};
    return false;
  }
  std::array<KeptLine, kFileLines> kept;
  Int count = 1;
  try {
    LineCursor cursor(in, 2);
    while (count < kFileLines && cursor.Cells(kFileFields, kept[static_cast<size_t>(count)])) ++count;
  } catch (const FileProblem& p) {
    problem = {p.line, 0, p.what};
    return false;
  }

  out.gs = current;
  out.lineVariant = line;
  Grid_Search& s = out.gs;
  const Reader r(kept.data(), count, box);
  try {
    if (box) {
      s.rampMin = r.Real(2, 1, "the smallest ramp angle");
      s.rampMax = r.Real(2, 2, "the largest ramp angle");
      s.iramp_1 = r.Integer(2, 3, "the ramp index");
      s.nRamp = r.Integer(2, 4, "the number of ramp angles");
      s.rampStep = r.Real(2, 5, "the ramp angle step");
      NeedCount(s.nRamp, 2, 4, "the number of ramp angles");
      NeedStart(s.iramp_1, s.nRamp, 2, 3, "the ramp index");
      s.XminGS = r.Real(3, 1, "the smallest tip x");
      s.XmaxGS = r.Real(3, 2, "the largest tip x");
      s.YminGS = r.Real(3, 3, "the smallest tip y");
      s.YmaxGS = r.Real(3, 4, "the largest tip y");
      s.iXloop_1 = r.Integer(3, 5, "the tip x index");
      s.iYloop_1 = r.Integer(3, 6, "the tip y index");
      s.nX = r.Integer(3, 7, "the number of tip x positions");
      s.nY = r.Integer(3, 8, "the number of tip y positions");
      s.XYstep = r.Real(3, 9, "the tip step");
      NeedCount(s.nX, 3, 7, "the number of tip x positions");
      NeedCount(s.nY, 3, 8, "the number of tip y positions");
      NeedStart(s.iXloop_1, s.nX, 3, 5, "the tip x index");
      NeedStart(s.iYloop_1, s.nY, 3, 6, "the tip y index");
    } else {
      out.ramp1 = r.Whole(2, "the ramp angle");
      s.XminGS = r.Real(3, 1, "the smallest tip x");
      s.XmaxGS = r.Real(3, 2, "the largest tip x");
      s.YminGS = r.Real(3, 3, "the smallest tip y");
      s.YmaxGS = r.Real(3, 4, "the largest tip y");
      s.iXYloop_1 = r.Integer(3, 5, "the tip position index");
      s.nXY = r.Integer(3, 6, "the number of tip positions");
      s.XYstep = r.Real(3, 7, "the tip step");
      NeedCount(s.nXY, 3, 6, "the number of tip positions");
      NeedStart(s.iXYloop_1, s.nXY, 3, 5, "the tip position index");
    }
    s.PSmin = r.Real(4, 1, "the smallest P/S ratio");
    s.PSmax = r.Real(4, 2, "the largest P/S ratio");
    s.iPS_1 = r.Integer(4, 3, "the P/S index");
    s.nPS = r.Integer(4, 4, "the number of P/S ratios");
    s.PSstep = r.Real(4, 5, "the P/S step");
    NeedCount(s.nPS, 4, 4, "the number of P/S ratios");
    NeedStart(s.iPS_1, s.nPS, 4, 3, "the P/S index");
    s.TSAmin = r.Real(5, 1, "the smallest trishear angle");
    s.TSAmax = r.Real(5, 2, "the largest trishear angle");
    s.iTSA_1 = r.Integer(5, 3, "the trishear index");
    s.nTSA = r.Integer(5, 4, "the number of trishear angles");
    s.TSAstep = r.Real(5, 5, "the trishear angle step");
    NeedCount(s.nTSA, 5, 4, "the number of trishear angles");
    if (s.nTSA > kChiColumns) throw Problem{5, 4, "more than 50 trishear angles"};
    NeedStart(s.iTSA_1, s.nTSA, 5, 3, "the trishear index");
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
    const bool hasBest = s.globalBestchi2 < kNoChi2;
    if (hasBest && !(s.globalbestk >= 1.0 && s.globalbestk == std::trunc(s.globalbestk)))
      throw Problem{10, 0, "the best increment must be a whole number of at least 1"};
    s.nModel = r.Integer(18, 1, "the model counter");
    s.totalModels = r.Integer(18, 2, "the number of models");
    if (s.nModel < 0) throw Problem{18, 1, "the model counter cannot be negative"};
    if (s.totalModels < 0) throw Problem{18, 2, "the number of models cannot be negative"};
    s.kb = r.Integer(19, 1, "the key bed");
    s.kMax = r.Integer(19, 2, "the highest increment");
    s.kmin = r.Integer(19, 3, "the first fitted increment");
    if (s.kb < 1 || s.kb > nDbeds)
      throw Problem{19, 1, "the key bed " + Str(s.kb) + " is not one of the " + Str(nDbeds) +
                               " ad hoc beds"};
    if (s.kmin < 0 || static_cast<double>(s.kmin) > kMaxIncrements)
      throw Problem{19, 3, "the first fitted increment " + Str(s.kmin) + " must lie between 0 and " +
                               Str(static_cast<Int>(kMaxIncrements))};
    out.slipIncr1 = r.Whole(20, "the slip increment");
    if (out.slipIncr1 == 0.0) throw Problem{20, 0, "the slip increment is 0"};
    // The increments of every model, and so the best increment, are bounded
    // by the file's own displacement range and slip increment.
    const double last = LastIncrement(s.DisplMax, out.slipIncr1);
    if (!(last <= kMaxIncrements))
      throw Problem{6, 2, "the largest displacement " + Str(s.DisplMax) + " is more than " +
                              Str(static_cast<Int>(kMaxIncrements)) + " slip increments of " +
                              Str(out.slipIncr1) + " (line 20)"};
    if (hasBest && s.globalbestk > last)
      throw Problem{10, 0, "the best increment " + Str(s.globalbestk) +
                               " lies beyond the last increment of the displacement range, " +
                               Str(last)};
  } catch (const Problem& p) {
    problem = {p.line, static_cast<Int>(p.field), p.what};
    return false;
  }
  return true;
}

bool ReadSuspendedFile(const std::filesystem::path& path, Int nDbeds, const Grid_Search& current,
                       SuspendedSearch& out, SuspendedFileProblem& problem) {
  InputFile file(path);
  if (!file.is_open()) {
    problem = {0, 0, file.problem(), false};
    return false;
  }
  return ReadSuspendedFile(file.stream(), nDbeds, current, out, problem);
}

bool ReadSuspendedFile(const std::vector<std::string>& lines, Int nDbeds,
                       const Grid_Search& current, SuspendedSearch& out,
                       SuspendedFileProblem& problem) {
  std::string text;
  for (const std::string& l : lines) {
    text += l;
    text += '\n';
  }
  std::istringstream in(text);
  return ReadSuspendedFile(in, nDbeds, current, out, problem);
}

std::string ResumeProblemText(const std::string& name, const SuspendedFileProblem& p) {
  if (!p.opened) return OpenProblemText(name, p.what);
  if (p.what == kNotSuspendedFile) return kNotSuspendedFile;
  std::string where;
  if (p.line > 0) where = "line " + Str(p.line) + (p.field > 0 ? ", field " + Str(p.field) : "") + ": ";
  return "Could not resume the grid search from \"" + name + "\": " + where + p.what +
         ". Nothing was changed.";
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
