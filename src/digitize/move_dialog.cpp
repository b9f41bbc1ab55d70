/*
 * Builds the non-modal Move Ad Hoc Beds window and applies its shift. Event_Open resets both
 * distances to 0 and puts the cursor in delta X. Okay refuses while RefuseWhileDrawing objects,
 * reads both fields with Val and hands them to MoveAdHocBeds on the model. When that fails, Okay
 * shows kNotFinite and leaves the dialog open. When it succeeds, Okay closes the dialog and
 * redraws.
 */
#include "digitize/move_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "digitize/core/adhoc_beds.h"
#include "model/numtext.h"
#include "widgets/font_growth.h"

namespace brevan {

// Shown by Okay when MoveAdHocBeds returns false. The dialog stays open with the typed distances,
// so they can be corrected.
const char* const MoveDefBeds::kNotFinite =
    "The distances are too large for the present scale: they would carry the Ad Hoc beds far "
    "outside the drawing, so the beds were not moved.";


MoveDefBeds::MoveDefBeds(QWidget* parent, DigitizeContext& c)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                          Qt::CustomizeWindowHint),
      c_(c) {
  setObjectName(QStringLiteral("MoveDefBeds"));
  setWindowTitle(QStringLiteral("Move Ad Hoc Beds"));
  // Fixed in size like the model sheets: its labels, fields and buttons are
  // laid out for this size alone.
  setFixedSize(307, 213);
  // Non-modal, so the canvas keeps taking clicks while the dialog is open. This is why Okay checks
  // for drawing in progress at the moment it is pressed.
  setModal(false);

  Label1 = new QLabel(QStringLiteral("Enter the X (horizontal) and Y (vertical) values to reposition just the Ad Hoc "
                                     "beds relative to the axes and the forward model:"),
                      this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setGeometry(20, 14, 267, 53);
  Label2 = new QLabel(QStringLiteral("delta X ="), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(20, 86, 62, 20);
  TextField1 = new QLineEdit(QStringLiteral("0"), this);
  TextField1->setObjectName(QStringLiteral("TextField1"));
  TextField1->setGeometry(86, 85, 49, 22);
  Label4 = new QLabel(QStringLiteral("delta Y ="), this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setGeometry(163, 86, 62, 20);
  TextField2 = new QLineEdit(QStringLiteral("0"), this);
  TextField2->setObjectName(QStringLiteral("TextField2"));
  TextField2->setGeometry(230, 86, 49, 22);
  Label5 = new QLabel(QStringLiteral("(a positive X will move the Ad Hoc beds to the right; a positive Y will move them up)"),
                      this);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->setWordWrap(true);
  Label5->setGeometry(20, 120, 267, 29);
  // Only the explanatory note gets the smaller 11-pixel font, set on a copy of its own font so the
  // other controls keep theirs.
  QFont f = Label5->font();
  f.setPixelSize(11);
  Label5->setFont(f);
  PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
  PushButton2->setObjectName(QStringLiteral("PushButton2"));
  PushButton2->setGeometry(20, 173, 80, 20);
  PushButton1 = new QPushButton(QStringLiteral("Okay"), this);
  PushButton1->setObjectName(QStringLiteral("PushButton1"));
  PushButton1->setGeometry(207, 173, 80, 20);
  // Okay is the default button, so Enter in either field applies the shift. Cancel never takes
  // that role, even when it has focus.
  PushButton1->setDefault(true);
  PushButton1->setAutoDefault(true);
  PushButton2->setAutoDefault(false);
  setTabOrder(TextField1, TextField2);

  connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
  connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
  GrowWithFont(this);
}

// Each opening starts from a zero shift, so reopening never repeats the previous move. Selecting
// the text lets typing replace the 0.
void MoveDefBeds::Event_Open() {
  // setTabPage is optional in the context and is called only when set.
  if (c_.setTabPage) c_.setTabPage(0);
  TextField1->setText(QStringLiteral("0"));
  TextField2->setText(QStringLiteral("0"));
  TextField1->selectAll();
  TextField1->setFocus();
}

void MoveDefBeds::PushButton1_Action() {
  // The dialog does not hold the window: a bed may have been begun since it
  // opened. Moved now, it would jump back to the clicks at the next release.
  if (RefuseWhileDrawing(c_, "DigitizeMoveDigitizedBeds Okay")) return;
  const double deltaX = Val(TextField1->text().toStdString());
  const double deltaY = Val(TextField2->text().toStdString());
  // Both values are in model units. When the move is refused, nothing here closes or redraws.
  if (!MoveAdHocBeds(c_.model.G, deltaX, deltaY)) {
    if (c_.message) c_.message(QString::fromLatin1(kNotFinite));
    return;
  }
  // Closes first, then asks the canvas to repaint with the moved beds; invalidate is called only
  // if set.
  accept();
  Call(c_.invalidate);
}

void MoveDefBeds::PushButton2_Action() { reject(); }

}  // namespace brevan
