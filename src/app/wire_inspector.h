// Installs the Inspector in the application: Windows > Inspector shows and
// hides its single window, created over the main window at the first command
// and kept until the application ends.
#pragma once

namespace brevan {

class App;

void InstallInspector(App& app);

}  // namespace brevan
