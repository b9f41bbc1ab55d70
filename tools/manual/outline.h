// The manual's outline (bookmarks) and the links of its contents and
// references, added to the PDF that QPdfWriter wrote (which has neither) as
// an incremental update appended to the file: new objects for the outline
// and the links, the catalog and the pages' link lists written anew, and a
// cross-reference section for them.
#pragma once

#include <QByteArray>
#include <QString>

#include "tools/manual/pages.h"

namespace brevan::manual {

// `pdf` with the update appended: an outline of every heading, nested by
// level, and a link for every place of `printed` that leads to a heading;
// `pdf` itself when there is neither a heading nor a link. Returns an empty
// array, with `error` set, when `pdf` is not laid out as expected (then the
// PDF is best left as it is).
QByteArray WithOutlineAndLinks(const QByteArray& pdf, const Printed& printed, QString* error);

}  // namespace brevan::manual
