// Setting up a search: the grid-search dialog's OK as a function of what was
// typed and chosen, and the resume of a suspended search once its file has
// been read. Both write the search state and the model as a launch needs
// them; starting the search is the caller's (after a forward run has stopped).
#pragma once

#include <array>
#include <string>

#include "gridsearch/grid_search.h"
#include "model/messages.h"
#include "model/state.h"

namespace brevan {

// The dialog's fields, in the order of the dialog's rows.
struct GridSearchDialogInput {
  enum Field {
    RampMin, RampMax, RampStep,
    PSMin, PSMax, PSStep,
    TSAMin, TSAMax, TSAStep,
    DisplMin, DisplMax, DisplStep,
    XMin, XMax, YMin, YMax, XYStep,
    FieldCount
  };
  std::array<std::string, FieldCount> text;
  bool toMaxDispl = false;        // "always search to max displ."
  bool columnStats = false;       // "Column text of 3D matrix (key bed only)"
  bool reverse = true;            // "Reverse" (else "Normal")
  Int keyBedRow = -1;             // chosen pop-up row from 0; -1: none
};

struct DialogOutcome {
  bool launch = false;   // the search is set up: start it
  std::string message;   // otherwise what is wrong
  // What is wrong is the model's slip increment, which is set outside the
  // sheet: the screens tell the user how to change it and come back.
  bool slipIncrement = false;
};

// The dialog's OK. Ad hoc beds that hold no point (AdHocBedsToFit) are
// refused first with kNoDigitizedBeds, before anything changes. Then the
// typed values, the options, `kb`, the single-segment fault and the
// symmetric field are taken; then a missing key bed, a
// scale the ad hoc beds or the typed values come to no number at, or input
// the search cannot run with is refused with one message (the dialog
// stays open, nothing else changes). Otherwise the ad hoc beds replace the
// model's beds, the fault is reset, the slip increment gets its size and
// sense, and the search state is prepared for a fresh search.
DialogOutcome GridSearchDialogOK(const GridSearchDialogInput& in, Grid_Search& gs, Model& m);

// Empty when every point of the ad hoc beds has model coordinates at the
// model's scale; otherwise the message that names the scale and the first
// point whose coordinates come to no number. A search puts those beds in
// place of the model's beds and gives each its elevation in model units.
std::string AdHocBedsBeyondScale(const GlobalModule& g);

// True when some ad hoc bed a search reads has points: the beds a search
// puts in place of the model's beds and fits. Without one the dialog's OK
// and the resume refuse.
bool AdHocBedsToFit(const GlobalModule& g);

// The ad hoc beds in place of the model's beds (point counts and points),
// in their order; a bed of no points is left out, so the beds after it come
// one number earlier. Each bed's record gets the line of its own points
// (FitNewBedRecord), so that its row in File > New and in the exported model
// describes it. A bed beyond the forward beds gets the pre-growth colour and
// weight.
void AdHocBedsToModel(Model& m);

// The number of the model bed that ad hoc bed `adHoc` becomes in
// AdHocBedsToModel: its own number less the beds of no points before it. 0
// for a bed of no points, which has none; -1 for a number that names no ad
// hoc bed.
Int ModelBedOfAdHocBed(const GlobalModule& g, Int adHoc);

inline const char* const kNoKeyBed = "You must select a Key Bed from the popup menu!";
inline const char* const kSearchRunning =
    "A grid search is running. Suspend it, or wait until it ends, before starting another.";

}  // namespace brevan
