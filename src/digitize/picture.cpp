#include "digitize/picture.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <memory>

#include "dialogs/dialog_util.h"
#include "model/numtext.h"
#include "plot/painter.h"
#include "widgets/font_growth.h"

namespace brevan {

namespace {

// The painter places the picture by its centre, a double that holds half the
// drawn size: past about 1e16 pixels across it no longer holds whole pixels,
// so the picture lands pixels away from its place (4 pixels at 6e16), and from
// about 2e18 across Qt draws it in part or not at all. A bound on the drawn
// diagonal, which no rotation exceeds, keeps the centre to a sixteenth of a
// pixel; a 10000-pixel scan at 100 times its size is 1e6 pixels across.
constexpr double kLargestDrawnDiagonal = 1e15;

bool Drawable(const ScannedPicture& pix, double scale) {
  return std::hypot(pix.width(), pix.height()) * scale <= kLargestDrawnDiagonal;
}

}  // namespace

ScannedPicture FreshPicture(QImage image) {
  ScannedPicture pix;
  pix.image = std::move(image);
  pix.scale = 1.0;
  pix.opacity = 50.0;
  pix.x = pix.width() * 0.5;
  pix.y = pix.height() * 0.5;
  pix.rotation = 0.0;
  return pix;
}

// ---------------------------------------------------------------------------

const char* const ScanScalePositionDialog::kNotFinite =
    "The offset is too large for the present scale: the picture was not moved.";
const char* const ScanScalePositionDialog::kBadScale =
    "The scale must be a percentage above 0 and not too large a number: the picture was not changed.";
const char* const ScanScalePositionDialog::kBadRotation =
    "The rotation is too large a number: the picture was not changed.";

ScanScalePositionDialog::ScanScalePositionDialog(QWidget* parent, DigitizeContext& c)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                          Qt::CustomizeWindowHint),
      c_(c) {
  setObjectName(QStringLiteral("ScanScalePositionDialog"));
  setWindowTitle(QStringLiteral("Set Picture Scale and Origin"));
  // Fixed in size like the sheets: the controls are placed for this size.
  setFixedSize(347, 275);
  setModal(false);

  Label1 = new QLabel(QStringLiteral("Enter the scale in % and the offset of the picture in the current units "
                                     "(alternatively, you can click and drag the mouse to define the offset):"),
                      this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setGeometry(20, 14, 307, 65);
  RadioButton1 = new QRadioButton(QStringLiteral("scale ="), this);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton1->setGeometry(20, 82, 72, 20);
  RadioButton1->setToolTip(QStringLiteral("Current scale shown. Make the % larger to increase the scale and smaller to reduce"));
  TextField1 = new QLineEdit(this);
  TextField1->setObjectName(QStringLiteral("TextField1"));
  TextField1->setGeometry(93, 82, 61, 22);
  Label6 = new QLabel(QStringLiteral("%"), this);
  Label6->setObjectName(QStringLiteral("Label6"));
  Label6->setGeometry(159, 83, 16, 20);
  RadioButton2 = new QRadioButton(QStringLiteral("fit window width"), this);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton2->setGeometry(190, 83, 126, 20);
  RadioButton2->setToolTip(QStringLiteral("Will reposition the picture at the top of the window with a width equal to that of the current window"));
  Label4 = new QLabel(QStringLiteral("offset X ="), this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setGeometry(28, 127, 62, 20);
  TextField2 = new QLineEdit(this);
  TextField2->setObjectName(QStringLiteral("TextField2"));
  TextField2->setGeometry(99, 126, 61, 22);
  Label5 = new QLabel(QStringLiteral("Y ="), this);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->setGeometry(179, 126, 27, 20);
  TextField3 = new QLineEdit(this);
  TextField3->setObjectName(QStringLiteral("TextField3"));
  TextField3->setGeometry(207, 125, 61, 22);
  CheckBox1 = new QCheckBox(QStringLiteral("set offset by clicking and dragging mouse"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setGeometry(28, 154, 288, 20);
  CheckBox1->setChecked(true);
  CheckBox1->setToolTip(QStringLiteral("After pressing \"Okay\", click the mouse on a point in the scan, then drag the mouse to where you want the point to be"));
  Label7 = new QLabel(QStringLiteral("rotation ="), this);
  Label7->setObjectName(QStringLiteral("Label7"));
  Label7->setGeometry(22, 195, 62, 20);
  TextField4 = new QLineEdit(this);
  TextField4->setObjectName(QStringLiteral("TextField4"));
  TextField4->setGeometry(93, 194, 61, 22);
  TextField4->setToolTip(QStringLiteral("enter the rotation in degrees, counterclockwise positive"));
  PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
  PushButton2->setObjectName(QStringLiteral("PushButton2"));
  PushButton2->setGeometry(20, 235, 80, 20);
  PushButton1 = new QPushButton(QStringLiteral("Okay"), this);
  PushButton1->setObjectName(QStringLiteral("PushButton1"));
  PushButton1->setGeometry(247, 235, 80, 20);
  PushButton1->setDefault(true);
  PushButton1->setAutoDefault(true);
  PushButton2->setAutoDefault(false);

  setTabOrder(PushButton1, PushButton2);
  setTabOrder(PushButton2, TextField1);
  setTabOrder(TextField1, TextField2);
  setTabOrder(TextField2, CheckBox1);
  setTabOrder(CheckBox1, TextField3);
  setTabOrder(TextField3, RadioButton1);
  setTabOrder(RadioButton1, RadioButton2);
  setTabOrder(RadioButton2, TextField4);

  connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
  connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
  GrowWithFont(this);
}

void ScanScalePositionDialog::Event_Open() {
  const ScannedPicture& pix = c_.view.pix;
  if (c_.setTabPage) c_.setTabPage(0);
  TextField1->setText(QString::fromStdString(Format(pix.scale * 100.0, "#####.0#")));
  TextField2->setText(QStringLiteral("0"));
  TextField3->setText(QStringLiteral("0"));
  TextField4->setText(QString::fromStdString(Format(pix.rotation * -kDegPerRad, "###.0")));
  RadioButton1->setChecked(true);
  SelectForTyping(TextField1);
}

void ScanScalePositionDialog::PushButton1_Action() {
  ScannedPicture& pix = c_.view.pix;
  const GlobalModule& g = c_.model.G;
  auto val = [](QLineEdit* f) { return Val(f->text().toStdString()); };
  // The message belongs to the main window, which comes in front of this
  // window; this window comes back for the correction.
  auto refuse = [this](const char* text) {
    if (c_.message) c_.message(QString::fromLatin1(text));
    raise();
    activateWindow();
  };
  // Everything typed is checked before the picture changes.
  const bool fit = !RadioButton1->isChecked();
  const bool drag = !fit && CheckBox1->isChecked();
  const double scale = fit ? 0.0 : val(TextField1) / 100.0;
  if (!fit && !(std::isfinite(scale) && scale > 0.0 && Drawable(pix, scale))) return refuse(kBadScale);
  // A huge angle turns the picture by the angle it stands for within one
  // turn, and is shown as that angle.
  const double rotation = -WithinOneTurn(val(TextField4)) / kDegPerRad;
  if (!std::isfinite(rotation)) return refuse(kBadRotation);
  // The press that drags the picture would also be the next click of a fault
  // or a bed being drawn.
  if (drag && RefuseWhileDrawing(c_, "DigitizePictureScalePosition Okay, dragging")) {
    raise();
    activateWindow();
    return;
  }
  double x = pix.x, y = pix.y;
  if (!fit && !drag) {
    x = pix.x + val(TextField2) / g.scale;
    y = pix.y - val(TextField3) / g.scale;
    if (!std::isfinite(x) || !std::isfinite(y)) return refuse(kNotFinite);
  }

  if (fit) {
    // The width of the canvas as laid out: the picture's scale, and so where
    // its features lie in the drawing, is the same whatever size the window
    // has grown to with the desktop's font or the screen.
    if (pix.loaded()) pix.scale = static_cast<double>(kCanvasWidth) / static_cast<double>(pix.image.width());
    pix.x = pix.width() * 0.5;
    pix.y = pix.height() * 0.5;
  } else {
    pix.scale = scale;
    if (drag) {
      c_.view.draggingScan = true;
      if (c_.canvas) c_.canvas->setCursor(Qt::OpenHandCursor);
    } else {
      pix.x = x;
      pix.y = y;
    }
  }
  pix.rotation = rotation;
  accept();
  Call(c_.invalidate);
}

void ScanScalePositionDialog::PushButton2_Action() { reject(); }

}  // namespace brevan
