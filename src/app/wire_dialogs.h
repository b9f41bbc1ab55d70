// Plugs the model definition dialogs into the main window: File > New and
// Model > Modify, Add Beds and Start New Fault open their sheets, which do
// their own work through the window's DialogContext.
#pragma once

namespace brevan {

class Window1;

// Called once from the window's constructor.
void InstallModelDialogs(Window1& w);

}  // namespace brevan
