// Messages are shown as plain text, whatever a file put in them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "app/prompter.h"
#include "app_test_support.h"

namespace brevan {
namespace {

TEST(PlainMessageText, EscapesBytesThatAreNotPrintable) {
  struct Case {
    std::string text;
    QString shown;
  };
  const Case cases[] = {
      {"plain text", QStringLiteral("plain text")},
      {"two\nlines", QStringLiteral("two\nlines")},
      {std::string("a\0b", 3), QStringLiteral("a\\x00b")},
      {"tab\there\r\x1b[1m", QStringLiteral("tab\\x09here\\x0D\\x1B[1m")},
      {"Mod\xC3\xA8le.txt", QString::fromUtf8("Mod\xC3\xA8le.txt")},
      {"bad \xFF\xC3 end", QStringLiteral("bad \\xFF\\xC3 end")},
      {"<b>1<!--", QStringLiteral("<b>1<!--")},
  };
  // Streaming c.text puts the input bytes into any failure message.
  for (const Case& c : cases) EXPECT_EQ(PlainMessageText(c.text), c.shown) << c.text;
}

TEST(PromptMessage, ShowsMarkupAsPlainText) {
  apptest::TheQApp();
  Prompter prompter;
  // Starting at AutoText and an empty string makes the checks fail if no visible message box was
  // ever seen.
  Qt::TextFormat format = Qt::AutoText;
  QString shown;
  // A zero-delay timer fires only once an event loop runs, here the one that spins while the box
  // is shown; accepting the box lets Message return.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        format = box->textFormat();
        shown = box->text();
        box->accept();
      }
    }
  });
  prompter.Message(nullptr, QStringLiteral("Could not import \"x\": line 2: \"<b>1<!--\" is not a number."));
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(shown, QStringLiteral("Could not import \"x\": line 2: \"<b>1<!--\" is not a number."));
}

}  // namespace
}  // namespace brevan
