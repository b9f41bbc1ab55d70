// No caption of the grid-search windows is cut at the default font: every
// label, check box, radio button and push button is as wide as its text
// needs (a label that wraps, as tall as its lines need), and stays inside the
// window or group box that holds it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>

#include "gridsearch/ui/gridsearch_window.h"
#include "gridsearch/ui/progress_window.h"

namespace brevan {
namespace {

void ExpectCaptionsWhole(QWidget& window) {
  window.ensurePolished();
  int looked = 0;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    // The width the caption needs with its frame, indicator and margins;
    // the height of its line of text (of its lines, for a label that wraps).
    QString text;
    QSize needed;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      text = b->text();
      needed = QSize(b->sizeHint().width(), b->fontMetrics().height());
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      text = l->text();
      needed = l->wordWrap() ? QSize(l->width(), l->heightForWidth(l->width()))
                             : QSize(l->sizeHint().width(), l->fontMetrics().height());
    } else {
      continue;
    }
    if (text.isEmpty()) continue;
    ++looked;
    EXPECT_LE(needed.width(), w->width()) << text.toStdString() << " needs " << needed.width();
    EXPECT_LE(needed.height(), w->height()) << text.toStdString() << " needs " << needed.height();
    // Inside its box or window.
    QWidget* holder = w->parentWidget();
    const QRect inside = qobject_cast<QGroupBox*>(holder) ? holder->contentsRect() : holder->rect();
    EXPECT_TRUE(inside.contains(w->geometry())) << text.toStdString();
  }
  EXPECT_GT(looked, 0);
}

TEST(GridSearchCaptions, DialogCaptionsAreWhole) {
  GridSearchWindow dialog(nullptr, {});
  ExpectCaptionsWhole(dialog);
}

TEST(GridSearchCaptions, ProgressWindowCaptionsAreWhole) {
  GridSearchProgressWindow progress(nullptr, {}, {});
  progress.Label2->setText(QStringLiteral("of 1000000000000000 models"));
  progress.Label3->setText(QStringLiteral("elapsed time = 10080.99 minutes"));
  ExpectCaptionsWhole(progress);
}

}  // namespace
}  // namespace brevan
