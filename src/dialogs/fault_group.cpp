#include "dialogs/fault_group.h"

#include <QEvent>
#include <QRegularExpression>
#include <cmath>
#include <optional>

#include "dialogs/dialog_util.h"
#include "dialogs/fault_setup.h"
#include "model/numtext.h"

namespace brevan {

namespace {
// A number as it is typed, whole: a sign, digits with at most one point, an
// exponent; spaces around it. Its sign can be changed without touching its
// digits.
bool PlainNumber(const QString& text) {
  static const QRegularExpression plain(
      QStringLiteral(R"(^[ \t]*[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?[ \t]*$)"));
  return plain.match(text).hasMatch();
}

// Rewrites a signed field with the sign of the sense. A number left alone
// keeps the model's value, whose sign alone changes, so that its digits
// hidden by the short form are not lost. A typed number keeps its digits as
// typed, and its text is not touched when its sign already agrees; other
// text becomes the number it reads as, with the sign (empty text reads 0).
void GiveSign(QLineEdit* field, bool normal) {
  const auto withSign = [normal](double value) { return WithSense(value, normal); };
  if (const std::optional<double> kept = KeptValue(field)) {
    SetNumberField(field, withSign(ValOf(field)), withSign(*kept));
    return;
  }
  const QString text = field->text();
  const double value = ValOf(text);
  if (PlainNumber(text)) {
    QString digits = text.trimmed();
    if (digits.startsWith(u'+') || digits.startsWith(u'-')) digits.remove(0, 1);
    const QString signedText = normal && value != 0.0 ? QStringLiteral("-") + digits : digits;
    if (signedText != text) field->setText(signedText);
  } else if (std::isfinite(value)) {
    field->setText(QString::fromStdString(Str(withSign(value))));
  }
}
}  // namespace

FaultGroup BuildFaultGroup(QWidget* window) {
  FaultGroup g;
  g.GroupBox1 = MakeGroupBox(window, "GroupBox1", QStringLiteral("Fault && Trishear Zone"), 20, 14,
                             257, 327);
  QWidget* box = g.GroupBox1;
  const QPoint at(20, 14);
  g.Label1 = PlaceControl<QLabel>(box, at, "Label1", 33, 42, 100, 20, QStringLiteral("Ramp angle:"));
  g.Label2 =
      PlaceControl<QLabel>(box, at, "Label2", 33, 74, 100, 20, QStringLiteral("Trishear angle:"));
  g.Label3 = PlaceControl<QLabel>(box, at, "Label3", 33, 107, 115, 20,
                                  QStringLiteral("Propagation/Slip:"));
  g.Label4 = PlaceControl<QLabel>(box, at, "Label4", 33, 138, 115, 20, QStringLiteral("Total slip:"));
  g.Label5 = PlaceControl<QLabel>(box, at, "Label5", 33, 209, 162, 20,
                                  QStringLiteral("Initial Coords of tip line:"));
  g.TextField1 = PlaceControl<QLineEdit>(box, at, "TextField1", 174, 41, 80, 22);
  g.TextField2 = PlaceControl<QLineEdit>(box, at, "TextField2", 174, 73, 80, 22);
  g.TextField3 = PlaceControl<QLineEdit>(box, at, "TextField3", 174, 105, 80, 22);
  g.TextField4 = PlaceControl<QLineEdit>(box, at, "TextField4", 174, 137, 80, 22);
  g.TextField5 = PlaceControl<QLineEdit>(box, at, "TextField5", 81, 241, 65, 22);
  g.TextField6 = PlaceControl<QLineEdit>(box, at, "TextField6", 189, 241, 65, 22);
  g.Label6 = PlaceControl<QLabel>(box, at, "Label6", 53, 241, 29, 20, QStringLiteral("X ="));
  g.Label7 = PlaceControl<QLabel>(box, at, "Label7", 160, 241, 29, 20, QStringLiteral("Y ="));
  g.CheckBox1 = PlaceControl<QCheckBox>(box, at, "CheckBox1", 33, 273, 213, 20,
                                        QStringLiteral("Ramp up from decollement"));
  g.CheckBox2 = PlaceControl<QCheckBox>(box, at, "CheckBox2", 33, 305, 213, 20,
                                        QStringLiteral("Initial multi-bend fault"));
  g.RadioButton1 =
      PlaceControl<QRadioButton>(box, at, "RadioButton1", 67, 169, 66, 20, QStringLiteral("thrust"));
  g.RadioButton2 =
      PlaceControl<QRadioButton>(box, at, "RadioButton2", 160, 169, 66, 20, QStringLiteral("normal"));
  g.RadioButton1->setChecked(true);
  return g;
}

SenseCoupling::SenseCoupling(const FaultGroup& group, QObject* parent)
    : QObject(parent),
      ratio_(group.TextField3),
      slip_(group.TextField4),
      thrust_(group.RadioButton1),
      normal_(group.RadioButton2) {
  ratio_->installEventFilter(this);
  slip_->installEventFilter(this);
  connect(thrust_, &QRadioButton::clicked, this, &SenseCoupling::RadioButton1_Action);
  connect(normal_, &QRadioButton::clicked, this, &SenseCoupling::RadioButton2_Action);
}

bool SenseCoupling::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == ratio_) TextField3_LostFocus();
    if (watched == slip_) TextField4_LostFocus();
  }
  return QObject::eventFilter(watched, event);
}

void SenseCoupling::Couple(double ownValue, QLineEdit* other) {
  const bool normal = ownValue < 0.0;
  normal_->setChecked(normal);
  thrust_->setChecked(!normal);
  GiveSign(other, normal);
}

// Only a field the user has edited since it was last written sets the
// sense: one merely passed through (clicked into, tabbed over) leaves the
// sense and the other field as they are.
void SenseCoupling::TextField3_LostFocus() {
  if (!ratio_->isModified()) return;
  ratio_->setModified(false);
  Couple(ValOf(ratio_), slip_);
}

void SenseCoupling::TextField4_LostFocus() {
  if (!slip_->isModified()) return;
  slip_->setModified(false);
  Couple(ValOf(slip_), ratio_);
}

void SenseCoupling::RadioButton1_Action(bool selected) {
  if (!selected) return;
  GiveSign(ratio_, false);
  GiveSign(slip_, false);
}

void SenseCoupling::RadioButton2_Action(bool selected) {
  if (!selected) return;
  GiveSign(ratio_, true);
  GiveSign(slip_, true);
}

void ShowSense(const FaultGroup& group, bool normal) {
  // The button to select first: a checked exclusive button cannot be unchecked.
  QRadioButton* on = normal ? group.RadioButton2 : group.RadioButton1;
  QRadioButton* off = normal ? group.RadioButton1 : group.RadioButton2;
  on->setChecked(true);
  off->setChecked(false);
}

}  // namespace brevan
