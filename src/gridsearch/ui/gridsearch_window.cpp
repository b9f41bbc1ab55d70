/*
 * Builds the grid-search sheet at fixed design positions and moves its values in and out as a
 * GridSearchDialogInput. Event_Open fills the key-bed pop-up from the count of ad hoc beds.
 * SetInput, called after it, puts back an earlier input and keeps the key bed only if its row
 * still exists. Input reads the 17 fields and the options. OK passes Input() to the ok callback
 * and closes the sheet only when the callback returns true; Cancel closes it at once.
 */
#include "gridsearch/ui/gridsearch_window.h"

#include <QButtonGroup>
#include <QFont>

#include "dialogs/dialog_util.h"
#include "widgets/font_growth.h"

namespace brevan {

// A slipIncrement outcome gets the steps for changing the slip increment outside the sheet.
// kSetSlipIncrement begins with a space, so it follows the message as a second sentence. Any other
// outcome returns the message unchanged.
std::string DialogRefusalText(const DialogOutcome& outcome) {
  return outcome.slipIncrement ? outcome.message + kSetSlipIncrement : outcome.message;
}

// Each control is placed by its window position in the design, passed together with the window
// position of the box that parents it: top for the window itself, and atFault and the like, which
// equal each box's own position. GrowWithFont runs last, once every control exists.
GridSearchWindow::GridSearchWindow(QWidget* parent, std::function<bool(const GridSearchDialogInput&)> ok)
    : QDialog(parent), ok_(std::move(ok)) {
  using F = GridSearchDialogInput;
  setObjectName(QStringLiteral("GridSearchWindow"));
  setWindowTitle(QStringLiteral("Specify Grid Search Parameters"));
  setFixedSize(628, 460);
  const QPoint top(0, 0);

  // Every label is 20 pixels high and centred vertically; callers give only the horizontal
  // alignment.
  auto label = [&](QWidget* parent, QPoint at, const char* name, const QString& text, int left, int y,
                   int width, Qt::Alignment align) {
    auto* l = PlaceControl<QLabel>(parent, at, name, left, y, width, 20, text);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
  };
  label(this, top, "Label2", QStringLiteral(">="), 143, 20, 40, Qt::AlignLeft);
  label(this, top, "Label3", QStringLiteral("<="), 213, 20, 40, Qt::AlignHCenter);
  label(this, top, "Label4", QStringLiteral("step"), 282, 20, 40, Qt::AlignHCenter);

  QGroupBox* fault = MakeGroupBox(this, "GroupBox1", QStringLiteral("Fault"), 20, 26, 318, 184);
  const QPoint atFault(20, 26);
  // One fault row has a caption and three fields: the smallest value, the largest value and the
  // step. `first` is the Field of the smallest, and the other two are taken as the next two Field
  // values. The enum must therefore keep each Min, Max, Step trio together, in that order.
  struct Row {
    const char* label;
    const char* text;
    int labelLeft, top;
    F::Field first;
    const char* names[3];
  };
  const Row faultRows[] = {
      {"Label5", "Ramp angle:", 40, 50, F::RampMin, {"TextField2", "TextField3", "TextField4"}},
      {"Label6", "P/S ratio:", 40, 84, F::PSMin, {"TextField5", "TextField6", "TextField7"}},
      {"Label7", "Trishear angle:", 27, 118, F::TSAMin, {"TextField8", "TextField9", "TextField10"}},
      {"Label8", "Displacement:", 27, 151, F::DisplMin, {"TextField11", "TextField12", "TextField13"}},
  };
  for (const Row& r : faultRows) {
    // The caption ends 4 pixels before the first field at x 128. A row whose label starts at 40 is
    // 84 wide; one that starts at 27 is 97 wide. Captions sit one pixel below their fields' top.
    label(fault, atFault, r.label, QString::fromLatin1(r.text), r.labelLeft, r.top + 1, 128 - 4 - r.labelLeft,
          Qt::AlignRight);
    const int lefts[3] = {128, 200, 271};
    for (int c = 0; c < 3; ++c)
      fields_[r.first + c] = PlaceControl<QLineEdit>(fault, atFault, r.names[c], lefts[c], r.top, 60, 22);
  }
  CheckBox1 = PlaceControl<QCheckBox>(fault, atFault, "CheckBox1", 128, 184, 190, 20,
                                      QStringLiteral("always search to max displ."));

  QGroupBox* tip = MakeGroupBox(this, "GroupBox2", QStringLiteral("Tip Line"), 20, 222, 318, 148);
  const QPoint atTip(20, 222);
  label(tip, atTip, "Label11", QStringLiteral("X (hz):"), 40, 248, 84, Qt::AlignRight);
  label(tip, atTip, "Label10", QStringLiteral("Y (vt):"), 40, 282, 84, Qt::AlignRight);
  fields_[F::XMin] = PlaceControl<QLineEdit>(tip, atTip, "TextField14", 128, 246, 60, 22);
  fields_[F::XMax] = PlaceControl<QLineEdit>(tip, atTip, "TextField15", 200, 246, 60, 22);
  // One step serves both X and Y. Its field sits in the step column at y 264, between the X row at
  // 246 and the Y row at 280.
  fields_[F::XYStep] = PlaceControl<QLineEdit>(tip, atTip, "TextField16", 272, 264, 60, 22);
  fields_[F::YMin] = PlaceControl<QLineEdit>(tip, atTip, "TextField17", 128, 280, 60, 22);
  fields_[F::YMax] = PlaceControl<QLineEdit>(tip, atTip, "TextField18", 200, 280, 60, 22);
  // The option captions are as wide as their text needs at the default
  // font (in 11-pixel text), so that none is cut short.
  CheckBox2 = PlaceControl<QCheckBox>(tip, atTip, "CheckBox2", 56, 313, 276, 20,
                                      QStringLiteral("use mouse to select region to search for tip"));
  RadioButton1 = PlaceControl<QRadioButton>(tip, atTip, "RadioButton1", 99, 337, 136, 20,
                                            QStringLiteral("rectangular region"));
  RadioButton2 = PlaceControl<QRadioButton>(tip, atTip, "RadioButton2", 241, 337, 88, 20,
                                            QStringLiteral("on a line"));
  // The two tip-region options are made exclusive through their own button group. Both are
  // disabled below.
  auto* region = new QButtonGroup(tip);
  region->addButton(RadioButton1);
  region->addButton(RadioButton2);

  QGroupBox* sense = MakeGroupBox(this, "GroupBox3", QStringLiteral("Type of fault to restore"), 20, 382, 318, 56);
  const QPoint atSense(20, 382);
  RadioButton3 = PlaceControl<QRadioButton>(sense, atSense, "RadioButton3", 78, 408, 100, 20, QStringLiteral("Reverse"));
  RadioButton4 = PlaceControl<QRadioButton>(sense, atSense, "RadioButton4", 218, 408, 100, 20, QStringLiteral("Normal"));
  // Reverse is the starting sense, so a sheet that is never changed reports reverse = true.
  RadioButton3->setChecked(true);

  QGroupBox* key = MakeGroupBox(this, "GroupBox4", QStringLiteral("Key bed"), 350, 26, 266, 184);
  const QPoint atKey(350, 26);
  auto* label12 = PlaceControl<QLabel>(
      key, atKey, "Label12", 370, 62, 229, 52,
      QStringLiteral("Select the number of the key bed that you want to restore using a linear best fit"));
  label12->setWordWrap(true);
  label(key, atKey, "Label1", QStringLiteral("Key bed #:"), 370, 139, 70, Qt::AlignLeft);
  PopupMenu1 = PlaceControl<QComboBox>(key, atKey, "PopupMenu1", 445, 139, 143, 20);

  QGroupBox* stats = MakeGroupBox(this, "GroupBox5", QStringLiteral("Save Statistics"), 350, 222, 266, 148);
  const QPoint atStats(350, 222);
  CheckBox3 = PlaceControl<QCheckBox>(stats, atStats, "CheckBox3", 360, 251, 252, 20,
                                      QStringLiteral("2D slice of 3D matrix (key bed only)"));
  CheckBox4 = PlaceControl<QCheckBox>(stats, atStats, "CheckBox4", 360, 283, 252, 20,
                                      QStringLiteral("Column text of 3D matrix (key bed only)"));
  CheckBox5 = PlaceControl<QCheckBox>(stats, atStats, "CheckBox5", 360, 315, 252, 20,
                                      QStringLiteral("Best model applied to all beds"));

  // Reverse and Normal keep the default size; only the buttons listed here get 11-pixel text.
  QFont small = CheckBox1->font();
  small.setPixelSize(11);
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, RadioButton1, RadioButton2})
    b->setFont(small);
  // The options for tip-by-mouse, the 2D slice and the best model stay disabled. They are left out
  // of the tab order below, and Input reads none of them.
  for (QWidget* w : std::initializer_list<QWidget*>{CheckBox2, RadioButton1, RadioButton2, CheckBox3, CheckBox5})
    w->setEnabled(false);

  PushButton3 = PlaceControl<QPushButton>(this, top, "PushButton3", 466, 388, 90, 20, QStringLiteral("Preferences"));
  PushButton2 = PlaceControl<QPushButton>(this, top, "PushButton2", 426, 420, 80, 20, QStringLiteral("Cancel"));
  PushButton1 = PlaceControl<QPushButton>(this, top, "PushButton1", 528, 420, 80, 20, QStringLiteral("OK"));
  // No button takes Return because it has the focus; Return presses OK, the default button.
  for (QPushButton* b : {PushButton1, PushButton2, PushButton3}) b->setAutoDefault(false);
  PushButton1->setDefault(true);

  // Tab order: the "Fault" box row by row, then its check box; the "Tip
  // Line" box X smallest, X largest, step, Y smallest, Y largest.
  QWidget* order[] = {fields_[F::RampMin], fields_[F::RampMax], fields_[F::RampStep],
                      fields_[F::PSMin],   fields_[F::PSMax],   fields_[F::PSStep],
                      fields_[F::TSAMin],  fields_[F::TSAMax],  fields_[F::TSAStep],
                      fields_[F::DisplMin], fields_[F::DisplMax], fields_[F::DisplStep],
                      CheckBox1,           fields_[F::XMin],    fields_[F::XMax],
                      fields_[F::XYStep],  fields_[F::YMin],    fields_[F::YMax],
                      RadioButton3,        RadioButton4,        PopupMenu1,
                      CheckBox4,           PushButton3,         PushButton2,
                      PushButton1};
  // Each control is linked to the next one in the list.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  // Only OK and Cancel are connected; Preferences does nothing.
  connect(PushButton1, &QPushButton::clicked, this, &GridSearchWindow::PushButton1_Action);
  connect(PushButton2, &QPushButton::clicked, this, &GridSearchWindow::PushButton2_Action);
  GrowWithFont(this);
}

// Row i - 1 holds "ad hoc bed i", so the pop-up's index is the key bed's number less one. No row
// is selected afterwards, and nDbeds 0 leaves the pop-up empty. An earlier choice comes back only
// through SetInput, which must follow this call.
void GridSearchWindow::Event_Open(Int nDbeds) {
  PopupMenu1->clear();
  for (Int i = 1; i <= nDbeds; ++i) PopupMenu1->addItem(QStringLiteral("ad hoc bed ") + QString::number(i));
  PopupMenu1->setCurrentIndex(-1);
}

GridSearchDialogInput GridSearchWindow::Input() const {
  GridSearchDialogInput in;
  // Fields are copied by index, so text[f] holds the text of the field for Field f.
  for (int f = 0; f < GridSearchDialogInput::FieldCount; ++f) in.text[static_cast<size_t>(f)] = fields_[f]->text().toStdString();
  in.toMaxDispl = CheckBox1->isChecked();
  in.columnStats = CheckBox4->isChecked();
  in.reverse = RadioButton3->isChecked();
  // This is -1 when no key bed is chosen and 0 for ad hoc bed 1.
  in.keyBedRow = PopupMenu1->currentIndex();
  return in;
}

void GridSearchWindow::SetInput(const GridSearchDialogInput& in) {
  for (int f = 0; f < GridSearchDialogInput::FieldCount; ++f)
    fields_[f]->setText(QString::fromStdString(in.text[static_cast<size_t>(f)]));
  CheckBox1->setChecked(in.toMaxDispl);
  CheckBox4->setChecked(in.columnStats);
  (in.reverse ? RadioButton3 : RadioButton4)->setChecked(true);
  // A row the pop-up no longer has is dropped. For example, an input saved with keyBedRow 4 shows
  // no selection after Event_Open(3), which makes only rows 0 to 2.
  PopupMenu1->setCurrentIndex(in.keyBedRow >= 0 && in.keyBedRow < PopupMenu1->count() ? static_cast<int>(in.keyBedRow)
                                                                                         : -1);
}

void GridSearchWindow::PushButton1_Action() {
  // The sheet stays open, with everything as typed, when the callback refuses or is empty.
  if (ok_ && ok_(Input())) accept();
}

void GridSearchWindow::PushButton2_Action() { reject(); }

}  // namespace brevan
