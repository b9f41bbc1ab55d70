#include "plot/history.h"

#include <QFontMetricsF>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextBlockFormat>
#include <QTextOption>

#include <algorithm>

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
