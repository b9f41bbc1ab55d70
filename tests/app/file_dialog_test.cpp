// The file dialogs of the Prompter: they list a folder, and look up a path
// typed into them, without opening the files they list (a file whose read
// waits, such as /proc/kmsg, would keep the window waiting), and otherwise
// ask as they always did: caption, filter, proposed name, the path chosen.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QtMath>
#include <QStyleOptionHeader>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "app/prompter.h"
#include "app_test_support.h"
#include "../support/endless_input.h"
#include "../support/file_text.h"

namespace brevan {
namespace {

using apptest::RunEventsFor;
using apptest::RunEventsUntil;
using apptest::TheQApp;

// The names of the files in a folder that were opened or read since this was
// made (the folder itself, opened to list it, is not among them).
class OpenedFiles {
 public:
  explicit OpenedFiles(const std::filesystem::path& folder) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) watching_ = ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ACCESS) >= 0;
  }
  ~OpenedFiles() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenedFiles(const OpenedFiles&) = delete;
  OpenedFiles& operator=(const OpenedFiles&) = delete;

  bool watching() const { return watching_; }
  QStringList Names() {
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && !(event->mask & IN_ISDIR)) {
          const QString name = QString::fromLocal8Bit(event->name);
          if (!names_.contains(name)) names_ << name;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    names_.sort();
    return names_;
  }

 private:
  int fd_ = -1;
  bool watching_ = false;
  QStringList names_;
};

// The file dialog the prompter has open.
QFileDialog* OpenDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

// Runs `ask` (a prompter's dialog) and, once its dialog is open, `act` on it;
// the dialog is cancelled after `act` unless `act` closed it. Returns what
// `ask` returned; `opened` tells whether a dialog was found.
QString WithDialog(const std::function<QString()>& ask, const std::function<void(QFileDialog*)>& act,
                   bool* opened) {
  *opened = false;
  QTimer::singleShot(0, [&] {
    QFileDialog* dialog = nullptr;
    RunEventsUntil([&] { return (dialog = OpenDialog()) != nullptr; }, 5000);
    if (!dialog) return;
    *opened = true;
    act(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  return ask();
}

// Shows `folder` in the dialog, as a user who went there, and waits until the
// dialog has listed it.
bool ShowFolder(QFileDialog* dialog, const QString& folder) {
  auto* model = dialog->findChild<QFileSystemModel*>();
  if (!model) return false;
  bool loaded = false;
  const auto connection = QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog,
                                           [&](const QString& path) { loaded = loaded || path == folder; });
  dialog->setDirectory(folder);
  const bool listed = RunEventsUntil([&] { return loaded; }, 5000);
  QObject::disconnect(connection);
  return listed;
}

// Types `text` into the dialog's name field, key by key, as a user does: the
// field completes it from the folder it names.
void TypeName(QFileDialog* dialog, const QString& text) {
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setFocus();
  name->clear();
  QTest::keyClicks(name, text);
}

// The prompter's dialogs, each as a command asks it.
struct Ask {
  const char* what;
  std::function<QString(Prompter&)> ask;
};
const Ask kAsks[] = {
    {"open", [](Prompter& p) { return p.OpenFile(nullptr, QStringLiteral("Open Picture"),
                                                 QStringLiteral("Pictures (*.png *.jpg)")); }},
    {"save", [](Prompter& p) { return p.SaveFile(nullptr, QStringLiteral("Save Interim Results"),
                                                 QStringLiteral("suspended inversion.txt"),
                                                 QStringLiteral("Text (*.txt)")); }},
    {"folder", [](Prompter& p) { return p.ChooseFolder(nullptr, QStringLiteral("Choose the folder")); }},
    {"open any", [](Prompter& p) { return p.OpenFile(nullptr, QStringLiteral("Import Text File"),
                                                     QStringLiteral("Any file (*)")); }},
};

// A folder holding two files with no extension, whose content alone tells
// their type (a PNG picture and a PDF document), two files whose name tells
// theirs, and a folder.
class ListedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    TheQApp();
    ASSERT_TRUE(dir_.isValid());
    folder = dir_.path();
    const std::filesystem::path f = folder.toStdString();
    testing::WriteFile(f / "scan", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    testing::WriteFile(f / "section", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    testing::WriteFile(f / "beds.txt", "1 2\n");
    testing::WriteFile(f / "map.png", std::string("\x89PNG\r\n\x1a\n", 8));
    std::filesystem::create_directory(f / "frames");
  }

  QTemporaryDir dir_;
  QString folder;
  Prompter prompter;
};

TEST_F(ListedFolder, DialogsOpenNoFileTheyListOrAreTypedTo) {
  for (const Ask& a : kAsks) {
    SCOPED_TRACE(a.what);
    OpenedFiles opened(folder.toStdString());
    ASSERT_TRUE(opened.watching());
    bool listed = false;
    bool found = false;
    WithDialog([&] { return a.ask(prompter); },
               [&](QFileDialog* dialog) {
                 listed = ShowFolder(dialog, folder);
                 TypeName(dialog, folder + QStringLiteral("/scan"));
                 TypeName(dialog, folder + QStringLiteral("/section"));
                 RunEventsFor(300);
               },
               &found);
    ASSERT_TRUE(found);
    EXPECT_TRUE(listed);
    EXPECT_EQ(opened.Names().join(QStringLiteral(", ")).toStdString(), "");
  }
}

// A save dialog that proposes a file already there selects it in the folder
// it opens on, and the model looks the file up as it is selected: by its name
// alone, as the listing does. Files with no extension, whose content alone
// would tell their type, are not opened to propose them.
TEST_F(ListedFolder, SaveDialogProposingAFileThereDoesNotOpenIt) {
  for (const char* name : {"scan", "section"}) {
    SCOPED_TRACE(name);
    OpenedFiles opened(folder.toStdString());
    ASSERT_TRUE(opened.watching());
    bool found = false;
    QString proposed;
    WithDialog([&] { return prompter.SaveFile(nullptr, QStringLiteral("Save"), folder + '/' + QLatin1String(name),
                                              QStringLiteral("Any file (*)")); },
               [&](QFileDialog* dialog) {
                 auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                 if (field) proposed = field->text();
                 RunEventsFor(200);
               },
               &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(proposed.toStdString(), name);
    EXPECT_EQ(opened.Names().join(QStringLiteral(", ")).toStdString(), "");
  }
}

// The type the listing shows for a file comes from its name.
TEST_F(ListedFolder, ListingTypesFilesByName) {
  bool found = false;
  QString scanType, bedsType;
  WithDialog([&] { return kAsks[3].ask(prompter); },
             [&](QFileDialog* dialog) {
               if (!ShowFolder(dialog, folder)) return;
               auto* model = dialog->findChild<QFileSystemModel*>();
               scanType = model->type(model->index(folder + QStringLiteral("/scan")));
               bedsType = model->type(model->index(folder + QStringLiteral("/beds.txt")));
             },
             &found);
  ASSERT_TRUE(found);
  EXPECT_NE(scanType.toStdString(), "PNG image");
  EXPECT_NE(scanType.toStdString(), "");
  EXPECT_EQ(bedsType.toStdString(), "plain text document");
}

// A path typed to a file whose read waits until there is more in it (the
// kernel's log, where this program may read it) is looked up at once. Were
// the dialog to read it, the deadline adds a line to it, so that the test
// fails rather than hangs.
TEST(FileDialogWaitingFile, PathTypedToIsLookedUpAtOnce) {
  TheQApp();
  const std::vector<testing::WaitingFile> files = testing::WaitingFiles();
  if (files.empty()) GTEST_SKIP() << "no file here whose read waits";
  Prompter prompter;
  for (const testing::WaitingFile& file : files) {
    SCOPED_TRACE(file.path.string());
    bool found = false;
    bool inTime = false;
    WithDialog([&] { return kAsks[0].ask(prompter); },
               [&](QFileDialog* dialog) {
                 testing::ReadDeadline deadline(std::chrono::milliseconds(3000), [&] { file.Wake(); });
                 TypeName(dialog, QString::fromStdString(file.path.string()));
                 RunEventsFor(300);
                 inTime = deadline.Ended();
               },
               &found);
    ASSERT_TRUE(found);
    EXPECT_TRUE(inTime);
  }
}

// Each dialog asks as it did: its caption and filter, the name it proposes,
// Qt's own dialog; and it gives back the path chosen.
TEST_F(ListedFolder, DialogsAskAndAnswerAsBefore) {
  struct Case {
    const Ask& ask;
    QString title;
    QStringList filters;
    QFileDialog::FileMode mode;
    QFileDialog::AcceptMode acceptMode;
    QString proposed;  // in the name field when the dialog opens
    QString typed;     // typed into it before accepting (nothing: kept)
    QString chosen;    // under the folder
  };
  const Case cases[] = {
      {kAsks[0], QStringLiteral("Open Picture"), {QStringLiteral("Pictures (*.png *.jpg)")},
       QFileDialog::ExistingFile, QFileDialog::AcceptOpen, QString(), QStringLiteral("map.png"),
       QStringLiteral("/map.png")},
      {kAsks[1], QStringLiteral("Save Interim Results"), {QStringLiteral("Text (*.txt)")}, QFileDialog::AnyFile,
       QFileDialog::AcceptSave, QStringLiteral("suspended inversion.txt"), QString(),
       QStringLiteral("/suspended inversion.txt")},
      {kAsks[2], QStringLiteral("Choose the folder"), {QStringLiteral("All Files (*)")}, QFileDialog::Directory,
       QFileDialog::AcceptOpen, QString(), QStringLiteral("frames"), QStringLiteral("/frames")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask.what);
    bool found = false;
    QString title, proposed;
    QStringList filters;
    QFileDialog::FileMode mode{};
    QFileDialog::AcceptMode acceptMode{};
    bool own = false;
    const QString chosen = WithDialog(
        [&] { return c.ask.ask(prompter); },
        [&](QFileDialog* dialog) {
          title = dialog->windowTitle();
          filters = dialog->nameFilters();
          mode = dialog->fileMode();
          acceptMode = dialog->acceptMode();
          own = dialog->testOption(QFileDialog::DontUseNativeDialog);
          auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
          if (!name || !ShowFolder(dialog, folder)) return;
          proposed = name->text();
          if (!c.typed.isEmpty()) TypeName(dialog, c.typed);
          auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
          if (buttons) buttons->button(c.acceptMode == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                               : QDialogButtonBox::Open)->click();
        },
        &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(filters, c.filters);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(acceptMode, c.acceptMode);
    EXPECT_TRUE(own);
    EXPECT_EQ(proposed, c.proposed);
    EXPECT_EQ(chosen, folder + c.chosen);
  }
}

// ---------------------------------------------------------------------------
// The size the dialogs open at, and their listing's columns.

// The application's font set to DejaVu Sans at `points` for a scope.
class AppFontAt {
 public:
  explicit AppFontAt(double points) : saved_(QApplication::font()) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    QApplication::setFont(font);
  }
  ~AppFontAt() { QApplication::setFont(saved_); }
  AppFontAt(const AppFontAt&) = delete;
  AppFontAt& operator=(const AppFontAt&) = delete;

 private:
  const QFont saved_;
};

// A prompter whose dialogs have the room of a given screen; an invalid
// size: the room of the tests' own screen (800 pixels square).
class RoomPrompter : public Prompter {
 public:
  explicit RoomPrompter(QSize room = QSize()) : room_(room) {}

 protected:
  QSize FileDialogRoom(const QWidget* dialog) const override {
    return room_.isValid() ? room_ : Prompter::FileDialogRoom(dialog);
  }

 private:
  QSize room_;
};

// A laptop's screen of 1366 by 768 pixels less a panel of 32 and the 16 by
// 48 pixels of a window's frame; and the tests' own, 800 pixels square, less
// the frame.
const QSize kLaptopRoom(1366 - 16, 768 - 32 - 48);
const QSize kOwnRoom(800 - 16, 800 - 48);

// The texts of the listing's cells and headings that do not fit the room the
// style leaves them in their column, as "column: text (needs n, has m)", and
// the places beside it that do not fit theirs (column -1).
QStringList CutTexts(const QFileDialog* dialog, const QString& folder) {
  QStringList cut;
  auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* model = dialog->findChild<QFileSystemModel*>();
  if (!tree || !model || !tree->isVisible()) return {QStringLiteral("no listing shown")};
  const QHeaderView* header = tree->header();
  const auto note = [&cut](int column, const QString& text, int need, int room) {
    if (need > room) cut << QStringLiteral("%1: %2 (needs %3, has %4)").arg(column).arg(text).arg(need).arg(room);
  };
  for (int column = 0; column < header->count(); ++column) {
    // The heading, beside the sort indicator any heading may show.
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.orientation = Qt::Horizontal;
    opt.state |= QStyle::State_Horizontal;
    opt.section = column;
    opt.text = model->headerData(column, Qt::Horizontal).toString();
    opt.rect = QRect(0, 0, header->sectionSize(column), header->height());
    opt.sortIndicator = QStyleOptionHeader::SortDown;
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
    note(column, opt.text, qCeil(QFontMetricsF(header->font()).horizontalAdvance(opt.text)), label.width());
  }
  // The places beside the listing.
  if (auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar")))
    for (int row = 0; row < places->model()->rowCount(); ++row) {
      const QModelIndex place = places->model()->index(row, 0);
      note(-1, place.data().toString(), places->sizeHintForIndex(place).width(), places->viewport()->width());
    }
  // The cells: the view draws a text in its cell less a margin on either
  // side, and the first column's after its indentation and the icon with a
  // margin on either side of that too; a text wider than that, to the
  // fraction of a pixel, is cut.
  const QModelIndex root = model->index(folder);
  const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
  const QFontMetricsF fm(tree->font());
  const int icon = tree->iconSize().isValid() ? tree->iconSize().width()
                                              : tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
  for (int row = 0; row < model->rowCount(root); ++row) {
    for (int column = 0; column < header->count(); ++column) {
      const QString text = model->index(row, column, root).data().toString();
      int room = tree->columnWidth(column) - 2 * margin;
      if (column == 0)
        room -= (tree->rootIsDecorated() ? tree->indentation() : 0) + icon + 2 * margin;
      note(column, text, qCeil(fm.horizontalAdvance(text)), room);
    }
  }
  return cut;
}

// The listing's cut texts but for the names, which a screen too narrow or a
// dialog narrowed by its user may cut; a Name heading cut is kept.
QStringList CutBesidesNames(const QStringList& cut) {
  QStringList others;
  for (const QString& text : cut)
    if (!text.startsWith(QLatin1String("0: ")) || text.startsWith(QLatin1String("0: Name "))) others << text;
  return others;
}

std::string SizeText(QSize size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

// A folder as a geologist keeps one: text, pictures and a document, a file
// whose name tells nothing, a large one, a folder, and the frames of a
// recording, more than the listing shows at once (it scrolls); all last
// changed late on the 28th of December, whose date is among the widest a
// listing shows.
class ListingToShow : public ::testing::Test {
 protected:
  void SetUp() override {
    TheQApp();
    ASSERT_TRUE(dir_.isValid());
    folder = dir_.path();
    const std::filesystem::path f = folder.toStdString();
    for (const char* name : {"suspended inversion.txt", "outcrop photo.jpg", "scan.tiff", "section.pdf", "readings"})
      testing::WriteFile(f / name, "1 2\n");
    testing::WriteFile(f / "map.png", "");
    std::filesystem::resize_file(f / "map.png", 1000 * 1024 * 1024 - 1);  // sparse: "1,000.00 MiB" or so
    std::filesystem::create_directory(f / "frames");
    for (int i = 1; i <= 40; ++i) testing::WriteFile(f / ("Pic" + std::to_string(i) + ".jpg"), "");
    std::tm late{};
    late.tm_year = 2025 - 1900;
    late.tm_mon = 11;
    late.tm_mday = 28;
    late.tm_hour = 22;
    late.tm_min = 58;
    late.tm_sec = 58;
    late.tm_isdst = -1;
    const timeval when[2] = {{std::mktime(&late), 0}, {std::mktime(&late), 0}};
    for (const auto& entry : std::filesystem::directory_iterator(f)) ::utimes(entry.path().c_str(), when);
  }

  QTemporaryDir dir_;
  QString folder;
};

struct Opening {
  double points;
  QSize room;  // invalid: the tests' own screen
  const char* screen;
  bool namesWhole;  // false: the screen leaves the names too little room
  friend void PrintTo(const Opening& o, std::ostream* out) { *out << o.points << " points, " << o.screen; }
};

class FileDialogOpening : public ListingToShow, public ::testing::WithParamInterface<Opening> {};

// Each dialog opens no larger than the screen's room, with its listing's
// columns in view and their headings and the names, sizes, types and dates
// listed whole: at the design font and at the larger one a desktop may give,
// on a laptop's screen and on the tests' own, narrower one.
TEST_P(FileDialogOpening, ShowsTheListingsColumnsWholeOnTheScreen) {
  const Opening& at = GetParam();
  AppFontAt font(at.points);
  const QSize room = at.room.isValid() ? at.room : kOwnRoom;
  for (const Ask& a : kAsks) {
    SCOPED_TRACE(a.what);
    RoomPrompter prompter(at.room);
    bool found = false;
    QSize size;
    QStringList cut;
    int lastColumnEnds = 0, listingWidth = -1;
    bool onScreen = false;
    WithDialog([&] { return a.ask(prompter); },
               [&](QFileDialog* dialog) {
                 size = dialog->size();
                 onScreen = dialog->screen()->availableGeometry().contains(dialog->frameGeometry());
                 if (!ShowFolder(dialog, folder)) return;
                 RunEventsFor(100);
                 cut = CutTexts(dialog, folder);
                 if (auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                   const QHeaderView* header = tree->header();
                   const int last = header->logicalIndex(header->count() - 1);
                   lastColumnEnds = header->sectionPosition(last) + header->sectionSize(last);
                   listingWidth = tree->viewport()->width();
                 }
                 if (qEnvironmentVariableIsSet("BREVAN_DIALOG_PICTURES"))
                   dialog->grab().save(QStringLiteral("%1/%2-%3pt-%4.png")
                                           .arg(qEnvironmentVariable("BREVAN_DIALOG_PICTURES"),
                                                QString::fromLatin1(a.what).replace(QLatin1Char(' '), QLatin1Char('-')))
                                           .arg(at.points)
                                           .arg(QLatin1String(at.screen)));
               },
               &found);
    ASSERT_TRUE(found);
    EXPECT_LE(size.width(), room.width());
    EXPECT_LE(size.height(), room.height());
    // On the tests' own screen, where it opens: inside the screen, all of it.
    if (!at.room.isValid()) {
      EXPECT_TRUE(onScreen);
    }
    // The names may be cut where the screen leaves too little room; the
    // other columns never.
    EXPECT_EQ((at.namesWhole ? cut : CutBesidesNames(cut)).join(QStringLiteral("; ")).toStdString(), "")
        << SizeText(size);
    EXPECT_LE(lastColumnEnds, listingWidth) << "the listing scrolls to show Date Modified";
  }
}

INSTANTIATE_TEST_SUITE_P(FontsAndScreens, FileDialogOpening,
                         ::testing::Values(Opening{9.0, kLaptopRoom, "laptop", true},
                                           Opening{11.0, kLaptopRoom, "laptop", true},
                                           Opening{9.0, QSize(), "own", true}, Opening{11.0, QSize(), "own", false}),
                         [](const ::testing::TestParamInfo<Opening>& p) {
                           return std::to_string(static_cast<int>(p.param.points)) + "pt_" + p.param.screen;
                         });

// On a screen narrower than the listing's columns the dialog takes the
// screen's width, and the Name column what is left of it beside the Size,
// Type and Date Modified columns, but never less than its heading needs (the
// listing scrolls sideways instead): on screens from a little narrower than
// the columns to a little wider, one of which leaves the names a sliver.
TEST_F(ListingToShow, OnANarrowScreenTheNameHeadingStaysWhole) {
  for (int width = 400; width <= 700; width += 20) {
    SCOPED_TRACE(width);
    RoomPrompter prompter(QSize(width, 500));
    bool found = false;
    QStringList cut;
    WithDialog([&] { return kAsks[3].ask(prompter); },
               [&](QFileDialog* dialog) {
                 if (!ShowFolder(dialog, folder)) return;
                 cut = CutBesidesNames(CutTexts(dialog, folder));
               },
               &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(cut.join(QStringLiteral("; ")).toStdString(), "");
  }
}

// A size the user gives a dialog is the size the next one opens at, whatever
// it asks, for as long as the prompter lives; a dialog the user leaves as it
// opened changes nothing; a prompter of its own opens its dialogs as they
// open at first. A dialog made narrower than its columns keeps them whole.
TEST_F(ListingToShow, ASizeTheUserGivesIsTheNextDialogsSize) {
  // The size a dialog opens at in a prompter that has seen no dialog resized.
  const auto firstOpening = [this](const Ask& ask) {
    RoomPrompter fresh;
    QSize size;
    bool found = false;
    WithDialog([&] { return ask.ask(fresh); }, [&](QFileDialog* dialog) { size = dialog->size(); }, &found);
    EXPECT_TRUE(found);
    return size;
  };
  const QSize larger(770, 540), narrower(540, 400);
  struct Step {
    const Ask& ask;
    QSize opens;     // invalid: as in a prompter of its own
    QSize resizeTo;  // invalid: left as it opened
  };
  const Step steps[] = {
      {kAsks[0], QSize(), QSize()},       // the pictures' dialog, left as it opened
      {kAsks[3], QSize(), larger},        // any file: its own width, not the pictures'
      {kAsks[2], larger, QSize()},
      {kAsks[1], larger, narrower},
      {kAsks[0], narrower, QSize()},
  };
  RoomPrompter prompter;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.ask.what);
    const QSize expected = step.opens.isValid() ? step.opens : firstOpening(step.ask);
    bool found = false;
    QSize opened;
    QStringList cut;
    WithDialog([&] { return step.ask.ask(prompter); },
               [&](QFileDialog* dialog) {
                 opened = dialog->size();
                 if (step.resizeTo.isValid()) dialog->resize(step.resizeTo);
                 if (!ShowFolder(dialog, folder)) return;
                 RunEventsFor(100);
                 cut = CutBesidesNames(CutTexts(dialog, folder));
               },
               &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(SizeText(opened), SizeText(expected));
    EXPECT_EQ(cut.join(QStringLiteral("; ")).toStdString(), "");
  }
  // At the design font a dialog first opens 470 pixels high.
  EXPECT_EQ(firstOpening(kAsks[1]).height(), 470);
}

// A folder dialog lists folders alone: its Type column is sized for a
// folder's type, not for the types of the files the other dialogs list (a
// text file's, "plain text document", which the dialog that opens any file
// shows whole).
TEST_F(ListingToShow, AFolderDialogsTypeColumnIsSizedForFolders) {
  struct Listing {
    int typeColumn = -1;
    int textTypeWidth = -1;  // the width of a text file's type, as the listing writes it
  };
  const auto listing = [this](const Ask& ask) {
    RoomPrompter prompter;
    Listing l;
    bool found = false;
    WithDialog([&] { return ask.ask(prompter); },
               [&](QFileDialog* dialog) {
                 if (!ShowFolder(dialog, folder)) return;
                 RunEventsFor(100);
                 auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
                 auto* model = dialog->findChild<QFileSystemModel*>();
                 if (!tree || !model) return;
                 l.typeColumn = tree->header()->sectionSize(2);
                 l.textTypeWidth = qCeil(QFontMetricsF(tree->font()).horizontalAdvance(
                     model->type(model->index(folder + QStringLiteral("/suspended inversion.txt")))));
               },
               &found);
    EXPECT_TRUE(found);
    return l;
  };
  const Listing anyFile = listing(kAsks[3]);
  const Listing folders = listing(kAsks[2]);
  ASSERT_GT(anyFile.textTypeWidth, 0);
  EXPECT_GE(anyFile.typeColumn, anyFile.textTypeWidth);
  EXPECT_LT(folders.typeColumn, anyFile.textTypeWidth);
}

// Qt's file dialog keeps its view, its columns and the width of its places
// in Qt's settings file of the user, shared by every Qt program: what another
// program, or an earlier launch, left there (a list view, narrow columns,
// narrow places) does not change how the dialogs open.
TEST_F(ListingToShow, WhatQtsSettingsFileKeptChangesNothing) {
  const auto opening = [this](QSize* size) {
    RoomPrompter prompter;
    bool found = false;
    QStringList cut;
    bool detailed = false;
    WithDialog([&] { return kAsks[3].ask(prompter); },
               [&](QFileDialog* dialog) {
                 *size = dialog->size();
                 detailed = dialog->viewMode() == QFileDialog::Detail;
                 if (!ShowFolder(dialog, folder)) return;
                 RunEventsFor(100);
                 cut = CutTexts(dialog, folder);
               },
               &found);
    EXPECT_TRUE(found);
    EXPECT_TRUE(detailed);
    return cut.join(QStringLiteral("; ")).toStdString();
  };
  QSize before, after;
  EXPECT_EQ(opening(&before), "");

  QHeaderView narrow(Qt::Horizontal);
  QFileSystemModel columns;
  narrow.setModel(&columns);
  for (int column = 0; column < narrow.count(); ++column) narrow.resizeSection(column, 24);
  {
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    settings.beginGroup(QStringLiteral("FileDialog"));
    settings.setValue(QStringLiteral("viewMode"), QStringLiteral("List"));
    settings.setValue(QStringLiteral("sidebarWidth"), 20);
    settings.setValue(QStringLiteral("treeViewHeader"), narrow.saveState());
  }
  EXPECT_EQ(opening(&after), "");
  EXPECT_EQ(SizeText(after), SizeText(before));
  QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
}

}  // namespace
}  // namespace brevan
