// Opening a document in the system's viewer, and learning whether that
// worked. On a Linux desktop Qt hands the document to xdg-open and counts it
// opened once xdg-open has started, though xdg-open may then fail (no
// program is set for that kind of file): the program runs xdg-open itself
// and reads how it ended, without holding the window.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace brevan {

// Opens the file `path` with the system's opener and tells `done` whether it
// was opened, on this thread: once the opener (xdg-open, found in PATH) has
// ended, true when it ended with success; at once, false, when it could not
// be started. Where there is no xdg-open, Qt's own way is asked
// (QDesktopServices) and its answer told at once. The opener is never
// stopped: it may run as long as the viewer it started, past the program's
// own end. `done` is not called once `context` is gone.
void OpenDocumentWithSystemOpener(const QString& path, QObject* context, std::function<void(bool opened)> done);

}  // namespace brevan
