#include "app/prompter.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QMimeType>
#include <QUrl>

namespace brevan {

namespace {

// The icons and type names of the entries a file dialog lists, found from
// their names alone. Qt's own provider asks the MIME database for a file's
// type, which opens and reads the file whenever its name does not settle it:
// a file with no extension in /proc (such as /proc/kmsg), on a failing disk
// or on a network share gone quiet would keep the window waiting on that
// read. This one never opens what it is asked about.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;

  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return icon(Drive);
    if (info.isDir()) return icon(Folder);
    if (!info.isFile()) return icon(File);  // a device, a named pipe, a socket
    const QMimeType type = NameType(info);
    QIcon themed = QIcon::fromTheme(type.iconName());
    if (themed.isNull()) themed = QIcon::fromTheme(type.genericIconName());
    return themed.isNull() ? icon(File) : themed;
  }

  QString type(const QFileInfo& info) const override {
    // Folders, devices, pipes and links are told apart by what the system
    // says of them, which reads nothing.
    if (!info.isFile()) return QFileIconProvider::type(info);
    const QMimeType type = NameType(info);
    return type.comment().isEmpty() ? type.name() : type.comment();
  }

 private:
  QMimeType NameType(const QFileInfo& info) const {
    return mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  }
  QMimeDatabase mimes_;
};

// Runs a file dialog built as Qt's static functions build theirs, with
// `start` (a folder, or a file name proposed in its folder) where they take
// their directory, but always Qt's own dialog, whose icons and types come
// from the names above: the system's dialog (GTK's, under Qt's GTK theme)
// reads the files it lists to guess their types. The first file chosen;
// empty when cancelled.
QString RunFileDialog(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                      QFileDialog::FileMode mode, QFileDialog::AcceptMode acceptMode,
                      QFileDialog::Options options = {}) {
  NameOnlyIconProvider icons;  // outlives the dialog, whose model holds it
  // The dialog opens on the folder of `start`; a file name in it is selected
  // only once the icons above are in place, since selecting an existing file
  // has the model look it up at once.
  const QFileInfo proposed(start);
  const bool proposesFile = !start.isEmpty() && !proposed.isDir();
  QFileDialog dialog(parent, caption, proposesFile ? proposed.absolutePath() : start, filter);
  dialog.setOptions(options | QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(&icons);
  dialog.setFileMode(mode);
  dialog.setAcceptMode(acceptMode);
  if (proposesFile) dialog.selectFile(proposed.fileName());
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

}  // namespace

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
  return RunFileDialog(parent, caption, QString(), QString(), QFileDialog::Directory, QFileDialog::AcceptOpen,
                       QFileDialog::ShowDirsOnly);
}

QString Prompter::OpenFile(QWidget* parent, const QString& caption, const QString& filter) {
  return RunFileDialog(parent, caption, QString(), filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
}

QString Prompter::SaveFile(QWidget* parent, const QString& caption, const QString& proposedName,
                           const QString& filter) {
  return RunFileDialog(parent, caption, proposedName, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
}

bool Prompter::OpenDocument(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace brevan
