// File > Quit, from the menu and by Ctrl+Q typed into whichever window is in
// front, and the main window's close box: the event loop ends at once,
// whatever the Inspector and the other windows of the program say to a
// close, and during a forward run or a grid search. Under a sheet or a
// message box Ctrl+Q waits: the sheet is closed first, and nothing in it is
// lost.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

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

enum class Way { Menu, Key, CloseBox };

TEST(Quit, EndsTheEventLoopWhicheverWindowIsActive) {
  TheQApp();
  for (const Situation& s : kSituations) {
    for (Way way : {Way::Menu, Way::Key, Way::CloseBox}) {
      SCOPED_TRACE(std::string(s.name) + (way == Way::Menu  ? ", File > Quit"
                                          : way == Way::Key ? ", Ctrl+Q"
                                                            : ", the main window's close box"));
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
        if (way == Way::Key) {
          QTest::keyClick(front, Qt::Key_Q, Qt::ControlModifier);
        } else if (way == Way::Menu) {
          w.MenuItem(QStringLiteral("FileQuit"))->trigger();
        } else {
          // The close the window system sends when the close box is pressed.
          QCloseEvent close;
          QCoreApplication::sendEvent(w.windowHandle(), &close);
        }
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

// A sheet or a message box over the main window: the window's menu is out
// of reach, and Ctrl+Q typed into the sheet or the box waits for it to be
// closed. Closing it gives Ctrl+Q back.
struct Blocker {
  const char* name;
  // Opens the sheet or the box as the user does; a message box runs its own
  // event loop until it is answered.
  std::function<void(App&, Window1&)> open;
  // How many sheets and boxes are open on top of one another.
  int depth;
};

void TypeInto(QWidget* sheet, const char* field, const char* text) {
  if (auto* edit = sheet ? sheet->findChild<QLineEdit*>(QLatin1String(field)) : nullptr) edit->setText(QLatin1String(text));
}

const Blocker kBlockers[] = {
    {"the grid-search sheet",
     [](App&, Window1& w) {
       w.Dispatch(QStringLiteral("RestoreGridSearchParams"));
       TypeInto(QApplication::activeModalWidget(), "TextField2", "35");
     },
     1},
    {"the Rotate Model sheet",
     [](App&, Window1& w) {
       w.Dispatch(QStringLiteral("ModelRotateModel"));
       TypeInto(QApplication::activeModalWidget(), "TextField1", "12");
     },
     1},
    {"Help's message box",
     [](App&, Window1& w) { w.Dispatch(QStringLiteral("HelpBrevantorHelp")); }, 1},
    {"a refusal's message box over the grid-search sheet",
     [](App&, Window1& w) {
       w.Dispatch(QStringLiteral("RestoreGridSearchParams"));
       GridSearchController* c = GridSearchOf(w);
       if (!c || !c->OpenDialog()) return;
       TypeInto(c->OpenDialog(), "TextField2", "35");
       c->OpenDialog()->PushButton1->click();  // no key bed
     },
     2},
};

// What the user sees and has typed: the History, and the text of every
// field and message of the windows shown.
QString Shown(Window1& w) {
  QString shown = w.TextArea1->toPlainText();
  for (QWidget* t : QApplication::topLevelWidgets()) {
    if (!t->isVisible()) continue;
    shown += QLatin1Char('|') + t->objectName();
    for (QLineEdit* edit : t->findChildren<QLineEdit*>()) shown += QLatin1Char(',') + edit->text();
    if (auto* box = qobject_cast<QMessageBox*>(t)) shown += QLatin1Char(',') + box->text();
  }
  return shown;
}

void CloseAsTheUserDoes(QWidget* front) {
  if (auto* box = qobject_cast<QMessageBox*>(front))
    box->button(QMessageBox::Ok)->click();
  else if (auto* sheet = qobject_cast<QDialog*>(front))
    sheet->reject();
}

TEST(Quit, UnderASheetOrAMessageBoxCtrlQWaitsUntilItIsClosed) {
  TheQApp();
  QTemporaryDir noManual;
  ASSERT_TRUE(noManual.isValid());
  for (const Blocker& b : kBlockers) {
    SCOPED_TRACE(b.name);
    auto app = std::make_unique<App>();  // the program's own message boxes
    app->manualFolder = noManual.path();
    app->Start();
    Window1& w = app->MainWindow();
    ASSERT_TRUE(Activate(&w));

    enum Stage { Opening, Quitting, Closing, QuittingAfter } stage = Opening;
    QPointer<QWidget> front;
    QString before;
    int ticks = 0, closed = 0;
    bool stillOpen = false;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      switch (stage) {
        case Opening:
          // Everything is open, and the sheet or box in front has the keys.
          if (!modal || !modal->isActiveWindow() || (b.depth == 2 && !qobject_cast<QMessageBox*>(modal))) return;
          front = modal;
          before = Shown(w);
          QTest::keyClick(front, Qt::Key_Q, Qt::ControlModifier);
          stage = Quitting;
          return;
        case Quitting:
          // A few turns of the loop for a quit to take effect.
          if (++ticks < 10) return;
          stillOpen = front && front->isVisible() && modal == front && Shown(w) == before;
          stage = Closing;
          return;
        case Closing:
          if (modal) {
            if (modal->isVisible() && closed < b.depth) {
              CloseAsTheUserDoes(modal);
              ++closed;
            }
            return;
          }
          if (!w.isActiveWindow()) {
            w.activateWindow();
            return;
          }
          QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
          stage = QuittingAfter;
          return;
        case QuittingAfter:
          return;
      }
    });
    driver.start();
    QTimer::singleShot(0, [&] { b.open(*app, w); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    watchdog.start(10000);
    const int rc = QCoreApplication::exec();
    driver.stop();
    EXPECT_TRUE(stillOpen) << "Ctrl+Q under the sheet or box did not leave it open and as it was";
    EXPECT_EQ(closed, b.depth);
    EXPECT_EQ(stage, QuittingAfter);
    EXPECT_EQ(rc, 0);
    app.reset();
  }
}

}  // namespace
}  // namespace brevan
