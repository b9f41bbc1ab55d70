#include "plot/history.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

#include "model/numtext.h"

namespace brevan {

namespace {

QString F(double v, const char* pattern) { return QString::fromStdString(Format(v, pattern)); }

const Vertex& Tip(const GlobalModule& g) {
  Int nr = std::clamp<Int>(g.nr, 0, kMaxFaultVertices - 1);
  return g.xyf[static_cast<size_t>(nr + 1)];
}

double TipRamp(const GlobalModule& g) {
  Int nr = std::clamp<Int>(g.nr, 0, kMaxFaultVertices);
  return g.ramp[static_cast<size_t>(nr)];
}

}  // namespace

QString HistoryParameterLine1(const GlobalModule& g) {
  const Vertex& tip = Tip(g);
  const double ox = static_cast<double>(g.OriginX), oy = static_cast<double>(g.OriginY);
  return QStringLiteral("     X = ") + F((tip.x - ox) * g.scale, "-####") + QStringLiteral("\t") +
         QStringLiteral("Y = ") + F((oy - tip.y) * g.scale, "-####") + QStringLiteral("\t\t") +
         QStringLiteral("Slip = ") + F(g.displ * g.scale, "-####") + QStringLiteral("\t") +
         QStringLiteral("Prop. = ") + F(g.prop * g.scale, "-######") +
         QStringLiteral("     P/S = ") + F(g.PS_ratio, "-###.0");
}

QString HistoryParameterLine2(const GlobalModule& g) {
  return QStringLiteral("     Ramp angle = ") + F(TipRamp(g) * -kDegPerRad, "-##.0") +
         QStringLiteral("\t") + QStringLiteral("Trishear Angle = ") +
         F(2.0 * g.gamma * kDegPerRad, "###") + QStringLiteral("\t") +
         QStringLiteral("# of beds = ") + F(static_cast<double>(g.nbeds), "###");
}

QList<QTextOption::Tab> HistoryColumnStops(const QFont& font) {
  const QFontMetricsF fm(font);
  auto widest = [&](std::initializer_list<const char*> texts) {
    qreal w = 0;
    for (const char* t : texts) w = std::max(w, fm.horizontalAdvance(QString::fromUtf8(t)));
    return w;
  };
  // The strain details: "     Axis 1:", a length "####.0", a stretch "##.0#",
  // then the orientation.
  const qreal gap = fm.horizontalAdvance(QStringLiteral("   "));
  const qreal first = widest({"     Axis 1:", "     Axis 2:"}) + gap;
  const qreal second = first + widest({"Length = 8888.8"}) + gap;
  const qreal third = second + widest({"Stretch = 88.88"}) + gap;
  return {QTextOption::Tab(first, QTextOption::LeftTab), QTextOption::Tab(second, QTextOption::LeftTab),
          QTextOption::Tab(third, QTextOption::LeftTab)};
}

void AppendToHistory(QTextEdit& log, const QString& text) {
  QString lines = text;
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QTextCursor cursor(log.document());
  cursor.movePosition(QTextCursor::End);
  // The stops belong to the blocks of this text alone: the block after its
  // last line end takes the log's own format back for the next entry.
  const QTextBlockFormat own = cursor.blockFormat();
  QTextBlockFormat columns = own;
  columns.setTabPositions(HistoryColumnStops(log.font()));
  cursor.beginEditBlock();
  cursor.setBlockFormat(columns);
  cursor.insertText(lines);
  if (cursor.block().length() <= 1) cursor.setBlockFormat(own);
  cursor.endEditBlock();
}

namespace {

// How far the text of `block` reaches when laid out on one line in `font`
// with the log's text options: to its last character but trailing spaces,
// which hang past the edge of a line and never wrap it, and to the end of
// that character's ink where it hangs past the character's advance (the
// layout counts it when it decides where a line must break).
qreal InkWidth(const QTextBlock& block, const QFont& font, QTextOption option) {
  const QString text = block.text();
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].isSpace()) --end;
  if (end == 0) return 0;
  QList<QTextLayout::FormatRange> formats;
  for (QTextLayout::FormatRange range : block.textFormats()) {
    if (range.start >= end) continue;
    range.length = std::min<int>(range.length, static_cast<int>(end) - range.start);
    formats.push_back(range);
  }
  QTextLayout layout(text.left(end), font);
  layout.setFormats(formats);
  const QList<QTextOption::Tab> stops = block.blockFormat().tabPositions();
  if (!stops.isEmpty()) option.setTabs(stops);
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  return line.isValid() ? line.naturalTextWidth() : 0;
}

// Lays the log out at its width or at its widest line's, whichever is wider.
class WholeLines : public QObject {
 public:
  explicit WholeLines(QTextEdit& log) : QObject(&log), log_(log), viewport_(log.viewport()) {
    log_.setLineWrapMode(QTextEdit::FixedPixelWidth);
    log_.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    log_.installEventFilter(this);
    viewport_->installEventFilter(this);
    connect(log_.document(), &QTextDocument::contentsChange, this, [this](int at, int removed, int added) {
      if (removed > 0) {
        Remeasure();
      } else {
        Measure(log_.document()->findBlock(at), log_.document()->findBlock(at + added));
        Fit();
      }
    });
    Remeasure();
  }

  // The viewport is compared as kept: while the text area is being destroyed
  // its children still send events here, and it can no longer be asked.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == viewport_ && event->type() == QEvent::Resize) Fit();
    if (watched == &log_ && event->type() == QEvent::FontChange) Remeasure();
    return false;
  }

 private:
  void Measure(QTextBlock block, const QTextBlock& last) {
    const QFont font = log_.font();
    const QTextOption option = log_.document()->defaultTextOption();
    for (; block.isValid(); block = block.next()) {
      widest_ = std::max(widest_, InkWidth(block, font, option));
      if (block == last) break;
    }
  }
  void Remeasure() {
    widest_ = 0;
    Measure(log_.document()->begin(), log_.document()->lastBlock());
    Fit();
  }
  void Fit() {
    const int margins = 2 * static_cast<int>(std::ceil(log_.document()->documentMargin()));
    const int width = std::max(log_.viewport()->width(), static_cast<int>(std::ceil(widest_)) + margins);
    if (width != log_.lineWrapColumnOrWidth()) log_.setLineWrapColumnOrWidth(width);
  }

  QTextEdit& log_;
  QWidget* const viewport_;
  qreal widest_ = 0;
};

}  // namespace

void KeepLinesWhole(QTextEdit& log) { new WholeLines(log); }

QString HistoryRunHeader(const QDateTime& when, const QLocale& locale) {
  const QString pad(32, QLatin1Char(' '));
  return pad + QStringLiteral("Start of Run | ") + locale.toString(when.date(), QLocale::ShortFormat) +
         QStringLiteral(" at ") + locale.toString(when.time(), QLocale::ShortFormat) + pad;
}

void theResult(QTextEdit& log, const GlobalModule& g, const QString& text, const QDateTime& when,
               const QLocale& locale) {
  const QTextCharFormat plain;  // the text area's default style
  QTextCursor cursor(log.document());
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  if (text == QStringLiteral("Start of Run")) {
    cursor.insertText(QStringLiteral("\n"), plain);
    QTextCharFormat header;
    header.setFontWeight(QFont::Bold);
    header.setFontUnderline(true);
    header.setForeground(QColor(0xFF, 0x02, 0x02));
    cursor.insertText(HistoryRunHeader(when, locale), header);
    cursor.insertText(QStringLiteral("\n"), plain);
  } else {
    cursor.insertText(text + QStringLiteral("\n"), plain);
  }
  cursor.insertText(HistoryParameterLine1(g) + QStringLiteral("\n"), plain);
  cursor.insertText(HistoryParameterLine2(g) + QStringLiteral("\n"), plain);
  cursor.endEditBlock();
  // Appending leaves the insertion point at the end, with nothing selected.
  QTextCursor end(log.document());
  end.movePosition(QTextCursor::End);
  log.setTextCursor(end);
}

}  // namespace brevan
