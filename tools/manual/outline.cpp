/*
 * Appends to a PDF an incremental update that adds an outline of the printed headings and link
 * annotations leading to them. Reader parses only the last cross-reference table and its trailer,
 * mapping in-use object numbers to byte offsets, and returns the raw text of objects.
 * WithOutlineAndLinks uses it to find the catalog, the root's page kids, and each page's link
 * array and height. It collects new and rewritten objects by number, then writes them after the
 * original bytes, followed by a cross-reference section and a trailer whose /Prev points at the
 * old table.
 */
#include "tools/manual/outline.h"

#include <QRegularExpression>

#include <map>
#include <vector>

namespace brevan::manual {

namespace {

QByteArray Number(double v) { return QByteArray::number(v, 'f', 2); }

// A text string of the PDF: UTF-16BE with its byte order mark, in hex.
QByteArray TextString(const QString& text) {
  QByteArray hex("<FEFF");
  // Adding 0x10000 forces five hex digits, and mid(1) drops the leading 1, leaving four
  // zero-padded ones: 'A' (0x41) gives 10041, then 0041.
  for (const QChar c : text) hex += QByteArray::number(c.unicode() + 0x10000, 16).mid(1).toUpper();
  return hex + '>';
}

class Reader {
 public:
  explicit Reader(const QByteArray& pdf) : pdf_(pdf) {}

  // Reads the last cross-reference table and its trailer.
  bool Open(QString* error) {
    // The last startxref belongs to the newest section when updates were already appended.
    const qsizetype at = pdf_.lastIndexOf("startxref");
    if (at < 0) return Fail(error, QStringLiteral("no startxref"));
    bool ok = false;
    xref_ = pdf_.mid(at + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref_ <= 0 || xref_ >= pdf_.size() || !pdf_.mid(xref_).startsWith("xref"))
      return Fail(error, QStringLiteral("no cross-reference table where startxref says"));
    qsizetype pos = pdf_.indexOf('\n', xref_) + 1;
    static const QRegularExpression subsection(QStringLiteral(R"(^(\d+) (\d+)\s*$)"));
    while (pos > 0 && pos < pdf_.size()) {
      const qsizetype end = pdf_.indexOf('\n', pos);
      const QString line = QString::fromLatin1(pdf_.mid(pos, end - pos));
      const auto match = subsection.match(line);
      if (!match.hasMatch()) break;
      const int first = match.captured(1).toInt(), count = match.captured(2).toInt();
      pos = end + 1;
      // Each entry takes 20 bytes: a 10-digit offset, a space, a 5-digit generation, a space, the
      // type letter at index 17 and a two-byte line end.
      for (int i = 0; i < count; ++i, pos += 20) {
        const QByteArray entry = pdf_.mid(pos, 20);
        if (entry.size() < 18) return Fail(error, QStringLiteral("a short cross-reference table"));
        // Only in-use entries ('n') get an offset, so Object returns empty for free ones.
        if (entry[17] == 'n') offsets_[first + i] = entry.left(10).toLongLong();
      }
    }
    // After the loop, pos is the start of the line that stopped it, so the search starts at the
    // newline before it; if no newline was found, it starts at the table.
    const qsizetype trailer = pdf_.indexOf("trailer", pos > 0 ? pos - 1 : xref_);
    if (trailer < 0) return Fail(error, QStringLiteral("no trailer"));
    trailer_ = pdf_.mid(trailer, at - trailer);
    return true;
  }

  // The integer after `key` in `dict` ("/Root 2 0 R" gives 2), -1 if none.
  static int Ref(const QByteArray& dict, const char* key) {
    // The key must be followed by whitespace and digits, so an inline array after it gives -1.
    const QRegularExpression ref(QRegularExpression::escape(QLatin1String(key)) + QStringLiteral(R"(\s+(\d+)\b)"));
    const auto match = ref.match(QString::fromLatin1(dict));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
  }

  // The text of object `n` between "obj" and "endobj".
  QByteArray Object(int n) const {
    const auto found = offsets_.find(n);
    if (found == offsets_.end()) return {};
    const qsizetype from = pdf_.indexOf("obj", found->second);
    const qsizetype to = pdf_.indexOf("endobj", from);
    if (from < 0 || to < 0) return {};
    return pdf_.mid(from + 3, to - from - 3).trimmed();
  }

  const QByteArray& Trailer() const { return trailer_; }
  qsizetype Xref() const { return xref_; }

 private:
  static bool Fail(QString* error, const QString& why) {
    *error = why;
    return false;
  }
  // Held by reference: the array passed in must outlive the Reader.
  const QByteArray& pdf_;
  qsizetype xref_ = 0;
  std::map<int, qsizetype> offsets_;
  QByteArray trailer_;
};

std::vector<int> Refs(const QByteArray& array) {
  std::vector<int> refs;
  static const QRegularExpression ref(QStringLiteral(R"((\d+)\s+0\s+R)"));
  for (auto it = ref.globalMatch(QString::fromLatin1(array)); it.hasNext();) refs.push_back(it.next().captured(1).toInt());
  return refs;
}

}  // namespace

QByteArray WithOutlineAndLinks(const QByteArray& pdf, const Printed& printed, QString* error) {
  Reader reader(pdf);
  if (!reader.Open(error)) return {};
  // /Size is one more than the highest object number, so new objects are numbered from it.
  const int size = Reader::Ref(reader.Trailer(), "/Size");
  const int root = Reader::Ref(reader.Trailer(), "/Root");
  const int info = Reader::Ref(reader.Trailer(), "/Info");
  const QByteArray catalog = reader.Object(root);
  const int pagesRef = Reader::Ref(catalog, "/Pages");
  const QByteArray pagesTree = reader.Object(pagesRef);
  const qsizetype kids = pagesTree.indexOf("/Kids");
  // The catalog must end with ">>" because the new keys are spliced in just before it.
  if (size <= 0 || root < 0 || !catalog.endsWith(">>") || kids < 0) {
    *error = QStringLiteral("no catalog or page tree of the expected form");
    return {};
  }
  // Only the root's direct /Kids are read, up to the first ']'; an intermediate page tree node
  // counts as one page and fails the check below.
  const std::vector<int> pages = Refs(pagesTree.mid(kids, pagesTree.indexOf(']', kids) - kids));
  if (printed.pages <= 0) {
    *error = QStringLiteral("no pages");
    return {};
  }
  if (static_cast<int>(pages.size()) != printed.pages) {
    *error = QStringLiteral("the page tree holds %1 pages, not %2").arg(pages.size()).arg(printed.pages);
    return {};
  }
  // Every page keeps its links in an array object of its own.
  std::vector<int> annots;
  std::vector<double> heights;
  // Captures the fourth MediaBox number, the page height, which must stand on the page dictionary
  // itself.
  static const QRegularExpression mediaBox(QStringLiteral(R"(/MediaBox\s*\[\s*[\d.]+\s+[\d.]+\s+[\d.]+\s+([\d.]+)\s*\])"));
  for (const int page : pages) {
    const QByteArray dict = reader.Object(page);
    const int list = Reader::Ref(dict, "/Annots");
    const auto box = mediaBox.match(QString::fromLatin1(dict));
    if (list < 0 || !reader.Object(list).startsWith('[') || !box.hasMatch()) {
      *error = QStringLiteral("a page without a link list or page size of the expected form");
      return {};
    }
    annots.push_back(list);
    heights.push_back(box.captured(1).toDouble());
  }
  const auto destination = [&](int heading) {
    const PrintedHeading& h = printed.headings[static_cast<size_t>(heading)];
    // PDF measures y from the page's bottom: a heading 100 points below the top of an 842-point
    // page gets 742.00. The page index is clamped into range.
    const size_t page = static_cast<size_t>(std::clamp(h.page, 0, printed.pages - 1));
    return "[" + QByteArray::number(pages[page]) + " 0 R /XYZ 0 " + Number(heights[page] - h.top) + " null]";
  };

  std::map<int, QByteArray> objects;  // number -> text between "obj" and "endobj"
  int next = size;
  // The outline: every heading under the nearest heading above it of a
  // lower level; chapters closed.
  const int outlineRoot = next++;
  const int count = static_cast<int>(printed.headings.size());
  std::vector<int> number(static_cast<size_t>(count)), parent(static_cast<size_t>(count), -1);
  std::vector<std::vector<int>> children(static_cast<size_t>(count));
  std::vector<int> top, stack;
  for (int h = 0; h < count; ++h) {
    number[static_cast<size_t>(h)] = next++;
    // Open headings of the same or a deeper level are closed first: levels 1, 2, 2, 1 make the
    // first 1 the parent of both 2s, and leave the last 1 at the top.
    while (!stack.empty() && printed.headings[static_cast<size_t>(stack.back())].level >= printed.headings[static_cast<size_t>(h)].level)
      stack.pop_back();
    if (stack.empty()) top.push_back(h);
    else {
      parent[static_cast<size_t>(h)] = stack.back();
      children[static_cast<size_t>(stack.back())].push_back(h);
    }
    stack.push_back(h);
  }
  const auto siblings = [&](const std::vector<int>& list, int parentNumber) {
    for (size_t i = 0; i < list.size(); ++i) {
      const int h = list[i];
      QByteArray item = "<<\n/Title " + TextString(printed.headings[static_cast<size_t>(h)].title) + "\n/Parent " +
                        QByteArray::number(parentNumber) + " 0 R\n/Dest " + destination(h) + "\n";
      if (i > 0) item += "/Prev " + QByteArray::number(number[static_cast<size_t>(list[i - 1])]) + " 0 R\n";
      if (i + 1 < list.size()) item += "/Next " + QByteArray::number(number[static_cast<size_t>(list[i + 1])]) + " 0 R\n";
      const auto& kids = children[static_cast<size_t>(h)];
      // A negative /Count marks the item closed; its magnitude is the number of direct children.
      if (!kids.empty())
        item += "/First " + QByteArray::number(number[static_cast<size_t>(kids.front())]) + " 0 R\n/Last " +
                QByteArray::number(number[static_cast<size_t>(kids.back())]) + " 0 R\n/Count -" +
                QByteArray::number(static_cast<int>(kids.size())) + "\n";
      objects[number[static_cast<size_t>(h)]] = item + ">>";
    }
  };
  if (!top.empty()) {
    siblings(top, outlineRoot);
    // Each heading is in exactly one list, top or its parent's children, so it gets one object.
    for (int h = 0; h < count; ++h) siblings(children[static_cast<size_t>(h)], number[static_cast<size_t>(h)]);
    objects[outlineRoot] = "<<\n/Type /Outlines\n/First " + QByteArray::number(number[static_cast<size_t>(top.front())]) +
                           " 0 R\n/Last " + QByteArray::number(number[static_cast<size_t>(top.back())]) +
                           " 0 R\n/Count " + QByteArray::number(static_cast<int>(top.size())) + "\n>>";
  }

  // The links, each page's list written anew with its old entries.
  std::map<size_t, std::vector<int>> onPage;
  for (const PrintedLink& link : printed.links) {
    // A link with a page or heading out of range is dropped before it takes an object number.
    if (link.page < 0 || link.page >= printed.pages || link.heading < 0 || link.heading >= count) continue;
    const size_t page = static_cast<size_t>(link.page);
    const double h = heights[page];
    const int n = next++;
    // The rectangle is flipped in the same way: with height 842, a link 100 to 112 points below
    // the top spans y 730 to 742.
    objects[n] = "<<\n/Type /Annot\n/Subtype /Link\n/Rect [" + Number(link.rect.left()) + " " +
                 Number(h - link.rect.bottom()) + " " + Number(link.rect.right()) + " " + Number(h - link.rect.top()) +
                 "]\n/Border [0 0 0]\n/Dest " + destination(link.heading) + "\n>>";
    onPage[page].push_back(n);
  }
  for (const auto& [page, added] : onPage) {
    // Old entries come first and the new links follow; the array keeps its number, and the new
    // cross-reference entry supersedes the old one.
    std::vector<int> all = Refs(reader.Object(annots[page]));
    all.insert(all.end(), added.begin(), added.end());
    QByteArray list = "[";
    for (const int n : all) list += " " + QByteArray::number(n) + " 0 R";
    objects[annots[page]] = list + " ]";
  }
  if (!top.empty())
    objects[root] = catalog.left(catalog.size() - 2) + "/Outlines " + QByteArray::number(outlineRoot) +
                    " 0 R\n/PageMode /UseOutlines\n>>";

  // Nothing to add: the file stays as it is (a cross-reference section
  // needs at least one entry).
  if (objects.empty()) return pdf;
  QByteArray update = pdf;
  if (!update.endsWith('\n')) update += '\n';
  std::map<int, qsizetype> offsets;
  for (const auto& [n, text] : objects) {
    offsets[n] = update.size();
    update += QByteArray::number(n) + " 0 obj\n" + text + "\nendobj\n";
  }
  const qsizetype xref = update.size();
  update += "xref\n";
  for (const auto& [n, offset] : offsets)
    update += QByteArray::number(n) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  // next exceeds size even with no headings, because the outline root's number is always reserved.
  update += "trailer\n<<\n/Size " + QByteArray::number(std::max(next, size)) + "\n/Root " + QByteArray::number(root) +
            " 0 R\n";
  if (info >= 0) update += "/Info " + QByteArray::number(info) + " 0 R\n";
  // /Prev lets a reader reach the original objects that were not replaced.
  update += "/Prev " + QByteArray::number(reader.Xref()) + "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  return update;
}

}  // namespace brevan::manual
