// The commands a running grid search holds. A search works on a copy of the
// model and, when it comes back, writes its fault, beds, dips and elevations
// into the window's model; a model changed in between would come out a mix of
// two. So while the window's model is held (Window1::ModelHeld), each command
// below is disabled in the menus and refused, with kModelHeld, when
// it is reached any other way.
//
// Held, since each replaces or moves the model or its beds:
//   File > New, Model > Run and Continue, Modify Model, Add Beds, Start New
//   Fault, Rotate Model, Move Model, Set Scale and Origin, Digitize > Ad
//   Hoc->Forward, and the two grid-search commands (another search would
//   replace the beds of this one).
// Held, since it reads what the search is about to write back: Digitize >
//   Forward->Ad Hoc (it would copy the beds the search started from, not the
//   ones it gives back, and the fault the search is moving).
// File > Import Text File stays available for ad hoc bed files; a model file
// is refused once it is recognised (file_commands.cpp).
// Not held, since they only read the model or touch what the search never
// writes (it neither reads nor writes the ad hoc beds once launched, and its
// report and results rows come from the search alone): the exports and Save
// Plot, the tables, the Plot switches, animation recording, the ad hoc bed
// commands that leave the model's beds alone (Draw Ad Hoc Bed, even across
// the search's return, Move Ad Hoc Beds, Clear Ad Hoc Beds, an ad hoc bed
// file imported), the scanned picture, the application's commands and the
// progress window's Suspend.
#pragma once

#include <QString>

class QKeyEvent;

namespace brevan {

class Window1;

// True when the item's command is held while a grid search holds the model.
bool HeldWhileSearching(const QString& item);

// The enabling step's share: disables every held item while the model is held.
void DisableHeldItems(Window1& w);

// Refuses a held command while the model is held: tells the user and returns
// true. False (nothing said) otherwise.
bool RefuseHeldCommand(Window1& w, const QString& item);

// The same for a key press: the shortcut of a held item, which does not run
// while the item is greyed, is refused with the message.
bool RefuseHeldShortcut(Window1& w, const QKeyEvent& key);

}  // namespace brevan
