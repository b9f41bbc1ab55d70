// Small model states for the plot-file tests.
#pragma once

#include <QTableWidget>

#include <cmath>
#include <sstream>
#include <string>

#include "export/plot_export.h"
#include "model/defaults.h"
#include "model/state.h"
#include "plot/tables.h"
#include "plot/view_state.h"

namespace brevan::exporttest {

inline PlotSwitches AllOff() {
  PlotSwitches p;
  p.PlotBeds = p.PlotFault = p.PlotTrishearZone = p.PlotKinkAxes = p.PlotOldFaults = false;
  return p;
}

inline Model LaunchModel() {
  Model m;
  SetDefaultValues(m, 565);
  return m;
}

// One ad hoc bed whose steps are 5 px (3-4-5), then 6 px, then 100 px as its
// last pair; a fault of two segments bending at (100, 100), whose kink axis
// of slope -2 meets stored y = 0 at x = 150.
inline Model TinyModel() {
  Model m = LaunchModel();
  GlobalModule& g = m.G;
  g.dbeds = true;
  g.nDbeds = 1;
  g.dBed[1].nPts = 4;
  g.dBed[1].color = 0x804000;
  g.defBeds(1, 1) = {10, 20};
  g.defBeds(1, 2) = {13, 24};
  g.defBeds(1, 3) = {19, 24};
  g.defBeds(1, 4) = {119, 24};
  m.D.DefBedsWeight = 1.0f;
  g.nr = 2;
  g.xyf[1] = {50, 150};
  g.xyf[2] = {100, 100};
  g.xyf[3] = {150, 100};
  g.slopeKink[1] = -2.0;
  g.e[1] = 300.0;
  g.Fault.faultColor = 0x000000;
  g.Fault.faultWeight = 2.0f;
  g.Fault.kinkColor = 0x00B300;
  g.Fault.kinkWeight = 1.0f;
  return m;
}

inline std::string SvgOf(Model& m, const ViewState& view) {
  std::ostringstream out;
  SaveSVG(m, view, out);
  return out.str();
}

inline size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

inline const char* kHeaderStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- Created with Brevantor 6 (https://brevan.invalid/) -->\n"
    "<svg\n"
    "version=\"1.1\"\n"
    "xmlns=\"http://www.w3.org/2000/svg\"\n";

}  // namespace brevan::exporttest
