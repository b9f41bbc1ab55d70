/*
 * Builds the digitizing subsystem and joins it to the main window. A DigitizeContext is filled
 * with the window's model, view, drawn-fault copy, controls and callbacks that reach back into the
 * window. The Digitizer takes that context, and its canvas dispatcher then receives each mouse and
 * key handler of Canvas1. Finally the seven Digitize and picture commands and the fault-drawing
 * start used by the model dialogs are registered to call into the Digitizer.
 */
#include "app/wire_digitize.h"

#include <QTextEdit>

#include "app/canvas.h"
#include "app/drawing_hold.h"
#include "app/file_types.h"
#include "app/prompter.h"
#include "app/tab_panel.h"
#include "app/window1.h"
#include "dialogs/add_new_fault.h"
#include "digitize/digitizer.h"
#include "plot/history.h"

namespace brevan {

Digitizer* InstallDigitize(Window1& w, PictureReadThreads& pictureReads) {
  Window1* win = &w;
  DigitizeContext c(w.model(), w.view(), w.drawnFault);
  c.window = win;
  c.canvas = w.Canvas1;
  c.ScrollBarX = w.ScrollBarX;
  c.ScrollBarY = w.ScrollBarY;
  c.ListboxStrain = w.ListboxStrain;
  c.messages = w.messages();
  // Each of these callbacks calls prompter() when it runs, not when it is made, so a Prompter put
  // in later through SetPrompter is the one used.
  c.message = [win](const QString& text) { win->prompter().Message(win, text); };
  c.ask = [win](const QString& text, QMessageBox::StandardButtons buttons,
                QMessageBox::StandardButton defaultButton) {
    return win->prompter().AskWithDefault(win, text, buttons, defaultButton);
  };
  c.openFile = [win](const QString& caption, const QString& filter) {
    return win->prompter().OpenFile(win, caption, filter);
  };
  c.refresh = [win] { win->Canvas1->Refresh(); };
  c.invalidate = [win] { win->Invalidate(); };
  c.setTextField1 = [win](const QString& text) { win->TextField1->setText(text); };
  c.setTextField2 = [win](const QString& text) { win->TextField2->setText(text); };
  c.appendHistory = [win](const QString& text) { AppendToHistory(*win->TextArea1, text); };
  c.setTabPage = [win](int page) { win->TabPanel1->setValue(page); };
  c.setChecked = [win](const QString& item, bool on) { win->SetChecked(item, on); };
  c.checked = [win](const QString& item) { return win->Checked(item); };
  c.enableMenuItems = [win] { win->EnableMenuItems(); };
  c.pictureChanged = [win] { emit win->pictureChanged(); };
  c.plotMenu = [win] { return win->Menu(QStringLiteral("PlotMenu")); };
  c.fillBedsListBox = [win] { win->FillBedsListBox(); };
  c.showStartNewFault = [win] { ShowStartNewFault(win, win->dialogContext(), false); };
  c.showWindow = [win] {
    win->show();
    win->raise();
    win->activateWindow();
  };
  // Returns the window's cursor as it is at each call, so later changes to xcurs reach the
  // digitizer.
  c.xcurs = [win] { return win->xcurs; };
  c.modelHeld = [win] { return win->ModelHeld(); };
  // Reads the window's view at each call, so the answer follows the drawing state of that moment.
  c.drawingRefusal = [win](const char* step) { return DrawingRefusal(win->view(), step); };

  auto* d = new Digitizer(win, std::move(c), pictureReads);
  d->pictureFilter =
      FileTypes1::Join({FileTypes1::Jpeg(), FileTypes1::Png(), FileTypes1::ImageTiff(), FileTypes1::Pdf()});

  CanvasHandlers& h = w.Canvas1->handlers;
  // The handlers hold the dispatcher's address, so it has to stay at that place in the Digitizer
  // for as long as the canvas can call them.
  CanvasDispatcher* canvas = &d->canvas();
  h.MouseDown = [canvas](int x, int y, QMouseEvent* e) { return canvas->MouseDown(x, y, e); };
  h.MouseDrag = [canvas](int x, int y, Qt::KeyboardModifiers m) { canvas->MouseDrag(x, y, m); };
  // A release may end the fault being drawn.
  h.MouseUp = [canvas, win](int x, int y) {
    canvas->MouseUp(x, y);
    win->NoteFaultDrawing();
  };
  h.DoubleClick = [canvas](int x, int y) { canvas->DoubleClick(x, y); };
  h.MouseEnter = [canvas] { canvas->MouseEnter(); };
  h.MouseMove = [canvas](int x, int y, Qt::KeyboardModifiers m) { canvas->MouseMove(x, y, m); };
  // The wheel's position and event object are dropped; only the two deltas reach the dispatcher,
  // and its answer is passed back to the canvas.
  h.MouseWheel = [canvas](int, int, int deltaX, int deltaY, QWheelEvent*) {
    return canvas->MouseWheel(deltaX, deltaY);
  };
  h.KeyDown = [canvas](QKeyEvent*) { return canvas->KeyDown(); };

  w.SetMenuHandler(QStringLiteral("DigitizeDrawDigitizedBed"), [d] { return d->DigitizeDrawDigitizedBed_Action(); });
  w.SetMenuHandler(QStringLiteral("DigitizeForwardDigitize"), [d] { return d->DigitizeForwardDigitize_Action(); });
  w.SetMenuHandler(QStringLiteral("DigitizeDigitizeForward"), [d] { return d->DigitizeDigitizeForward_Action(); });
  w.SetMenuHandler(QStringLiteral("DigitizeClearAdHocBeds"), [d] { return d->DigitizeClearAdHocBeds_Action(); });
  w.SetMenuHandler(QStringLiteral("DigitizeMoveDigitizedBeds"), [d] { return d->DigitizeMoveDigitizedBeds_Action(); });
  w.SetMenuHandler(QStringLiteral("OpenPicture"), [d] { return d->OpenPicture_Action(); });
  w.SetMenuHandler(QStringLiteral("DigitizePictureScalePosition"),
                   [d] { return d->DigitizePictureScalePosition_Action(); });
  // Gives the model dialogs' startFaultDrawing its target; until this runs they offer no
  // multi-bend drawing.
  w.SetFaultDrawingStart([d] { d->StartFaultDrawing(); });
  return d;
}

}  // namespace brevan
