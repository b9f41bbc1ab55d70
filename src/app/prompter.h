// How the application asks the user things: message boxes, questions, file
// and folder choices, and opening a document in the system viewer. The window
// uses one Prompter for all of them, so tests can answer in place of a user.
#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QSize>
#include <QString>

#include <functional>
#include <string>
#include <utility>

class QObject;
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
  // A question with the given buttons (Yes/No or Yes/No/Cancel); returns the
  // button chosen. Return chooses the platform's default button, unless the
  // question comes through AskWithDefault.
  virtual QMessageBox::StandardButton Ask(QWidget* parent, const QString& text,
                                          QMessageBox::StandardButtons buttons);
  // The same question, whose Return chooses `defaultButton`. It is asked
  // through Ask above, which finds the button in defaultButton(): a prompter
  // that answers in place of the user answers this one as well.
  QMessageBox::StandardButton AskWithDefault(QWidget* parent, const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton);
  // The file and folder dialogs below are Qt's own, on every desktop, and
  // tell the files they list by name alone: none is opened, so a file whose
  // read would wait cannot hold the window.
  // They open in their detail view at a size that shows the listing's Size,
  // Type and Date Modified columns whole at the desktop's font, as far as the
  // screen allows; a size the user gives one is the size the next opens at,
  // for as long as this prompter lives (the window's lives as long as the
  // program runs). The program keeps none of it between launches; Qt's
  // dialog keeps a few things of its own in Qt's settings file of the user
  // (its last folder, its places, its columns and view), of which the
  // columns and the view are set afresh here each time.
  // A folder chosen in the select-folder dialog; empty when cancelled.
  virtual QString ChooseFolder(QWidget* parent, const QString& caption);
  // A file to open, filtered by `filter` (Qt name-filter syntax); empty when cancelled.
  virtual QString OpenFile(QWidget* parent, const QString& caption, const QString& filter);
  // A file to save, proposing `proposedName`; empty when cancelled.
  virtual QString SaveFile(QWidget* parent, const QString& caption, const QString& proposedName,
                           const QString& filter);
  // Opens a document in the system's default viewer, then tells `done`
  // whether it was opened (OpenDocumentWithSystemOpener): false when no
  // viewer could be asked, or the system's opener failed (no program is set
  // for that kind of file). The window is not held meanwhile; `done` is
  // called on this thread, and not at all once `context` is gone.
  virtual void OpenDocument(const QString& path, QObject* context, std::function<void(bool opened)> done);

 protected:
  // The button Return chooses in the question Ask is asked; NoButton (the
  // platform's choice) for a question that did not come through
  // AskWithDefault. Read it on entry: it is cleared when the question opens,
  // so that a question asked while this one is open has its own.
  QMessageBox::StandardButton defaultButton() const { return defaultButton_; }
  // The button, read and cleared.
  QMessageBox::StandardButton TakeDefaultButton() { return std::exchange(defaultButton_, QMessageBox::NoButton); }

  // The room a file dialog has on its screen: the screen's free area less
  // the window manager's frame (ScreenRoom).
  virtual QSize FileDialogRoom(const QWidget* dialog) const;

 private:
  QString RunFileDialog(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                        QFileDialog::FileMode mode, QFileDialog::AcceptMode acceptMode,
                        QFileDialog::Options options = {});

  QMessageBox::StandardButton defaultButton_ = QMessageBox::NoButton;
  // The size the user last gave a file dialog; invalid until one is resized.
  QSize fileDialogSize_;
};

}  // namespace brevan
