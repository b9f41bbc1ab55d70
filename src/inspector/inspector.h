// The Inspector: a floating tool window with the pages "Model", "Strain" and
// "Plot". It keeps no state of its own: every control writes its setting into
// the model state (or the scanned picture's opacity) the moment it changes,
// and every activation of the window refills the controls from the model
// state, running their handlers as a user's edit would; a picture opened
// refills the opacity slider at once.
//
//   InspectorHooks hooks;
//   hooks.model = &model;
//   hooks.view = [&]() -> ViewState& { return window.view(); };
//   hooks.repaint = [&] { window.Invalidate(); };
//   auto* inspector = new Inspector(std::move(hooks), &window);
//   inspector->show();   // activation refills every control
//
// Controls carry their names as object names ("TextField7", "Rectangle3").
#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

#include "model/state.h"
#include "plot/view_state.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace brevan {

class ColorSwatch;

// How the Inspector reaches the model and the main window.
struct InspectorHooks {
  Model* model = nullptr;
  // The main window's view state (the scanned picture lives there); the main
  // window is created when none exists.
  std::function<ViewState&()> view;
  // Asks the main window's canvas for a repaint.
  std::function<void()> repaint;
  // Sets the check mark of Windows > Inspector.
  std::function<void(bool)> setShownMark;
  // The colour picker: opened on `start`, returns the colour chosen, or an
  // invalid colour when the user cancels. Empty: the platform's picker,
  // titled "Select a Color".
  std::function<QColor(const QColor& start, QWidget* parent)> selectColor;
  // True while a grid search holds the model (read when the window is made;
  // SetModelHeld follows the changes).
  std::function<bool()> modelHeld;
  // True while a multi-bend fault is being drawn with the mouse (read when
  // the window is made and at each activation; SetFaultBeingDrawn follows
  // the changes).
  std::function<bool()> faultBeingDrawn;
};

// Color (0xRRGGBB) to and from QColor.
QColor ToQColor(Color c);
Color FromQColor(const QColor& c);

// A weight typed into a weight field as single precision: values beyond the
// single range saturate at its largest finite value of their sign.
float SingleWeight(double typed);

// The bed length as the length field stores it: the typed value, capped at
// 1000 × |spacing|, then 100 when that leaves 0 or less.
double CappedBedLength(double typed, double spacing);

class Inspector : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 312;
  static constexpr int kHeight = 417;

  explicit Inspector(InspectorHooks hooks, QWidget* parent = nullptr);

  // The activation refill: every control shows the model state, and each
  // control whose text or value changes runs its handler.
  void Refill();

  // While a grid search holds the model the Model page, whose options the
  // search's outcome is computed with, is greyed: the refill still shows the
  // model on it but runs none of its handlers. The Strain and Plot pages
  // stay as they are.
  void SetModelHeld(bool held);
  // So it is while a fault is being drawn: its slip, kinematics and trishear
  // options are those its vertices are computed with so far.
  void SetFaultBeingDrawn(bool drawing);
  // The slider shows the scanned picture's opacity, and is enabled only
  // while there is a picture: at each activation, and whenever a new
  // picture is opened (at the opacity it is made with), so that the slider
  // always shows what is drawn.
  void RefillPicture();

  // ---- Controls ------------------------------------------------------
  QTabWidget* TabPanel1 = nullptr;

  // Page "Model".
  QGroupBox* GroupBox4 = nullptr;  // "New Models"
  QLabel* Label2 = nullptr;
  QLineEdit* TextField7 = nullptr;  // BedLength
  QLabel* Label3 = nullptr;
  QLineEdit* TextField8 = nullptr;  // BedPtSpacing
  QCheckBox* CheckBox1 = nullptr;   // ClipGrowth
  QFrame* Separator1 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* TextField9 = nullptr;  // slipIncr(1)
  QLabel* Label5 = nullptr;
  QCheckBox* CheckBox2 = nullptr;   // calcStrain
  QCheckBox* CheckBox3 = nullptr;   // plotPP
  QGroupBox* GroupBox1 = nullptr;   // "Backlimb Kinematics"
  QRadioButton* RadioButton2 = nullptr;  // "Parallel"
  QRadioButton* RadioButton1 = nullptr;  // "Similar: Shear  ="
  QLineEdit* TextField1 = nullptr;       // Alpha in degrees
  QGroupBox* GroupBox3 = nullptr;        // "Tishear Zone"
  QRadioButton* RadioButton3 = nullptr;  // "Linear field"
  QRadioButton* RadioButton4 = nullptr;  // "Sine field"
  QRadioButton* RadioButton5 = nullptr;  // "Center concentrated:"
  QLineEdit* TextField6 = nullptr;       // CenterConc
  QCheckBox* CheckBox4 = nullptr;        // AsymmTS
  QLineEdit* TextField2 = nullptr;       // HWpercent

  // Page "Strain".
  QGroupBox* GroupBox7 = nullptr;  // "Ellipses"
  QLabel* Label17 = nullptr;
  QLabel* Label18 = nullptr;
  QLabel* Label19 = nullptr;
  QLineEdit* TextField17 = nullptr;
  ColorSwatch* Rectangle8 = nullptr;
  QLabel* Label20 = nullptr;
  QLineEdit* TextField18 = nullptr;
  ColorSwatch* Rectangle9 = nullptr;
  QCheckBox* CheckBox5 = nullptr;  // colorFill
  QGroupBox* GroupBox8 = nullptr;  // "Principal Axes & LNFEs"
  QLabel* Label21 = nullptr;
  QLabel* Label22 = nullptr;
  QLabel* Label23 = nullptr;
  QLineEdit* TextField19 = nullptr;
  ColorSwatch* Rectangle10 = nullptr;
  QLabel* Label24 = nullptr;
  QLineEdit* TextField20 = nullptr;
  ColorSwatch* Rectangle11 = nullptr;

  // Page "Plot".
  QGroupBox* GroupBox5 = nullptr;  // "Beds"
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLineEdit* TextField10 = nullptr;
  ColorSwatch* Rectangle1 = nullptr;
  QLabel* Label9 = nullptr;
  QLineEdit* TextField11 = nullptr;
  ColorSwatch* Rectangle2 = nullptr;
  QLabel* Label10 = nullptr;
  QLineEdit* TextField12 = nullptr;
  ColorSwatch* Rectangle3 = nullptr;
  QGroupBox* GroupBox6 = nullptr;  // "Faults"
  QLabel* Label11 = nullptr;
  QLabel* Label12 = nullptr;
  QLabel* Label13 = nullptr;
  QLineEdit* TextField13 = nullptr;
  ColorSwatch* Rectangle4 = nullptr;
  QLabel* Label14 = nullptr;
  QLineEdit* TextField14 = nullptr;
  ColorSwatch* Rectangle5 = nullptr;
  QLabel* Label15 = nullptr;
  QLineEdit* TextField15 = nullptr;
  ColorSwatch* Rectangle6 = nullptr;
  QLabel* Label16 = nullptr;
  QLineEdit* TextField16 = nullptr;
  ColorSwatch* Rectangle7 = nullptr;
  QGroupBox* GroupBox9 = nullptr;  // "Picture"
  QSlider* Slider1 = nullptr;
  QLabel* Label25 = nullptr;
  QLabel* Label26 = nullptr;

  // Replaces the colour picker (tests answer in place of the user).
  void SetColorPicker(std::function<QColor(const QColor&, QWidget*)> picker);

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  int DesignTabHeight() const;
  void BuildModelPage(QWidget* page);
  void BuildStrainPage(QWidget* page);
  void BuildPlotPage(QWidget* page);
  void ConnectHandlers();

  // Model page handlers.
  void TextField7_TextChange();
  void TextField8_TextChange();
  void CheckBox1_Action();
  void TextField9_TextChange();
  void CheckBox2_Action();
  void CheckBox3_Action();
  void RadioButton2_Action();
  void RadioButton1_Action();
  void TextField1_TextChange();
  void RadioButton3_Action();
  void RadioButton4_Action();
  void RadioButton5_Action();
  void TextField6_TextChange();
  void CheckBox4_Action();
  void TextField2_TextChange();

  // Strain and Plot handlers.
  void CheckBox5_Action();
  void Slider1_ValueChanged();
  // A swatch's release: the picker, then the fill, the store and the repaint.
  void SwatchReleased(ColorSwatch* swatch, const std::function<void(Color)>& store);

  void Repaint();
  GlobalModule& G();
  DefaultsModule& D();
  void RefillModelPage();
  void RefillStylePages();

  InspectorHooks hooks_;
  void UpdateModelPage();

  bool modelHeld_ = false;
  bool faultBeingDrawn_ = false;
};

}  // namespace brevan
