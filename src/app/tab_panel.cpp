/*
 * Keeps a centred tab bar and a stack of pages in step: a tab change switches the page and emits
 * valueChanged, and setValue moves both. LayOut places them from the current size on construction,
 * each AddPage and each resize, and paintEvent draws the pages' one-pixel border.
 */
#include "app/tab_panel.h"

#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>

namespace brevan {

TabPanel::TabPanel(QWidget* parent) : QWidget(parent) {
  tabs_ = new QTabBar(this);
  tabs_->setObjectName(QStringLiteral("TabPanel1Tabs"));
  tabs_->setExpanding(false);
  tabs_->setDrawBase(false);
  tabs_->setFocusPolicy(Qt::NoFocus);
  pages_ = new QStackedWidget(this);
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    if (index >= 0 && index < pages_->count()) pages_->setCurrentIndex(index);
    emit valueChanged(index);
  });
  LayOut();
}

QWidget* TabPanel::AddPage(const QString& caption) {
  auto* page = new QWidget;
  // The page goes in before its tab: the first addTab makes tab 0 current, and the handler's range
  // check needs that page already there.
  pages_->addWidget(page);
  tabs_->addTab(caption);
  LayOut();
  return page;
}

int TabPanel::value() const { return tabs_->currentIndex(); }

void TabPanel::setValue(int index) {
  tabs_->setCurrentIndex(index);
  pages_->setCurrentIndex(index);
}

QWidget* TabPanel::page(int index) const { return pages_->widget(index); }

int TabPanel::count() const { return pages_->count(); }

void TabPanel::resizeEvent(QResizeEvent*) { LayOut(); }

int TabPanel::TabStrip() const { return std::max(kTabStrip, tabs_->sizeHint().height()); }

void TabPanel::LayOut() {
  const QSize hint = tabs_->sizeHint();
  const int strip = TabStrip();
  const int h = std::min(hint.height(), strip);
  // The tabs sit centred on the strip's bottom edge: at width 1160 with a 200 x 24 hint, they go
  // at (480, 11).
  tabs_->setGeometry((width() - hint.width()) / 2, strip - h, hint.width(), h);
  pages_->setGeometry(1, strip, std::max(width() - 2, 0), std::max(height() - strip - 1, 0));
}

void TabPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::Mid));
  const int strip = TabStrip();
  // The rectangle runs from one pixel above the pages to the widget's last column and row, just
  // around the pages' inset geometry.
  p.drawRect(0, strip - 1, width() - 1, height() - strip);
}

}  // namespace brevan
