// The launched application with its Inspector opened through Windows >
// Inspector, and helpers that reach the controls by name.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "../app/app_test_support.h"
#include "app/canvas.h"
#include "inspector/color_swatch.h"
#include "inspector/inspector.h"

namespace brevan::inspectortest {

class InspectorTest : public apptest::LaunchedAppTest {
 protected:
  void SetUp() override {
    LaunchedAppTest::SetUp();
    w->activateWindow();
    apptest::RunEventsUntil([&] { return w->isActiveWindow(); }, 2000);
  }

  QAction* Item() { return w->MenuItem(QStringLiteral("WindowsInspector")); }

  // Windows > Inspector, then the events that activate the window.
  Inspector* Command() {
    w->EnableMenuItems();
    Item()->trigger();
    ins = w->findChild<Inspector*>();
    if (ins && ins->isVisible()) apptest::RunEventsUntil([&] { return ins->isActiveWindow(); }, 500);
    return ins;
  }

  // The user goes to the main window and comes back to the Inspector.
  void Reactivate() {
    w->activateWindow();
    apptest::RunEventsUntil([&] { return w->isActiveWindow(); }, 2000);
    ins->activateWindow();
    apptest::RunEventsUntil([&] { return ins->isActiveWindow(); }, 2000);
  }

  template <class T>
  T* C(const char* name) {
    T* c = ins->findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  QLineEdit* Field(const char* name) { return C<QLineEdit>(name); }
  QCheckBox* Box(const char* name) { return C<QCheckBox>(name); }
  QRadioButton* Radio(const char* name) { return C<QRadioButton>(name); }
  ColorSwatch* Swatch(const char* name) { return C<ColorSwatch>(name); }

  // Counts the canvas's paints from now on.
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  };
  int PaintsAfter(const std::function<void()>& change) {
    PaintCounter counter;
    apptest::RunEventsFor(30);
    w->Canvas1->installEventFilter(&counter);
    change();
    apptest::RunEventsFor(60);
    w->Canvas1->removeEventFilter(&counter);
    return counter.paints;
  }

  DefaultsModule& D() { return app->model().D; }

  Inspector* ins = nullptr;
};

}  // namespace brevan::inspectortest
