#include "gridsearch/report.h"

#include "model/numtext.h"

namespace brevan {

std::string ReportText(const Grid_Search& s, Int n) {
  const double seconds = static_cast<double>(s.ticks_End - s.ticks_Start) / 60.0;
  // A search stopped before its last model says how many of the grid's models
  // have been run; the runtime is this run's, so the seconds per model are
  // for the models this run has run.
  const bool stopped = s.nModel < s.totalModels;
  const Int timed = s.nModel - s.nModelAtStart;
  std::string text = "\n\nGrid Search #" + Str(n);
  text += "\nBest Fitting restoration of key bed " + Str(s.kb) + " from grid search of " +
          (stopped ? Str(s.nModel) + " of " : std::string()) + Str(s.totalModels) + " models";
  text += "\n     runtime = " + Format(seconds / 60.0, "####.##") + " minutes. Seconds/model = " +
          (timed > 0 ? Format(seconds / static_cast<double>(timed), "##.#######") : std::string("--"));
  text += "\n     Chi^2  = " + (HasBest(s) ? Str(s.globalBestchi2) : std::string("--")) +
          "     (see results below)";
  return text;
}

std::vector<std::array<std::string, 6>> ResultRows(const Grid_Search& s, Int n, const GlobalModule& g) {
  const bool best = HasBest(s);
  // The table only shows these numbers: without the noise the conversions
  // from radians and pixels leave (the suspended file keeps every digit).
  // The restored tip comes out of the many steps of a restoration, its error
  // far above the last digit: it shows to what one pixel (the scale) can tell.
  auto N = [](double v, double unit = 0.0) { return ShownNumber(v, 15, unit); };
  auto X = [&](double x, double unit = 0.0) { return N((x - static_cast<double>(g.OriginX)) * g.scale, unit); };
  auto Y = [&](double y, double unit = 0.0) { return N((static_cast<double>(g.OriginY) - y) * g.scale, unit); };
  const std::string dash = kNoNumber;
  auto B = [&](const std::string& text) { return best ? text : dash; };
  const std::string run = Str(n);
  return {
      {run, "Ramp angle", B(N(-kDegPerRad * s.globalbestramp)), N(s.rampMin), N(s.rampMax), N(s.rampStep)},
      {run, "P/S", B(N(s.globalBestPS)), N(s.PSmin), N(s.PSmax), N(s.PSstep)},
      {run, "Trishear Angle", B(N(2.0 * s.globalBestGamma * kDegPerRad)), N(2.0 * s.TSAmin * kDegPerRad),
       N(2.0 * s.TSAmax * kDegPerRad), N(2.0 * s.TSAstep * kDegPerRad)},
      {run, "Displacement", B(N(-s.globalBestDispl)), N(s.DisplMin), N(s.DisplMax), N(s.DisplStep)},
      {run, "Final Tip X", B(X(s.globalbestXold)), X(s.XminGS), X(s.XmaxGS), N(s.XYstep)},
      {run, "Final Tip Y", B(Y(s.globalbestYold)), Y(s.YmaxGS), Y(s.YminGS), N(s.XYstep)},
      {run, "Init Tip X", B(X(s.globalBestX0, g.scale)), dash, dash, dash},
      {run, "init Tip Y", B(Y(s.globalBestY0, g.scale)), dash, dash, dash},
      {"", "", "", "", "", ""},
  };
}

}  // namespace brevan
