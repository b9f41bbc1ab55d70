#include "digitize/digitizer.h"

#include "digitize/core/adhoc_beds.h"
#include "model/messages.h"
#include "model/numtext.h"

namespace brevan {

const char* const Digitizer::kNoAdHocBeds = kNoDigitizedBeds;
const char* const Digitizer::kIncludeFaults = "Do you want to include the fault(s) with the digitized beds?";
const char* const Digitizer::kAddToExisting = "Add to existing forward model beds?";
const char* const Digitizer::kDefineFault =
    "Every forward model must be associated with an active fault. Define the fault asociated with this new "
    "forward model in the following dialog box.";
const char* const Digitizer::kEraseAll = "Are you sure you want to erase all Ad Hoc beds?";
const char* const Digitizer::kSetFull =
    "There are already 20 Ad Hoc beds, as many as there can be. Nothing was changed";
const char* const Digitizer::kTooManyBeds =
    "The Ad Hoc beds would number more than 20, as many as there can be. Nothing was changed";
const char* const Digitizer::kTooManyPoints =
    "A forward bed has more than 1000 points, as many as an Ad Hoc bed can hold. Nothing was changed";

Digitizer::Digitizer(QObject* parent, DigitizeContext context, PictureReadThreads& pictureReads)
    : QObject(parent),
      c_(std::move(context)),
      prompts_(c_.window),
      dispatcher_(c_, prompts_),
      pictureLoader_(new PictureLoader(pictureReads, this)) {}

namespace {

void Tell(DigitizeContext& c, const char* text) {
  if (c.message) c.message(QString::fromLatin1(text));
}

// True while Draw Ad Hoc Bed has opened its bed (the last ad hoc bed) and no
// click has reached it yet: the bed holds no point, so it is not yet one to
// copy, and opened again it would stay behind empty.
bool OpenedBedUnclicked(const DigitizeContext& c) { return c.view.DrawingBedWithMouse && c.view.nTempVert == 0; }

// `defaultButton` is the one Return chooses (NoButton: the platform's choice).
QMessageBox::StandardButton Ask(DigitizeContext& c, const QString& text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
  return c.ask ? c.ask(text, buttons, defaultButton) : QMessageBox::No;
}

QMessageBox::StandardButton Ask(DigitizeContext& c, const char* text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
  return Ask(c, QString::fromLatin1(text), buttons, defaultButton);
}

void SetChecked(DigitizeContext& c, const char* item, bool on) {
  if (c.setChecked) c.setChecked(QString::fromLatin1(item), on);
}

}  // namespace

bool Digitizer::DigitizeDrawDigitizedBed_Action() {
  // Chosen again before the bed's first click, the command goes on with that
  // bed.
  if (!OpenedBedUnclicked(c_) && !OpenAdHocBed(c_.model)) {
    Tell(c_, kSetFull);
    return false;
  }
  ViewState& v = c_.view;
  v.nTempVert = 0;
  v.ngap = 0;
  v.DrawingBedWithMouse = true;
  SetChecked(c_, "PlotDigitizedBeds", true);
  prompts_.ShowBed();
  if (c_.canvas) c_.canvas->setFocus(Qt::OtherFocusReason);
  Call(c_.invalidate);
  return true;
}

QString Digitizer::ReplaceAdHocQuestion(Int nDbeds) {
  const QString replaced =
      nDbeds == 1 ? QStringLiteral("The Ad Hoc bed will be replaced by copies of the forward model's beds; "
                                   "Cancel keeps it.")
                  : QStringLiteral("The %1 Ad Hoc beds will be replaced by copies of the forward model's beds; "
                                   "Cancel keeps them.")
                        .arg(QString::fromStdString(Str(nDbeds)));
  return replaced + QStringLiteral("\n\n") + QString::fromLatin1(kIncludeFaults);
}

bool Digitizer::DigitizeForwardDigitize_Action() {
  // The copy would give up the ad hoc beds held: the question says so and
  // offers Cancel (also Escape, the question's close box and Return).
  QMessageBox::StandardButton answer = QMessageBox::No;
  if (AdHocBedsHeld(c_.model.G)) {
    answer = Ask(c_, ReplaceAdHocQuestion(c_.model.G.nDbeds),
                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) return false;
  } else {
    answer = Ask(c_, kIncludeFaults, QMessageBox::Yes | QMessageBox::No);
  }
  const bool withFaults = answer == QMessageBox::Yes;
  switch (ForwardToAdHoc(c_.model, withFaults)) {
    case AdHocFit::TooManyBeds:
      Tell(c_, kTooManyBeds);
      return false;
    case AdHocFit::TooManyPoints:
      Tell(c_, kTooManyPoints);
      return false;
    case AdHocFit::Fits:
      break;
  }
  SetChecked(c_, "PlotDigitizedBeds", true);
  Call(c_.invalidate);
  return true;
}

bool Digitizer::DigitizeDigitizeForward_Action() {
  // A bed being drawn is copied as drawn so far and goes on into its ad hoc
  // bed; until its first click it holds nothing to copy and is left out, as
  // is every bed of no points (AdHocToForward).
  GlobalModule& g = c_.model.G;
  const Int count = g.nDbeds - (OpenedBedUnclicked(c_) ? 1 : 0);
  if (!AdHocBedsHeld(g) || AdHocBedsToCopy(g, count) < 1) {
    Tell(c_, kNoAdHocBeds);
    return false;
  }
  const auto answer = Ask(c_, kAddToExisting, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer != QMessageBox::Yes && answer != QMessageBox::No) return false;
  AdHocToForward(c_.model, answer == QMessageBox::Yes, count);
  SetChecked(c_, "PlotBeds", true);
  Call(c_.fillBedsListBox);
  Call(c_.invalidate);
  if (answer == QMessageBox::No) {
    Tell(c_, kDefineFault);
    g.nfaults = -1;
    Call(c_.showStartNewFault);
  }
  return true;
}

bool Digitizer::DigitizeClearAdHocBeds_Action() {
  GlobalModule& g = c_.model.G;
  if (!AdHocBedsHeld(g)) {
    Tell(c_, kNoAdHocBeds);
    return false;
  }
  // Return keeps the beds.
  if (Ask(c_, kEraseAll, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) return false;
  ClearAdHocBeds(g);
  SetChecked(c_, "PlotDigitizedBeds", false);
  Call(c_.invalidate);
  return true;
}

bool Digitizer::DigitizeMoveDigitizedBeds_Action() {
  // A dialog closed a moment ago may not be deleted yet: a fresh one opens.
  if (moveDialog_ && !moveDialog_->isVisible()) {
    moveDialog_->deleteLater();
    moveDialog_.clear();
  }
  if (!moveDialog_) {
    moveDialog_ = new MoveDefBeds(c_.window, c_);
    moveDialog_->setAttribute(Qt::WA_DeleteOnClose);
    moveDialog_->Event_Open();
  }
  moveDialog_->show();
  moveDialog_->raise();
  moveDialog_->activateWindow();
  return true;
}

bool Digitizer::OpenPicture_Action() {
  // The reader starts while the user picks the file.
  pictureLoader_->Prepare();
  const QString path = c_.openFile ? c_.openFile(QStringLiteral("Open Picture"), pictureFilter) : QString();
  if (path.isEmpty()) return true;
  pictureLoader_->Start(path, [this](PictureFile file) {
    if (file.image.isNull()) {
      if (c_.message) c_.message(file.error);
      return;
    }
    PlacePicture(std::move(file.image));
  });
  return true;
}

void Digitizer::PlacePicture(QImage image) {
  c_.view.pix = FreshPicture(std::move(image));
  SetChecked(c_, "PlotPicture", true);
  Call(c_.invalidate);
  Call(c_.enableMenuItems);
  Call(c_.pictureChanged);
}

bool Digitizer::DigitizePictureScalePosition_Action() {
  if (!c_.view.pix.loaded()) return true;
  if (pictureDialog_ && !pictureDialog_->isVisible()) {
    pictureDialog_->deleteLater();
    pictureDialog_.clear();
  }
  if (!pictureDialog_) {
    pictureDialog_ = new ScanScalePositionDialog(c_.window, c_);
    pictureDialog_->setAttribute(Qt::WA_DeleteOnClose);
    pictureDialog_->Event_Open();
  }
  pictureDialog_->show();
  pictureDialog_->raise();
  pictureDialog_->activateWindow();
  return true;
}

void Digitizer::StartFaultDrawing() {
  prompts_.ShowFault(c_.showWindow);
  if (c_.canvas) c_.canvas->setFocus(Qt::OtherFocusReason);
}

}  // namespace brevan
