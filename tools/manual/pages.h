// The manual laid out into printed pages: menu paths and file paths kept on
// one line, code blocks, tables and figures with their captions kept on one
// page where they fit, headings kept with what follows them, and the list of
// chapters with their page numbers at the front.
#pragma once

#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QTextDocument;

namespace brevan::manual {

// Joins the pieces of every menu path ("File > Open > Picture",
// "Forward->Ad Hoc"), of every file path and of every quoted file name in
// the text so that no line breaks inside one: spaces become non-breaking,
// and a word joiner follows every "-" and "/" inside them. `menuPaths` are
// the program's own menu paths and captions that must stay whole.
void KeepPathsWhole(QTextDocument& doc, const QStringList& menuPaths);

// The program's menu paths as its menus show them: every run of two or more
// captions from a menu down to an item ("File > Open > Picture", "Open >
// Picture"), and every caption that holds "->".
QStringList MenuPaths();

// Lays `doc` out into the pages of `device` (2 cm margins), moves to the
// next page what should not be split, and puts the list of chapters (the
// level-1 headings after the title) with their page numbers after the
// title's first paragraph. Then prints the pages with their numbers.
// Returns the number of pages.
int PrintPaged(QTextDocument& doc, QPagedPaintDevice& device);

}  // namespace brevan::manual
