// A stand-in for the main window: a model, the window's flags and recording
// callbacks, and a parent widget for the sheets. The dialogs are driven
// through their controls, found by name.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dialogs/bed_table.h"
#include "dialogs/dialog_context.h"
#include "model/defaults.h"
#include "model/messages.h"
#include "model/state.h"

namespace brevan::testing {

struct Harness {
  Model m;
  bool DrawingMBfault = false;
  bool useSame = false;
  CollectedMessages messages;
  std::vector<QString> questions;
  bool answerYes = false;
  std::vector<QString> history;
  int bedTableFills = 0;
  int repaints = 0;
  int crossSectionPages = 0;
  int faultDrawingStarts = 0;
  int runStops = 0;
  std::vector<std::pair<QString, bool>> plotChecks;
  bool canvasDrawsFaults = false;
  QWidget window;

  Harness() {
    window.resize(1200, 652);
    SetDefaultValues(m, 565, &messages);
  }

  DialogContext ctx() {
    DialogContext c(m, DrawingMBfault, useSame);
    c.messages = &messages;
    c.askYesNo = [this](const QString& q) {
      questions.push_back(q);
      return answerYes;
    };
    c.theResult = [this](const QString& text) { history.push_back(text); };
    c.fillBedsListBox = [this] { ++bedTableFills; };
    c.repaint = [this] { ++repaints; };
    c.showCrossSectionPage = [this] { ++crossSectionPages; };
    c.setPlotChecked = [this](const QString& item, bool on) { plotChecks.emplace_back(item, on); };
    c.stopRun = [this] { ++runStops; };
    if (canvasDrawsFaults) c.startFaultDrawing = [this] { ++faultDrawingStarts; };
    return c;
  }
};

template <class W>
W* Child(QWidget* dialog, const char* name) {
  W* w = dialog->findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

inline QLineEdit* Field(QWidget* d, const char* name) { return Child<QLineEdit>(d, name); }
inline QString Text(QWidget* d, const char* name) { return Field(d, name)->text(); }
inline void SetText(QWidget* d, const char* name, const QString& t) { Field(d, name)->setText(t); }
inline void Click(QWidget* d, const char* name) { Child<QAbstractButton>(d, name)->click(); }
inline bool Checked(QWidget* d, const char* name) {
  return Child<QAbstractButton>(d, name)->isChecked();
}
inline BedTable* Table(QWidget* d) { return Child<BedTable>(d, "Listbox1"); }

// Sends the focus-out event a field gets when the user leaves it.
void LeaveField(QWidget* dialog, const char* name);
// Clicks into a field of a shown sheet and leaves it with Tab, editing
// nothing.
void PassThrough(QWidget* sheet, const char* name);
// Replaces a field's text by typing, as the user does (the field then counts
// as edited).
void TypeInto(QWidget* dialog, const char* name, const QString& text);

// The texts of every row of a bed table: check mark, number, top and dip.
struct Row {
  bool checked;
  QString number, top, dip;
  bool operator==(const Row&) const = default;
};
std::vector<Row> Rows(const BedTable* table);
void PrintTo(const Row& row, std::ostream* os);

// A model built by SetDefaultValues for a canvas of 565 pixels.
Model LaunchModel();

}  // namespace brevan::testing
