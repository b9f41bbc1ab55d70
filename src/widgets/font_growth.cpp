#include "widgets/font_growth.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSizeGrip>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <vector>

#include "widgets/anchor_layout.h"

namespace brevan {

namespace {

// The font the windows are laid out for.
QFont DesignFont() {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPointSizeF(9.0);
  return f;
}

// The text a button shows: "&&" is one ampersand, a single "&" marks the
// shortcut letter and takes no room.
QString ShownText(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(u'&');
  text.replace(u'\x01', u'&');
  return text;
}

// Width of the widest line of `text`.
int TextWidth(const QFontMetrics& fm, const QString& text) {
  int width = 0;
  for (const QString& line : text.split(u'\n')) width = std::max(width, fm.horizontalAdvance(line));
  return width;
}

}  // namespace

double FontGrowth(const QFont& font) {
  static const QString kSample = QStringLiteral("The quick brown fox jumps over the lazy dog: 0123456789.");
  const QFontMetricsF now(font), design(DesignFont());
  const double growth = std::max(now.height() / design.height(),
                                 now.horizontalAdvance(kSample) / design.horizontalAdvance(kSample));
  return growth > 1.0 ? growth : 1.0;
}

int Grown(int length, double factor) { return static_cast<int>(std::lround(length * factor)); }

QRect Grown(const QRect& rect, double factor) {
  const int left = Grown(rect.left(), factor), top = Grown(rect.top(), factor);
  return QRect(left, top, Grown(rect.left() + rect.width(), factor) - left,
               Grown(rect.top() + rect.height(), factor) - top);
}

QSize Grown(const QSize& size, double factor) {
  return QSize(Grown(size.width(), factor), Grown(size.height(), factor));
}

QSize FitOnScreen(QSize wanted, QSize least, QSize room) {
  const auto fit = [](int want, int low, int high) { return std::max(low, std::min(want, high)); };
  return QSize(fit(wanted.width(), least.width(), room.width()), fit(wanted.height(), least.height(), room.height()));
}

QSize ScreenRoom(const QWidget* widget) {
  // A title bar of up to 40 pixels and borders of up to 8 on each side.
  constexpr int kFrameWidth = 16, kFrameHeight = 48;
  const QScreen* screen = widget->screen();
  if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const QSize free = screen->availableGeometry().size();
  return QSize(free.width() - kFrameWidth, free.height() - kFrameHeight);
}

bool TextFits(const QWidget* control, QSize size) {
  const QStyle* style = control->style();
  const QFontMetrics fm(control->font());
  const QRect whole(QPoint(0, 0), size);
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    if (label->text().isEmpty()) return true;
    const QMargins m = label->contentsMargins();
    const QRect room = whole.marginsRemoved(m).adjusted(label->margin(), label->margin(), -label->margin(),
                                                        -label->margin());
    const int flags = Qt::AlignLeft | Qt::AlignTop | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect need = fm.boundingRect(QRect(0, 0, label->wordWrap() ? room.width() : 1 << 20, 1 << 20), flags,
                                       label->text());
    return need.width() <= room.width() && need.height() <= room.height();
  }
  if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control) ||
      qobject_cast<const QPushButton*>(control)) {
    const auto* button = static_cast<const QAbstractButton*>(control);
    if (button->text().isEmpty()) return true;
    QStyleOptionButton opt;
    opt.initFrom(control);
    opt.rect = whole;
    opt.text = button->text();
    const QStyle::SubElement element = qobject_cast<const QCheckBox*>(control) ? QStyle::SE_CheckBoxContents
                                       : qobject_cast<const QRadioButton*>(control)
                                           ? QStyle::SE_RadioButtonContents
                                           : QStyle::SE_PushButtonContents;
    const QRect room = style->subElementRect(element, &opt, control);
    const bool fits = TextWidth(fm, ShownText(button->text())) <= room.width() && fm.height() <= room.height();
    // A check box or radio button's box or dot lies inside the control too.
    if (element == QStyle::SE_PushButtonContents) return fits;
    const bool radio = element == QStyle::SE_RadioButtonContents;
    const int mark = style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight,
                                        &opt, control);
    return fits && mark <= size.height() && room.left() >= 0;
  }
  if (const auto* box = qobject_cast<const QGroupBox*>(control)) {
    if (box->title().isEmpty()) return true;
    QStyleOptionGroupBox opt;
    opt.initFrom(control);
    opt.rect = whole;
    opt.text = box->title();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    opt.textAlignment = box->alignment();
    const QRect title = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, control);
    return title.left() >= 0 && title.right() < size.width() && TextWidth(fm, ShownText(box->title())) <= title.width();
  }
  if (const auto* field = qobject_cast<const QLineEdit*>(control)) {
    QStyleOptionFrame opt;
    opt.initFrom(control);
    opt.rect = whole;
    opt.lineWidth = field->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, control) : 0;
    // QLineEdit keeps a margin of its own around the text inside the
    // contents, two pixels across and one down.
    const QRect room = style->subElementRect(QStyle::SE_LineEditContents, &opt, control).adjusted(2, 1, -2, -1);
    const QString widest = field->property(kWidestText).toString();
    return fm.height() <= room.height() && fm.horizontalAdvance(widest) <= room.width();
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
    QStyleOptionComboBox opt;
    opt.initFrom(control);
    opt.rect = whole;
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    opt.currentText = combo->currentText();
    const QRect room = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, control);
    return fm.height() <= room.height() && fm.horizontalAdvance(combo->currentText()) <= room.width();
  }
  return true;
}

namespace {

// Controls whose children are their own parts, placed by themselves.
bool HoldsOwnParts(const QWidget* w) {
  return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractButton*>(w) ||
         qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
         qobject_cast<const QProgressBar*>(w);
}

// Frames of a window that place themselves (menu bar, size grip).
bool PlacesItself(const QWidget* w) {
  return qobject_cast<const QMenuBar*>(w) || qobject_cast<const QSizeGrip*>(w) ||
         qobject_cast<const QStatusBar*>(w) || qobject_cast<const QToolBar*>(w);
}

// Containers whose children are placed by hand: plain widgets, frames, group
// boxes and dialogs. A widget class of its own (a tab panel, say) places its
// children itself, as do Qt's other containers.
bool PlacedByHand(const QWidget* parent) {
  const QMetaObject* meta = parent->metaObject();
  return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject ||
         qobject_cast<const QGroupBox*>(parent) || qobject_cast<const QDialog*>(parent);
}

struct Placed {
  QWidget* widget;
  QRect rect;  // in the parent, at the design font
  bool byHand;
  int pixels;  // the size of a font of its own given in pixels, else 0
};

// A text given its own size in pixels grows with the rest.
int OwnPixelSize(const QWidget* w) {
  if (!w->testAttribute(Qt::WA_SetFont)) return 0;
  return std::max(w->font().pixelSize(), 0);
}

void SetPixelSize(QWidget* w, int pixels) {
  QFont font = w->font();
  font.setPixelSize(pixels);
  w->setFont(font);
}

// Makes the text of `w` fit `size` with a smaller font, when the room the
// window's growth gives it is not enough: a pixel at a time for a font given
// in pixels, half a point at a time for one in points, down to half the size
// it has. False when even that is too large.
bool ShrinkToFit(QWidget* w, QSize size) {
  QFont font = w->font();
  if (font.pixelSize() > 0) {
    for (int pixels = font.pixelSize() - 1; pixels >= (font.pixelSize() + 1) / 2; --pixels) {
      SetPixelSize(w, pixels);
      if (TextFits(w, size)) return true;
    }
  } else if (font.pointSizeF() > 0) {
    const double start = font.pointSizeF();
    for (double points = start - 0.5; points >= start / 2; points -= 0.5) {
      font.setPointSizeF(points);
      w->setFont(font);
      if (TextFits(w, size)) return true;
    }
  }
  return false;
}

// The property in which a grown window keeps the factor it grew by.
constexpr char kGrownBy[] = "brevanGrownBy";

// How far the window grows over its font's growth, at most, for a text that
// needs more room than the font's growth gives: twenty steps of 1 %.
constexpr int kMostSteps = 20;

void Collect(QWidget* parent, bool byHand, std::vector<Placed>& placed, std::vector<AnchorLayout*>& anchors) {
  QLayout* layout = parent->layout();
  auto* anchor = dynamic_cast<AnchorLayout*>(layout);
  if (anchor) anchors.push_back(anchor);
  for (QObject* object : parent->children()) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w || w->isWindow() || PlacesItself(w)) continue;
    const bool managed = layout && layout->indexOf(w) >= 0;
    if ((byHand && !managed) || (anchor && managed))
      placed.push_back({w, w->geometry(), !managed, OwnPixelSize(w)});
    if (!HoldsOwnParts(w)) Collect(w, PlacedByHand(w), placed, anchors);
  }
}

}  // namespace

double GrowWithFont(QWidget* window) { return GrowWithFont(window, ScreenRoom(window)); }

double GrowWithFont(QWidget* window, QSize room) {
  // A window grows once: a later call changes nothing.
  const QVariant grownBy = window->property(kGrownBy);
  if (grownBy.isValid()) return grownBy.toDouble();
  const double growth = FontGrowth(window->font());

  std::vector<Placed> placed;
  std::vector<AnchorLayout*> anchors;
  // A main window's own layout places its central area and menu bar.
  Collect(window, !qobject_cast<QMainWindow*>(window), placed, anchors);

  // At the design font's size nothing grows; but a text in a font of its
  // own given in pixels may still not fit its control, in a family whose
  // letters are wider or whose lines are taller than the design font's at
  // that size (the design font itself missing, the growth is measured
  // against the family that stands in for it): it gets a smaller font.
  if (growth == 1.0) {
    for (const Placed& p : placed)
      if (p.pixels > 0 && !TextFits(p.widget, p.rect.size())) ShrinkToFit(p.widget, p.rect.size());
    return 1.0;
  }

  // The font's growth, or a little more until every text fits its scaled
  // control. A text in a font of its own given in pixels grows with the
  // factor as its control does: growing the window cannot fit it, and it
  // has no say in the factor.
  const auto fits = [](const Placed& p, double f) {
    return p.pixels > 0 || TextFits(p.widget, Grown(p.rect, f).size());
  };
  double factor = growth;
  for (int step = 0; step < kMostSteps; ++step) {
    const double f = factor;
    if (std::all_of(placed.begin(), placed.end(), [&fits, f](const Placed& p) { return fits(p, f); })) break;
    factor *= 1.01;
  }
  // No larger than the room on the screen, either way, unless it is laid
  // out larger than that already: then it keeps its size. A main window
  // opens no larger than the screen as a user would resize it instead.
  if (!qobject_cast<QMainWindow*>(window) && !window->size().isEmpty()) {
    const double cap = std::min(double(room.width()) / window->width(), double(room.height()) / window->height());
    factor = std::min(factor, std::max(cap, 1.0));
  }
  // A pixel font grows by the factor, or by a little less where its text
  // would not fit its control (its family's letters wider or its lines
  // taller than the design font's at that size); a text that the largest
  // factor, or the screen's room, still leaves too tight gets a smaller
  // font too.
  for (const Placed& p : placed) {
    if (p.pixels > 0) SetPixelSize(p.widget, Grown(p.pixels, factor));
    const QSize room = Grown(p.rect, factor).size();
    if (!TextFits(p.widget, room)) ShrinkToFit(p.widget, room);
  }

  for (AnchorLayout* anchor : anchors) anchor->Scale(factor);
  for (const Placed& p : placed)
    if (p.byHand) p.widget->setGeometry(Grown(p.rect, factor));

  const QSize size = Grown(window->size(), factor);
  if (window->minimumSize() == window->maximumSize()) {
    window->setFixedSize(size);
  } else {
    if (window->minimumSize() == window->size()) window->setMinimumSize(size);
    window->resize(size);
  }
  window->setProperty(kGrownBy, factor);
  return factor;
}

}  // namespace brevan
