// Every window, sheet and message of the program at the 9-point font it is
// laid out for and at the larger fonts of common desktops (GNOME and Ubuntu
// give 11 points): each control that shows text is at least as large as its
// text needs, no two controls overlap, and the windows grow as a whole. At
// the design font nothing changes.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/about_window.h"
#include "app/tab_panel.h"
#include "app/window1.h"
#include "app_test_support.h"
#include "dialogs/add_beds.h"
#include "dialogs/add_new_fault.h"
#include "dialogs/modify_model.h"
#include "dialogs/new_model.h"
#include "digitize/core/readouts.h"
#include "digitize/digitize_context.h"
#include "digitize/move_dialog.h"
#include "digitize/picture.h"
#include "digitize/picture_loader.h"
#include "digitize/prompts.h"
#include "gridsearch/ui/gridsearch_window.h"
#include "gridsearch/ui/progress_window.h"
#include "inspector/inspector.h"
#include "model/defaults.h"
#include "model/messages.h"
#include "plot/history.h"
#include "transforms/move_model_dialog.h"
#include "transforms/rotate_model_dialog.h"
#include "transforms/set_scale_origin_dialog.h"
#include "widgets/font_growth.h"
#include "../support/saved_renders.h"
#include "../support/test_picture_reader.h"

namespace brevan {
namespace {

using apptest::TheQApp;

// ---------------------------------------------------------------------------
// What a control's text needs, measured with the control's font and style.

// The text as drawn: "&&" is one ampersand, a lone "&" marks a shortcut.
QString Drawn(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(u'&');
  text.replace(u'\x01', u'&');
  return text;
}

int WidestLine(const QFontMetrics& fm, const QString& text) {
  int w = 0;
  for (const QString& line : text.split(u'\n')) w = std::max(w, fm.horizontalAdvance(line));
  return w;
}

// Where a text of `need` lies in `box` with alignment `align`.
QRect Aligned(QRect box, QSize need, Qt::Alignment align) {
  need = need.boundedTo(box.size());
  return QStyle::alignedRect(Qt::LeftToRight, align, need, box);
}

struct Need {
  QString problem;    // empty when the text fits
  QRect ink;          // where the control draws, in its parent
  bool text = false;  // the control shows text
  QRect title;        // a group box's title, in its parent
};

// What `c` shows and whether it has room for it. The ink of a text control
// is the part its text (and box or dot) takes; of any other control, all of it.
Need Measure(const QWidget* c) {
  const QFontMetrics fm(c->font());
  const QStyle* style = c->style();
  const QRect r = c->geometry();
  const auto cut = [&](const QString& text, QSize need, QSize room) {
    return QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
        .arg(text)
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
  };
  Need n{{}, r, true, {}};
  if (const auto* label = qobject_cast<const QLabel*>(c)) {
    if (label->text().isEmpty()) return n;
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    QSize need;
    if (label->wordWrap()) {
      need = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label->text()).size();
    } else {
      const int lines = static_cast<int>(label->text().count(u'\n')) + 1;
      need = QSize(WidestLine(fm, label->text()), fm.height() + (lines - 1) * fm.lineSpacing());
    }
    if (need.width() > room.width() || need.height() > room.height()) n.problem = cut(label->text(), need, room.size());
    n.ink = Aligned(room.translated(r.topLeft()), need, label->alignment());
    return n;
  }
  if (qobject_cast<const QCheckBox*>(c) || qobject_cast<const QRadioButton*>(c)) {
    const auto* b = static_cast<const QAbstractButton*>(c);
    const bool radio = qobject_cast<const QRadioButton*>(c) != nullptr;
    QStyleOptionButton opt;
    opt.initFrom(c);
    const int mark = style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, &opt, c);
    const int markH =
        style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, &opt, c);
    const int gap =
        style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, &opt, c);
    const QSize need(mark + gap + WidestLine(fm, Drawn(b->text())), std::max(fm.height(), markH));
    if (need.width() > r.width() || need.height() > r.height()) n.problem = cut(b->text(), need, r.size());
    n.ink = Aligned(r, need, Qt::AlignLeft | Qt::AlignVCenter);
    return n;
  }
  if (const auto* b = qobject_cast<const QPushButton*>(c)) {
    QStyleOptionButton opt;
    opt.initFrom(c);
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, c);
    const QSize need(WidestLine(fm, Drawn(b->text())) + 2 * frame, fm.height() + 2 * frame);
    if (need.width() > r.width() || need.height() > r.height()) n.problem = cut(b->text(), need, r.size());
    return n;
  }
  if (const auto* box = qobject_cast<const QGroupBox*>(c)) {
    if (box->title().isEmpty()) return n;
    QStyleOptionGroupBox opt;
    opt.initFrom(c);
    opt.text = box->title();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    opt.textAlignment = box->alignment();
    const QRect title = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, c);
    const QSize need(WidestLine(fm, Drawn(box->title())), fm.height());
    // The box draws its title and, below it, its frame.
    n.title = title.translated(r.topLeft());
    n.ink = r.adjusted(0, title.bottom() + 1, 0, 0);
    if (title.right() >= r.width() || need.width() > title.width() || need.height() > title.height())
      n.problem = cut(box->title(), need, QSize(r.width() - title.left(), title.height()));
    // The controls in the box stay below its title.
    for (const QObject* o : box->children()) {
      const auto* child = qobject_cast<const QWidget*>(o);
      if (child && !child->isWindow() && child->geometry().intersects(title))
        n.problem += QStringLiteral(" title \"%1\" under %2").arg(box->title(), child->objectName());
    }
    return n;
  }
  if (const auto* field = qobject_cast<const QLineEdit*>(c)) {
    QStyleOptionFrame opt;
    opt.initFrom(c);
    const int frame = field->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, c) : 0;
    if (fm.height() > r.height() - 2 * frame)
      n.problem = QStringLiteral("field text %1 high, field %2").arg(fm.height()).arg(r.height());
    return n;
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(c)) {
    if (fm.height() > r.height() - 4 || fm.horizontalAdvance(combo->currentText()) > r.width() - 20)
      n.problem = cut(combo->currentText(), QSize(fm.horizontalAdvance(combo->currentText()) + 20, fm.height() + 4),
                      r.size());
    return n;
  }
  if (const auto* tabs = qobject_cast<const QTabBar*>(c)) {
    if (r.height() < tabs->sizeHint().height())
      n.problem = QStringLiteral("tabs %1 high, need %2").arg(r.height()).arg(tabs->sizeHint().height());
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabRect(i).width() < fm.horizontalAdvance(Drawn(tabs->tabText(i))))
        n.problem += QStringLiteral(" tab \"%1\" cut").arg(tabs->tabText(i));
    return n;
  }
  n.text = false;
  return n;
}

// Widgets that hold parts of their own (a combo box's field, a table's
// viewport and scroll bars, a tab widget's bar and pages): their children are
// theirs to place, not the window's.
bool IsComposite(const QWidget* w) {
  return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractButton*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

// Every text control of `window` has room for its text, and within each
// parent no two controls draw over each other or outside it.
std::vector<std::string> LayoutFaults(QWidget* window) {
  std::vector<std::string> faults;
  std::function<void(QWidget*)> visit = [&](QWidget* parent) {
    std::vector<std::pair<const QWidget*, Need>> inks;
    const bool ownParts = qobject_cast<QTabWidget*>(parent) || qobject_cast<QStackedWidget*>(parent);
    for (QObject* o : parent->children()) {
      auto* c = qobject_cast<QWidget*>(o);
      if (!c || c->isWindow() || (c->isHidden() && c->objectName().isEmpty())) continue;
      const Need n = Measure(c);
      const QString where = parent->objectName() + QStringLiteral("/") + c->objectName();
      if (!n.problem.isEmpty()) faults.push_back((where + QStringLiteral(": ") + n.problem).toStdString());
      // Placement is checked where it shows (a tab panel shows one page at a
      // time). Controls without text may lie over each other by design (the
      // scroll bars over the canvas), but not over a text.
      if (!ownParts && !c->isHidden() && parent->isVisible()) {
        if (!parent->rect().contains(n.ink))
          faults.push_back((where + QStringLiteral(" reaches outside its parent (%1,%2 %3x%4 in %5x%6)")
                                        .arg(n.ink.x())
                                        .arg(n.ink.y())
                                        .arg(n.ink.width())
                                        .arg(n.ink.height())
                                        .arg(parent->width())
                                        .arg(parent->height()))
                               .toStdString());
        const auto meets = [](const Need& a, const Need& b) {
          return a.ink.intersects(b.ink) || a.title.intersects(b.ink) || a.ink.intersects(b.title);
        };
        for (const auto& [other, on] : inks)
          if ((n.text || on.text) && meets(on, n))
            faults.push_back((where + QStringLiteral(" overlaps ") + other->objectName()).toStdString());
        inks.emplace_back(c, n);
      }
      if (!IsComposite(c)) visit(c);
    }
  };
  visit(window);
  return faults;
}

// ---------------------------------------------------------------------------
// The growth of each family at each size the tests use over the design font
// (DejaVu Sans at 9 points), as FontGrowth measured it once with the DejaVu
// Sans of Debian 12 (fonts-dejavu-core, read through cmake/design-fonts.conf)
// and the faces of tests/fonts, written to 6 decimals, rounded down. The
// tests below hold a window's growth to these numbers.
const struct GrowthAt {
  const char* family;
  double points;
  double growth;
} kGrowths[] = {
    {"DejaVu Sans", 9.0, 1.0},
    {"DejaVu Sans", 10.0, 1.083697},
    {"DejaVu Sans", 11.0, 1.250305},
    {"DejaVu Sans", 12.0, 1.334451},
    {"DejaVu Sans", 14.0, 1.583892},
    {"Noto Sans", 7.5, 1.0},
    {"Noto Sans", 9.0, 1.170022},
    {"Noto Sans", 10.0, 1.267337},
    {"Noto Sans", 11.0, 1.461968},
    {"Noto Sans", 12.0, 1.560402},
    {"Noto Sans", 14.0, 1.852348},
    {"Cantarell", 8.0, 1.0},
    {"Cantarell", 9.0, 1.031319},
    {"Cantarell", 10.0, 1.117449},
    {"Cantarell", 11.0, 1.288590},
    {"Cantarell", 12.0, 1.374720},
    {"Cantarell", 14.0, 1.631991},
    {"Liberation Sans", 9.0, 1.0},
    {"Liberation Sans", 10.0, 1.039149},
    {"Liberation Sans", 11.0, 1.199105},
    {"Liberation Sans", 12.0, 1.279642},
    {"Liberation Sans", 14.0, 1.520134},
    {"Nimbus Sans", 7.5, 1.0},
    {"Nimbus Sans", 9.0, 1.181208},
    {"Nimbus Sans", 10.0, 1.278523},
    {"Nimbus Sans", 11.0, 1.475391},
    {"Nimbus Sans", 12.0, 1.573825},
    {"Nimbus Sans", 14.0, 1.869127},
    {"URW Gothic", 9.0, 1.099552},
    {"URW Gothic", 10.0, 1.190156},
    {"URW Gothic", 11.0, 1.373601},
    {"URW Gothic", 12.0, 1.464205},
    {"URW Gothic", 14.0, 1.739373},
};

// The growth of `family` at `points` from the table; 0 (and a failure) where
// the table has none.
double Growth(const std::string& family, double points) {
  for (const GrowthAt& g : kGrowths)
    if (family == g.family && points == g.points) return g.growth;
  ADD_FAILURE() << "no growth written for " << family << " at " << points;
  return 0;
}

// ---------------------------------------------------------------------------
// The windows, each built as the program builds it.

struct Fixture {
  Model model;
  bool drawingFault = false, useSame = false;
  CollectedMessages messages;
  ViewState view;
  DrawnFaultCopy drawnFault;
  PictureReadThreads pictureReads{testing::TestPictureReader()};
  DigitizeContext digitize{model, view, drawnFault};

  Fixture() {
    SetDefaultValues(model, 565, &messages);
    digitize.messages = &messages;
  }
  DialogContext Dialogs() {
    DialogContext c(model, drawingFault, useSame);
    c.messages = &messages;
    return c;
  }
};

struct WindowCase {
  const char* name;
  QSize designSize;  // the window's size at the design font
  // Its size with DejaVu Sans at 10, 11 and 14 points, as it opens on the
  // tests' screen (800 pixels square, whose room of 784 by 752 pixels caps
  // the grid search's sheet at 11 and 14 points and the New Model sheet at
  // 14); the main window's client area at its whole grown size. Measured
  // once: the design size times the font's growth (kGrowths), to the
  // nearest pixel, or the screen's room.
  std::array<QSize, 3> grown;
  std::function<QWidget*(Fixture&)> make;
};

QWidget* MessageBox(QMessageBox::Icon icon, const char* text, QMessageBox::StandardButtons buttons) {
  auto* box = new QMessageBox(icon, QString(), QString::fromLatin1(text), buttons);
  box->setTextFormat(Qt::PlainText);
  return box;
}

const std::vector<WindowCase>& Windows() {
  static const std::vector<WindowCase> windows = {
      {"Window1", QSize(1200, 652),
       {QSize(1300, 707), QSize(1500, 815), QSize(1901, 1033)},
       [](Fixture& f) -> QWidget* { return new Window1(f.model, f.pictureReads); }},
      {"NewModel", QSize(590, 393),
       {QSize(639, 426), QSize(738, 491), QSize(784, 522)},
       [](Fixture& f) -> QWidget* { return new NewModel(nullptr, f.Dialogs()); }},
      {"ModifyModel", QSize(307, 448),
       {QSize(333, 485), QSize(384, 560), QSize(486, 710)},
       [](Fixture& f) -> QWidget* { return new ModifyModel(nullptr, f.Dialogs()); }},
      {"AddBeds", QSize(297, 400),
       {QSize(322, 433), QSize(371, 500), QSize(470, 634)},
       [](Fixture& f) -> QWidget* { return new AddBedsW(nullptr, f.Dialogs()); }},
      {"StartNewFault", QSize(297, 400),
       {QSize(322, 433), QSize(371, 500), QSize(470, 634)},
       [](Fixture& f) -> QWidget* { return new AddNewFault(nullptr, f.Dialogs()); }},
      {"RotateModel", QSize(307, 213),
       {QSize(333, 231), QSize(384, 266), QSize(486, 337)},
       [](Fixture& f) -> QWidget* { return new RotateModelDialog(nullptr, TransformContext(f.Dialogs())); }},
      {"MoveModel", QSize(307, 213),
       {QSize(333, 231), QSize(384, 266), QSize(486, 337)},
       [](Fixture& f) -> QWidget* { return new MoveModelDialog(nullptr, TransformContext(f.Dialogs())); }},
      {"SetScaleOrigin", QSize(307, 230),
       {QSize(333, 249), QSize(384, 288), QSize(486, 364)},
       [](Fixture& f) -> QWidget* { return new SetScaleOriginDialog(nullptr, TransformContext(f.Dialogs())); }},
      {"MoveAdHocBeds", QSize(307, 213),
       {QSize(333, 231), QSize(384, 266), QSize(486, 337)},
       [](Fixture& f) -> QWidget* { return new MoveDefBeds(nullptr, f.digitize); }},
      {"PictureScalePosition", QSize(347, 275),
       {QSize(376, 298), QSize(434, 344), QSize(550, 436)},
       [](Fixture& f) -> QWidget* { return new ScanScalePositionDialog(nullptr, f.digitize); }},
      {"DrawingBed", QSize(239, 96),
       {QSize(259, 104), QSize(299, 120), QSize(379, 152)},
       [](Fixture&) -> QWidget* { return new DrawingBed(nullptr); }},
      {"DrawingFault", QSize(239, 83),
       {QSize(259, 90), QSize(299, 104), QSize(379, 131)},
       [](Fixture&) -> QWidget* { return new DrawingFault(nullptr, {}); }},
      {"GridSearch", QSize(628, 460),
       {QSize(681, 499), QSize(784, 574), QSize(784, 574)},
       [](Fixture&) -> QWidget* {
         auto* w = new GridSearchWindow(nullptr, [](const GridSearchDialogInput&) { return false; });
         w->Event_Open(12);
         return w;
       }},
      {"GridSearchProgress", QSize(382, 129),
       {QSize(414, 140), QSize(478, 161), QSize(605, 204)},
       [](Fixture&) -> QWidget* { return new GridSearchProgressWindow(nullptr, [] { return qint64(0); }, {}); }},
      {"Inspector", QSize(312, 417),
       {QSize(338, 452), QSize(390, 521), QSize(494, 660)},
       [](Fixture& f) -> QWidget* {
         InspectorHooks hooks;
         hooks.model = &f.model;
         hooks.view = [&f]() -> ViewState& { return f.view; };
         return new Inspector(std::move(hooks));
       }},
      {"About", QSize(314, 398),
       {QSize(340, 431), QSize(393, 498), QSize(497, 630)},
       [](Fixture&) -> QWidget* { return new W_About(QPixmap(), QStringLiteral("7.2.0")); }},
      {"Message", QSize(), {},
       [](Fixture&) -> QWidget* {
         return MessageBox(QMessageBox::NoIcon, kModelHeld, QMessageBox::Ok);
       }},
      {"Question", QSize(), {},
       [](Fixture&) -> QWidget* {
         return MessageBox(QMessageBox::Question, "Do you want to use the same multibend fault trace as last time?",
                           QMessageBox::Yes | QMessageBox::No);
       }},
  };
  return windows;
}

// ---------------------------------------------------------------------------

// Shows `window` and runs `check` on each page of its tab panel in turn (a
// window without one has a single page).
void OnEveryPage(QWidget* window, const std::function<void(int page)>& check) {
  window->show();
  QCoreApplication::processEvents();
  auto* tabs = window->findChild<TabPanel*>();
  for (int page = 0; page < (tabs ? tabs->count() : 1); ++page) {
    if (tabs) tabs->setValue(page);
    QCoreApplication::processEvents();
    check(page);
  }
}

// The room a window has on the tests' screen (the offscreen platform's, 800
// pixels square) less 16 by 48 pixels for the frame a window manager adds.
const QSize kTestsRoom(784, 752);

// The most a window laid out at `design` may grow by on the test's screen:
// as far as the screen's room allows, never below 1. (A main window opens
// no larger than the screen in its own way and is not held to it.)
double ScreenCap(const QWidget* window, QSize design) {
  if (qobject_cast<const Window1*>(window)) return 1e9;
  const QSize room = kTestsRoom;
  return std::max(1.0, std::min(double(room.width()) / design.width(), double(room.height()) / design.height()));
}

// The application's font set to `family` at `points` for a scope, and put
// back at its end, an assertion's early return included.
class AppFontFor {
 public:
  AppFontFor(const char* family, double points) : saved_(QApplication::font()) {
    QFont font(QString::fromLatin1(family));
    font.setPointSizeF(points);
    QApplication::setFont(font);
  }
  ~AppFontFor() { QApplication::setFont(saved_); }
  AppFontFor(const AppFontFor&) = delete;
  AppFontFor& operator=(const AppFontFor&) = delete;

 private:
  const QFont saved_;
};

class AtFont : public ::testing::TestWithParam<double> {
 protected:
  void SetUp() override {
    TheQApp();
    font_.emplace("DejaVu Sans", GetParam());
  }
  void TearDown() override { font_.reset(); }

  // The font's growth (kGrowths).
  static double FontsGrowth() { return Growth("DejaVu Sans", GetParam()); }
  static bool AtTheDesignFont() { return GetParam() == 9.0; }
  // A window's size at the font (WindowCase::grown).
  static QSize SizeAt(const WindowCase& wc) {
    const double points[] = {10.0, 11.0, 14.0};
    for (size_t i = 0; i < std::size(points); ++i)
      if (GetParam() == points[i]) return wc.grown[i];
    return wc.designSize;
  }

  std::optional<AppFontFor> font_;
};

TEST_P(AtFont, EveryWindowShowsAllItsTextWithoutOverlaps) {
  const double growth = FontsGrowth();
  for (const WindowCase& wc : Windows()) {
    SCOPED_TRACE(wc.name);
    Fixture fixture;
    std::unique_ptr<QWidget> window(wc.make(fixture));
    // The main window opens no larger than the screen (see the test below);
    // on a screen as large as it wants it has the grown size.
    if (auto* main = qobject_cast<Window1*>(window.get()))
      main->resize(SizeAt(wc) + QSize(0, main->menuBar()->sizeHint().height()));
    OnEveryPage(window.get(), [&](int page) {
      for (const std::string& fault : LayoutFaults(window.get())) ADD_FAILURE() << wc.name << ": " << fault;
      testing::SaveRender(window->grab(), QStringLiteral("font-%1-%2pt-%3.png")
                                              .arg(QLatin1String(wc.name))
                                              .arg(GetParam())
                                              .arg(page));
    });

    if (!wc.designSize.isValid()) continue;
    // The client area of the main window lies below its menu bar.
    const QSize size = qobject_cast<Window1*>(window.get()) ? static_cast<Window1*>(window.get())->centralWidget()->size()
                                                           : window->size();
    EXPECT_EQ(size, SizeAt(wc));
    if (AtTheDesignFont()) {
      EXPECT_EQ(size, wc.designSize);
    } else {
      // Grown as a whole: both ways by the same factor, at least the font's
      // unless the screen has no room for that.
      const double across = double(size.width()) / wc.designSize.width();
      const double down = double(size.height()) / wc.designSize.height();
      EXPECT_GE(across, std::min(growth, ScreenCap(window.get(), wc.designSize)) - 0.01);
      EXPECT_NEAR(across, down, 0.02);
    }
    window->close();
  }
}

// The read-outs under the canvas, each with the widest text it can show: the
// pointer's two coordinates of six digits and an exponent of three, and the
// measuring drag's length of four digits and an exponent of three beside an
// angle of a sign and three digits.
TEST_P(AtFont, ReadOutsHoldTheirWidestTexts) {
  Fixture fixture;
  Window1 window(fixture.model, fixture.pictureReads);
  window.show();
  QCoreApplication::processEvents();
  const struct {
    QLineEdit* readOut;
    QString widest;
  } cases[] = {
      {window.TextField2, QStringLiteral("X = -5.26321e+302;  Y = -6.11259e+302")},
      {window.TextField1, QString::fromStdString(LengthAngleText(8.88888888e307, -88.88, 8.88888888e298))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.widest.toStdString());
    // Within the field's frame and the margins it keeps inside it.
    EXPECT_LE(c.readOut->fontMetrics().horizontalAdvance(c.widest), c.readOut->width() - 8);
  }
}

// The screens the main window is looked at on: a laptop's, a desktop's, and
// the test's own (800 pixels square), each with the size the window opens at
// there, menu bar included, at 9, 10, 11 and 14 points (measured with the
// DejaVu fonts): as large as it grows with the font, no larger than the
// screen less 16 by 48 pixels for its frame, never smaller than at 9 points.
// On the test's own screen the window opens at that size itself; on the
// others the test gives it that size.
const struct Screen {
  const char* name;
  QSize size;  // invalid: the test's own screen
  std::array<QSize, 4> opening;
  bool own() const { return !size.isValid(); }
} kScreens[] = {
    {"1366x768", QSize(1366, 768), {QSize(1200, 671), QSize(1300, 720), QSize(1350, 720), QSize(1350, 720)}},
    {"1920x1080", QSize(1920, 1080), {QSize(1200, 671), QSize(1300, 728), QSize(1500, 838), QSize(1901, 1032)}},
    {"own screen", QSize(), {QSize(1200, 671), QSize(1200, 728), QSize(1200, 752), QSize(1200, 752)}},
};

// The size the main window opens at on `screen` at the font of `points`.
QSize OpeningSize(const Screen& screen, double points) {
  const double sizes[] = {9.0, 10.0, 11.0, 14.0};
  for (size_t i = 0; i < std::size(sizes); ++i)
    if (points == sizes[i]) return screen.opening[i];
  ADD_FAILURE() << "no opening size at " << points << " points";
  return QSize();
}

// The main window as it opens on `screen` at the application's font.
void OpenAsOn(Window1& window, const Screen& screen, double points) {
  const QSize opening = OpeningSize(screen, points);
  if (screen.own()) {
    EXPECT_EQ(window.size(), opening) << "opened at " << window.width() << "x" << window.height();
  } else {
    window.resize(opening);
  }
}

// Grown, the main window would be larger than a laptop's screen (1500 by 840
// pixels at 11 points): it opens as large as the screen allows, never smaller
// than it is laid out at, and at the design font exactly as it always has.
TEST_P(AtFont, TheMainWindowOpensNoLargerThanTheScreen) {
  Fixture fixture;
  Window1 window(fixture.model, fixture.pictureReads);
  OpenAsOn(window, kScreens[2], GetParam());
  const QSize design(Window1::kWidth, Window1::kHeight + window.menuBar()->sizeHint().height());
  if (AtTheDesignFont()) {
    EXPECT_EQ(window.size(), design);
    return;
  }
  // The test's screen is 800 pixels square: narrower than the design, whose
  // width the window keeps, and as tall as the window may grow at 10 points
  // but not at 11.
  const QSize room = kTestsRoom;
  ASSERT_EQ(ScreenRoom(&window), room);
  ASSERT_LT(room.width(), Window1::kWidth);
  EXPECT_EQ(window.width(), Window1::kWidth);
  EXPECT_LE(window.height(), room.height());
  EXPECT_GT(window.height(), design.height());
}

TEST(FontGrowth, FitsAWindowOnTheScreenEachWayOnItsOwn) {
  const QSize least(1200, 680);
  const struct {
    QSize wanted, room, fitted;
  } cases[] = {
      {{1500, 840}, {2544, 1392}, {1500, 840}},  // room enough: grown
      {{1500, 840}, {1350, 720}, {1350, 720}},   // a laptop: the screen's room
      {{1901, 1090}, {1904, 1032}, {1901, 1032}},  // too tall only: only the height
      {{1500, 840}, {784, 752}, {1200, 752}},    // narrower than the design: the design's width
      {{1200, 680}, {784, 752}, {1200, 680}},
  };
  for (const auto& c : cases) EXPECT_EQ(FitOnScreen(c.wanted, least, c.room), c.fitted) << c.wanted.width();
}

INSTANTIATE_TEST_SUITE_P(DesktopFonts, AtFont, ::testing::Values(9.0, 10.0, 11.0, 14.0),
                         [](const ::testing::TestParamInfo<double>& p) {
                           return std::to_string(static_cast<int>(p.param)) + "pt";
                         });

// ---------------------------------------------------------------------------
// The families of common desktops (KDE's Noto Sans, GNOME's Cantarell, the
// metric twins of Arial and Helvetica) and a wide one (URW Gothic) besides
// DejaVu Sans, at the sizes desktops offer. Each family's line and letters differ from DejaVu's in
// their own way, and a window must grow by what its font needs, not run
// away, whatever the family.

// The families' faces, loaded from the tests' own copies (fetched by
// scripts/test-fonts.sh), not from the machine's fonts.
struct Family {
  const char* name;
  std::vector<const char*> files;  // none: the machine's own
};

const std::vector<Family>& Families() {
  static const std::vector<Family> families = {
      {"DejaVu Sans", {}},
      {"Noto Sans", {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"}},
      {"Cantarell", {"Cantarell-Regular.otf", "Cantarell-Bold.otf"}},
      {"Liberation Sans", {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"}},
      {"Nimbus Sans", {"NimbusSans-Regular.otf", "NimbusSans-Bold.otf"}},
      {"URW Gothic", {"URWGothic-Book.otf"}},
  };
  return families;
}

// Loads `family`'s faces; false, with the reason in `why`, when one is missing.
bool LoadFamily(const Family& family, std::string& why) {
  for (const char* file : family.files) {
    const QString path = QStringLiteral(BREVAN_TESTS_DIR "/fonts/") + QLatin1String(file);
    if (QFontDatabase::addApplicationFont(path) < 0) {
      why = path.toStdString() + " cannot be loaded (scripts/test-fonts.sh fetches it)";
      return false;
    }
  }
  return true;
}

// The most a window grows over its font's growth: a tight text may ask for a
// little more room than the font's growth gives (a fifth at most), never for
// a runaway.
constexpr double kMostExtraGrowth = 1.25;

// A laptop's screen of 1366 by 768 pixels less a desktop's panel of 32, and
// less the title bar and borders a window manager adds (as ScreenRoom).
const QSize kLaptopRoom(1366 - 16, 768 - 32 - 48);

class FamilyAtSize : public ::testing::TestWithParam<std::tuple<std::string, double>> {
 protected:
  void SetUp() override {
    TheQApp();
    const std::string& name = std::get<0>(GetParam());
    for (const Family& family : Families()) {
      if (name != family.name) continue;
      std::string why;
      ASSERT_TRUE(LoadFamily(family, why)) << why;
    }
    font_.emplace(name.c_str(), std::get<1>(GetParam()));
    // The family itself, not a stand-in for it.
    ASSERT_EQ(QFontInfo(QApplication::font()).family().toStdString(), name);
  }
  void TearDown() override { font_.reset(); }

  std::optional<AppFontFor> font_;
};

// Every window grown with the application's font of `points` shows all its
// text without overlaps, grown by what the font needs.
// `growth` is the font's (kGrowths).
void ExpectEveryWindowGrowsByWhatItsFontNeedsAndShowsAllItsText(double points, double growth) {
  for (const WindowCase& wc : Windows()) {
    SCOPED_TRACE(wc.name);
    Fixture fixture;
    std::unique_ptr<QWidget> window(wc.make(fixture));
    // A second growth changes nothing and tells the factor of the first.
    // (Qt's message boxes lay themselves out.)
    const QSize opened = window->size();
    const double factor = wc.designSize.isValid() ? GrowWithFont(window.get()) : growth;
    ASSERT_EQ(window->size(), opened);
    auto* main = qobject_cast<Window1*>(window.get());
    // The main window on a screen as large as it wants.
    if (main)
      main->resize(QSize(static_cast<int>(std::ceil(wc.designSize.width() * factor)),
                         static_cast<int>(std::ceil(wc.designSize.height() * factor)) +
                             main->menuBar()->sizeHint().height()));
    OnEveryPage(window.get(), [&](int) {
      for (const std::string& fault : LayoutFaults(window.get())) ADD_FAILURE() << wc.name << ": " << fault;
    });
    // Grown by the font's growth, or a little more where a text needs it,
    // but no larger than the screen's room (the test's screen is 800 pixels
    // square).
    if (wc.designSize.isValid()) {
      EXPECT_GE(factor, std::min(growth, ScreenCap(window.get(), wc.designSize)));
      if (!main) {
        EXPECT_LE(window->width(), kTestsRoom.width());
        EXPECT_LE(window->height(), kTestsRoom.height());
      }
    }
    EXPECT_LE(factor, growth * kMostExtraGrowth);
    if (wc.designSize.isValid() && !main) {
      const QSize grown = window->minimumSize() == window->maximumSize() ? window->size() : window->minimumSize();
      // Its design scaled by the factor it tells, to within a pixel.
      EXPECT_LE(grown.width(), wc.designSize.width() * factor + 1);
      EXPECT_LE(grown.height(), wc.designSize.height() * factor + 1);
    }
    // At a laptop's 11 points every window opens whole on its screen, its
    // buttons on it. (The main window opens no larger than the screen.)
    if (points == 11.0 && !main) {
      EXPECT_LE(window->width(), kLaptopRoom.width());
      EXPECT_LE(window->height(), kLaptopRoom.height());
    }
    window->close();
  }
}

TEST_P(FamilyAtSize, EveryWindowGrowsByWhatItsFontNeedsAndShowsAllItsText) {
  const auto& [family, points] = GetParam();
  ExpectEveryWindowGrowsByWhatItsFontNeedsAndShowsAllItsText(points, Growth(family, points));
}

// A family and size as a test's name: "NotoSans_7_5pt" for Noto Sans at 7.5.
std::string FamilySizeName(const ::testing::TestParamInfo<std::tuple<std::string, double>>& p) {
  std::string name = std::get<0>(p.param);
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  const long tenths = std::lround(std::get<1>(p.param) * 10);
  name += '_';
  name += std::to_string(tenths / 10);
  if (tenths % 10 != 0) {
    name += '_';
    name += std::to_string(tenths % 10);
  }
  name += "pt";
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    DesktopFamilies, FamilyAtSize,
    ::testing::Combine(::testing::Values("DejaVu Sans", "Noto Sans", "Cantarell", "Liberation Sans", "Nimbus Sans",
                                         "URW Gothic"),
                       ::testing::Values(9.0, 10.0, 11.0, 12.0, 14.0)),
    FamilySizeName);

// Families at a size whose growth over the design font is exactly 1, so the
// windows do not grow: as on a desktop without DejaVu, where the design font
// falls back on the desktop's own family. Noto Sans and Nimbus Sans draw the
// texts given a font of their own in pixels taller than DejaVu does at the
// same pixel size, too tall for their labels: they get a smaller font all
// the same.
class FamilyAtTheDesignGrowth : public FamilyAtSize {
 protected:
  void SetUp() override {
    FamilyAtSize::SetUp();
    ASSERT_EQ(FontGrowth(QApplication::font()), 1.0);
  }
};

TEST_P(FamilyAtTheDesignGrowth, EveryWindowShowsAllItsText) {
  const auto& [family, points] = GetParam();
  ExpectEveryWindowGrowsByWhatItsFontNeedsAndShowsAllItsText(points, Growth(family, points));
}

INSTANTIATE_TEST_SUITE_P(DesktopFamilies, FamilyAtTheDesignGrowth,
                         ::testing::Values(std::make_tuple(std::string("Noto Sans"), 7.5),
                                           std::make_tuple(std::string("Nimbus Sans"), 7.5),
                                           std::make_tuple(std::string("Liberation Sans"), 9.0),
                                           std::make_tuple(std::string("Cantarell"), 8.0)),
                         FamilySizeName);

// Where each control of `window` is and the font it draws with.
std::vector<std::string> WindowState(QWidget* window) {
  const auto line = [](const QString& name, QRect r, const QString& more) {
    return QStringLiteral("%1 %2,%3 %4x%5 %6")
        .arg(name)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(more)
        .toStdString();
  };
  std::vector<std::string> controls = {line(QStringLiteral("window"), QRect(QPoint(), window->size()),
                                            QStringLiteral("least %1x%2")
                                                .arg(window->minimumWidth())
                                                .arg(window->minimumHeight()))};
  for (QWidget* w : window->findChildren<QWidget*>())
    controls.push_back(line(w->objectName(), w->geometry(), w->font().toString()));
  return controls;
}

// The sheets largest for their screen, built at the design font (where they
// do not grow) and grown with a desktop's font into a given room. Into a
// laptop's room (1366 by 768 less a panel and the frame) each grows as far
// as the room allows, no further, writing the texts that the room leaves
// too tight a little smaller: every text is whole, nothing overlaps, and
// the buttons are on the screen. Into a large screen's room each grows as
// into a room without bounds, by at least its font's growth.
TEST(FontGrowth, ASheetGrowsNoLargerThanItsScreensRoom) {
  TheQApp();
  const QFont saved = QApplication::font();
  const QFont design(QStringLiteral("DejaVu Sans"), 9);
  const QSize large(2560 - 16, 1440 - 32 - 48), unbounded(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // Each sheet's size grown by the desktop font's growth (kGrowths), in
  // the order of `sheets`: the grid search's and the New Model sheet's are
  // too large for the laptop's room at 14 points, the grid search's at 11
  // points of Nimbus Sans too.
  const char* sheets[] = {"GridSearch", "ModifyModel", "NewModel"};
  const struct {
    const char* family;
    double points;
    std::array<QSize, 3> wants;
  } desktops[] = {
      {"DejaVu Sans", 14.0, {QSize(995, 729), QSize(486, 710), QSize(934, 622)}},
      {"Nimbus Sans", 11.0, {QSize(927, 679), QSize(453, 661), QSize(870, 580)}},
      {"Liberation Sans", 12.0, {QSize(804, 589), QSize(393, 573), QSize(755, 503)}},
  };
  for (const auto& desktop : desktops) {
    for (const Family& family : Families()) {
      std::string why;
      if (desktop.family == std::string(family.name)) {
        ASSERT_TRUE(LoadFamily(family, why)) << why;
      }
    }
    QFont font(QString::fromLatin1(desktop.family));
    font.setPointSizeF(desktop.points);
    ASSERT_EQ(QFontInfo(font).family().toStdString(), desktop.family);
    const double growth = Growth(desktop.family, desktop.points);
    for (const WindowCase& wc : Windows()) {
      const auto sheet = std::find_if(std::begin(sheets), std::end(sheets),
                                      [&wc](const char* n) { return wc.name == std::string(n); });
      if (sheet == std::end(sheets)) continue;
      SCOPED_TRACE(std::string(wc.name) + " at " + desktop.family + " " + std::to_string(desktop.points));
      Fixture fixture;
      const auto grownInto = [&](QSize room, double& factor) {
        QApplication::setFont(design);
        std::unique_ptr<QWidget> window(wc.make(fixture));
        QApplication::setFont(font);
        QCoreApplication::processEvents();  // the sheet takes the desktop's font
        factor = GrowWithFont(window.get(), room);
        return window;
      };
      double factor = 0;
      std::unique_ptr<QWidget> laptop = grownInto(kLaptopRoom, factor);
      EXPECT_LE(laptop->width(), kLaptopRoom.width());
      EXPECT_LE(laptop->height(), kLaptopRoom.height());
      EXPECT_GE(factor, 1.0);
      // As large as the room allows where the font would grow it larger.
      const QSize wants = desktop.wants[static_cast<size_t>(sheet - std::begin(sheets))];
      if (wants.width() > kLaptopRoom.width() || wants.height() > kLaptopRoom.height())
      {
        EXPECT_GE(std::max(double(laptop->width()) / kLaptopRoom.width(),
                           double(laptop->height()) / kLaptopRoom.height()), 0.99);
      }
      laptop->show();
      QCoreApplication::processEvents();
      for (const std::string& fault : LayoutFaults(laptop.get())) {
        ADD_FAILURE() << "laptop: " << fault;
      }
      testing::SaveRender(laptop->grab(), QStringLiteral("room-%1-%2-%3pt.png")
                                              .arg(QLatin1String(wc.name), QLatin1String(desktop.family))
                                              .arg(desktop.points));
      laptop->close();

      double wide = 0, free = 0;
      std::unique_ptr<QWidget> big = grownInto(large, wide);
      const std::unique_ptr<QWidget> reference = grownInto(unbounded, free);
      EXPECT_EQ(wide, free);
      EXPECT_GE(wide, growth);
      EXPECT_EQ(WindowState(big.get()), WindowState(reference.get()));
      big->show();
      QCoreApplication::processEvents();
      for (const std::string& fault : LayoutFaults(big.get())) {
        ADD_FAILURE() << "large: " << fault;
      }
    }
  }
  QApplication::setFont(saved);
}

// Texts in a sheet of their own, at 11 points: a label a little too tight
// for its text gets a little more growth; one that growing cannot fit
// within reason (its own font in pixels, whose text grows with its room, or
// a text far too long for its room) leaves the growth bounded and gets a
// smaller font instead; in each case its whole text shows. At the design
// font's 9 points, where the sheet does not grow, a label whose own font in
// pixels is too large for its room (as a family taller than the design's
// draws it, on a desktop whose font the design font falls back on) is
// fitted all the same, and one that fits keeps its font.
TEST(FontGrowth, ATextGrowingCannotFitGetsASmallerFontNotARunawayWindow) {
  TheQApp();
  const QString text = QStringLiteral("inclined shear angle");
  const QFontMetrics design(QFont(QStringLiteral("DejaVu Sans"), 9));
  const int width = design.horizontalAdvance(text), height = design.height();
  const struct {
    const char* what;
    double points;   // the desktop's font (DejaVu Sans)
    int pixels;      // a font of its own in pixels, or 0
    QSize room;      // the label's size at the design font
    bool smaller;    // it gets a smaller font
    double least, most;  // the window's factor over the font's growth
    QSize sheet;     // the sheet's size, 200 by 100 pixels grown by the factor
    // The label's font in pixels as the sheet grows: its own grown with the
    // sheet's factor, else the desktop's (15 pixels at 11 points); one
    // made smaller is smaller than that.
    int grownPixels;
  } cases[] = {
      {"fits as it grows", 11.0, 0, {width + 4, height + 2}, false, 1.0, 1.0, {250, 125}, 15},
      {"a little too tight", 11.0, 0, {width * 100 / 105, height + 2}, false, 1.03, 1.08, {265, 133}, 15},
      {"far too tight", 11.0, 0, {width / 2, height + 2}, true, 1.15, 1.23, {305, 153}, 15},
      {"pixel font too tight", 11.0, 13, {width, height}, true, 1.0, 1.0, {250, 125}, 16},
      {"pixel font too tight at the design font", 9.0, 13, {width, height}, true, 1.0, 1.0, {200, 100}, 13},
      {"pixel font fitting at the design font", 9.0, 12, {width + 4, height + 2}, false, 1.0, 1.0, {200, 100}, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AppFontFor desktop("DejaVu Sans", c.points);
    const double growth = Growth("DejaVu Sans", c.points);
    QDialog sheet;
    sheet.setFixedSize(200, 100);
    auto* label = new QLabel(text, &sheet);
    label->setGeometry(QRect(QPoint(10, 10), c.room));
    if (c.pixels > 0) {
      QFont own = label->font();
      own.setPixelSize(c.pixels);
      label->setFont(own);
    }
    const QFont before = label->font();
    const double factor = GrowWithFont(&sheet);
    EXPECT_GE(factor / growth, c.least - 1e-9);
    EXPECT_LE(factor / growth, c.most + 1e-6);  // the growth is written to 6 decimals
    EXPECT_EQ(sheet.size(), c.sheet);
    if (growth == 1.0) {
      EXPECT_EQ(label->geometry(), QRect(QPoint(10, 10), c.room));
    }
    EXPECT_TRUE(TextFits(label, label->size())) << label->font().toString().toStdString();
    const QFontInfo now(label->font());
    if (c.smaller) {
      EXPECT_LT(now.pixelSize(), c.grownPixels);
    } else {
      EXPECT_EQ(now.pixelSize(), c.grownPixels);
    }
  }
}

// Each window is grown once, as it is built; a second growth of it leaves
// every control where and as large as it is, with the font it has, and
// tells the factor of the first.
TEST(FontGrowth, ASecondGrowthChangesNothing) {
  TheQApp();
  const AppFontFor desktop("DejaVu Sans", 11.0);
  for (const WindowCase& wc : Windows()) {
    if (!wc.designSize.isValid()) continue;
    SCOPED_TRACE(wc.name);
    Fixture fixture;
    std::unique_ptr<QWidget> window(wc.make(fixture));
    const auto before = WindowState(window.get());
    const double factor = GrowWithFont(window.get());
    EXPECT_EQ(WindowState(window.get()), before);
    EXPECT_GT(factor, 1.0);
    EXPECT_LT(factor, 1.5);
  }
}

TEST(FontGrowth, IsOneAtTheDesignFontAndFollowsLargerOnes) {
  TheQApp();
  // The font the offscreen platform gives is the design font.
  EXPECT_EQ(FontGrowth(QApplication::font()), 1.0);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(9.0);
  EXPECT_EQ(FontGrowth(font), 1.0);
  font.setPointSizeF(8.0);
  EXPECT_EQ(FontGrowth(font), 1.0);  // never below the design
  font.setPointSizeF(11.0);
  EXPECT_NEAR(FontGrowth(font), 11.0 / 9.0, 0.05);
  font.setPointSizeF(14.0);
  EXPECT_NEAR(FontGrowth(font), 14.0 / 9.0, 0.05);
}

// The growth of each family at each size the tests use is the one written in
// kGrowths, those of 1 exactly: the tests of the windows' growth hold the
// windows to it.
TEST(FontGrowth, IsTheOneWrittenForEachFamilyAtEachSize) {
  TheQApp();
  for (const GrowthAt& g : kGrowths) {
    SCOPED_TRACE(std::string(g.family) + " at " + std::to_string(g.points));
    for (const Family& family : Families()) {
      std::string why;
      if (g.family == std::string(family.name)) {
        ASSERT_TRUE(LoadFamily(family, why)) << why;
      }
    }
    QFont font(QString::fromLatin1(g.family));
    font.setPointSizeF(g.points);
    ASSERT_EQ(QFontInfo(font).family().toStdString(), g.family);
    if (g.growth == 1.0) {
      EXPECT_EQ(FontGrowth(font), 1.0);
    } else {
      // Written rounded down to 6 decimals.
      EXPECT_GE(FontGrowth(font), g.growth);
      EXPECT_LT(FontGrowth(font), g.growth + 1e-6);
    }
  }
}

// ---------------------------------------------------------------------------
// Table headers, the main window at the size it opens at, and the History.

// Every section of every table header `window` shows has room for its title:
// the label area the style leaves inside the section (its margins, and the
// sort indicator's room when the header shows one) holds the text.
std::vector<std::string> HeaderFaults(const QWidget* window) {
  std::vector<std::string> faults;
  for (const QHeaderView* header : window->findChildren<QHeaderView*>()) {
    if (!header->isVisible() || !header->model()) continue;
    const bool across = header->orientation() == Qt::Horizontal;
    const QFontMetrics fm(header->font());
    for (int i = 0; i < header->count(); ++i) {
      const QString title = header->model()->headerData(i, header->orientation()).toString();
      if (header->isSectionHidden(i) || title.isEmpty()) continue;
      QStyleOptionHeader opt;
      opt.initFrom(header);
      opt.orientation = header->orientation();
      if (across) opt.state |= QStyle::State_Horizontal;
      opt.section = i;
      opt.text = title;
      opt.rect = across ? QRect(0, 0, header->sectionSize(i), header->height())
                        : QRect(0, 0, header->width(), header->sectionSize(i));
      if (header->isSortIndicatorShown()) opt.sortIndicator = QStyleOptionHeader::SortDown;
      const QRect room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
      const QSize need(fm.horizontalAdvance(title), fm.height());
      if (need.width() > room.width() || need.height() > room.height())
        faults.push_back(QStringLiteral("%1: header \"%2\" needs %3x%4, has %5x%6")
                             .arg(header->parentWidget()->objectName(), title)
                             .arg(need.width())
                             .arg(need.height())
                             .arg(room.width())
                             .arg(room.height())
                             .toStdString());
    }
  }
  return faults;
}

// Each window, the main window at its full grown size, shows every table
// header's titles whole.
TEST_P(AtFont, EveryTableHeaderShowsItsTitlesWhole) {
  for (const WindowCase& wc : Windows()) {
    SCOPED_TRACE(wc.name);
    Fixture fixture;
    std::unique_ptr<QWidget> window(wc.make(fixture));
    if (auto* main = qobject_cast<Window1*>(window.get()))
      main->resize(main->centralWidget()->layout()->sizeHint() + QSize(0, main->menuBar()->sizeHint().height()));
    OnEveryPage(window.get(), [&](int) {
      for (const std::string& fault : HeaderFaults(window.get())) ADD_FAILURE() << wc.name << ": " << fault;
    });
    window->close();
  }
}

// Opened on a screen smaller than it would grow to, the main window is made
// smaller as a user would make it: every text, table header and all, is
// still whole, and nothing overlaps.
TEST_P(AtFont, TheMainWindowShowsAllItsTextAtTheSizeItOpensAt) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    Fixture fixture;
    Window1 window(fixture.model, fixture.pictureReads);
    OpenAsOn(window, screen, GetParam());
    window.show();
    for (int page = 0; page < window.TabPanel1->count(); ++page) {
      window.TabPanel1->setValue(page);
      QCoreApplication::processEvents();
      for (const std::string& fault : LayoutFaults(&window)) ADD_FAILURE() << fault;
      for (const std::string& fault : HeaderFaults(&window)) ADD_FAILURE() << fault;
      testing::SaveRender(window.grab(), QStringLiteral("opened-%1-%2pt-%3.png")
                                             .arg(QLatin1String(screen.name))
                                             .arg(GetParam())
                                             .arg(page));
    }
  }
}

// The History's report reads in columns: each line of an entry (the run's
// header, the two parameter lines, a marker's strain details) stays one
// line, however narrow the History is at the application's font; a line
// wider than the History scrolls across into view. `font` names the font in
// the renders' names; `atTheDesignGrowth`: the font's growth is 1.
void ExpectHistoryKeepsEachReportLineWhole(const QString& font, bool atTheDesignGrowth,
                                           const std::function<void(Window1&, const Screen&)>& open) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    Fixture fixture;
    Window1 window(fixture.model, fixture.pictureReads);
    open(window, screen);
    window.show();
    window.TabPanel1->setValue(1);
    QTextEdit& log = *window.TextArea1;
    const QDateTime when(QDate(2024, 6, 1), QTime(8, 50, 3));
    theResult(log, fixture.model.G, QStringLiteral("Start of Run"), when, QLocale::c());
    theResult(log, fixture.model.G, QStringLiteral("End of Run"), when, QLocale::c());
    AppendToHistory(log, QStringLiteral("Ellipse Strain Details\r"
                                        "     Axis 1:\tLength = 1234.5\tStretch = 12.34\torientation = -45.6\u00B0\r"
                                        "     Axis 2:\tLength = 234.5\tStretch = 0.56\torientation = 44.4\u00B0\r"
                                        "     LNFEs at = -12.3\u00B0  &  78.9\u00B0\r"));
    QCoreApplication::processEvents();
    testing::SaveRender(window.grab(),
                        QStringLiteral("history-%1-%2.png").arg(QLatin1String(screen.name), font));

    // Where each line's text ends (its trailing spaces hang past the edge).
    QAbstractTextDocumentLayout* layout = log.document()->documentLayout();
    qreal reach = 0;
    int lines = 0;
    for (QTextBlock block = log.document()->begin(); block.isValid(); block = block.next()) {
      const QRectF box = layout->blockBoundingRect(block);  // lays the block out
      if (block.text().trimmed().isEmpty()) continue;
      ++lines;
      ASSERT_NE(block.layout(), nullptr);
      EXPECT_EQ(block.layout()->lineCount(), 1) << "wrapped: \"" << block.text().toStdString() << "\"";
      const QTextLine line = block.layout()->lineAt(0);
      reach = std::max(reach, box.x() + line.x() + line.naturalTextWidth());
    }
    EXPECT_EQ(lines, 10);
    // Each field after a tab starts in the column it starts in at the design
    // font: the tab stops grow with the History.
    QTextEdit design;
    QFont designFont(QStringLiteral("DejaVu Sans"));
    designFont.setPointSizeF(9.0);
    design.setFont(designFont);
    design.setLineWrapMode(QTextEdit::NoWrap);
    theResult(design, fixture.model.G, QStringLiteral("Start of Run"), when, QLocale::c());
    theResult(design, fixture.model.G, QStringLiteral("End of Run"), when, QLocale::c());
    const auto columns = [](const QTextBlock& block, qreal stop) {
      block.document()->documentLayout()->blockBoundingRect(block);
      std::vector<long> found;
      const QTextLine line = block.layout()->lineAt(0);
      for (int i = 0; i < block.text().size(); ++i)
        if (block.text()[i] == u'\t') found.push_back(std::lround(line.cursorToX(i + 1) / stop));
      return found;
    };
    for (QTextBlock block = log.document()->begin(), ref = design.document()->begin(); ref.isValid();
         block = block.next(), ref = ref.next()) {
      ASSERT_TRUE(block.isValid());
      EXPECT_EQ(columns(block, log.tabStopDistance()), columns(ref, design.tabStopDistance()))
          << block.text().toStdString();
    }
    // The whole of the widest line can be scrolled into view; at the design
    // font every line fits the History, which shows no scroll bar across.
    const QScrollBar* across = log.horizontalScrollBar();
    EXPECT_GE(across->maximum() + log.viewport()->width(), static_cast<int>(std::ceil(reach)));
    if (atTheDesignGrowth) {
      EXPECT_FALSE(across->isVisible());
    }
  }
}

TEST_P(AtFont, TheHistoryKeepsEachReportLineWhole) {
  ExpectHistoryKeepsEachReportLineWhole(QStringLiteral("%1pt").arg(GetParam()), AtTheDesignFont(),
                                        [](Window1& window, const Screen& screen) {
                                          OpenAsOn(window, screen, GetParam());
                                        });
}

// With the other families the window is given the size it would open at on
// each screen (its grown size, fitted to the screen's room less the frame):
// what is checked is the History's lines, not that size.
TEST_P(FamilyAtSize, TheHistoryKeepsEachReportLineWhole) {
  ExpectHistoryKeepsEachReportLineWhole(
      QStringLiteral("%1-%2pt").arg(QString::fromStdString(std::get<0>(GetParam()))).arg(std::get<1>(GetParam())),
      Growth(std::get<0>(GetParam()), std::get<1>(GetParam())) == 1.0,
      [](Window1& window, const Screen& screen) {
        if (screen.own()) return;
        const QSize frame = window.screen()->availableGeometry().size() - ScreenRoom(&window);
        const int menu = window.menuBar()->sizeHint().height();
        const QSize grown = window.centralWidget()->layout()->sizeHint() + QSize(0, menu);
        window.resize(FitOnScreen(grown, QSize(Window1::kWidth, Window1::kHeight + menu), screen.size - frame));
      });
}

}  // namespace
}  // namespace brevan
