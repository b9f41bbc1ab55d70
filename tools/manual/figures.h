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

// The main window as the program shows it after a forward run of the launch
// model with strain ellipses and particle paths: "figures/window.png" (the
// Cross Section page, also the README's picture) and "figures/info.png" (the
// Info page). Needs a QApplication.
std::map<QString, QImage> RenderWindowFigures();

}  // namespace brevan::manual
