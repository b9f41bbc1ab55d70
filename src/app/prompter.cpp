#include "app/prompter.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QListView>
#include <QLocale>
#include <QMimeDatabase>
#include <QMimeType>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "app/document_opener.h"
#include "widgets/font_growth.h"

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
    return TypeOfName(info.fileName());
  }

  // The type the listing shows for a file of this name.
  QString TypeOfName(const QString& fileName) const {
    const QMimeType type = mimes_.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.comment().isEmpty() ? type.name() : type.comment();
  }

 private:
  QMimeType NameType(const QFileInfo& info) const {
    return mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  }
  QMimeDatabase mimes_;
};

// The height a file dialog opens at, at the design font; it grows with the
// font as the program's windows do.
constexpr int kDialogHeight = 470;

// The names a filter lets through, as "(*.png *.jpg)" gives them, or the
// whole filter when it has no parentheses.
QStringList FilterPatterns(const QString& filter) {
  static const QRegularExpression inParentheses(QStringLiteral("\\(([^()]*)\\)\\s*$"));
  const QRegularExpressionMatch match = inParentheses.match(filter);
  const QString patterns = match.hasMatch() ? match.captured(1) : filter;
  return patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The type texts the listing may show under the dialog's filters: a
// folder's and, unless it lists folders alone, those of the extensions the
// filters name and, for a filter that lets any name through, those of the
// files a section is kept with (text, pictures, documents) and of a name
// that tells nothing.
QStringList ListedTypes(const QFileDialog& dialog, const NameOnlyIconProvider& icons) {
  static const QRegularExpression byExtension(QStringLiteral("^\\*\\.[^*?\\[\\]]+$"));
  QStringList types{icons.type(QFileInfo(dialog.directory().absolutePath()))};
  if (dialog.testOption(QFileDialog::ShowDirsOnly)) return types;  // folders alone
  bool anyName = false;
  for (const QString& filter : dialog.nameFilters()) {
    for (const QString& pattern : FilterPatterns(filter)) {
      if (byExtension.match(pattern).hasMatch())
        types << icons.TypeOfName(QStringLiteral("name") + pattern.mid(1));
      else
        anyName = true;
    }
  }
  if (anyName)
    for (const char* name : {"name", "name.txt", "name.csv", "name.png", "name.jpg", "name.tif", "name.pdf", "name.svg"})
      types << icons.TypeOfName(QLatin1String(name));
  return types;
}

// The sizes the listing shows for a file: the widest of a byte count and
// of the largest count shown in each unit.
QStringList ListedSizes() {
  const QLocale locale = QLocale::system();
  QStringList sizes{locale.formattedDataSize(1023)};
  for (qint64 unit = 1024; unit <= (qint64(1) << 50); unit *= 1024) sizes << locale.formattedDataSize(unit * 1024 - 1);
  return sizes;
}

// The dates the listing shows: the last days of each month, at a time late
// in the evening, as the system's locale writes them.
QStringList ListedDates() {
  const QLocale locale = QLocale::system();
  QStringList dates;
  for (int month = 1; month <= 12; ++month)
    dates << locale.toString(QDateTime(QDate(2028, month, 28), QTime(22, 58, 58)), QLocale::ShortFormat);
  return dates;
}

// The width a column of `tree` needs to show `texts` whole: the text, to
// the whole pixel above its width (the view cuts a text wider than its room
// by a fraction of a pixel), and the margin the view keeps on either side.
int CellWidth(const QTreeView& tree, const QStringList& texts) {
  const QFontMetricsF fm(tree.font());
  const int margin = tree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tree) + 1;
  qreal widest = 0;
  for (const QString& text : texts) widest = std::max(widest, fm.horizontalAdvance(text));
  return static_cast<int>(std::ceil(widest)) + 2 * margin;
}

// Gives the listing of `dialog`, just shown and laid out, columns that show
// their headings and texts whole, and sizes it: at `remembered` when that is
// valid, else as wide as the columns need and as tall as the font asks;
// either way no larger than `room`. The Name column takes what width is
// left, down to its heading's; a Size, Type or Date Modified column is
// never narrowed (a listing narrower than its columns scrolls). Returns the
// size it opened at.
QSize ShapeFileDialog(QFileDialog& dialog, const NameOnlyIconProvider& icons, QSize remembered, QSize room) {
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!tree || tree->header()->count() < 4) return dialog.size();
  QHeaderView* header = tree->header();
  const std::array<QStringList, 4> texts{QStringList{QString(26, QLatin1Char('w'))}, ListedSizes(),
                                         ListedTypes(dialog, icons), ListedDates()};
  std::array<int, 4> widths{};
  for (int i = 0; i < 4; ++i) widths[i] = std::max(header->sectionSizeHint(i), CellWidth(*tree, texts[i]));
  for (int i = 1; i < 4; ++i) header->resizeSection(i, widths[i]);
  const int others = widths[1] + widths[2] + widths[3];

  // The listing's width inside its frame, with room kept for the scroll bar
  // a full folder shows.
  const auto inside = [tree] {
    const int bar = tree->verticalScrollBar()->isVisible()
                        ? 0
                        : tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree->verticalScrollBar());
    return tree->viewport()->width() - bar;
  };
  // The places beside the listing ("Computer", the home folder) as wide as
  // their names, whatever width Qt's settings file kept from another
  // launch: the listing gives or takes the difference, and the dialog
  // widens by what it gives below when it opens at its own size.
  auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
  if (places && splitter && splitter->count() == 2 && places->isVisible()) {
    const int need = places->sizeHintForColumn(0) + places->width() - places->viewport()->width();
    QList<int> panes = splitter->sizes();
    panes[1] -= need - panes[0];
    panes[0] = need;
    splitter->setSizes(panes);
  }
  QSize size = remembered;
  if (!size.isValid()) {
    const int wider = std::max(0, widths[0] + others - inside());
    size = QSize(dialog.width() + wider, std::max(dialog.height(), Grown(kDialogHeight, FontGrowth(dialog.font()))));
  }
  dialog.resize(size.boundedTo(room));
  header->resizeSection(0, std::max(header->sectionSizeHint(0), inside() - others));
  return dialog.size();
}

// Shapes a file dialog when it is first shown, once its layout has placed
// the listing, before the window appears.
class ShapeOnShow : public QObject {
 public:
  ShapeOnShow(QFileDialog& dialog, const NameOnlyIconProvider& icons, QSize remembered,
              std::function<QSize()> room)
      : dialog_(dialog), icons_(icons), remembered_(remembered), room_(std::move(room)) {
    dialog.installEventFilter(this);
  }
  // The size the dialog opened at; invalid while it has not been shown.
  QSize opening() const { return opening_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // (A dialog run by exec() is shown once.)
    if (watched == &dialog_ && event->type() == QEvent::Show)
      opening_ = ShapeFileDialog(dialog_, icons_, remembered_, room_());
    return false;
  }

 private:
  QFileDialog& dialog_;
  const NameOnlyIconProvider& icons_;
  QSize remembered_;
  std::function<QSize()> room_;
  QSize opening_;
};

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

// Runs a file dialog built as Qt's static functions build theirs, with
// `start` (a folder, or a file name proposed in its folder) where they take
// their directory, but always Qt's own dialog, whose icons and types come
// from the names above: the system's dialog (GTK's, under Qt's GTK theme)
// reads the files it lists to guess their types. The first file chosen;
// empty when cancelled.
QString Prompter::RunFileDialog(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                                QFileDialog::FileMode mode, QFileDialog::AcceptMode acceptMode,
                                QFileDialog::Options options) {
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
  // The detail view, whatever Qt's own settings file kept from another
  // program: its columns are what the dialog is sized for.
  dialog.setViewMode(QFileDialog::Detail);
  if (proposesFile) dialog.selectFile(proposed.fileName());
  const ShapeOnShow shape(dialog, icons, fileDialogSize_, [this, &dialog] { return FileDialogRoom(&dialog); });
  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (shape.opening().isValid() && dialog.size() != shape.opening()) fileDialogSize_ = dialog.size();
  if (!accepted) return {};
  return dialog.selectedFiles().value(0);
}

QSize Prompter::FileDialogRoom(const QWidget* dialog) const { return ScreenRoom(dialog); }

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

void Prompter::OpenDocument(const QString& path, QObject* context, std::function<void(bool opened)> done) {
  OpenDocumentWithSystemOpener(path, context, std::move(done));
}

}  // namespace brevan
