// File > Save Plot as PDF and File > Save Plot as SVG on the main window.
#pragma once

namespace brevan {

class Window1;

// Registers the two commands by item name.
void InstallPlotExport(Window1& w);

// Each asks for the file through the window's Prompter ("Brevan Plot.pdf",
// "BrevanFigure.svg") and writes it through a temporary file renamed over
// the target; a file that cannot be written gives a message and leaves an
// earlier file of that name as it was. Both return True (handled), also
// when the user cancels.
bool FileSavePlotasPDF_Action(Window1& w);
bool FileSavePlotasSVG_Action(Window1& w);

}  // namespace brevan
