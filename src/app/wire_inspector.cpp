/*
 * Installs a factory that creates the Inspector over the main window at its first use and returns
 * the same one afterwards. The factory keeps it in step with the window's hold, fault-drawing and
 * picture signals.
 */
#include "app/wire_inspector.h"

#include <QPointer>

#include <memory>

#include "app/app.h"
#include "app/window1.h"
#include "inspector/inspector.h"

namespace brevan {

void InstallInspector(App& app) {
  // The QPointer is shared so every copy of the lambda sees the same window. It turns null if the
  // Inspector is destroyed, which makes the next call build a new one.
  auto window = std::make_shared<QPointer<Inspector>>();
  app.SetInspector([&app, window]() -> QWidget* {
    if (window->isNull()) {
      Window1& main = app.MainWindow();
      InspectorHooks hooks;
      hooks.model = &app.model();
      hooks.view = [&app]() -> ViewState& { return app.MainWindow().view(); };
      hooks.repaint = [&app] { app.MainWindow().Invalidate(); };
      hooks.setShownMark = [&app](bool shown) {
        app.MainWindow().SetChecked(QStringLiteral("WindowsInspector"), shown);
      };
      hooks.modelHeld = [&app] { return app.MainWindow().ModelHeld(); };
      hooks.faultBeingDrawn = [&app] { return app.MainWindow().view().DrawingMBfault; };
      auto* inspector = new Inspector(std::move(hooks), &main);
      QObject::connect(&main, &Window1::modelHeldChanged, inspector, &Inspector::SetModelHeld);
      QObject::connect(&main, &Window1::faultDrawingChanged, inspector, &Inspector::SetFaultBeingDrawn);
      QObject::connect(&main, &Window1::pictureChanged, inspector, &Inspector::RefillPicture);
      *window = inspector;
    }
    return window->data();
  });
}

}  // namespace brevan
