#include "gridsearch/ui/progress_window.h"

#include <QFont>

#include "widgets/anchor_layout.h"
#include "widgets/font_growth.h"

namespace brevan {

GridSearchProgressWindow::GridSearchProgressWindow(QWidget* parent, std::function<qint64()> modelCount,
                                                   std::function<void()> suspend)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      modelCount_(std::move(modelCount)) {
  setObjectName(QStringLiteral("GridSearchProgressWindow"));
  setWindowTitle(QStringLiteral("Grid Search Progress"));
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumSize(64, 64);
  // Wide enough for the count of the largest search the dialog takes
  // ("of 1000000000000000 models") and a week of elapsed time at the
  // default font, so that no caption is cut short.
  resize(382, 129);
  auto* layout = new AnchorLayout(this, QSize(382, 129));

  Label1 = new QLabel(QStringLiteral("model: "), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  layout->Add(Label1, QRect(20, 20, 48, 20), LockLeft | LockTop);
  TextField1 = new QLineEdit(this);
  TextField1->setObjectName(QStringLiteral("TextField1"));
  layout->Add(TextField1, QRect(70, 19, 92, 22), LockLeft | LockTop);
  Label2 = new QLabel(QStringLiteral("of x models"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  layout->Add(Label2, QRect(172, 20, 190, 20), LockLeft | LockTop);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  layout->Add(ProgressBar1, QRect(20, 53, 342, 20), LockLeft | LockTop | LockRight);
  PushButton1 = new QPushButton(QStringLiteral("Suspend"), this);
  PushButton1->setObjectName(QStringLiteral("PushButton1"));
  PushButton1->setAutoDefault(false);
  layout->Add(PushButton1, QRect(282, 89, 80, 20), LockLeft | LockTop);
  Label3 = new QLabel(QStringLiteral("elapsed time = "), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  QFont small = Label3->font();
  small.setPixelSize(11);
  Label3->setFont(small);
  layout->Add(Label3, QRect(20, 89, 210, 20), LockLeft | LockTop);

  connect(PushButton1, &QPushButton::clicked, this, [s = std::move(suspend)] {
    if (s) s();
  });
  // Only what the user types is put back: the field always shows the count.
  connect(TextField1, &QLineEdit::textEdited, this, [this] {
    TextField1->setText(QString::number(modelCount_ ? modelCount_() : 0));
  });
  GrowWithFont(this);
}

}  // namespace brevan
