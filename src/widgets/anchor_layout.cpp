/*
 * Places child widgets at fixed design rectangles and moves or stretches them by edge locks as the
 * parent's size departs from the design size. Add wraps each widget in a QWidgetItem owned by the
 * layout and records its rectangle. setGeometry passes every rectangle through Place against the
 * size difference. Scale grows the design size and every rectangle together. Items still held are
 * deleted with the layout; takeAt hands ownership back to its caller.
 */
#include "widgets/anchor_layout.h"

#include <QWidget>
#include <QWidgetItem>

#include "widgets/font_growth.h"

namespace brevan {

AnchorLayout::AnchorLayout(QWidget* parent, QSize designSize) : QLayout(parent), design_(designSize) {
  // With no margins or spacing, the rectangles are taken exactly as given.
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

AnchorLayout::~AnchorLayout() {
  for (Entry& e : entries_) delete e.item;
}

void AnchorLayout::Add(QWidget* w, QRect rect, unsigned locks) {
  addChildWidget(w);
  entries_.push_back({new QWidgetItem(w), rect, locks});
  w->setGeometry(rect);
  invalidate();
}

void AnchorLayout::Scale(double factor) {
  design_ = Grown(design_, factor);
  for (Entry& e : entries_) {
    e.rect = Grown(e.rect, factor);
    if (QWidget* w = e.item->widget()) w->setGeometry(e.rect);
  }
  invalidate();
}

QRect AnchorLayout::Place(QRect rect, unsigned locks, QSize design, QSize size) {
  const int ddx = size.width() - design.width();
  const int ddy = size.height() - design.height();
  int x = rect.x(), w = rect.width();
  // Locked on both sides a control stretches; locked right only, it moves; otherwise it stays.
  // With design width 300 and width 350, a rect at x 200 locked right moves to 250.
  if ((locks & LockRight) && (locks & LockLeft)) w += ddx;
  else if (locks & LockRight) x += ddx;
  int y = rect.y(), h = rect.height();
  if ((locks & LockBottom) && (locks & LockTop)) h += ddy;
  else if (locks & LockBottom) y += ddy;
  // Shrinking below the design size can make a width or height negative, so both are clamped at
  // zero.
  return QRect(x, y, std::max(w, 0), std::max(h, 0));
}

void AnchorLayout::addItem(QLayoutItem* item) {
  // Items come in through Add(); anything else stays at its design place.
  entries_.push_back({item, item->geometry(), LockLeft | LockTop});
}

QLayoutItem* AnchorLayout::itemAt(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return entries_[static_cast<size_t>(index)].item;
}

QLayoutItem* AnchorLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = entries_[static_cast<size_t>(index)].item;
  entries_.erase(entries_.begin() + index);
  return item;
}

int AnchorLayout::count() const { return static_cast<int>(entries_.size()); }

QSize AnchorLayout::sizeHint() const { return design_; }

// A zero minimum lets the parent shrink below the design size.
QSize AnchorLayout::minimumSize() const { return QSize(0, 0); }

void AnchorLayout::setGeometry(const QRect& r) {
  QLayout::setGeometry(r);
  for (Entry& e : entries_) {
    // The widget takes its rectangle as it stands: size hints and policies
    // do not reshape a laid-out control.
    QRect placed = Place(e.rect, e.locks, design_, r.size()).translated(r.topLeft());
    if (QWidget* w = e.item->widget()) w->setGeometry(placed);
    else e.item->setGeometry(placed);
  }
  // The hook runs once, after every item is placed.
  if (afterPlace) afterPlace(r);
}

}  // namespace brevan
