#include "app/app.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <csignal>

#include "app/about_window.h"
#include "app/canvas.h"
#include "app/prompter.h"
#include "app/tab_panel.h"
#include "app/window1.h"
#include "app/wire_inspector.h"
#include "model/defaults.h"
#include "plot/painter.h"
#include "plot/tables.h"

// The pictures of the application package live in a static library: their
// registration must be pulled in by hand.
static void InitAppResources() { Q_INIT_RESOURCE(app); }

namespace brevan {

const QString App::kManualMissing = QStringLiteral(
    "The \"BVT manual\" pdf file needs to be in the same directory as the Brevantor program to use "
    "Help!");

PictureReader App::ReaderBesideProgram() {
  return PictureReader{QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                       QLatin1String(kPictureReaderName)};
}

App::App(std::shared_ptr<PictureReadThreads> pictureReads)
    : model_(std::make_unique<Model>()),
      pictureReads_(pictureReads ? std::move(pictureReads)
                                 : std::make_shared<PictureReadThreads>(ReaderBesideProgram())) {
  // A write past the file-size limit the program was started with fails as
  // any other write does (EFBIG), so that the file is given up with a
  // message or a frame skipped, instead of ending the program with the
  // signal's default action.
  std::signal(SIGXFSZ, SIG_IGN);
  InitAppResources();
  ownPrompter_ = std::make_unique<Prompter>();
  prompter_ = ownPrompter_.get();
  manualFolder = QCoreApplication::applicationDirPath();
  InstallInspector(*this);
}

App::~App() {
  delete about_.data();
  delete window_.data();
}

void App::Start() {
  MainWindow().show();
  Event_Open();
}

Window1& App::MainWindow() {
  if (window_.isNull()) {
    window_ = new Window1(*model_, *pictureReads_);
    window_->SetPrompter(prompter_);
    ApplicationAddMenuHandlers(*window_);
    if (!xcurs.pixmap().isNull()) {
      window_->xcurs = xcurs;
      window_->Canvas1->setCursor(xcurs);
    }
    // Linux keeps no application without a window: the main window's close
    // box quits as File > Quit does, ending the event loop at once.
    // QCoreApplication::quit would ask every window to close first and give
    // up at the first refusal (the drawing prompts refuse), leaving the
    // program running with no window to quit from.
    connect(window_, &Window1::closed, this, [] { QCoreApplication::exit(0); });
  }
  return *window_;
}

void App::ApplicationAddMenuHandlers(Window1& w) {
  w.SetAppMenuHandler(QStringLiteral("WindowsAbout"), [this] { return WindowsAbout_Action(); });
  if (inspector_)
    w.SetAppMenuHandler(QStringLiteral("WindowsInspector"), [this] { return WindowsInspector_Action(); });
  w.SetAppMenuHandler(QStringLiteral("EditDeselectAll"), [this] { return EditDeselectAll_Action(); });
  w.SetAppMenuHandler(QStringLiteral("WindowsCrossSectionTab"),
                      [this] { return WindowsCrossSectionTab_Action(); });
  w.SetAppMenuHandler(QStringLiteral("WindowsInfoTab"), [this] { return WindowsInfoTab_Action(); });
  w.SetAppMenuHandler(QStringLiteral("HelpBrevantorHelp"), [this] { return HelpBrevantorHelp_Action(); });
}

void App::Event_Open() {
  Window1& w = MainWindow();
  xcurs = QCursor(crossCursImg(), 7, 7);
  w.xcurs = xcurs;
  w.Canvas1->setCursor(xcurs);

  for (const char* name : {"PlotBeds", "PlotFault", "PlotOldFaults", "PlotTrishearZone", "PlotKinkAxes",
                           "WindowsCrossSectionTab"})
    w.SetChecked(QLatin1String(name), true);
  w.EnableMenuItems();
  w.MenuItem(QStringLiteral("PlotPicture"))->setEnabled(false);
  w.MenuItem(QStringLiteral("DigitizePictureScalePosition"))->setEnabled(false);

  SetDefaultValues();
}

void App::SetDefaultValues() {
  Window1& w = MainWindow();
  // The canvas as laid out, not as the desktop's font and screen made it.
  brevan::SetDefaultValues(*model_, kCanvasHeight, w.messages());
  w.FillBedsListBox();
}

const QPixmap& App::BVTicon() {
  if (!iconOpened_) {
    iconOpened_ = true;
    iconCache_ = QPixmap();
    iconCache_.load(QStringLiteral(":/BVTicon.png"));
  } else if (iconCache_.isNull()) {
    iconCache_.load(QStringLiteral(":/BVTicon.png"));
  }
  return iconCache_;
}

const QPixmap& App::crossCursImg() {
  if (!cursorOpened_) {
    cursorOpened_ = true;
    cursorCache_ = QPixmap();
    cursorCache_.load(QStringLiteral(":/crossCursImg"), "PNG");
  } else if (cursorCache_.isNull()) {
    cursorCache_.load(QStringLiteral(":/crossCursImg"), "PNG");
  }
  return cursorCache_;
}

QString App::ManualPath() const { return QDir(manualFolder).filePath(QStringLiteral("BVT manual.pdf")); }

void App::SetPrompter(Prompter* prompter) {
  prompter_ = prompter ? prompter : ownPrompter_.get();
  if (window_) window_->SetPrompter(prompter_);
}

Prompter& App::prompter() { return *prompter_; }

// ---------------------------------------------------------------------------
// The application's commands

bool App::WindowsAbout_Action() {
  if (about_.isNull()) {
    about_ = new W_About(BVTicon(), ShortVersion());
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect r = about_->frameGeometry();
      r.moveCenter(screen->availableGeometry().center());
      about_->move(r.topLeft());
    }
  }
  about_->show();
  about_->raise();
  about_->activateWindow();
  return true;
}

void App::SetInspector(std::function<QWidget*()> instance) {
  inspector_ = std::move(instance);
  if (window_.isNull()) return;
  if (inspector_)
    window_->SetAppMenuHandler(QStringLiteral("WindowsInspector"), [this] { return WindowsInspector_Action(); });
  else
    window_->SetAppMenuHandler(QStringLiteral("WindowsInspector"), {});
}

bool App::WindowsInspector_Action() {
  Window1& w = MainWindow();
  const QString name = QStringLiteral("WindowsInspector");
  w.SetChecked(name, !w.Checked(name));
  QWidget* inspector = inspector_ ? inspector_() : nullptr;
  if (!inspector) return true;
  if (w.Checked(name)) {
    inspector->show();
    inspector->raise();
    inspector->activateWindow();
  } else {
    inspector->hide();
  }
  return true;
}

bool App::EditDeselectAll_Action() {
  Window1& w = MainWindow();
  DeselectAll(*w.ListboxStrain, model_->G);
  return true;
}

bool App::WindowsCrossSectionTab_Action() {
  Window1& w = MainWindow();
  w.TabPanel1->setValue(0);
  w.SetChecked(QStringLiteral("WindowsInfoTab"), false);
  w.SetChecked(QStringLiteral("WindowsCrossSectionTab"), true);
  return true;
}

bool App::WindowsInfoTab_Action() {
  Window1& w = MainWindow();
  w.TabPanel1->setValue(1);
  w.SetChecked(QStringLiteral("WindowsInfoTab"), true);
  w.SetChecked(QStringLiteral("WindowsCrossSectionTab"), false);
  return true;
}

bool App::HelpBrevantorHelp_Action() {
  const QString path = ManualPath();
  QWidget* parent = window_.data();
  if (!QFileInfo(path).isFile()) {
    prompter_->Message(parent, kManualMissing);
    return true;
  }
  // Where no viewer takes the manual (none could be asked, or the system's
  // opener failed, which it tells only once it has ended), the user still
  // learns where it is.
  prompter_->OpenDocument(path, this, [this, path](bool opened) {
    if (!opened) prompter_->Message(window_.data(), ManualNotOpened(path));
  });
  return true;
}

QString App::ManualNotOpened(const QString& path) {
  return QStringLiteral("The manual could not be opened: no program for PDF files took it. The manual is the "
                        "file \"%1\"; open it with a PDF viewer.")
      .arg(QDir::toNativeSeparators(path));
}

}  // namespace brevan
