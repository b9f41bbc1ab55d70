#include "app/prompter.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace brevan {

void Prompter::Message(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
  box.exec();
}

QMessageBox::StandardButton Prompter::Ask(QWidget* parent, const QString& text,
                                          QMessageBox::StandardButtons buttons) {
  QMessageBox box(QMessageBox::Question, QString(), text, buttons, parent);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString Prompter::ChooseFolder(QWidget* parent, const QString& caption) {
  return QFileDialog::getExistingDirectory(parent, caption);
}

QString Prompter::OpenFile(QWidget* parent, const QString& caption, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString Prompter::SaveFile(QWidget* parent, const QString& caption, const QString& proposedName,
                           const QString& filter) {
  return QFileDialog::getSaveFileName(parent, caption, proposedName, filter);
}

bool Prompter::OpenDocument(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace brevan
