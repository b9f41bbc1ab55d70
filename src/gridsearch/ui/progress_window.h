// The floating "Grid Search Progress" window: the model count, a bar of the
// percentage done, the elapsed time and the "Suspend" button. The grid
// search's tick writes it; it holds nothing of its own.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <functional>

namespace brevan {

class GridSearchProgressWindow : public QWidget {
  Q_OBJECT
 public:
  // `modelCount` gives the count the model field shows; `suspend` is the
  // button's action.
  GridSearchProgressWindow(QWidget* parent, std::function<qint64()> modelCount,
                           std::function<void()> suspend);

  QLabel* Label1;           // "model: "
  QLineEdit* TextField1;    // the model count
  QLabel* Label2;           // "of N models"
  QProgressBar* ProgressBar1;
  QPushButton* PushButton1;  // "Suspend"
  QLabel* Label3;           // "elapsed time = ..."

 private:
  std::function<qint64()> modelCount_;
};

}  // namespace brevan
