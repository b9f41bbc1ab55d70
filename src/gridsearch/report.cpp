#include "gridsearch/report.h"

#include "model/numtext.h"

namespace brevan {

std::string ReportText(const Grid_Search& s, Int n) {
  const double seconds = static_cast<double>(s.ticks_End - s.ticks_Start) / 60.0;
  std::string text = "\n\nGrid Search #" + Str(n);
  text += "\nBest Fitting restoration of key bed " + Str(s.kb) + " from grid search of " +
          Str(s.totalModels) + " models";
  text += "\n     runtime = " + Format(seconds / 60.0, "####.##") + " minutes. Seconds/model = " +
          (s.totalModels != 0 ? Format(seconds / static_cast<double>(s.totalModels), "##.#######")
                              : std::string("--"));
  text += "\n     Chi^2  = " + (HasBest(s) ? Str(s.globalBestchi2) : std::string("--")) +
          "     (see results below)";
  return text;
}

std::vector<std::array<std::string, 6>> ResultRows(const Grid_Search& s, Int n, const GlobalModule& g) {
  const bool best = HasBest(s);
  auto X = [&](double x) { return Str((x - static_cast<double>(g.OriginX)) * g.scale); };
  auto Y = [&](double y) { return Str((static_cast<double>(g.OriginY) - y) * g.scale); };
  auto B = [&](const std::string& text) { return best ? text : std::string("--"); };
  const std::string run = Str(n);
  const std::string dash = "--";
  return {
      {run, "Ramp angle", B(Str(-kDegPerRad * s.globalbestramp)), Str(s.rampMin), Str(s.rampMax),
       Str(s.rampStep)},
      {run, "P/S", B(Str(s.globalBestPS)), Str(s.PSmin), Str(s.PSmax), Str(s.PSstep)},
      {run, "Trishear Angle", B(Str(2.0 * s.globalBestGamma * kDegPerRad)),
       Str(2.0 * s.TSAmin * kDegPerRad), Str(2.0 * s.TSAmax * kDegPerRad),
       Str(2.0 * s.TSAstep * kDegPerRad)},
      {run, "Displacement", B(Str(-s.globalBestDispl)), Str(s.DisplMin), Str(s.DisplMax),
       Str(s.DisplStep)},
      {run, "Final Tip X", B(X(s.globalbestXold)), X(s.XminGS), X(s.XmaxGS), Str(s.XYstep)},
      {run, "Final Tip Y", B(Y(s.globalbestYold)), Y(s.YmaxGS), Y(s.YminGS), Str(s.XYstep)},
      {run, "Init Tip X", B(X(s.globalBestX0)), dash, dash, dash},
      {run, "init Tip Y", B(Y(s.globalBestY0)), dash, dash, dash},
      {"", "", "", "", "", ""},
  };
}

}  // namespace brevan
