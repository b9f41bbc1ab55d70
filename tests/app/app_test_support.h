// Support for the application tests: one QApplication for the test program,
// a Prompter that answers in place of the user, and helpers that run the
// event loop.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/prompter.h"
#include "app/window1.h"
#include "../support/design_fonts.h"
#include "../support/test_picture_reader.h"

namespace brevan::apptest {

inline QApplication& TheQApp() {
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    brevan::testing::UseDesignFonts();
    // Qt's file dialog keeps its columns, view and folders in Qt's settings
    // file of the user: the tests' dialogs read and write a file of their
    // own instead, empty at the start, so that they open as on a machine
    // where no Qt program kept anything, and leave the user's file alone.
    static QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    return new QApplication(argc, argv);
  }();
  return *app;
}

// Answers questions from a queue (No when it runs dry), records every text
// shown, returns `folder` for the select-folder dialog and records documents
// instead of opening them.
class ScriptedPrompter : public Prompter {
 public:
  void Message(QWidget*, const QString& text) override { messages << text; }
  QMessageBox::StandardButton Ask(QWidget*, const QString& text,
                                  QMessageBox::StandardButtons) override {
    questions << text;
    if (answers.empty()) return QMessageBox::No;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  QString ChooseFolder(QWidget*, const QString&) override {
    ++folderDialogs;
    return folder;
  }
  QString OpenFile(QWidget*, const QString&, const QString&) override { return {}; }
  QString SaveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  void OpenDocument(const QString& path, QObject*, std::function<void(bool)> done) override {
    opened << path;
    done(openSucceeds);
  }

  QStringList messages;
  QStringList questions;
  std::deque<QMessageBox::StandardButton> answers;
  QString folder;
  int folderDialogs = 0;
  QStringList opened;
  bool openSucceeds = true;  // what the system's viewer answers
};

// Runs the event loop until `done` holds or `timeoutMs` passes; returns `done()`.
inline bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  return done();
}

inline void RunEventsFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The application started as a user starts it, with a prompter that answers
// in place of the user.
class LaunchedAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheQApp();
    app = std::make_unique<App>(testing::TestPictureReads());
    app->SetPrompter(&prompter);
    app->Start();
    w = &app->MainWindow();
  }
  void TearDown() override { app.reset(); }

  GlobalModule& G() { return app->model().G; }

  ScriptedPrompter prompter;
  std::unique_ptr<App> app;
  Window1* w = nullptr;
};

}  // namespace brevan::apptest
