// Plugs the digitizing subsystem into the main window: the canvas handlers,
// the seven Digitize and picture commands and the drawing of multi-bend
// faults offered by the model dialogs.
#pragma once

namespace brevan {

class Digitizer;
class PictureReadThreads;
class Window1;

// Called once from the window's constructor; the Digitizer is a child of the
// window. `pictureReads` runs the picture reads and outlives the window.
Digitizer* InstallDigitize(Window1& w, PictureReadThreads& pictureReads);

}  // namespace brevan
