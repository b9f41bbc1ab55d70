// Models and file texts shared by the file tests.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "files/file_kinds.h"
#include "files/model_file.h"
#include "model/state.h"

namespace brevan::testing {

// Awkward doubles (thirds, tiny and huge magnitudes, negatives) so that the
// number text is really exercised.
class Awkward {
 public:
  explicit Awkward(unsigned seed) : s_(seed) {}
  double Next(double span = 1000.0) {
    s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
    const double u = static_cast<double>(s_ >> 11) / 9007199254740992.0;  // [0, 1)
    switch ((s_ >> 3) % 7) {
      case 0: return (u - 0.5) * span / 3.0;
      case 1: return u * 1e-7;
      case 2: return -u * 1e21;
      case 3: return 0.1 + u * 0.2;
      default: return (u - 0.3) * span;
    }
  }

 private:
  unsigned long long s_;
};

// A deformed-looking model with everything the file holds: a three-segment
// fault, seven beds of which two are growth strata, strain markers, particle
// paths (one without positions), two old faults and a growth surface.
inline Model RichModel(unsigned seed = 7) {
  Model m;
  GlobalModule& g = m.G;
  Awkward a(seed);
  m.D.preGrowthColor = 0x112233;
  m.D.preGrowthWeight = 1.5f;
  m.D.GrowthStrataColor = 0xFF8000;
  m.D.GrowthStrataWeight = 2.25f;
  m.D.DefBedsColor = 0x804000;

  g.gamma = 0.5235987755981373;
  g.PS_ratio = -1.5;
  g.Slip = -100.0 / 3.0;
  g.displ = -22.000000000000004;
  g.prop = 33.3;
  g.scale = 0.37;
  g.neg = -1;
  g.nSurfVert = 10;
  g.nbeds = 7;
  g.n_ellipse = 4;
  g.i_display = 3;
  g.nbedsOld = 7;
  g.nbedsStart = 5;
  g.nr = 3;
  g.ptperEllps = 15;
  g.nPP = 3;
  g.nfaults = 2;
  g.LeftEdge = -12;
  g.tieSlope = kVerticalSlope;
  g.fwbSlope = a.Next();
  g.hwbSlope = a.Next();
  g.Alpha = 0.1;
  g.x_old = 330.0;
  g.y_old = 515.0;
  g.b = a.Next();
  g.c = a.Next();
  g.firstSlip = -100.0 / 3.0;
  g.BedLength = 1000.0;
  g.OriginX = 30;
  g.OriginY = -515;
  g.dbeds = true;
  g.plotPP = true;
  g.parallel = false;
  g.highRes = false;
  g.DenseEllipses = true;
  g.RampUp = true;
  for (Int i = 1; i <= g.nr + 1; ++i) g.xyf[i] = Vertex{a.Next(), a.Next()};
  for (Int i = 1; i <= g.nr; ++i) {
    g.d[i] = a.Next();
    g.ramp[i] = a.Next(3.0);
    g.rampSlope[i] = a.Next();
    g.slipIncr[i] = a.Next(4.0);
  }
  for (Int i = 1; i <= g.nr - 1; ++i) {
    g.slopeKink[i] = a.Next();
    g.e[i] = a.Next();
  }
  const Int points[] = {0, 40, 3, 0, 25, 17, 9, 12};
  for (Int i = 1; i <= g.nbeds; ++i) {
    g.bed[i].elevation = a.Next();
    g.bed[i].dip = a.Next(1.0);
    g.bed[i].nPts = points[i];
    g.bed[i].color = 0x0000FF;  // not held by the file: the import sets it
    g.bed[i].weight = 9.0f;
    g.bed[i].shown = true;
    for (Int j = 1; j <= points[i]; ++j) g.beds(i, j) = Vertex{a.Next(), a.Next()};
  }
  for (Int k = 1; k <= g.n_ellipse; ++k)
    for (Int j = 1; j <= g.ptperEllps; ++j) g.ellipse(k, j) = Vertex{a.Next(), a.Next()};
  const Int steps[] = {0, 5, 0, 1};
  for (Int k = 1; k <= g.nPP; ++k) {
    g.nPPsteps[k] = steps[k];
    for (Int j = 1; j <= steps[k]; ++j) g.PP(k, j) = Vertex{a.Next(), a.Next()};
  }
  for (Int f = 1; f <= g.nfaults; ++f)
    for (Int j = 1; j <= kOldFaultPoints; ++j) g.oldFaults(f, j) = Vertex{a.Next(), a.Next()};
  for (Int j = 1; j <= g.nSurfVert; ++j) g.surface[j] = Vertex{a.Next(), a.Next()};

  // Ad hoc beds, not held by the model file.
  g.nDbeds = 2;
  g.dBed[1].nPts = 3;
  g.dBed[2].nPts = 2;
  for (Int i = 1; i <= 2; ++i)
    for (Int j = 1; j <= g.dBed[i].nPts; ++j) g.defBeds(i, j) = Vertex{a.Next(), a.Next()};
  return m;
}

inline std::string ModelText(GlobalModule& g, const PlotChecks& checks = {}) {
  std::ostringstream out;
  std::string problem;
  if (!WriteModelFile(out, g, checks, &problem)) return "WRITE FAILED: " + problem;
  return out.str();
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

inline std::filesystem::path DataFolder() {
  return std::filesystem::path(BREVAN_TESTS_DIR) / "files" / "data";
}

}  // namespace brevan::testing
