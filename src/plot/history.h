// The History log of the Info tab: entries for the start and end of a run
// and for model changes, each followed by two lines of the model's current
// parameters. The log is only appended to.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QList>
#include <QString>
#include <QTextOption>

#include "model/state.h"

class QFont;
class QTextEdit;

namespace brevan {

// The two parameter lines (without line ends): tip position, slip and
// propagation so far and the propagation-to-slip ratio; ramp angle,
// trishear angle and number of beds.
QString HistoryParameterLine1(const GlobalModule& g);
QString HistoryParameterLine2(const GlobalModule& g);

// The run header: 32 spaces, "Start of Run | ", the short date, " at ", the
// short time, 32 spaces.
QString HistoryRunHeader(const QDateTime& when, const QLocale& locale = QLocale());

// Appends text written by another subsystem (the strain details of a picked
// ellipse): carriage returns end lines, and the lines appended get tab stops
// at which their TAB-separated fields read in columns at the log's font
// ("Length = ", "Stretch = ", "orientation = " each at its own stop, whatever
// the numbers). The log's own entries keep the text area's tab stops.
void AppendToHistory(QTextEdit& log, const QString& text);

// The column stops of such lines at the log's font: each lies past the
// widest text that the stop before it holds, three spaces to spare.
QList<QTextOption::Tab> HistoryColumnStops(const QFont& font);

// The log's report reads in columns: from now on its lines are never
// wrapped. The text is laid out at the log's width, or, when a line is wider
// than that (a larger font, a narrower window), at the width of the widest
// line, and the log scrolls across. While every line fits, the log looks as
// one that wraps at its width: no scroll bar across.
void KeepLinesWhole(QTextEdit& log);

// Appends one entry. "Start of Run" writes an empty line and the header in
// bold, underlined red 0xFF0202; any other text is written as it stands. Both
// are followed by the two parameter lines in the default style. `when` is the
// instant the header shows; the model is not changed.
void theResult(QTextEdit& log, const GlobalModule& g, const QString& text,
               const QDateTime& when = QDateTime::currentDateTime(),
               const QLocale& locale = QLocale());

}  // namespace brevan
