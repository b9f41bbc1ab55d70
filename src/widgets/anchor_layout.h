// A layout that keeps each child at its laid-out rectangle and moves or
// stretches it with the edges of its parent it is locked to: a child locked
// left and right stretches with the parent's width, one locked only right
// keeps its width and follows the right edge, and so on.
#pragma once

#include <QLayout>
#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

namespace brevan {

enum Lock : unsigned {
  LockLeft = 1,
  LockTop = 2,
  LockRight = 4,
  LockBottom = 8,
  LockAll = LockLeft | LockTop | LockRight | LockBottom,
};

class AnchorLayout : public QLayout {
 public:
  // `designSize` is the parent's size at which the children's rectangles are given.
  AnchorLayout(QWidget* parent, QSize designSize);
  ~AnchorLayout() override;

  // Adds `w` (a child of the parent) at `rect`, locked to the edges in `locks`.
  // The widget is placed at `rect` at once.
  void Add(QWidget* w, QRect rect, unsigned locks);

  // Scales the design size and every child's rectangle by `factor` (the
  // window growing with its font), placing the children at once.
  void Scale(double factor);

  // The rectangle of a child laid out at `rect` when its parent is `size`.
  static QRect Place(QRect rect, unsigned locks, QSize design, QSize size);

  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& r) override;

  // Called after every placement with the rectangle laid out in, to adjust
  // what the edge locks alone cannot say.
  std::function<void(const QRect&)> afterPlace;

 private:
  struct Entry {
    QLayoutItem* item;
    QRect rect;
    unsigned locks;
  };
  QSize design_;
  std::vector<Entry> entries_;
};

}  // namespace brevan
