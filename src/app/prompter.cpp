#include "app/prompter.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace brevan {

QString PlainMessageText(const std::string& text) {
  // Valid UTF-8 stays as it is; line ends stay; every other control byte and
  // every byte that is not part of a valid sequence shows as \xNN.
  QString out;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  auto escape = [&out](unsigned char c) { out += QString::asprintf("\\x%02X", static_cast<unsigned>(c)); };
  for (size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      if ((c < 0x20 && c != '\n') || c == 0x7F)
        escape(c);
      else
        out += QLatin1Char(static_cast<char>(c));
      ++i;
      continue;
    }
    const size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) ok = (p[i + k] & 0xC0) == 0x80;
    if (ok) {
      const QString piece = QString::fromUtf8(text.data() + i, static_cast<qsizetype>(len));
      ok = !piece.contains(QChar::ReplacementCharacter);
      if (ok) {
        out += piece;
        i += len;
        continue;
      }
    }
    escape(c);
    ++i;
  }
  return out;
}

void Prompter::Message(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);  // a file's text is never taken for markup
  box.exec();
}

QMessageBox::StandardButton Prompter::Ask(QWidget* parent, const QString& text,
                                          QMessageBox::StandardButtons buttons) {
  const QMessageBox::StandardButton byDefault = TakeDefaultButton();
  QMessageBox box(QMessageBox::Question, QString(), text, buttons, parent);
  box.setTextFormat(Qt::PlainText);
  if (byDefault != QMessageBox::NoButton && (buttons & byDefault)) box.setDefaultButton(byDefault);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton Prompter::AskWithDefault(QWidget* parent, const QString& text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton) {
  defaultButton_ = defaultButton;
  const QMessageBox::StandardButton answer = Ask(parent, text, buttons);
  defaultButton_ = QMessageBox::NoButton;  // a prompter that never read it
  return answer;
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
