/*
 * Keeps one list of item names that a grid search holds: HeldWhileSearching tests membership,
 * DisableHeldItems greys those items during the menu update, and RefuseHeldCommand and
 * RefuseHeldShortcut tell the user with kModelHeld when a held command arrives anyway. Each step
 * does nothing unless Window1::ModelHeld is true.
 */
#include "app/model_hold.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>

#include "app/prompter.h"
#include "app/window1.h"
#include "model/messages.h"

namespace brevan {

namespace {

// Names are menu item names from the table, matched exactly; an item the window does not find is
// skipped.
constexpr const char* kHeldItems[] = {
    "FileNew",
    "ModelRun",
    "ModelContinue",
    "ModelModify",
    "ModelAddBeds",
    "ModelStartNewFault",
    "ModelRotateModel",
    "ModelMoveModel",
    "ModelSetScaleandOrigin",
    "DigitizeDigitizeForward",
    "DigitizeForwardDigitize",
    "RestoreGridSearchParams",
    "RestoreResumeGridSearch",
};

}  // namespace

bool HeldWhileSearching(const QString& item) {
  for (const char* name : kHeldItems)
    if (item == QLatin1String(name)) return true;
  return false;
}

void DisableHeldItems(Window1& w) {
  if (!w.ModelHeld()) return;
  for (const char* name : kHeldItems)
    if (QAction* a = w.MenuItem(QLatin1String(name))) a->setEnabled(false);
}

bool RefuseHeldCommand(Window1& w, const QString& item) {
  if (!w.ModelHeld() || !HeldWhileSearching(item)) return false;
  w.prompter().Message(&w, QString::fromLatin1(kModelHeld));
  return true;
}

bool RefuseHeldShortcut(Window1& w, const QKeyEvent& key) {
  // Auto-repeated presses are neither refused nor reported.
  if (!w.ModelHeld() || key.isAutoRepeat()) return false;
  // Dropping the keypad modifier lets a keypad key match the same shortcut as the main keyboard's.
  const QKeySequence pressed(key.keyCombination().key() |
                             (key.modifiers() & ~Qt::KeypadModifier & Qt::KeyboardModifierMask));
  for (const char* name : kHeldItems) {
    const QAction* a = w.MenuItem(QLatin1String(name));
    // The first held item whose shortcut equals the press decides; items without a shortcut never
    // match.
    if (a && !a->shortcut().isEmpty() && a->shortcut() == pressed) return RefuseHeldCommand(w, QLatin1String(name));
  }
  return false;
}

}  // namespace brevan
