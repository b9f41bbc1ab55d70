// The manual's figures, drawn by the program's own painter from the program's
// own model and data, offscreen, every time the manual is built.
#pragma once

#include <QImage>
#include <QString>

#include <map>

namespace brevan::manual {

// Where the figures find their data: the folder that holds the Catskill ad
// hoc bed file.
struct FigureSources {
  QString dataFolder;
};

// Every figure under the name the manual uses for it ("figures/launch.png"
// and so on). A figure that cannot be drawn (its data missing) is absent and
// `error` says why.
std::map<QString, QImage> RenderFigures(const FigureSources& sources, QString* error);

// The program's own windows, shown offscreen: "figures/new-model.png" (File >
// New on the launch model), "figures/window.png" (the Cross Section page
// after a run of the launch model with strain ellipses and particle paths,
// also the README's picture), "figures/info.png" (the Info page then) and
// "figures/grid-search.png" (the grid-search sheet over the Catskill beds,
// filled in for the worked example), "figures/catskill-numbered.png" (the
// canvas while that sheet is open: the Catskill beds with their numbers),
// "figures/multibend.png" and "figures/catskill-check.png". Needs a
// QApplication.
std::map<QString, QImage> RenderWindowFigures(const FigureSources& sources, QString* error);

}  // namespace brevan::manual
