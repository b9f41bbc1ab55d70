// File > Quit, from the menu and by Ctrl+Q typed into whichever window is in
// front: the event loop ends at once, whatever the Inspector and the other
// windows of the program say to a close, and during a forward run or a grid
// search.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/window1.h"
#include "app/wire_gridsearch.h"
#include "app_test_support.h"
#include "gridsearch/ui/controller.h"
#include "gridsearch/ui/gridsearch_window.h"
#include "inspector/inspector.h"

namespace brevan {
namespace {

using apptest::RunEventsUntil;
using apptest::ScriptedPrompter;
using apptest::TheQApp;

QWidget* TopLevel(const char* name) {
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->objectName() == QLatin1String(name) && t->isVisible()) return t;
  return nullptr;
}

bool Activate(QWidget* window) {
  window->activateWindow();
  return RunEventsUntil([window] { return window->isActiveWindow(); }, 2000);
}

// Windows > Inspector; returns the Inspector once it is the active window.
Inspector* OpenInspector(Window1& w) {
  w.EnableMenuItems();
  w.MenuItem(QStringLiteral("WindowsInspector"))->trigger();
  auto* ins = w.findChild<Inspector*>();
  if (!ins || !RunEventsUntil([ins] { return ins->isActiveWindow(); }, 2000)) return nullptr;
  return ins;
}

// A search over a flat ad hoc bed whose models each run to a displacement of
// 2e8: it runs until it is abandoned.
bool StartEndlessSearch(App& app, Window1& w) {
  GlobalModule& g = app.model().G;
  g.nDbeds = 1;
  g.dbeds = true;
  g.dBed[1].nPts = 501;
  g.dBed[1].color = app.model().D.DefBedsColor;
  for (Int j = 0; j <= 500; ++j) g.defBeds(1, j + 1) = Vertex{1000.0 + static_cast<double>(j), 800.0};
  GridSearchController* c = GridSearchOf(w);
  if (!c || !w.Dispatch(QStringLiteral("RestoreGridSearchParams")) || !c->OpenDialog()) return false;
  GridSearchWindow* d = c->OpenDialog();
  int f = 0;
  for (const char* text : {"30", "30", "1", "1", "2", "1", "40", "60", "10", "0", "2e8", "2", "470", "470", "15",
                           "15", "1"})
    d->field(static_cast<GridSearchDialogInput::Field>(f++))->setText(QString::fromLatin1(text));
  d->PopupMenu1->setCurrentIndex(0);  // the key bed
  d->CheckBox1->setChecked(true);     // always search to the largest displacement
  d->PushButton1->click();
  return c->Running() && w.ModelHeld();
}

struct Situation {
  const char* name;
  // Brings the launched application into the situation; returns the window
  // that is active when Quit is chosen, or null when it cannot.
  std::function<QWidget*(App&, Window1&)> arrange;
  // Still true at the moment of the Quit.
  std::function<bool(App&, Window1&)> holds;
};

const Situation kSituations[] = {
    {"no Inspector opened", [](App&, Window1& w) -> QWidget* { return Activate(&w) ? &w : nullptr; },
     [](App&, Window1& w) { return w.findChild<Inspector*>() == nullptr; }},
    {"the Inspector shown and active", [](App&, Window1& w) -> QWidget* { return OpenInspector(w); },
     [](App&, Window1& w) { return w.findChild<Inspector*>()->isActiveWindow(); }},
    {"the Inspector hidden by its close box",
     [](App&, Window1& w) -> QWidget* {
       Inspector* ins = OpenInspector(w);
       if (!ins || ins->close()) return nullptr;
       return Activate(&w) ? &w : nullptr;
     },
     [](App&, Window1& w) { return !w.findChild<Inspector*>()->isVisible(); }},
    {"the Drawing Bed prompt shown",
     [](App&, Window1& w) -> QWidget* {
       w.Dispatch(QStringLiteral("DigitizeDrawDigitizedBed"));
       QWidget* prompt = TopLevel("DrawingBed");
       return prompt && Activate(prompt) ? prompt : nullptr;
     },
     [](App&, Window1&) { return TopLevel("DrawingBed") != nullptr; }},
    {"the About window active",
     [](App&, Window1& w) -> QWidget* {
       w.Dispatch(QStringLiteral("WindowsAbout"));
       RunEventsUntil([&w] { return QApplication::activeWindow() && QApplication::activeWindow() != &w; }, 2000);
       QWidget* about = QApplication::activeWindow();
       return about != &w ? about : nullptr;
     },
     [](App&, Window1& w) { return QApplication::activeWindow() != &w; }},
    {"a forward run, the Inspector active",
     [](App&, Window1& w) -> QWidget* {
       w.Dispatch(QStringLiteral("ModelRun"));
       // The run waits between two slices until after the Quit, however
       // slowly the rest goes.
       w.Timer_Run.setInterval(3600 * 1000);
       return OpenInspector(w);
     },
     [](App&, Window1& w) { return w.Timer_Run.isActive(); }},
    {"a grid search, the Inspector active",
     [](App& app, Window1& w) -> QWidget* { return StartEndlessSearch(app, w) ? OpenInspector(w) : nullptr; },
     [](App&, Window1& w) { return GridSearchOf(w)->Running(); }},
};

TEST(Quit, EndsTheEventLoopWhicheverWindowIsActive) {
  TheQApp();
  for (const Situation& s : kSituations) {
    for (bool byKey : {false, true}) {
      SCOPED_TRACE(std::string(s.name) + (byKey ? ", Ctrl+Q" : ", File > Quit"));
      ScriptedPrompter prompter;
      auto app = std::make_unique<App>();
      app->SetPrompter(&prompter);
      app->Start();
      Window1& w = app->MainWindow();
      QWidget* front = s.arrange(*app, w);
      if (!front) {
        ADD_FAILURE() << "the situation could not be brought about";
        continue;
      }
      bool held = false;
      QTimer::singleShot(0, [&] {
        held = s.holds(*app, w);
        if (byKey)
          QTest::keyClick(front, Qt::Key_Q, Qt::ControlModifier);
        else
          w.MenuItem(QStringLiteral("FileQuit"))->trigger();
      });
      // Should Quit not end the loop, this ends it with a failure code.
      QTimer watchdog;
      watchdog.setSingleShot(true);
      QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(7); });
      watchdog.start(5000);
      const int rc = QCoreApplication::exec();
      EXPECT_TRUE(held);
      EXPECT_EQ(rc, 0);
      // The application goes away as after a Quit, abandoning a search.
      app.reset();
    }
  }
}

}  // namespace
}  // namespace brevan
