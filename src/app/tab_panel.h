// The tab panel of the main window: a row of tabs over a stack of pages, laid
// out to the pixel (the tabs centred in a 35-pixel strip, the pages below it
// inside a one-pixel border).
#pragma once

#include <QWidget>

class QStackedWidget;
class QTabBar;

namespace brevan {

class TabPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TabPanel(QWidget* parent = nullptr);

  // Adds a page under a new tab and returns it; pages are laid out at `pageSize`.
  QWidget* AddPage(const QString& caption);

  int value() const;          // the page shown: 0 "Cross Section", 1 "Info"
  void setValue(int index);   // shows that page
  QWidget* page(int index) const;
  int count() const;
  QTabBar* tabBar() const { return tabs_; }

  // Height of the strip above the pages that holds the tabs: as laid out,
  // or the tabs' own height when a larger font makes them taller.
  static constexpr int kTabStrip = 35;
  int TabStrip() const;

 signals:
  void valueChanged(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void LayOut();
  QTabBar* tabs_;
  QStackedWidget* pages_;
};

}  // namespace brevan
