// The About window goes away at a press on the window, not at a press on one
// of its controls.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include "app/about_window.h"
#include "app/app.h"
#include "app_test_support.h"

namespace brevan {
namespace {

using AboutPress = apptest::LaunchedAppTest;

TEST_F(AboutPress, OnlyAPressOutsideTheControlsClosesIt) {
  w->Dispatch(QStringLiteral("WindowsAbout"));
  QPointer<W_About> about = app->AboutWindow();
  ASSERT_FALSE(about.isNull());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(about.data()));
  for (QWidget* control : {static_cast<QWidget*>(about->ImageWell1), static_cast<QWidget*>(about->Label1),
                           static_cast<QWidget*>(about->Label2), static_cast<QWidget*>(about->Label3),
                           about->TextArea1->viewport()}) {
    SCOPED_TRACE(control->objectName().toStdString());
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
    QCoreApplication::processEvents();
    ASSERT_FALSE(about.isNull());
    EXPECT_TRUE(about->isVisible());
  }
  // Between the labels and below the credits: the window itself.
  QTest::mouseClick(about.data(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 390));
  apptest::RunEventsUntil([&] { return about.isNull(); }, 2000);
  EXPECT_TRUE(about.isNull());
}

}  // namespace
}  // namespace brevan
