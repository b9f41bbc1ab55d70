// Small helpers the dialogs share: number text on fields, placing controls
// at window coordinates, and the messages and questions of a context.
#pragma once

#include <initializer_list>
#include <optional>
#include <utility>

#include <QGroupBox>
#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "dialogs/dialog_context.h"
#include "model/state.h"

namespace brevan {

// A number as a dialog shows it: rounded to at most `digits` significant
// digits, then in the system's number text form.
QString QStr(double value, int digits = 15);
QString QStr(Int value);
double ValOf(const QString& text);

// A number where a cell or field holds about eight characters (the bed
// tables, the number fields of the model sheets): six significant digits,
// fewer when that is still longer than eight characters (-1.9e-12 for a dip
// off 0 by the rounding of a run). What the model holds reaches it unchanged
// unless the user edits the number (BedTable::KeptValue, KeptValue below).
QString CompactStr(double value);
inline double ValOf(const QLineEdit* field) { return ValOf(field->text()); }

// A field that shows `shown` in the compact form and keeps `kept`, the value
// the model holds for it (a ramp in radians, say): while the field still
// shows that text, KeptValue gives `kept` back, so that a number the user
// leaves alone reaches the model unchanged however few of its digits show.
// A value that is not finite is shown but not kept.
void SetNumberField(QLineEdit* field, double shown, double kept);
std::optional<double> KeptValue(const QLineEdit* field);

// The value a number field stands for: the kept one while the field is left
// alone, else its text read with Val and turned into the model's units by
// `fromTyped` (degrees into radians, say).
template <class F>
double FieldValue(const QLineEdit* field, F fromTyped) {
  if (const std::optional<double> kept = KeptValue(field)) return *kept;
  return fromTyped(ValOf(field));
}
inline double FieldValue(const QLineEdit* field) {
  return FieldValue(field, [](double typed) { return typed; });
}

// A number longer than its field shows its leading digits, not its tail:
// each field's cursor goes to the start of its text.
void ShowLeadingDigits(std::initializer_list<QLineEdit*> fields);
// Gives `field` the focus with its whole text selected, so that typing
// replaces the number, and its leading digits in view.
void SelectForTyping(QLineEdit* field);

// Creates a control named `name` inside `parent`, placed at the window
// coordinates (left, top) with the given size; `origin` is the parent's own
// position in window coordinates.
template <class W, class... Args>
W* PlaceControl(QWidget* parent, QPoint origin, const char* name, int left, int top, int width,
                int height, Args&&... args) {
  W* w = new W(std::forward<Args>(args)..., parent);
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(left - origin.x(), top - origin.y(), width, height);
  return w;
}

// A group box with a bold caption; its children keep the normal font.
QGroupBox* MakeGroupBox(QWidget* window, const char* name, const QString& caption, int left,
                        int top, int width, int height);

// A plain message with an OK button, through the context's sink when it has one.
void TellUser(const DialogContext& ctx, QWidget* parent, const QString& text);
// A Yes/No question with the question icon and no title.
bool AskUser(const DialogContext& ctx, QWidget* parent, const QString& text);

// While a grid search holds the model: tells so and returns true (the
// dialog stays open and nothing changes).
bool RefuseWhileModelHeld(const DialogContext& ctx, QWidget* parent);

// While the drawing under way makes `step` wait (DialogContext::
// drawingRefusal): tells so and returns true (the dialog stays open and
// nothing changes).
bool RefuseWhileDrawing(const DialogContext& ctx, QWidget* parent, const char* step);

// Tells that `text`, typed in `where`, reads as a number too large to hold.
void TellNumberTooLarge(const DialogContext& ctx, QWidget* parent, const QString& text,
                        const QString& where);

// Refuses the first of `fields` whose text reads as a number too large to
// hold: tells which field, selects it and returns true. Null fields are
// passed over.
bool RefuseNumberTooLarge(const DialogContext& ctx, QWidget* parent,
                          std::initializer_list<std::pair<QLineEdit*, const char*>> fields);

// The dialog of type D already open over `parent`, brought to the front; null
// when there is none (a closed dialog is gone: the next one is made afresh).
template <class D>
D* RaiseOpenDialog(QWidget* parent) {
  if (!parent) return nullptr;
  for (D* open : parent->findChildren<D*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (open->isVisible()) {
      open->raise();
      open->activateWindow();
      return open;
    }
  }
  return nullptr;
}

// Opens a fresh dialog of type D as a window-modal sheet over `parent`, filled
// by its Open(); an open one is brought to the front instead.
template <class D>
D* OpenSheet(QWidget* parent, const DialogContext& ctx) {
  if (auto* open = RaiseOpenDialog<D>(parent)) return open;
  auto* dialog = new D(parent, ctx);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->Open();
  dialog->open();
  return dialog;
}

inline void CallIf(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace brevan
