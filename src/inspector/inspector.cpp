/*
 * Builds the three-page Inspector window and keeps its controls and the model's build and display
 * options in step, in both directions. Each field, check box, radio button and the slider writes
 * its value into the GlobalModule, the DefaultsModule or the picture as soon as it changes. Each
 * swatch stores the colour picked for it. A repaint through the hooks follows every change.
 * Refill, run on show and on activation, writes the model's values back into the controls.
 * Programmatic changes also set the handlers off, so while a grid search holds the model or a
 * fault is being drawn, the Model page is disabled and refilled with its signals blocked.
 */
#include "inspector/inspector.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "inspector/color_swatch.h"
#include "model/numtext.h"
#include "model/whole.h"
#include "widgets/font_growth.h"

namespace brevan {

// Color is packed as 0xRRGGBB, and bits above the low 24 are ignored. For example, 0xFF8000 gives
// red 255, green 128, blue 0.
QColor ToQColor(Color c) {
  return QColor(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF));
}

// Converting to RGB first lets a colour given in another spec, such as HSV, be packed. Alpha is
// dropped.
Color FromQColor(const QColor& c) {
  const QColor rgb = c.toRgb();
  return (static_cast<Color>(rgb.red()) << 16) | (static_cast<Color>(rgb.green()) << 8) |
         static_cast<Color>(rgb.blue());
}

// Clamping to the float range before the cast keeps huge or infinite input finite: 1e300 becomes
// the largest float, and -inf becomes its negative. NaN would pass through the clamp unchanged, so
// it is turned into 0 first.
float SingleWeight(double typed) {
  constexpr double kTop = std::numeric_limits<float>::max();
  if (std::isnan(typed)) return 0.0f;
  return static_cast<float>(std::clamp(typed, -kTop, kTop));
}

// The cap is applied first and the floor last, so the floor wins. Typed 5000 with spacing 2 gives
// the cap, 2000. With spacing 0 the cap is 0, so any positive length is cut to 0 and then becomes
// 100, as does any length that is zero or negative. A negative spacing caps by its size.
double CappedBedLength(double typed, double spacing) {
  double length = typed;
  const double cap = 1000.0 * std::fabs(spacing);
  if (length > cap) length = cap;
  if (length <= 0.0) length = 100.0;
  return length;
}

namespace {

QString NumText(double v) { return QString::fromStdString(Str(v)); }
QString NumText(float v) { return QString::fromStdString(Str(v)); }
double NumOf(const QLineEdit* field) { return Val(field->text().toStdString()); }

// Where a window position of the laid-out design falls on a page of the tab
// panel (the panel's page area starts below its tab bar).
struct PagePlacer {
  QPoint origin;  // window position of the page's top-left corner
  int pageWidth;
  // Controls are kept 3 pixels inside the page. GroupBox7 at window x 13 maps to page x -1, which
  // is raised to 3, and its width of 286 shrinks to 284 - 3 - 3 = 278. A Model-page group at x 23
  // maps to 9 and keeps its width of 267, since 284 - 3 - 9 = 272.
  void Place(QWidget* w, int x, int y, int width, int height) const {
    int px = std::max(3, x - origin.x());
    int pw = std::min(width, pageWidth - 3 - px);
    w->setGeometry(px, y - origin.y(), pw, height);
  }
};

// Fields, labels, check boxes and radio buttons are all 22 pixels high, placed in their parent's
// coordinates.
QLineEdit* Field(QWidget* parent, const char* name, int x, int y, int width, const QString& text = {}) {
  auto* f = new QLineEdit(text, parent);
  f->setObjectName(QLatin1String(name));
  f->setGeometry(x, y, width, 22);
  f->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return f;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, int x, int y, int width,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  l->setGeometry(x, y, width, 22);
  l->setAlignment(align);
  return l;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& text, int x, int y, int width) {
  auto* c = new QCheckBox(text, parent);
  c->setObjectName(QLatin1String(name));
  c->setGeometry(x, y, width, 22);
  return c;
}

QRadioButton* Radio(QWidget* parent, const char* name, const QString& text, int x, int y, int width) {
  auto* r = new QRadioButton(text, parent);
  r->setObjectName(QLatin1String(name));
  r->setGeometry(x, y, width, 22);
  r->setAutoExclusive(false);  // the group's QButtonGroup makes them exclusive
  return r;
}

// Swatches are 53 by 22, the width of the Color heading above them.
ColorSwatch* Swatch(QWidget* parent, const char* name, Color fill, int x, int y) {
  auto* s = new ColorSwatch(ToQColor(fill), parent);
  s->setObjectName(QLatin1String(name));
  s->setGeometry(x, y, 53, 22);
  return s;
}

// Qt children take their parent's font, so PlainChildren later gives the controls the plain font
// back.
QGroupBox* Group(QWidget* page, const char* name, const QString& title) {
  auto* g = new QGroupBox(title, page);
  g->setObjectName(QLatin1String(name));
  QFont bold = g->font();
  bold.setBold(true);
  g->setFont(bold);
  return g;
}

// The group's caption is bold, its controls are not.
void PlainChildren(QGroupBox* g, const QFont& plain) {
  // Only direct children are reset; every control here is placed straight in its group.
  for (QWidget* child : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setFont(plain);
}

// Columns of the weight-and-colour grids (group coordinates).
constexpr int kRowLabelX = 10;
// Rows step down by 28 from y 42, so the four rows of the Faults group sit at 42, 70, 98 and 126.
constexpr int kWeightX = 132;
constexpr int kColorX = 204;
constexpr int kHeaderY = 18;
constexpr int kFirstRowY = 42;
constexpr int kRowStep = 28;

// Header creates the labels but does not return them, so callers look them up by name.
void Header(QGroupBox* g, const char* weightName, const char* colorName) {
  Label(g, weightName, QStringLiteral("Weight:"), kWeightX, kHeaderY, 50, Qt::AlignCenter);
  Label(g, colorName, QStringLiteral("Color"), kColorX, kHeaderY, 53, Qt::AlignCenter);
}

}  // namespace

// Every page is built before its handlers are connected, so the default texts set while building,
// such as each weight's "1", call no handler.
Inspector::Inspector(InspectorHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("Inspector"));
  setWindowTitle(QStringLiteral("Inspector"));
  setFixedSize(kWidth, kHeight);

  TabPanel1 = new QTabWidget(this);
  TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
  TabPanel1->setGeometry(13, 14, 286, 389);
  QFont small = TabPanel1->tabBar()->font();
  // A font set by pixel size reports a point size of -1; it is then left unscaled instead of
  // shrunk to 90%.
  if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * 0.9);
  TabPanel1->tabBar()->setFont(small);
  // The pages are created without a parent; addTab makes the tab widget their parent.
  auto* model = new QWidget;
  auto* strain = new QWidget;
  auto* plot = new QWidget;
  TabPanel1->addTab(model, QStringLiteral("Model"));
  TabPanel1->addTab(strain, QStringLiteral("Strain"));
  TabPanel1->addTab(plot, QStringLiteral("Plot"));
  BuildModelPage(model);
  BuildStrainPage(strain);
  BuildPlotPage(plot);
  TabPanel1->setCurrentIndex(0);

  // This runs after all pages exist, so every group's controls are reached.
  QFont plain = font();
  plain.setBold(false);
  for (QGroupBox* g : findChildren<QGroupBox*>()) PlainChildren(g, plain);

  // Keyboard focus runs through each group in reading order, and on the
  // Model page from the backlimb group to the trishear group to New Models.
  for (auto [a, b] : {std::pair<QWidget*, QWidget*>{RadioButton2, RadioButton1}, {RadioButton1, TextField1},
                      {TextField1, RadioButton3}, {RadioButton3, RadioButton4}, {RadioButton4, RadioButton5},
                      {RadioButton5, TextField6}, {TextField6, CheckBox4}, {CheckBox4, TextField2},
                      {TextField2, TextField7}, {TextField7, TextField8}, {TextField8, CheckBox1},
                      {CheckBox1, TextField9}, {TextField9, CheckBox2}, {CheckBox2, CheckBox3}})
    setTabOrder(a, b);

  // Handlers are connected only now. The starting held and drawing states then decide whether the
  // Model page starts disabled. Both setters do nothing while the state is unchanged, so hooks
  // that report false leave the page as built.
  ConnectHandlers();
  SetModelHeld(hooks_.modelHeld && hooks_.modelHeld());
  SetFaultBeingDrawn(hooks_.faultBeingDrawn && hooks_.faultBeingDrawn());
  GrowWithFont(this);

  // Centred over the main window.
  if (parent) {
    // Centring comes after GrowWithFont, so the grown size is the one centred.
    QRect r(QPoint(0, 0), size());
    r.moveCenter(parent->frameGeometry().center());
    move(r.topLeft());
  }
}

// This replaces the picker. SwatchReleased falls back to QColorDialog only while no picker is set.
void Inspector::SetColorPicker(std::function<QColor(const QColor&, QWidget*)> picker) {
  hooks_.selectColor = std::move(picker);
}

// hooks_.model is used without a check, so it must be set before any refill or handler runs.
GlobalModule& Inspector::G() { return hooks_.model->G; }
DefaultsModule& Inspector::D() { return hooks_.model->D; }

void Inspector::Repaint() {
  // Without a repaint hook the options are still stored, but nothing is redrawn.
  if (hooks_.repaint) hooks_.repaint();
}

// ---------------------------------------------------------------------------
// Building the pages

// The pages are laid out at the design font, and the whole window grows with
// a larger one: the tab bar's height is taken as at the design font.
int Inspector::DesignTabHeight() const {
  // For example, a tab bar whose hint is 30 pixels at a font growth of 1.25 counts as 24 pixels at
  // the design font.
  return static_cast<int>(std::lround(TabPanel1->tabBar()->sizeHint().height() / FontGrowth(font())));
}

void Inspector::BuildModelPage(QWidget* page) {
  const int tabH = DesignTabHeight();
  // The page area starts one pixel inside the tab panel, whose corner is at (13, 14), and below
  // its tab bar. The page's width is the panel's 286 less its two border pixels.
  const PagePlacer at{QPoint(13 + 1, 14 + tabH + 1), 286 - 2};

  GroupBox4 = Group(page, "GroupBox4", QStringLiteral("New Models"));
  at.Place(GroupBox4, 23, 42, 267, 168);
  Label2 = Label(GroupBox4, "Label2", QStringLiteral("Length of beds:"), 10, 22, 175);
  TextField7 = Field(GroupBox4, "TextField7", 190, 22, 64);
  Label3 = Label(GroupBox4, "Label3", QStringLiteral("Spacing btwn points on bed:"), 10, 48, 175);
  TextField8 = Field(GroupBox4, "TextField8", 190, 48, 64);
  CheckBox1 = Check(GroupBox4, "CheckBox1", QStringLiteral("Clip growth strata at surface"), 10, 74, 245);
  Separator1 = new QFrame(GroupBox4);
  Separator1->setObjectName(QStringLiteral("Separator1"));
  Separator1->setFrameShape(QFrame::HLine);
  Separator1->setFrameShadow(QFrame::Sunken);
  Separator1->setGeometry(19, 99, 228, 4);
  Label4 = Label(GroupBox4, "Label4", QStringLiteral("Slip increment:"), 10, 108, 175);
  TextField9 = Field(GroupBox4, "TextField9", 190, 108, 64);
  Label5 = Label(GroupBox4, "Label5", QStringLiteral("Calculate:"), 10, 136, 68);
  CheckBox2 = Check(GroupBox4, "CheckBox2", QStringLiteral("Strain"), 78, 136, 66);
  CheckBox3 = Check(GroupBox4, "CheckBox3", QStringLiteral("Particle paths"), 146, 136, 115);

  GroupBox1 = Group(page, "GroupBox1", QStringLiteral("Backlimb Kinematics"));
  at.Place(GroupBox1, 23, 219, 267, 58);
  RadioButton2 = Radio(GroupBox1, "RadioButton2", QStringLiteral("Parallel"), 8, 26, 74);
  RadioButton1 = Radio(GroupBox1, "RadioButton1", QStringLiteral("Similar: Shear  ="), 82, 26, 136);
  TextField1 = Field(GroupBox1, "TextField1", 213, 26, 48);
  auto* backlimb = new QButtonGroup(GroupBox1);
  backlimb->setExclusive(true);
  backlimb->addButton(RadioButton2);
  backlimb->addButton(RadioButton1);

  GroupBox3 = Group(page, "GroupBox3", QStringLiteral("Tishear Zone"));
  at.Place(GroupBox3, 23, 289, 267, 108);
  RadioButton3 = Radio(GroupBox3, "RadioButton3", QStringLiteral("Linear field"), 10, 22, 120);
  RadioButton4 = Radio(GroupBox3, "RadioButton4", QStringLiteral("Sine field"), 140, 22, 110);
  RadioButton5 = Radio(GroupBox3, "RadioButton5", QStringLiteral("Center concentrated:"), 10, 50, 180);
  TextField6 = Field(GroupBox3, "TextField6", 197, 50, 62);
  CheckBox4 = Check(GroupBox3, "CheckBox4", QStringLiteral("Asymm: HW/Total angle ="), 10, 78, 185);
  TextField2 = Field(GroupBox3, "TextField2", 197, 78, 62);
  auto* field = new QButtonGroup(GroupBox3);
  field->setExclusive(true);
  field->addButton(RadioButton3);
  field->addButton(RadioButton4);
  field->addButton(RadioButton5);
}

void Inspector::BuildStrainPage(QWidget* page) {
  const int tabH = DesignTabHeight();
  const PagePlacer at{QPoint(13 + 1, 14 + tabH + 1), 286 - 2};

  GroupBox7 = Group(page, "GroupBox7", QStringLiteral("Ellipses"));
  at.Place(GroupBox7, 13, 59, 286, 131);
  Header(GroupBox7, "Label17", "Label18");
  // These labels were made by Header and are found here by their names.
  Label17 = GroupBox7->findChild<QLabel*>(QStringLiteral("Label17"));
  Label18 = GroupBox7->findChild<QLabel*>(QStringLiteral("Label18"));
  Label19 = Label(GroupBox7, "Label19", QStringLiteral("Normal ellipses:"), kRowLabelX, kFirstRowY, 109);
  TextField17 = Field(GroupBox7, "TextField17", kWeightX, kFirstRowY, 50, QStringLiteral("1"));
  Rectangle8 = Swatch(GroupBox7, "Rectangle8", 0xFF0202, kColorX, kFirstRowY);
  Label20 = Label(GroupBox7, "Label20", QStringLiteral("5th ellipses:"), kRowLabelX, kFirstRowY + kRowStep, 109);
  TextField18 = Field(GroupBox7, "TextField18", kWeightX, kFirstRowY + kRowStep, 50, QStringLiteral("1"));
  Rectangle9 = Swatch(GroupBox7, "Rectangle9", 0x0000FF, kColorX, kFirstRowY + kRowStep);
  CheckBox5 = Check(GroupBox7, "CheckBox5", QStringLiteral("Color fill by strain magnitude"), kRowLabelX,
                    kFirstRowY + 2 * kRowStep + 2, 250);

  // "&&" shows as one ampersand.
  GroupBox8 = Group(page, "GroupBox8", QStringLiteral("Principal Axes && LNFEs"));
  at.Place(GroupBox8, 13, 202, 286, 102);
  Header(GroupBox8, "Label21", "Label22");
  Label21 = GroupBox8->findChild<QLabel*>(QStringLiteral("Label21"));
  Label22 = GroupBox8->findChild<QLabel*>(QStringLiteral("Label22"));
  Label23 = Label(GroupBox8, "Label23", QStringLiteral("Principal Axes:"), kRowLabelX, kFirstRowY, 109);
  TextField19 = Field(GroupBox8, "TextField19", kWeightX, kFirstRowY, 50, QStringLiteral("1"));
  Rectangle10 = Swatch(GroupBox8, "Rectangle10", 0xFF0202, kColorX, kFirstRowY);
  Label24 = Label(GroupBox8, "Label24", QStringLiteral("LNFEs:"), kRowLabelX, kFirstRowY + kRowStep, 109);
  TextField20 = Field(GroupBox8, "TextField20", kWeightX, kFirstRowY + kRowStep, 50, QStringLiteral("1"));
  Rectangle11 = Swatch(GroupBox8, "Rectangle11", 0x0000FF, kColorX, kFirstRowY + kRowStep);
}

void Inspector::BuildPlotPage(QWidget* page) {
  const int tabH = DesignTabHeight();
  const PagePlacer at{QPoint(13 + 1, 14 + tabH + 1), 286 - 2};
  // The three groups fill the page from its top.
  const int shift = std::max(0, at.origin.y() + 4 - 42);

  GroupBox5 = Group(page, "GroupBox5", QStringLiteral("Beds"));
  at.Place(GroupBox5, 13, 42 + shift, 286, 126);
  Header(GroupBox5, "Label6", "Label7");
  Label6 = GroupBox5->findChild<QLabel*>(QStringLiteral("Label6"));
  Label7 = GroupBox5->findChild<QLabel*>(QStringLiteral("Label7"));
  const int r1 = kFirstRowY, r2 = kFirstRowY + kRowStep, r3 = kFirstRowY + 2 * kRowStep,
            r4 = kFirstRowY + 3 * kRowStep;
  Label8 = Label(GroupBox5, "Label8", QStringLiteral("Pre-growth strata:"), kRowLabelX, r1, 109);
  TextField10 = Field(GroupBox5, "TextField10", kWeightX, r1, 50, QStringLiteral("1"));
  Rectangle1 = Swatch(GroupBox5, "Rectangle1", 0x000000, kColorX, r1);
  Label9 = Label(GroupBox5, "Label9", QStringLiteral("Growth strata:"), kRowLabelX, r2, 109);
  TextField11 = Field(GroupBox5, "TextField11", kWeightX, r2, 50, QStringLiteral("1"));
  Rectangle2 = Swatch(GroupBox5, "Rectangle2", 0xFF8000, kColorX, r2);
  Label10 = Label(GroupBox5, "Label10", QStringLiteral("Ad Hoc beds:"), kRowLabelX, r3, 109);
  TextField12 = Field(GroupBox5, "TextField12", kWeightX, r3, 50, QStringLiteral("1"));
  Rectangle3 = Swatch(GroupBox5, "Rectangle3", 0x804000, kColorX, r3);

  GroupBox6 = Group(page, "GroupBox6", QStringLiteral("Faults"));
  at.Place(GroupBox6, 13, 171 + shift, 286, 153);
  Header(GroupBox6, "Label11", "Label12");
  Label11 = GroupBox6->findChild<QLabel*>(QStringLiteral("Label11"));
  Label12 = GroupBox6->findChild<QLabel*>(QStringLiteral("Label12"));
  Label13 = Label(GroupBox6, "Label13", QStringLiteral("Active fault:"), kRowLabelX, r1, 109);
  TextField13 = Field(GroupBox6, "TextField13", kWeightX, r1, 50, QStringLiteral("1"));
  Rectangle4 = Swatch(GroupBox6, "Rectangle4", 0x000000, kColorX, r1);
  Label14 = Label(GroupBox6, "Label14", QStringLiteral("Inactive fault(s):"), kRowLabelX, r2, 109);
  TextField14 = Field(GroupBox6, "TextField14", kWeightX, r2, 50, QStringLiteral("1"));
  Rectangle5 = Swatch(GroupBox6, "Rectangle5", 0x808080, kColorX, r2);
  Label15 = Label(GroupBox6, "Label15", QStringLiteral("Trishear zone:"), kRowLabelX, r3, 109);
  TextField15 = Field(GroupBox6, "TextField15", kWeightX, r3, 50, QStringLiteral("1"));
  Rectangle6 = Swatch(GroupBox6, "Rectangle6", 0xB3B3B3, kColorX, r3);
  Label16 = Label(GroupBox6, "Label16", QStringLiteral("Kink axes:"), kRowLabelX, r4, 109);
  TextField16 = Field(GroupBox6, "TextField16", kWeightX, r4, 50, QStringLiteral("1"));
  Rectangle7 = Swatch(GroupBox6, "Rectangle7", 0x00B300, kColorX, r4);

  GroupBox9 = Group(page, "GroupBox9", QStringLiteral("Picture"));
  at.Place(GroupBox9, 13, 327 + shift, 286, 66);
  Slider1 = new QSlider(Qt::Horizontal, GroupBox9);
  Slider1->setObjectName(QStringLiteral("Slider1"));
  Slider1->setGeometry(36, 20, 203, 23);
  // Slider positions 0 to 100 are stored as the picture's opacity, and the thumb starts halfway.
  Slider1->setRange(0, 100);
  Slider1->setValue(50);
  Slider1->setSingleStep(1);
  Slider1->setPageStep(20);
  Slider1->setTickPosition(QSlider::NoTicks);
  Slider1->setTracking(false);  // the value is reported when the thumb is released
  Label25 = Label(GroupBox9, "Label25", QStringLiteral("transparent"), 20, 40, 100);
  Label26 = Label(GroupBox9, "Label26", QStringLiteral("opaque"), 160, 40, 95, Qt::AlignRight | Qt::AlignVCenter);
}

// ---------------------------------------------------------------------------
// Wiring

void Inspector::ConnectHandlers() {
  // textChanged fires for text set by the program as well as typed text, and toggled fires for
  // setChecked. So refills set these handlers off as well.
  auto onText = [this](QLineEdit* f, void (Inspector::*h)()) {
    connect(f, &QLineEdit::textChanged, this, [this, h] { (this->*h)(); });
  };
  auto onCheck = [this](QCheckBox* c, void (Inspector::*h)()) {
    connect(c, &QCheckBox::toggled, this, [this, h] { (this->*h)(); });
  };
  // A radio button acts when it becomes selected, never when it is cleared.
  auto onSelect = [this](QRadioButton* r, void (Inspector::*h)()) {
    connect(r, &QRadioButton::toggled, this, [this, h](bool on) {
      if (on) (this->*h)();
    });
  };

  onText(TextField7, &Inspector::TextField7_TextChange);
  onText(TextField8, &Inspector::TextField8_TextChange);
  onCheck(CheckBox1, &Inspector::CheckBox1_Action);
  onText(TextField9, &Inspector::TextField9_TextChange);
  onCheck(CheckBox2, &Inspector::CheckBox2_Action);
  onCheck(CheckBox3, &Inspector::CheckBox3_Action);
  onSelect(RadioButton2, &Inspector::RadioButton2_Action);
  onSelect(RadioButton1, &Inspector::RadioButton1_Action);
  onText(TextField1, &Inspector::TextField1_TextChange);
  onSelect(RadioButton3, &Inspector::RadioButton3_Action);
  onSelect(RadioButton4, &Inspector::RadioButton4_Action);
  onSelect(RadioButton5, &Inspector::RadioButton5_Action);
  onText(TextField6, &Inspector::TextField6_TextChange);
  onCheck(CheckBox4, &Inspector::CheckBox4_Action);
  onText(TextField2, &Inspector::TextField2_TextChange);

  // Weight fields: the number as a single-precision weight, stored (for the
  // bed groups also in their records), then a repaint.
  auto weight = [this](QLineEdit* f, std::function<void(float)> store) {
    connect(f, &QLineEdit::textChanged, this, [this, f, store] {
      store(SingleWeight(NumOf(f)));
      Repaint();
    });
  };
  weight(TextField17, [this](float w) { G().strn.normalWeight = w; });
  weight(TextField18, [this](float w) { G().strn.fifthWeight = w; });
  weight(TextField19, [this](float w) { G().strn.axesWeight = w; });
  weight(TextField20, [this](float w) { G().strn.lnfeWeight = w; });
  weight(TextField10, [this](float w) {
    D().preGrowthWeight = w;
    GlobalModule& g = G();
    // Pre-growth beds are records 1 to nbedsStart, and record 0 is never touched. The end is kept
    // inside the vector: nbedsStart 5 with four records updates records 1 to 3.
    const Int last = std::min<Int>(g.nbedsStart, static_cast<Int>(g.bed.size()) - 1);
    for (Int i = 1; i <= last; ++i) g.bed[static_cast<size_t>(i)].weight = w;
  });
  weight(TextField11, [this](float w) {
    D().GrowthStrataWeight = w;
    GlobalModule& g = G();
    const Int last = std::min<Int>(g.nbeds, static_cast<Int>(g.bed.size()) - 1);
    // Growth strata follow the pre-growth beds, from nbedsStart + 1 (never below 1) up to nbeds,
    // again kept inside the vector.
    for (Int i = std::max<Int>(g.nbedsStart + 1, 1); i <= last; ++i) g.bed[static_cast<size_t>(i)].weight = w;
  });
  // Ad hoc beds are drawn with the group's weight: their records keep theirs.
  weight(TextField12, [this](float w) { D().DefBedsWeight = w; });
  weight(TextField13, [this](float w) { G().Fault.faultWeight = w; });
  weight(TextField14, [this](float w) { D().OFweight = w; });
  weight(TextField15, [this](float w) { G().Fault.zoneWeight = w; });
  weight(TextField16, [this](float w) { G().Fault.kinkWeight = w; });

  // Colour swatches.
  auto swatch = [this](ColorSwatch* s, std::function<void(Color)> store) {
    // Each release opens the picker through SwatchReleased, which waits for the choice before
    // storing it.
    connect(s, &ColorSwatch::released, this, [this, s, store] { SwatchReleased(s, store); });
  };
  swatch(Rectangle8, [this](Color c) { G().strn.normalColor = c; });
  swatch(Rectangle9, [this](Color c) { G().strn.fifthColor = c; });
  swatch(Rectangle10, [this](Color c) { G().strn.axesColor = c; });
  swatch(Rectangle11, [this](Color c) { G().strn.lnfeColor = c; });
  swatch(Rectangle1, [this](Color c) {
    D().preGrowthColor = c;
    GlobalModule& g = G();
    const Int last = std::min<Int>(g.nbedsStart, static_cast<Int>(g.bed.size()) - 1);
    for (Int i = 1; i <= last; ++i) g.bed[static_cast<size_t>(i)].color = c;
  });
  swatch(Rectangle2, [this](Color c) {
    D().GrowthStrataColor = c;
    GlobalModule& g = G();
    const Int last = std::min<Int>(g.nbeds, static_cast<Int>(g.bed.size()) - 1);
    for (Int i = std::max<Int>(g.nbedsStart + 1, 1); i <= last; ++i) g.bed[static_cast<size_t>(i)].color = c;
  });
  swatch(Rectangle3, [this](Color c) {
    D().DefBedsColor = c;
    GlobalModule& g = G();
    // Unlike the ad hoc weight, the ad hoc colour is written into every ad hoc bed record, 1 to
    // nDbeds.
    const Int last = std::min<Int>(g.nDbeds, static_cast<Int>(g.dBed.size()) - 1);
    for (Int i = 1; i <= last; ++i) g.dBed[static_cast<size_t>(i)].color = c;
  });
  swatch(Rectangle4, [this](Color c) { G().Fault.faultColor = c; });
  swatch(Rectangle5, [this](Color c) { D().OFcolor = c; });
  swatch(Rectangle6, [this](Color c) { G().Fault.zoneColor = c; });
  swatch(Rectangle7, [this](Color c) { G().Fault.kinkColor = c; });

  onCheck(CheckBox5, &Inspector::CheckBox5_Action);
  // With tracking off, a drag reports once, when the thumb is released. setValue in RefillPicture
  // also reports whenever it changes the value.
  connect(Slider1, &QSlider::valueChanged, this, [this] { Slider1_ValueChanged(); });
}

// ---------------------------------------------------------------------------
// Page "Model". Each handler stores its option; the options take effect where
// they are next read (the next build, a run from its next slice). The canvas
// is repainted too, since it draws the particle paths and the fifth-marker
// styles from these options.

void Inspector::TextField7_TextChange() {
  // The length is capped by the spacing stored at this moment; typing a new spacing later does not
  // re-cap the stored length.
  G().BedLength = CappedBedLength(NumOf(TextField7), G().BedPtSpacing);
  Repaint();
}

void Inspector::TextField8_TextChange() {
  G().BedPtSpacing = NumOf(TextField8);
  Repaint();
}

void Inspector::CheckBox1_Action() {
  G().ClipGrowth = CheckBox1->isChecked();
  Repaint();
}

void Inspector::TextField9_TextChange() {
  // Only element 1 of slipIncr is set from the field.
  G().slipIncr[1] = NumOf(TextField9);
  Repaint();
}

void Inspector::CheckBox2_Action() {
  G().calcStrain = CheckBox2->isChecked();
  Repaint();
}

void Inspector::CheckBox3_Action() {
  G().plotPP = CheckBox3->isChecked();
  Repaint();
}

void Inspector::RadioButton2_Action() {
  G().parallel = true;
  Repaint();
}

void Inspector::RadioButton1_Action() {
  G().parallel = false;
  Repaint();
  // Choosing Similar moves the focus to the shear field with its text selected, ready to be typed
  // over; choosing Parallel leaves the field alone.
  TextField1->setFocus();
  TextField1->selectAll();
}

void Inspector::TextField1_TextChange() {
  // The angle is typed in degrees and stored in radians; RefillModelPage multiplies it back by
  // kDegPerRad.
  G().Alpha = NumOf(TextField1) / kDegPerRad;
  Repaint();
}

void Inspector::RadioButton3_Action() {
  // The linear field is stored as the normal velocity field with a concentration of 1. The field
  // is then set to show 1, which runs TextField6_TextChange and stores the same 1 again.
  G().NormVelField = true;
  G().CenterConc = 1.0;
  Repaint();
  TextField6->setText(NumText(G().CenterConc));
}

void Inspector::RadioButton4_Action() {
  // CenterConc is kept, and Center concentrated later reads the field, which still shows the value
  // typed.
  G().NormVelField = false;
  Repaint();
}

void Inspector::RadioButton5_Action() {
  G().NormVelField = true;
  // The concentration is taken from the field as it stands, so selecting this option adopts the
  // value shown.
  G().CenterConc = NumOf(TextField6);
  Repaint();
  TextField6->setFocus();
  TextField6->selectAll();
}

void Inspector::TextField6_TextChange() {
  // Typing here stores the concentration whichever option is selected. With Sine field chosen,
  // NormVelField stays false.
  G().CenterConc = NumOf(TextField6);
  Repaint();
}

void Inspector::CheckBox4_Action() {
  G().AsymmTS = CheckBox4->isChecked();
  Repaint();
  // The focus moves to the angle field only when the box becomes checked.
  if (CheckBox4->isChecked()) {
    TextField2->setFocus();
    TextField2->selectAll();
  }
}

// The hanging-wall share of the apical angle, as typed; the new-model dialog
// and the grid search read it.
void Inspector::TextField2_TextChange() {
  G().HWpercent = NumOf(TextField2);
  Repaint();
}

// ---------------------------------------------------------------------------
// Pages "Strain" and "Plot"

void Inspector::CheckBox5_Action() {
  G().strn.colorFill = CheckBox5->isChecked();
  Repaint();
}

void Inspector::SwatchReleased(ColorSwatch* swatch, const std::function<void(Color)>& store) {
  // The swatch shows the chosen colour, and the model stores it, before the repaint. setFill emits
  // nothing, so no handler runs again.
  const QColor start = swatch->fill();
  QColor chosen;
  if (hooks_.selectColor)
    chosen = hooks_.selectColor(start, this);
  else
    chosen = QColorDialog::getColor(start, this, QStringLiteral("Select a Color"));
  // A cancelled picker leaves the colour it started from: that colour is
  // stored again.
  if (!chosen.isValid()) chosen = start;
  swatch->setFill(chosen);
  store(FromQColor(chosen));
  Repaint();
}

void Inspector::Slider1_ValueChanged() {
  // Without a view hook there is no picture whose opacity could be set.
  if (!hooks_.view) return;
  ScannedPicture& pix = hooks_.view().pix;
  if (!pix.loaded()) return;  // no picture: there is no opacity to set
  pix.opacity = static_cast<double>(Slider1->value());
  Repaint();
}

// ---------------------------------------------------------------------------
// Activation

void Inspector::Refill() {
  // The drawing state is updated first, so the Model page is enabled or disabled before it is
  // refilled. The held state has no such step here; it comes only through SetModelHeld.
  if (hooks_.faultBeingDrawn) SetFaultBeingDrawn(hooks_.faultBeingDrawn());
  RefillModelPage();
  RefillStylePages();
}

void Inspector::RefillModelPage() {
  // While a grid search holds the model, or a fault is being drawn, the
  // greyed page still shows the model, but with its controls silent: their
  // handlers would write the shown options back into the model the search's
  // outcome goes to, or the fault is computed in.
  std::vector<QSignalBlocker> silent;
  // Every descendant of page 0 is blocked until the blockers in the vector are destroyed at the
  // end of this method.
  if (modelHeld_ || faultBeingDrawn_) {
    const QList<QWidget*> controls = TabPanel1->widget(0)->findChildren<QWidget*>();
    silent.reserve(static_cast<size_t>(controls.size()));
    for (QWidget* c : controls) silent.emplace_back(c);
  }
  const GlobalModule& g = G();
  // Each step reads the model state afresh: the handlers that the earlier
  // steps set off may have changed it.
  TextField7->setText(NumText(g.BedLength));
  TextField8->setText(NumText(g.BedPtSpacing));
  TextField9->setText(NumText(g.slipIncr[1]));
  TextField1->setText(NumText(kDegPerRad * g.Alpha));
  TextField6->setText(NumText(g.CenterConc));
  TextField2->setText(NumText(g.HWpercent));
  CheckBox1->setChecked(g.ClipGrowth);
  CheckBox2->setChecked(g.calcStrain);
  CheckBox3->setChecked(g.plotPP);
  // The value is read once so both buttons use it. When Similar is shown, checking RadioButton1
  // runs RadioButton1_Action, which writes parallel.
  const bool parallel = g.parallel;
  RadioButton2->setChecked(parallel);
  RadioButton1->setChecked(!parallel);
  // Linear and Center concentrated both store NormVelField true and differ only by CenterConc. A
  // stored concentration of 1 shows as Linear field, even when Center concentrated was chosen with
  // 1 typed. A concentration of 2 shows as Center concentrated, and NormVelField false shows as
  // Sine field whatever the concentration.
  if (g.NormVelField && g.CenterConc == 1.0)
    RadioButton3->setChecked(true);
  else if (g.NormVelField)
    RadioButton5->setChecked(true);
  else
    RadioButton4->setChecked(true);
  CheckBox4->setChecked(g.AsymmTS);
}

// These pages are refilled with signals on. When a weight's text changes, its handler stores the
// weight again, and for the pre-growth and growth groups that rewrites the weight in every bed
// record of the group. Swatches are set through setFill, which emits nothing, so bed colours are
// not rewritten.
void Inspector::RefillStylePages() {
  const GlobalModule& g = G();
  const DefaultsModule& d = D();
  Rectangle2->setFill(ToQColor(d.GrowthStrataColor));
  TextField11->setText(NumText(d.GrowthStrataWeight));
  Rectangle1->setFill(ToQColor(d.preGrowthColor));
  TextField10->setText(NumText(d.preGrowthWeight));
  Rectangle3->setFill(ToQColor(d.DefBedsColor));
  TextField12->setText(NumText(d.DefBedsWeight));

  Rectangle4->setFill(ToQColor(g.Fault.faultColor));
  TextField13->setText(NumText(g.Fault.faultWeight));
  Rectangle5->setFill(ToQColor(d.OFcolor));
  TextField14->setText(NumText(d.OFweight));
  Rectangle6->setFill(ToQColor(g.Fault.zoneColor));
  TextField15->setText(NumText(g.Fault.zoneWeight));
  Rectangle7->setFill(ToQColor(g.Fault.kinkColor));
  TextField16->setText(NumText(g.Fault.kinkWeight));

  Rectangle8->setFill(ToQColor(g.strn.normalColor));
  Rectangle9->setFill(ToQColor(g.strn.fifthColor));
  Rectangle10->setFill(ToQColor(g.strn.axesColor));
  Rectangle11->setFill(ToQColor(g.strn.lnfeColor));
  TextField17->setText(NumText(g.strn.normalWeight));
  TextField18->setText(NumText(g.strn.fifthWeight));
  TextField19->setText(NumText(g.strn.axesWeight));
  TextField20->setText(NumText(g.strn.lnfeWeight));
  RefillPicture();
}

void Inspector::RefillPicture() {
  const ScannedPicture* pix = hooks_.view ? &hooks_.view().pix : nullptr;
  if (pix && pix->loaded()) {
    Slider1->setEnabled(true);
    // The slider keeps its value within 0 to 100. When the value changes, valueChanged runs
    // Slider1_ValueChanged, which stores the slider's value back as the opacity.
    Slider1->setValue(Truncated<int>(pix->opacity, -1000000000, 1000000000));
  } else {
    Slider1->setEnabled(false);
  }
}

void Inspector::SetModelHeld(bool held) {
  // When the state is unchanged, nothing is enabled, disabled or refilled.
  if (held == modelHeld_) return;
  modelHeld_ = held;
  UpdateModelPage();
}

void Inspector::SetFaultBeingDrawn(bool drawing) {
  if (drawing == faultBeingDrawn_) return;
  faultBeingDrawn_ = drawing;
  UpdateModelPage();
}

void Inspector::UpdateModelPage() {
  const bool open = !modelHeld_ && !faultBeingDrawn_;
  // Only a change in the enabled state goes on. A page disabled for one reason stays disabled
  // while the other reason comes or goes.
  if (open == TabPanel1->widget(0)->isEnabled()) return;
  // A hidden window is not refilled here; showEvent refills it when it appears.
  TabPanel1->widget(0)->setEnabled(open);
  // Given back, the page shows the model as the search or the drawing left it.
  if (open && isVisible()) RefillModelPage();
}

void Inspector::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The window is refilled each time it becomes the active one, so it shows the model as it is at
  // that moment.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Refill();
}

// Showing the window refills it too: the activation that follows may not
// come when the window still counted as the active one while it was hidden.
// A second refill finds every control showing its value already and sets off
// nothing.
void Inspector::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Refill();
}

// The close box only hides the window (its pages, focus and colour-fill box
// keep their state). Quit asks no window to close (it ends the event loop):
// the Inspector goes with the main window, its parent.
void Inspector::closeEvent(QCloseEvent* event) {
  hide();
  // The mark is given the visibility after hide(), which is false.
  if (hooks_.setShownMark) hooks_.setShownMark(isVisible());
  // Ignoring the event stops Qt from closing the window itself; hide() has already taken it off
  // the screen.
  event->ignore();
}

}  // namespace brevan
