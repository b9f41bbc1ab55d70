// The launched application for the digitizing tests, a prompter that answers
// in place of the user, and mouse events sent to the canvas as Qt sends them.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>

#include <deque>
#include <memory>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/canvas.h"
#include "app/prompter.h"
#include "app/window1.h"
#include "digitize/digitizer.h"
#include "../support/test_picture_reader.h"

namespace brevan::digitizetest {

class ScriptedPrompter : public Prompter {
 public:
  void Message(QWidget*, const QString& text) override { messages << text; }
  QMessageBox::StandardButton Ask(QWidget*, const QString& text, QMessageBox::StandardButtons offered) override {
    questions << text;
    buttons << offered;
    defaults << defaultButton();
    if (answers.empty()) return QMessageBox::No;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  QString ChooseFolder(QWidget*, const QString& caption) override {
    folders << caption;
    return {};
  }
  QString OpenFile(QWidget*, const QString&, const QString& filter) override {
    filters << filter;
    return openAnswer;
  }
  QString SaveFile(QWidget*, const QString&, const QString&, const QString&) override { return saveAnswer; }
  void OpenDocument(const QString& path, QObject*, std::function<void(bool)> done) override {
    documents << path;
    done(true);
  }

  QStringList messages, questions, filters;
  QStringList folders;    // the captions of the folders asked for
  QStringList documents;  // the documents handed to the system's viewer
  QList<QMessageBox::StandardButtons> buttons;  // the buttons each question offered
  QList<QMessageBox::StandardButton> defaults;  // the button Return chose in each
  std::deque<QMessageBox::StandardButton> answers;
  QString openAnswer, saveAnswer;
};

class DigitizeWindow : public ::testing::Test {
 protected:
  void SetUp() override { Launch(testing::TestPictureReads()); }
  // The application started afresh, reading pictures on `reads`.
  void Launch(std::shared_ptr<PictureReadThreads> reads) {
    app = std::make_unique<App>(std::move(reads));
    app->SetPrompter(&prompter);
    app->Start();
    w = &app->MainWindow();
    canvas = w->Canvas1;
    QApplication::processEvents();
  }
  void TearDown() override {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != w && top->isVisible() && top->objectName() != QLatin1String("Window1")) top->hide();
    app.reset();
    QApplication::processEvents();
  }

  GlobalModule& G() { return app->model().G; }
  ViewState& V() { return w->view(); }
  Digitizer& D() { return *w->digitizer(); }

  void Send(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons,
            Qt::KeyboardModifiers mods) {
    const QPointF local(x, y);
    QMouseEvent e(type, local, canvas->mapToGlobal(local), button, buttons, mods);
    QApplication::sendEvent(canvas, &e);
  }
  void Press(int x, int y, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton) {
    Send(QEvent::MouseButtonPress, x, y, button, button, mods);
  }
  void Drag(int x, int y, Qt::KeyboardModifiers mods = {}) {
    Send(QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton, mods);
  }
  void Release(int x, int y, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton) {
    Send(QEvent::MouseButtonRelease, x, y, button, Qt::NoButton, mods);
  }
  void Move(int x, int y, Qt::KeyboardModifiers mods = {}) {
    Send(QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton, mods);
  }
  void Click(int x, int y, Qt::KeyboardModifiers mods = {}) {
    Press(x, y, mods);
    Release(x, y, mods);
  }
  // A press, one drag to (x2, y2) and the release there.
  void DragOut(int x1, int y1, int x2, int y2, Qt::KeyboardModifiers mods = {}) {
    Press(x1, y1, mods);
    Drag(x2, y2, mods);
    Release(x2, y2, mods);
  }
  // Runs the event loop until the pictures being read have been handed back
  // (or `ms` milliseconds have passed: a hang); true when none is being read.
  bool WaitForPicture(int ms = 60000) {
    QDeadlineTimer deadline(ms);
    while (D().pictureLoader().busy() && !deadline.hasExpired()) QTest::qWait(5);
    return !D().pictureLoader().busy();
  }
  // Scrolls with the bars; the next paint derives the offsets.
  void Scroll(int barX, int barY) {
    w->ScrollBarX->setValue(barX);
    w->ScrollBarY->setValue(barY);
    canvas->repaint();
  }
  void Wheel(QPoint angle) {
    const QPointF pos(100, 100);
    QWheelEvent e(pos, canvas->mapToGlobal(pos), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(canvas, &e);
  }

  ScriptedPrompter prompter;
  std::unique_ptr<App> app;
  Window1* w = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace brevan::digitizetest
