// The digitizing subsystem as the main window installs it: the canvas
// dispatcher, the drawing prompts, the two dialogs and the seven commands of
// the Digitize menu and the scanned picture.
//
//   auto* d = new Digitizer(window, context, pictureReads);   // parented to the window
//   canvas->handlers.MouseDown = [d](int x, int y, QMouseEvent* e) { return d->canvas().MouseDown(x, y, e); };
//   window.SetMenuHandler("DigitizeDrawDigitizedBed", [d] { return d->DigitizeDrawDigitizedBed_Action(); });
#pragma once

#include <QObject>
#include <QPointer>

#include "digitize/digitize_context.h"
#include "digitize/interactions.h"
#include "digitize/move_dialog.h"
#include "digitize/picture.h"
#include "digitize/picture_loader.h"
#include "digitize/prompts.h"

namespace brevan {

class Digitizer : public QObject {
  Q_OBJECT
 public:
  // `pictureReads` runs the picture reads and outlives this object.
  Digitizer(QObject* parent, DigitizeContext context, PictureReadThreads& pictureReads);

  DigitizeContext& context() { return c_; }
  CanvasDispatcher& canvas() { return dispatcher_; }
  Prompts& prompts() { return prompts_; }

  // The menu commands; True when carried out, False when stopped at a
  // message or declined. While a fault or a bed is being drawn the window
  // refuses those that wait for it before they are run (app/drawing_hold.h).
  bool DigitizeDrawDigitizedBed_Action();
  bool DigitizeForwardDigitize_Action();
  bool DigitizeDigitizeForward_Action();
  bool DigitizeClearAdHocBeds_Action();
  bool DigitizeMoveDigitizedBeds_Action();
  bool OpenPicture_Action();
  bool DigitizePictureScalePosition_Action();

  // Puts a picture in place as Open Picture does with a file it has read.
  void PlacePicture(QImage image);
  // Open Picture reads the file on a worker thread; the picture is put in
  // place when the read hands it back.
  PictureLoader& pictureLoader() { return *pictureLoader_; }

  // New Model and Start New Fault hand a multi-bend fault to the canvas: the
  // fault prompt, the window in front, the keyboard focus on the canvas.
  void StartFaultDrawing();
  // A fault or an ad hoc bed is being drawn with the mouse (from its start
  // until it is finished).
  bool DrawingUnderway() const { return c_.view.DrawingMBfault || c_.view.DrawingBedWithMouse; }

  ScanScalePositionDialog* pictureDialog() const { return pictureDialog_; }
  MoveDefBeds* moveDialog() const { return moveDialog_; }

  // The filter of the Open Picture dialog (JPEG, PNG, TIFF, PDF in that order).
  QString pictureFilter;

  // Forward->Ad Hoc's question while ad hoc beds are held: they will be
  // replaced, then whether the faults go with the copies.
  static QString ReplaceAdHocQuestion(Int nDbeds);

  static const char* const kNoAdHocBeds;
  static const char* const kIncludeFaults;
  static const char* const kAddToExisting;
  static const char* const kDefineFault;
  static const char* const kEraseAll;
  static const char* const kSetFull;
  static const char* const kTooManyBeds;
  static const char* const kTooManyPoints;

 private:
  DigitizeContext c_;
  Prompts prompts_;
  CanvasDispatcher dispatcher_;
  QPointer<ScanScalePositionDialog> pictureDialog_;
  QPointer<MoveDefBeds> moveDialog_;
  PictureLoader* pictureLoader_;  // a child of this object
};

}  // namespace brevan
