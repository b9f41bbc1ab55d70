/*
 * Registers the three whole-model transform sheets. Each command builds a fresh TransformContext
 * from the window's dialog context, canvas and scroll offsets.
 */
#include "app/wire_transforms.h"

#include "app/canvas.h"
#include "app/window1.h"
#include "transforms/move_model_dialog.h"
#include "transforms/rotate_model_dialog.h"
#include "transforms/set_scale_origin_dialog.h"

namespace brevan {

TransformContext TransformContextOf(Window1& w) {
  TransformContext c(w.dialogContext());
  c.canvas = w.Canvas1;
  Window1* window = &w;
  // The offsets are read from the view when the sheet asks, so scrolling done after the sheet
  // opens is reflected.
  c.scrollOffsets = [window] { return QPoint(window->view().dx, window->view().dy); };
  return c;
}

void InstallTransforms(Window1& w) {
  Window1* window = &w;
  w.SetMenuHandler(QStringLiteral("ModelRotateModel"), [window] {
    ShowRotateModel(window, TransformContextOf(*window));
    return true;
  });
  w.SetMenuHandler(QStringLiteral("ModelMoveModel"), [window] {
    ShowMoveModel(window, TransformContextOf(*window));
    return true;
  });
  w.SetMenuHandler(QStringLiteral("ModelSetScaleandOrigin"), [window] {
    ShowSetScaleOrigin(window, TransformContextOf(*window));
    return true;
  });
}

}  // namespace brevan
