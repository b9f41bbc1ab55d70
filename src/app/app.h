// The application object: it owns the model state, creates the main window,
// runs the open step (cursor, launch check marks, launch defaults) and serves
// the six application-level commands (About, Inspector, Deselect All, the two
// tab items and Help).
//
//   QApplication qapp(argc, argv);
//   brevan::App app;      // or App app(pictureReads): see pictureReads()
//   app.Start();          // main window shown with the default model
//   return qapp.exec();   // File > Quit or the main window's close box ends it
#pragma once

#include <QCursor>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "app/about_window.h"
#include "app/window1.h"
#include "digitize/picture_loader.h"
#include "model/state.h"

namespace brevan {

class Prompter;

class App : public QObject {
  Q_OBJECT
 public:
  // Version data.
  static constexpr int kMajor = 7;
  static constexpr int kMinor = 2;
  static constexpr int kPatch = 0;
  static constexpr int kBuild = 43;
  static QString ShortVersion() { return QStringLiteral("7.2.0"); }
  static QString LongVersion() { return QStringLiteral("7.2.0 final (build 43), trishear forward modelling"); }

  // The windows read pictures on the threads of `pictureReads`; by default,
  // with the picture reader beside the program (ReaderBesideProgram).
  explicit App(std::shared_ptr<PictureReadThreads> pictureReads = nullptr);
  ~App() override;

  // Start-up: creates and shows the main window, registers the application's
  // commands in it and runs the open step.
  void Start();
  // The open step: the cursor, the launch check marks, the two disabled
  // picture items and the launch defaults.
  void Event_Open();
  // The launch state of the whole model for the canvas as laid out (the same
  // at every font and on every screen), and the bed table filled from it.
  void SetDefaultValues();

  Model& model() { return *model_; }
  // The main window, created (and its commands registered) when none exists.
  Window1& MainWindow();
  bool HasMainWindow() const { return !window_.isNull(); }
  // The picture reader program that lies beside the running program.
  static PictureReader ReaderBesideProgram();
  // The picture reads of the program: whoever keeps it past the App sees
  // whether a read given up is still ending on its thread.
  const std::shared_ptr<PictureReadThreads>& pictureReads() const { return pictureReads_; }

  // The pictures of the application package, each opened once and cached.
  const QPixmap& BVTicon();
  const QPixmap& crossCursImg();
  QCursor xcurs;  // the canvas cursor, hot spot (7, 7)

  // The About window while one exists.
  W_About* AboutWindow() const { return about_; }

  // Where Help looks for "BVT manual.pdf": the folder of the executable.
  QString manualFolder;
  QString ManualPath() const;

  // Questions and messages of the application's commands and the window.
  void SetPrompter(Prompter* prompter);
  Prompter& prompter();

  // The Inspector plugs in here: `instance` returns its single window
  // (created on first use). Registers Windows > Inspector, whose check mark
  // then shows and hides that window.
  void SetInspector(std::function<QWidget*()> instance);

  // The application's commands.
  bool WindowsAbout_Action();
  bool WindowsInspector_Action();
  bool EditDeselectAll_Action();
  bool WindowsCrossSectionTab_Action();
  bool WindowsInfoTab_Action();
  bool HelpBrevantorHelp_Action();

  static const QString kManualMissing;
  // Help's message when the system's viewer did not take the manual.
  static QString ManualNotOpened(const QString& path);

 private:
  void ApplicationAddMenuHandlers(Window1& w);

  std::unique_ptr<Model> model_;
  std::shared_ptr<PictureReadThreads> pictureReads_;
  QPointer<Window1> window_;
  QPointer<W_About> about_;
  std::unique_ptr<Prompter> ownPrompter_;
  Prompter* prompter_ = nullptr;
  std::function<QWidget*()> inspector_;
  QPixmap iconCache_;
  QPixmap cursorCache_;
  bool iconOpened_ = false;
  bool cursorOpened_ = false;
};

}  // namespace brevan
