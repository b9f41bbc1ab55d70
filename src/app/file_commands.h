// The file commands of the main window: File > Import Text File, File >
// Export > Forward Model and File > Export > Ad Hoc Beds. The file formats
// themselves live in src/files; these commands ask for the file, hand it over
// and bring the window up to date.
#pragma once

namespace brevan {

class Window1;

// Registers the three commands in the window by item name.
void AddFileCommands(Window1& w);

// Each returns False when the user cancels the file dialog, else True (also
// when the file could not be written or read: a message has said so).
bool FileImportTextFile_Action(Window1& w);
bool ExportForwardModel_Action(Window1& w);
bool ExportDigitizedBeds_Action(Window1& w);

}  // namespace brevan
