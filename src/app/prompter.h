// How the application asks the user things: message boxes, questions, file
// and folder choices, and opening a document in the system viewer. The window
// uses one Prompter for all of them, so tests can answer in place of a user.
#pragma once

#include <QMessageBox>
#include <QString>

#include <string>

class QWidget;

namespace brevan {

// A message's text as a message box shows it (always as plain text): valid
// UTF-8 and line ends as they are, every other byte that is not printable
// written as \xNN.
QString PlainMessageText(const std::string& text);

class Prompter {
 public:
  virtual ~Prompter() = default;

  // A plain message with a single OK button.
  virtual void Message(QWidget* parent, const QString& text);
  // A question with the given buttons (Yes/No or Yes/No/Cancel); returns the button chosen.
  virtual QMessageBox::StandardButton Ask(QWidget* parent, const QString& text,
                                          QMessageBox::StandardButtons buttons);
  // A folder chosen in the select-folder dialog; empty when cancelled.
  virtual QString ChooseFolder(QWidget* parent, const QString& caption);
  // A file to open, filtered by `filter` (Qt name-filter syntax); empty when cancelled.
  virtual QString OpenFile(QWidget* parent, const QString& caption, const QString& filter);
  // A file to save, proposing `proposedName`; empty when cancelled.
  virtual QString SaveFile(QWidget* parent, const QString& caption, const QString& proposedName,
                           const QString& filter);
  // Opens a document in the system's default viewer; false when that failed.
  virtual bool OpenDocument(const QString& path);
};

}  // namespace brevan
