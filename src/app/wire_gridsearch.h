// Plugs the grid search into the main window: Restore > "Grid Search
// Params..." and "Resume Grid Search...", the 500 ms tick, and the hold the
// search keeps on the window's model while it runs.
#pragma once

namespace brevan {

class GridSearchController;
class Window1;

// Called once from the window's constructor; the controller is a child of
// the window.
GridSearchController* InstallGridSearch(Window1& w);
// The window's controller, if installed.
GridSearchController* GridSearchOf(Window1& w);

}  // namespace brevan
