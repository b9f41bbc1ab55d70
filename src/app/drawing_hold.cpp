#include "app/drawing_hold.h"

#include "app/prompter.h"
#include "app/window1.h"
#include "model/messages.h"
#include "plot/view_state.h"

namespace brevan {

namespace {

// A fault being drawn takes the next click as its next vertex, computed from
// the fault's last vertex, its slip and the model's beds as they stand; a bed
// being drawn goes on into the last ad hoc bed at the next release. Both take
// every click, so each drawing also waits for the other to end.
constexpr DrawingWait kWaits[] = {
    // ---- File
    // A new model would take the next click into its own fault (a typed
    // trace, or the one drawn last time); the fault half drawn would be lost.
    {"FileNew", kFault, "starting a new model"},
    // Its Okay with *Initial multi-bend fault*: a fault drawn beside a bed
    // would take the bed's clicks, and the bed the fault's; with the picture
    // to be dragged, its first press would move the picture too. A typed
    // fault goes ahead: the ad hoc beds are not the model's.
    {"FileNew Okay, fault drawn", kBed | kPictureDrag, "drawing a fault with the mouse"},
    // Greyed (models and ad hoc beds are imported).
    {"OpenModel", kNothing, nullptr},
    {"OpenDigitizedBeds", kNothing, nullptr},
    // The picture is not the model: a bed goes on being traced over it.
    {"OpenPicture", kNothing, nullptr},
    // Decided once the file is recognised, by what it replaces: a model file
    // the model the fault is drawn in, an ad hoc bed file the bed drawn.
    {"FileImportTextFile", kNothing, nullptr},
    {"FileImportTextFile, model file", kFault, "importing a model"},
    {"FileImportTextFile, Ad Hoc bed file", kBed, "importing Ad Hoc beds"},
    {"FileSave", kNothing, nullptr},  // greyed
    // They only read: the plot as shown, the model with its fault as drawn so
    // far, the ad hoc beds with the bed as clicked so far.
    {"FileSavePlotasPDF", kNothing, nullptr},
    {"FileSavePlotasSVG", kNothing, nullptr},
    {"ExportForwardModel", kNothing, nullptr},
    {"ExportDigitizedBeds", kNothing, nullptr},
    {"FilePrint", kNothing, nullptr},  // greyed
    // Frames of the runs to come; a run waits for the fault.
    {"FileStartAnimation", kNothing, nullptr},
    {"FileQuit", kNothing, nullptr},

    // ---- Edit: the text fields and the strain table's selection.
    {"EditUndo", kNothing, nullptr},
    {"EditCut", kNothing, nullptr},
    {"EditCopy", kNothing, nullptr},
    {"EditPaste", kNothing, nullptr},
    {"EditClear", kNothing, nullptr},
    {"EditSelectAll", kNothing, nullptr},
    {"EditDeselectAll", kNothing, nullptr},

    // ---- Model
    // A run carries the half-drawn fault's tip up-dip; the next click would
    // lie behind it and the fault would double back. The ad hoc beds are not
    // run: a bed goes on being drawn over the run.
    {"ModelRun", kFault, "running the model"},
    {"ModelContinue", kFault, "continuing the run"},
    // A new ramp angle would put a bend of no length at the last vertex drawn.
    {"ModelModify", kFault, "modifying the model"},
    // The bends still to be drawn would be solved against the new top bed's
    // dip, those drawn against the old one.
    {"ModelAddBeds", kFault, "adding beds"},
    // The fault half drawn would be kept as an old fault and the next click
    // go on into the new one.
    {"ModelStartNewFault", kFault, "starting a new fault"},
    {"ModelStartNewFault Okay, fault drawn", kBed | kPictureDrag, "drawing a fault with the mouse"},
    // Their Okay would carry off the points drawn so far but not those to
    // come. A new scale without a rescale moves no point.
    {"ModelRotateModel", kNothing, nullptr},
    {"ModelRotateModel Okay", kEither, "rotating the model"},
    {"ModelMoveModel", kNothing, nullptr},
    {"ModelMoveModel Okay", kEither, "moving the model"},
    {"ModelSetScaleandOrigin", kNothing, nullptr},
    {"ModelSetScaleandOrigin Okay, rescaling", kEither, "rescaling the model"},

    // ---- Restore: a search fits a key bed with the fault and the beds as
    // they stand, and writes its fault back.
    {"RestoreGridSearchParams", kEither, "starting a grid search"},
    {"RestoreGridSearchParams OK", kEither, "starting a grid search"},
    {"RestoreResumeGridSearch", kEither, "starting a grid search"},

    // ---- Plot: what is shown, not what is drawn.
    {"PlotBeds", kNothing, nullptr},
    {"PlotFault", kNothing, nullptr},
    {"PlotTrishearZone", kNothing, nullptr},
    {"PlotKinkAxes", kNothing, nullptr},
    {"PlotOldFaults", kNothing, nullptr},
    {"PlotEllipses", kNothing, nullptr},
    {"PlotLNFEs", kNothing, nullptr},
    {"PlotPrincipalAxes", kNothing, nullptr},
    {"PlotParticlePaths", kNothing, nullptr},
    {"PlotDigitizedBeds", kNothing, nullptr},
    {"PlotPicture", kNothing, nullptr},

    // ---- Digitize
    // The copy would replace the ad hoc bed the bed goes on into; a fault
    // being drawn is not yet one to copy.
    {"DigitizeForwardDigitize", kEither, "copying the forward beds to Ad Hoc beds"},
    // In place of the forward beds, they would want a new fault while one is
    // drawn. A bed being drawn is copied as drawn so far.
    {"DigitizeDigitizeForward", kFault, "copying the Ad Hoc beds to the forward model"},
    // A bed beside a fault would take its clicks; a second bed would end the
    // first where it stands. Chosen again before its bed's first click, the
    // command goes on with that bed. With the picture to be dragged, the
    // bed's first press would move the picture it is traced over.
    {"DigitizeDrawDigitizedBed", kFault | kClickedBed | kPictureDrag, "drawing an Ad Hoc bed"},
    // The part drawn would jump, or the bed draw into a bed no longer held.
    // Move Ad Hoc Beds' window stays open beside the main window: a bed may
    // be begun before its Okay.
    {"DigitizeMoveDigitizedBeds", kBed, "moving the Ad Hoc beds"},
    {"DigitizeMoveDigitizedBeds Okay", kBed, "moving the Ad Hoc beds"},
    {"DigitizeClearAdHocBeds", kBed, "clearing the Ad Hoc beds"},
    // The picture alone, by the numbers typed. Dragged, the press that moves
    // it would also be the drawing's next click.
    {"DigitizePictureScalePosition", kNothing, nullptr},
    {"DigitizePictureScalePosition Okay, dragging", kEither, "dragging the picture"},

    // ---- Windows and Help
    {"WindowsCrossSectionTab", kNothing, nullptr},
    {"WindowsInfoTab", kNothing, nullptr},
    // Its Model page is greyed while a fault is being drawn (inspector.h).
    {"WindowsInspector", kNothing, nullptr},
    {"WindowsAbout", kNothing, nullptr},
    {"HelpBrevantorHelp", kNothing, nullptr},
};

}  // namespace

std::span<const DrawingWait> DrawingWaits() { return kWaits; }

const DrawingWait* FindDrawingWait(std::string_view command) {
  for (const DrawingWait& w : kWaits)
    if (command == w.command) return &w;
  return nullptr;
}

std::string DrawingRefusal(const ViewState& view, std::string_view command) {
  const DrawingWait* w = FindDrawingWait(command);
  if (!w || !w->doing) return std::string();
  const bool waits = ((w->waitsFor & kFault) && view.DrawingMBfault) ||
                     ((w->waitsFor & kBed) && view.DrawingBedWithMouse) ||
                     ((w->waitsFor & kClickedBed) && view.DrawingBedWithMouse && view.nTempVert > 0);
  if (waits) return FinishDrawingFirst(w->doing);
  if ((w->waitsFor & kPictureDrag) && view.draggingScan) return DragPictureFirst(w->doing);
  return std::string();
}

bool RefuseWhileDrawing(Window1& w, const QString& item) {
  const std::string why = DrawingRefusal(w.view(), item.toStdString());
  if (why.empty()) return false;
  w.prompter().Message(&w, QString::fromStdString(why));
  return true;
}

}  // namespace brevan
