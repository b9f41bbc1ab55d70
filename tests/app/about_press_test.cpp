// The About window goes away at a press anywhere on it: its picture, its
// labels or the window between them. The credits text keeps its presses, so
// it can be scrolled and selected.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <string>
#include <utility>

#include "app/about_window.h"
#include "app/app.h"
#include "app_test_support.h"

namespace brevan {
namespace {

class AboutPress : public apptest::LaunchedAppTest {
 protected:
  QPointer<W_About> Open() {
    w->Dispatch(QStringLiteral("WindowsAbout"));
    QPointer<W_About> about = app->AboutWindow();
    if (about) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(about.data()));
    }
    return about;
  }
};

TEST_F(AboutPress, APressOnThePictureALabelOrTheWindowClosesIt) {
  struct Case {
    const char* name;
    std::function<QWidget*(W_About&)> widget;
    QPoint at;  // in the widget; (-1, -1) for its centre
  };
  const Case cases[] = {
      {"picture", [](W_About& a) { return a.ImageWell1; }, {-1, -1}},
      {"name", [](W_About& a) { return a.Label1; }, {-1, -1}},
      {"version", [](W_About& a) { return a.Label2; }, {-1, -1}},
      {"credit", [](W_About& a) { return a.Label3; }, {-1, -1}},
      {"beside the picture", [](W_About& a) { return &a; }, {5, 100}},
      {"below the credits", [](W_About& a) { return &a; }, {5, 390}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QPointer<W_About> about = Open();
    ASSERT_FALSE(about.isNull());
    QWidget* target = c.widget(*about);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, c.at == QPoint(-1, -1) ? target->rect().center() : c.at);
    apptest::RunEventsUntil([&] { return about.isNull(); }, 2000);
    EXPECT_TRUE(about.isNull());
    if (about) {  // left open: closed here so the next case opens a fresh one
      about->close();
      apptest::RunEventsUntil([&] { return about.isNull(); }, 2000);
    }
  }
}

TEST_F(AboutPress, APressInTheCreditsLeavesItOpen) {
  QPointer<W_About> about = Open();
  ASSERT_FALSE(about.isNull());
  QWidget* text = about->TextArea1->viewport();
  QWidget* bar = about->TextArea1->verticalScrollBar();
  // The text passes on the presses it has no use for (a middle press in
  // read-only text); they leave the window open too.
  const std::pair<QWidget*, Qt::MouseButton> presses[] = {
      {text, Qt::LeftButton}, {text, Qt::MiddleButton}, {bar, Qt::LeftButton}, {bar, Qt::MiddleButton}};
  for (const auto& [control, button] : presses) {
    SCOPED_TRACE(std::string(control->metaObject()->className()) + (button == Qt::LeftButton ? " left" : " middle"));
    QTest::mouseClick(control, button, Qt::NoModifier, control->rect().center());
    QCoreApplication::processEvents();
    ASSERT_FALSE(about.isNull());
    EXPECT_TRUE(about->isVisible());
  }
}

}  // namespace
}  // namespace brevan
