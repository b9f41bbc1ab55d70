/*
 * Implements the mouse wait that transform sheets share, the test that blocks a transform, and the
 * red waiting prompt. StartPick installs an application-wide event filter and grabs the mouse.
 * eventFilter then swallows presses until a release that follows a press, maps that release to
 * stored canvas pixels, ends the wait and passes the point to PointPicked. EndPick removes the
 * filter and the grab; done and the destructor both call it, so no filter outlives the sheet.
 */
#include "transforms/transform_sheet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "model/messages.h"
#include "transforms/whole_model.h"

namespace brevan {

PointPickSheet::PointPickSheet(QWidget* parent, const TransformContext& ctx)
    : QDialog(parent), ctx_(ctx) {}

PointPickSheet::~PointPickSheet() { EndPick(); }

void PointPickSheet::done(int result) {
  EndPick();
  QDialog::done(result);
}

void PointPickSheet::StartPick(QLabel* prompt) {
  // A repeated start is ignored so the filter is not installed twice.
  if (picking_) return;
  prompt_ = prompt;
  if (prompt_) {
    prompt_->show();
    // Repaints now so the prompt shows before input is redirected.
    repaint();
  }
  picking_ = true;
  // Cleared so that the release of the Okay click itself is not taken as the pick.
  pressed_ = false;
  qApp->installEventFilter(this);
  grabMouse();
}

void PointPickSheet::EndPick() {
  // Safe to call when no wait is under way, as done and the destructor do.
  if (!picking_) return;
  picking_ = false;
  pressed_ = false;
  qApp->removeEventFilter(this);
  releaseMouse();
  if (prompt_) prompt_->hide();
}

void PointPickSheet::Refuse(const std::string& why) {
  TellUser(ctx_.window, this, QString::fromStdString(why));
}

bool PointPickSheet::eventFilter(QObject* watched, QEvent* event) {
  if (!picking_) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      pressed_ = true;
      // Swallowed so that no widget reacts to the press.
      return true;
    case QEvent::MouseButtonRelease: {
      // A release whose press came before the wait (the Okay click) is not
      // the pick.
      if (!pressed_) return true;
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPointF global = mouse->globalPosition();
      // Without a canvas, the global screen position is used as it stands. A release at canvas
      // (120, 80) with scroll offsets (20, 10) gives the stored point (100, 70).
      QPoint at = ctx_.canvas ? ctx_.canvas->mapFromGlobal(global).toPoint() : global.toPoint();
      if (ctx_.scrollOffsets) at -= ctx_.scrollOffsets();
      // The wait ends before PointPicked, which may close the sheet.
      EndPick();
      PointPicked(at);
      return true;
    }
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        EndPick();
        return true;
      }
      // Keys other than Escape pass through.
      return false;
    default:
      return false;
  }
}

std::string TransformBlocked(const TransformContext& ctx, const char* step) {
  // The held model is tested first, so its message wins over a drawing refusal.
  if (ctx.window.modelHeld && ctx.window.modelHeld()) return kModelHeld;
  if (step && ctx.window.drawingRefusal) return ctx.window.drawingRefusal(step);
  return std::string();
}

QLabel* MakeWaitingLabel(QWidget* sheet, int left, int top, int width, int height) {
  auto* label = PlaceControl<QLabel>(sheet, QPoint(0, 0), "Label3", left, top, width, height,
                                     QStringLiteral("waiting for mouse click in window..."));
  QPalette red = label->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  label->setPalette(red);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->hide();
  return label;
}

}  // namespace brevan
