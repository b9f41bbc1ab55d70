// The manual laid out into printed pages: menu paths, file paths, inline
// code and formulas kept on one line, labels and names in bold or italics
// kept on one line where they fit, no short word alone on a paragraph's last
// line, code blocks, tables and figures with their captions kept on one page
// where they fit, a figure that does not fit where it stands floated down its
// section so that the text fills the page, no paragraph leaving a single line
// alone at the foot or head of a page, headings and paragraphs that end in
// ":" kept with what follows, the list of chapters and sections with their
// page numbers at the front, and every "see *Heading*" given the heading's
// page.
#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QPagedPaintDevice;
class QTextDocument;

namespace brevan::manual {

// Joins the pieces of every menu path ("File > Open > Picture",
// "Forward->Ad Hoc"), of every file path, quoted file name, label of up to
// five words in double quotes ("Init Tip X"), inline code span and formula
// ("(largest − smallest) ÷ step + 1", "y = −33") in the text so that no line
// breaks inside one: spaces become non-breaking, and a word joiner follows
// every "-" and "/" inside them. A desktop's settings path may break after a
// ">" (the layout keeps one that fits on a line whole, unless that leaves the
// words before it alone on a line less than a third full), and a list item's
// label ("GNOME:") stays with what follows it.
// Kept whole too where they fit on a line (the layout breaks one longer than
// a line at its spaces again): a label quoted from a window of any length
// ("Key used to grab and move windows"; a quoted message, which ends a
// sentence, breaks as the text does), a span in bold or italics (a command's
// or an option's name), a menu command's caption of more than one word
// written plain ("Set Scale and Origin"), a short word that opens a bracket
// with the word after it ("(see"), and a paragraph's last word of up to ten
// characters with the word before it, so that it never stands alone on the
// last line.
// `menuPaths` are the program's own menu paths and captions that must stay
// whole; the captions along them are the names of its commands.
void KeepPathsWhole(QTextDocument& doc, const QStringList& menuPaths);

// The program's menu paths as its menus show them: every run of two or more
// captions from a menu down to an item ("File > Open > Picture", "Open >
// Picture"), and every caption that holds "->".
QStringList MenuPaths();

// A heading of the manual (the title left out) where it was printed; pages
// count from 0, positions are in points from the page's top-left corner.
struct PrintedHeading {
  QString title;
  int level = 1;
  int page = 0;
  double top = 0;
};

// A place on a page that leads to a heading: an entry of the contents or a
// "see *Heading*".
struct PrintedLink {
  int page = 0;
  QRectF rect;  // points from the page's top-left corner
  int heading = 0;  // index into PrintedHeading
};

struct Printed {
  int pages = 0;
  std::vector<PrintedHeading> headings;
  std::vector<PrintedLink> links;
  QStringList warnings;
};

// Lays `doc` out into the pages of `device` (2 cm margins) and prints them
// with their numbers: keeps a desktop's settings path that fits on a line
// whole and breaks what KeepPathsWhole kept whole only where it fits and is
// longer than its line, or where keeping it whole would leave the line before
// it less than a third full (a long quoted label then starts on that line and
// breaks between its words), puts the list of chapters (the level-1 headings after
// the title) and their sections, indented under them, with their page
// numbers after the title's first paragraph, and writes "on page N" after
// every "see *Heading*" that names a heading.
Printed PrintPaged(QTextDocument& doc, QPagedPaintDevice& device);

}  // namespace brevan::manual
