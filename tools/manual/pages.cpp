#include "tools/manual/pages.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "app/menu_bar.h"

namespace brevan::manual {

namespace {

constexpr QChar kNoBreakSpace(0x00A0);
constexpr QChar kWordJoiner(0x2060);
// 2 cm margins in the text's 96-per-inch units; the layout scales them to
// the device.
constexpr double kMargin = 2.0 / 2.54 * 96.0;
// On a desktop's settings path, which may break after a ">" only when it is
// longer than a line.
constexpr int kSettingsPath = QTextFormat::UserProperty + 5;
// On a non-breaking space that the layout makes breakable again when the
// stretch of text it joins is longer than a line: its rank (1 or 2), those of
// rank 1 first.
constexpr int kBreaksIfLong = QTextFormat::UserProperty + 6;
// The last word of a paragraph, up to this many characters, goes with the
// word before it rather than stand alone on the paragraph's last line.
constexpr int kShortLastWord = 10;

}  // namespace

QStringList MenuPaths() {
  std::map<QString, const MenuItemEntry*> byName;
  for (const MenuItemEntry& e : MenuBarTable()) byName[QString::fromLatin1(e.name)] = &e;
  QStringList paths;
  for (const MenuItemEntry& e : MenuBarTable()) {
    if (e.kind == ItemKind::Separator) continue;
    const QString caption = ShownCaption(e.caption);
    if (caption.contains(QStringLiteral("->"))) paths << caption;
    QStringList chain{caption};
    for (const char* parent = e.parent; *parent;) {
      const auto found = byName.find(QString::fromLatin1(parent));
      if (found == byName.end()) break;
      chain.prepend(ShownCaption(found->second->caption));
      parent = found->second->parent;
    }
    for (qsizetype from = 0; from + 1 < chain.size(); ++from)
      paths << chain.mid(from).join(QStringLiteral(" > "));
  }
  paths.removeDuplicates();
  return paths;
}

namespace {

bool IsCode(const QTextBlock& b) {
  const QTextBlockFormat f = b.blockFormat();
  return f.hasProperty(QTextFormat::BlockCodeLanguage) || f.hasProperty(QTextFormat::BlockCodeFence);
}

}  // namespace

void KeepPathsWhole(QTextDocument& doc, const QStringList& menuPaths) {
  const QString text = doc.toRawText();
  // The stretches of text to keep on one line, as [from, to) positions.
  std::vector<std::pair<qsizetype, qsizetype>> spans;
  for (const QString& path : menuPaths)
    for (qsizetype at = text.indexOf(path); at >= 0; at = text.indexOf(path, at + 1))
      spans.emplace_back(at, at + path.size());
  // File paths, quoted file names and formulas: an operand (a word, a
  // negative number or a bracketed group) and one or more operators with
  // their operands.
  static const QRegularExpression others[] = {
      QRegularExpression(QStringLiteral(R"((?:~|\.{1,2})?[\w.-]*(?:/[\w.-]+)+/?)")),
      QRegularExpression(QStringLiteral(R"re("[^"\x{2029}]{1,60}\.(?:pdf|txt|svg|jpg|png)")re")),
      QRegularExpression(
          QStringLiteral(R"((?:\([^()\x{2029}]{1,40}\)|−?[\w.]+)(?: [−+×÷=] (?:\([^()\x{2029}]{1,40}\)|−?[\w.]+))+)")),
  };
  for (const QRegularExpression& pattern : others)
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
      const auto match = it.next();
      spans.emplace_back(match.capturedStart(), match.capturedEnd());
    }
  // A label quoted from a window ("Init Tip X", "Clip growth strata at
  // surface"): up to five words in double quotes, outside code blocks. The
  // opening quote follows a space or a bracket, so that the closing quote of
  // a message is never taken for an opening one.
  static const QRegularExpression quoted(QStringLiteral(
      R"re((?<![^\s(\[\x{2028}\x{2029}])"[^"\s\x{2028}\x{2029}]+(?: [^"\s\x{2028}\x{2029}]+){0,4}"(?!\w))re"));
  for (auto it = quoted.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    if (!IsCode(doc.findBlock(static_cast<int>(match.capturedStart()))))
      spans.emplace_back(match.capturedStart(), match.capturedEnd());
  }
  // An inline code span (a command, a key) is kept whole; in a code block
  // only a hyphenated word of code.
  static const QRegularExpression hyphenated(QStringLiteral(R"([\w.]+(?:-[\w.]+)+)"));
  std::set<qsizetype> breakable;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto f = b.begin(); !f.atEnd(); ++f) {
      const QTextFragment fragment = f.fragment();
      if (!fragment.charFormat().fontFixedPitch()) continue;
      if (!IsCode(b)) {
        spans.emplace_back(fragment.position(), fragment.position() + fragment.length());
        continue;
      }
      for (auto it = hyphenated.globalMatch(fragment.text()); it.hasNext();) {
        const auto match = it.next();
        spans.emplace_back(fragment.position() + match.capturedStart(), fragment.position() + match.capturedEnd());
      }
    }
    // A list item's label ("KDE Plasma:") stays with the first word after it.
    static const QRegularExpression label(QStringLiteral(R"(^[A-Z][\w]*(?: [A-Z][\w]*){0,2}: )"));
    if (b.textList()) {
      const auto match = label.match(b.text());
      if (match.hasMatch()) spans.emplace_back(b.position() + match.capturedEnd() - 1, b.position() + match.capturedEnd());
    }
  }
  // A desktop's settings path ("System Settings > Window Management >
  // Window Actions") keeps each caption whole and may break after a ">".
  static const QRegularExpression settings(
      QStringLiteral(R"([A-Z]\w*(?:\.\w+)*(?: [A-Z]\w*(?:\.\w+)*)*(?: > [A-Z]\w*(?:\.\w+)*(?: [A-Z]\w*(?:\.\w+)*)*)+)"));
  std::vector<std::pair<qsizetype, qsizetype>> loose;
  for (auto it = settings.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    loose.emplace_back(match.capturedStart(), match.capturedEnd());
  }

  std::set<qsizetype> spaces;
  for (const auto& [from, to] : spans)
    for (qsizetype i = from; i < to; ++i)
      if (text[i] == QLatin1Char(' ')) spaces.insert(i);
  for (const auto& [from, to] : loose)
    for (qsizetype i = from; i < to; ++i)
      if (text[i] == QLatin1Char(' ') && !(i > 0 && text[i - 1] == QLatin1Char('>'))) spaces.insert(i);

  // Spaces kept from breaking where the stretch of text around them fits on
  // a line: the layout breaks a stretch longer than a line at them again,
  // those of rank 1 first, then those of rank 2 (kBreaksIfLong).
  std::map<qsizetype, int> ranked;
  const auto rank = [&](qsizetype at, int r) {
    if (text[at] == QLatin1Char(' ') && !spaces.count(at)) ranked[at] = std::max(ranked[at], r);
  };
  std::set<qsizetype> joins;
  std::vector<std::pair<qsizetype, qsizetype>> names;
  // A label quoted from a window, whatever its length ("Key used to grab and
  // move windows"); a message quoted whole, which ends a sentence, breaks as
  // the text around it.
  static const QRegularExpression label(QStringLiteral(
      R"re((?<![^\s(\[\x{2028}\x{2029}])"([^"\s\x{2028}\x{2029}](?:[^"\x{2028}\x{2029}]*[^"\s\x{2028}\x{2029}])?)"(?!\w))re"));
  static const QRegularExpression sentenceEnd(QStringLiteral(R"((?<!\.\.)[.?!]$)"));
  for (auto it = label.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    const bool message = sentenceEnd.match(match.captured(1)).hasMatch();
    if (!message && !IsCode(doc.findBlock(static_cast<int>(match.capturedStart()))))
      names.emplace_back(match.capturedStart(), match.capturedEnd());
  }
  // A command's name in bold ("Set Scale and Origin"), an option's in
  // italics ("rescale current model"), outside headings and code.
  const auto emphasized = [](const QTextCharFormat& f) {
    return !f.isImageFormat() && (f.fontWeight() >= QFont::DemiBold || f.fontItalic());
  };
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (b.blockFormat().headingLevel() > 0 || IsCode(b)) continue;
    for (auto f = b.begin(); !f.atEnd();) {
      if (!emphasized(f.fragment().charFormat())) {
        ++f;
        continue;
      }
      const qsizetype from = f.fragment().position();
      qsizetype to = from;
      for (; !f.atEnd() && emphasized(f.fragment().charFormat()); ++f)
        to = f.fragment().position() + f.fragment().length();
      names.emplace_back(from, to);
    }
  }
  // A menu command's caption of more than one word ("Set Scale and Origin"),
  // written plain.
  QStringList captions;
  for (const QString& path : menuPaths)
    for (const QString& caption : path.split(QStringLiteral(" > ")))
      if (caption.contains(QLatin1Char(' '))) captions << caption;
  captions.removeDuplicates();
  for (const QString& caption : captions) {
    const QRegularExpression word(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(caption) +
                                  QStringLiteral("(?!\\w)"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
      const auto match = it.next();
      if (!IsCode(doc.findBlock(static_cast<int>(match.capturedStart()))))
        names.emplace_back(match.capturedStart(), match.capturedEnd());
    }
  }
  for (const auto& [from, to] : names) {
    // Their spaces, and a word joiner after each of their "-" and "/".
    for (qsizetype i = from + 1; i + 1 < to; ++i) {
      const QChar c = text[i];
      if (c == QLatin1Char(' ')) rank(i, 1);
      else if ((c == QLatin1Char('-') || c == QLatin1Char('/')) && text[i + 1] != kWordJoiner) joins.insert(i);
    }
  }
  // A short word that opens a bracket ("(see", "(in") goes with the word
  // after it, rather than end a line.
  static const QRegularExpression opening(QStringLiteral(R"((?<![^\s\x{2028}\x{2029}])[(\[][\w.]{1,4} )"));
  for (auto it = opening.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    if (!IsCode(doc.findBlock(static_cast<int>(match.capturedStart())))) rank(match.capturedEnd() - 1, 1);
  }
  // The last word of a paragraph, a list item or a table's cell, when short
  // ("box."), goes with the word before it, so that the last line never holds
  // it alone.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (b.blockFormat().headingLevel() > 0 || IsCode(b)) continue;
    const qsizetype start = b.position();
    qsizetype end = start + b.length() - 1;
    while (end > start && text[end - 1].isSpace()) --end;
    qsizetype last = end;
    while (last > start && !(text[last - 1] == QLatin1Char(' ') && !spaces.count(last - 1))) --last;
    if (last - 1 > start && end - last <= kShortLastWord) rank(last - 1, 2);
  }

  // Spaces to make non-breaking and the places after which a word joiner
  // goes, from the end of the text backwards so that positions hold.
  for (const auto& [from, to] : spans)
    for (qsizetype i = from; i < to; ++i) {
      const QChar c = text[i];
      if ((c == QLatin1Char('-') || c == QLatin1Char('/')) && i + 1 < to && text[i + 1] != kWordJoiner) joins.insert(i);
    }
  std::set<qsizetype> edits(spaces);
  for (const auto& [at, r] : ranked) {
    spaces.insert(at);
    edits.insert(at);
  }
  edits.insert(joins.begin(), joins.end());
  QTextCursor cursor(&doc);
  cursor.beginEditBlock();
  for (const auto& [at, r] : ranked) {
    cursor.setPosition(static_cast<int>(at));
    cursor.setPosition(static_cast<int>(at + 1), QTextCursor::KeepAnchor);
    QTextCharFormat breaks;
    breaks.setProperty(kBreaksIfLong, r);
    cursor.mergeCharFormat(breaks);
  }
  for (const auto& [from, to] : loose) {
    cursor.setPosition(static_cast<int>(from));
    cursor.setPosition(static_cast<int>(to), QTextCursor::KeepAnchor);
    QTextCharFormat path;
    path.setProperty(kSettingsPath, true);
    cursor.mergeCharFormat(path);
  }
  for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
    const qsizetype at = *it;
    cursor.setPosition(static_cast<int>(at + 1));
    const QTextCharFormat format = cursor.charFormat();  // of the character at `at`
    if (spaces.count(at)) {
      cursor.setPosition(static_cast<int>(at), QTextCursor::KeepAnchor);
      cursor.insertText(QString(kNoBreakSpace), format);
    } else {
      cursor.insertText(QString(kWordJoiner), format);
    }
  }
  cursor.endEditBlock();
}

namespace {

// The fewest entries of the contents left at the foot of a page: fewer go
// with the rest to the next page.
constexpr int kContentsRowsKept = 3;
// How far a section's entry in the contents stands in from its chapter's,
// in points.
constexpr double kSectionIndent = 14.0;

// Marks the layout leaves in the text: a heading's index (on its block), and
// on text, the heading whose page the text shows and the heading it leads to.
constexpr int kHeadingIndex = QTextFormat::UserProperty + 1;
constexpr int kPageOf = QTextFormat::UserProperty + 2;
constexpr int kLinkTo = QTextFormat::UserProperty + 3;
// On the table of the contents.
constexpr int kContents = QTextFormat::UserProperty + 4;

// A stretch of the text the layout treats as one: a heading, a paragraph (or
// a list item), a code block, a figure with its caption, or a table.
struct Unit {
  enum Kind { Heading, Paragraph, Code, Figure, Table } kind;
  int first = 0;  // document positions
  int last = 0;
  QTextFrame* frame = nullptr;  // the table
};

bool HoldsImage(const QTextBlock& b) {
  for (auto it = b.begin(); !it.atEnd(); ++it)
    if (it.fragment().charFormat().isImageFormat()) return true;
  return false;
}

int LastPosition(const QTextBlock& b) { return b.position() + std::max(0, b.length() - 1); }

std::vector<Unit> Units(QTextDocument& doc) {
  std::vector<Unit> units;
  for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
    if (QTextFrame* frame = it.currentFrame()) {
      units.push_back({Unit::Table, frame->firstPosition(), frame->lastPosition(), frame});
      continue;
    }
    const QTextBlock b = it.currentBlock();
    if (!b.isValid()) continue;
    Unit u{Unit::Paragraph, b.position(), LastPosition(b)};
    if (b.blockFormat().headingLevel() > 0) {
      u.kind = Unit::Heading;
    } else if (IsCode(b)) {
      u.kind = Unit::Code;
      if (!units.empty() && units.back().kind == Unit::Code && doc.findBlock(units.back().last).next() == b) {
        units.back().last = u.last;
        continue;
      }
    } else if (HoldsImage(b)) {
      u.kind = Unit::Figure;
      const QTextBlock caption = b.next();
      if (caption.isValid() && caption.text().startsWith(QStringLiteral("Figure "))) {
        u.last = LastPosition(caption);
        ++it;  // the caption belongs to the figure
      }
    }
    units.push_back(u);
  }
  return units;
}

// A printed line: its page, and its top and bottom in the pages laid end to
// end (device pixels).
struct Line {
  int page = 0;
  double top = 0;
  double bottom = 0;
};

// A block's text and formats, to be put back elsewhere.
struct BlockCopy {
  QTextBlockFormat block;
  QTextCharFormat blockChar;
  std::vector<std::pair<QString, QTextCharFormat>> fragments;
};

// Lays a copy of the text out into the pages of the device, as often as the
// text changes: the layout of a text laid out once, into pages, is exact,
// while one changed after it was laid out leaves blocks out.
class Pager {
 public:
  Pager(QTextDocument& doc, QPagedPaintDevice& device) : doc_(doc), device_(device) { Relayout(); }

  // The copy, laid out; it asks the text for its figures.
  QTextDocument& Laid() { return *laid_; }

  void Relayout() {
    laid_.reset(doc_.clone(&doc_));
    laid_->documentLayout()->setPaintDevice(&device_);
    QTextFrameFormat root = laid_->rootFrame()->frameFormat();
    root.setMargin(kMargin);
    laid_->rootFrame()->setFrameFormat(root);
    laid_->setPageSize(QSizeF(device_.width(), device_.height()));
    laid_->pageCount();
  }

  double PageHeight() const { return laid_->pageSize().height(); }
  // The foot of a page's text, in the pages laid end to end.
  double PageFoot(int page) const {
    return (page + 1) * PageHeight() - kMargin * device_.logicalDpiY() / 96.0;
  }

  // The printed lines of the blocks in [first, last].
  std::vector<Line> Lines(int first, int last) const {
    std::vector<Line> lines;
    for (QTextBlock b = laid_->findBlock(first); b.isValid() && b.position() <= last; b = b.next()) {
      const QTextLayout* tl = b.layout();
      const double top = laid_->documentLayout()->blockBoundingRect(b).top();
      for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        const double y = top + line.y();
        lines.push_back({static_cast<int>(std::floor((y + line.height() / 2) / PageHeight())), y, y + line.height()});
      }
    }
    return lines;
  }
  int FirstPage(const Unit& u) const {
    const auto lines = Lines(u.first, u.first);
    return lines.empty() ? -1 : lines.front().page;
  }

  // Fixes what breaks badly, from the front to the back: every change moves
  // only what follows it.
  void Paginate(QStringList* warnings) {
    std::vector<Unit> units = Units(doc_);
    int changes = 0;
    for (size_t i = 0; i < units.size();) {
      if (!Fix(units, i)) {
        ++i;
        continue;
      }
      units = Units(doc_);
      // The unit before may now break otherwise (what follows it moved).
      if (i > 0) --i;
      if (++changes > 1000) {
        warnings->append(QStringLiteral("the pages did not settle"));
        return;
      }
    }
  }

 private:
  // Mends unit `i` if it breaks badly; true when the text changed.
  bool Fix(const std::vector<Unit>& units, size_t i) {
    const Unit& u = units[i];
    const std::vector<Line> lines = Lines(u.first, u.last);
    if (lines.empty()) return false;
    const int firstPage = lines.front().page, lastPage = lines.back().page;
    size_t start = i;
    while (start > 0 && units[start - 1].kind == Unit::Heading) --start;
    const Unit* next = i + 1 < units.size() ? &units[i + 1] : nullptr;

    switch (u.kind) {
      case Unit::Figure:
        // A figure that does not fit in what is left of the page floats
        // down its section past the paragraphs that follow, which fill the
        // page, so that it heads the next page.
        if (Floats(units, i)) {
          MoveAfter(u, *next);
          return true;
        }
        [[fallthrough]];
      case Unit::Code:
      case Unit::Table:
        if (firstPage == lastPage) return false;
        // The contents run on from the first page to the next once a few of
        // their entries stand on it.
        if (IsContents(u) && RowsOnPage(u, firstPage) >= kContentsRowsKept) return false;
        return TryBreak(units, start, i, [&] {
          const auto now = Lines(units[i].first, units[i].last);
          return now.front().page != now.back().page;
        });
      case Unit::Heading:
        if (!next || lastPage == FirstPage(*next)) return false;
        return TryBreak(units, start, i, [&] {
          return Lines(units[i].first, units[i].last).back().page != FirstPage(units[i + 1]);
        });
      case Unit::Paragraph:
        break;
    }
    // A paragraph: no single line alone at the foot or the head of a page,
    // and one that ends in ":" stays with what follows it.
    const int n = static_cast<int>(lines.size());
    const auto onPage = [&](int page) {
      return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.page == page; }));
    };
    const bool leads = doc_.findBlock(u.last).text().trimmed().endsWith(QLatin1Char(':'));
    const bool orphan = firstPage != lastPage && onPage(firstPage) == 1;
    const bool widow = firstPage != lastPage && onPage(lastPage) == 1;
    // (A figure about to float down past it is not what follows it.)
    const bool parted = leads && next && FirstPage(*next) > lastPage && !(next->kind == Unit::Figure && Floats(units, i + 1));
    if (!orphan && !widow && !parted) return false;
    // What follows may start a page of its own: this paragraph, or its last
    // lines, go to that page instead.
    const bool takesBreak = parted && HasBreak(*next);
    if (takesBreak) BreakBefore(*next, false);
    bool mended = false;
    if (orphan || n <= 3)
      mended = TryBreak(units, start, i, [&] {
        const auto now = Lines(units[i].first, units[i].last);
        return now.front().page != now.back().page;
      });
    else
      mended = SplitAndBreak(u, n - 2);
    if (takesBreak && !mended) {
      BreakBefore(*next, true);
      Relayout();
    }
    return mended;
  }

  // Whether the figure `units[i]` should float down past the unit after it:
  // it left room at the foot of the page before it, and the next unit is
  // text of its section.
  bool Floats(const std::vector<Unit>& units, size_t i) const {
    if (i == 0 || i + 1 >= units.size()) return false;
    const Unit::Kind next = units[i + 1].kind;
    if (next != Unit::Paragraph && next != Unit::Code) return false;
    const std::vector<Line> before = Lines(units[i - 1].first, units[i - 1].last);
    if (before.empty()) return false;
    const double room = PageFoot(before.back().page) - before.back().bottom;
    return FirstPage(units[i]) > before.back().page && room > FloatRoom();
  }

  // Room (device pixels) at the foot of a page worth filling with text.
  double FloatRoom() const { return 3.0 * QFontMetricsF(laid_->defaultFont(), &device_).lineSpacing(); }

  static bool IsContents(const Unit& u) {
    auto* table = qobject_cast<QTextTable*>(u.frame);
    return table && table->format().boolProperty(kContents);
  }

  // The rows of table `u` whose first cell starts on `page`.
  int RowsOnPage(const Unit& u, int page) const {
    auto* table = qobject_cast<QTextTable*>(u.frame);
    if (!table) return 0;
    int rows = 0;
    for (int row = 0; row < table->rows(); ++row) {
      const int at = table->cellAt(row, 0).firstPosition();
      const auto lines = Lines(at, at);
      if (!lines.empty() && lines.front().page == page) ++rows;
    }
    return rows;
  }

  bool HasBreak(const Unit& u) const {
    if (auto* table = qobject_cast<QTextTable*>(u.frame))
      return table->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    return doc_.findBlock(u.first).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
  }

  // Starts the units from `start` on a new page, unless unit `i` still breaks
  // badly then (`stillBad`), when the break is taken back.
  template <typename StillBad>
  bool TryBreak(const std::vector<Unit>& units, size_t start, size_t i, StillBad stillBad) {
    (void)i;
    if (units[start].first == 0 || HasBreak(units[start])) return false;
    BreakBefore(units[start], true);
    Relayout();
    if (!stillBad()) return true;
    BreakBefore(units[start], false);
    Relayout();
    return false;
  }

  // Starts `u` on a new page (true), or undoes that (false).
  void BreakBefore(const Unit& u, bool on) {
    const auto policy = on ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto;
    if (auto* table = qobject_cast<QTextTable*>(u.frame)) {
      QTextTableFormat format = table->format();
      format.setPageBreakPolicy(policy);
      table->setFormat(format);
      return;
    }
    QTextCursor cursor(doc_.findBlock(u.first));
    QTextBlockFormat format = cursor.blockFormat();
    format.setPageBreakPolicy(policy);
    cursor.setBlockFormat(format);
  }

  // Parts the paragraph `u` before its line `line` and starts the second
  // part on a new page. A list item's second part stays indented as the item.
  bool SplitAndBreak(const Unit& u, int line) {
    const QTextBlock laidBlock = laid_->findBlock(u.first);
    if (line <= 0 || line >= laidBlock.layout()->lineCount()) return false;
    const int at = laidBlock.position() + laidBlock.layout()->lineAt(line).textStart();
    QTextCursor cursor(&doc_);
    cursor.setPosition(at);
    QTextBlockFormat head = cursor.blockFormat();
    QTextBlockFormat tail = head;
    head.setBottomMargin(0);
    cursor.setBlockFormat(head);
    cursor.insertBlock();
    if (QTextList* list = cursor.block().textList()) {
      tail.setIndent(list->format().indent());
      list->remove(cursor.block());
    }
    tail.setTopMargin(0);
    tail.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.setBlockFormat(tail);
    Relayout();
    return true;
  }

  // Moves the blocks of `u` after the last block of `after`.
  void MoveAfter(const Unit& u, const Unit& after) {
    std::vector<BlockCopy> copies;
    const QTextBlock first = doc_.findBlock(u.first);
    QTextBlock b = first;
    for (; b.isValid() && b.position() <= u.last; b = b.next()) {
      BlockCopy copy{b.blockFormat(), b.charFormat(), {}};
      for (auto f = b.begin(); !f.atEnd(); ++f)
        copy.fragments.emplace_back(f.fragment().text(), f.fragment().charFormat());
      copies.push_back(copy);
    }
    QTextCursor cursor(&doc_);
    cursor.beginEditBlock();
    cursor.setPosition(first.position());
    cursor.setPosition(b.position(), QTextCursor::KeepAnchor);
    const int removed = cursor.selectionEnd() - cursor.selectionStart();
    cursor.removeSelectedText();
    cursor.setPosition(after.last - removed);
    for (const BlockCopy& copy : copies) {
      cursor.insertBlock(copy.block, copy.blockChar);
      for (const auto& [text, format] : copy.fragments) {
        if (format.isImageFormat()) cursor.insertImage(format.toImageFormat());
        else cursor.insertText(text, format);
      }
    }
    cursor.endEditBlock();
    Relayout();
  }

  QTextDocument& doc_;
  QPagedPaintDevice& device_;
  std::unique_ptr<QTextDocument> laid_;
};

// An inline code span too long to stand on one line with the words kept with
// it (a command after its label) is set smaller, down to 7 points, until it
// does.
void FitCodeSpans(QTextDocument& doc, QPagedPaintDevice& device) {
  constexpr double kSmallest = 7.0;
  for (int round = 0; round < 12; ++round) {
    Pager pager(doc, device);
    QTextDocument& laid = pager.Laid();
    std::vector<std::pair<int, int>> broken;
    for (QTextBlock b = laid.begin(); b.isValid(); b = b.next()) {
      if (IsCode(b)) continue;
      const QTextLayout* tl = b.layout();
      for (auto f = b.begin(); !f.atEnd(); ++f) {
        const QTextFragment fragment = f.fragment();
        if (!fragment.charFormat().fontFixedPitch()) continue;
        const int from = fragment.position() - b.position(), to = from + fragment.length();
        int lines = 0;
        for (int i = 0; i < tl->lineCount(); ++i) {
          const QTextLine line = tl->lineAt(i);
          if (std::max(from, line.textStart()) < std::min(to, line.textStart() + line.textLength())) ++lines;
        }
        if (lines > 1) broken.emplace_back(fragment.position(), fragment.position() + fragment.length());
      }
    }
    bool changed = false;
    QTextCursor cursor(&doc);
    for (const auto& [from, to] : broken) {
      cursor.setPosition(to);  // the format of the span's last character
      double size = cursor.charFormat().fontPointSize();
      if (size <= 0) size = doc.defaultFont().pointSizeF();
      if (size - 0.5 < kSmallest) continue;
      cursor.setPosition(from);
      cursor.setPosition(to, QTextCursor::KeepAnchor);
      QTextCharFormat smaller;
      smaller.setFontPointSize(size - 0.5);
      cursor.mergeCharFormat(smaller);
      changed = true;
    }
    if (!changed) return;
  }
}

// Puts `c` in place of the characters at `positions` (spaces), each keeping
// its format.
void SetSpaces(QTextDocument& doc, const std::vector<int>& positions, QChar c) {
  QTextCursor cursor(&doc);
  cursor.beginEditBlock();
  for (auto at = positions.rbegin(); at != positions.rend(); ++at) {
    cursor.setPosition(*at + 1);
    const QTextCharFormat format = cursor.charFormat();
    cursor.setPosition(*at, QTextCursor::KeepAnchor);
    cursor.insertText(QString(c), format);
  }
  cursor.endEditBlock();
}

// A desktop's settings path that fits on a line stands whole on one: its
// spaces after ">" are made non-breaking too. Unless that leaves the words
// before it alone on a line less than a third full ("On KDE Plasma, open"):
// then it starts on their line and breaks after a ">".
void KeepShortSettingsPathsWhole(QTextDocument& doc, QPagedPaintDevice& device) {
  const double lineWidth = device.width() - 2.0 * kMargin * device.logicalDpiX() / 96.0;
  struct Path {
    int from = 0;
    std::vector<int> spaces;
  };
  std::vector<Path> whole;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto f = b.begin(); !f.atEnd();) {
      if (!f.fragment().charFormat().boolProperty(kSettingsPath)) {
        ++f;
        continue;
      }
      // A run of the path's fragments, measured in their fonts.
      double width = 0;
      Path path{f.fragment().position(), {}};
      for (; !f.atEnd() && f.fragment().charFormat().boolProperty(kSettingsPath); ++f) {
        const QTextFragment fragment = f.fragment();
        const QString text = fragment.text();
        QFont font = fragment.charFormat().font().resolve(doc.defaultFont());
        width += QFontMetricsF(font, &device).horizontalAdvance(text);
        for (qsizetype i = 0; i < text.size(); ++i)
          if (text[i] == QLatin1Char(' ')) path.spaces.push_back(fragment.position() + static_cast<int>(i));
      }
      if (width <= lineWidth && !path.spaces.empty()) whole.push_back(path);
    }
  }
  std::vector<int> spaces;
  for (const Path& path : whole) spaces.insert(spaces.end(), path.spaces.begin(), path.spaces.end());
  SetSpaces(doc, spaces, kNoBreakSpace);

  Pager pager(doc, device);
  std::vector<int> loose;
  for (const Path& path : whole) {
    const QTextBlock b = pager.Laid().findBlock(path.from);
    const QTextLayout* tl = b.layout();
    const QTextLine line = tl->lineForTextPosition(path.from - b.position());
    if (!line.isValid() || line.lineNumber() == 0 || line.textStart() != path.from - b.position()) continue;
    const QTextLine before = tl->lineAt(line.lineNumber() - 1);
    if (before.naturalTextWidth() < before.width() / 3) loose.insert(loose.end(), path.spaces.begin(), path.spaces.end());
  }
  std::sort(loose.begin(), loose.end());
  SetSpaces(doc, loose, QLatin1Char(' '));
}

// A stretch of text joined by non-breaking spaces that is longer than its
// line breaks at the spaces that were joined only where it fits
// (kBreaksIfLong), those of rank 1 first and then, where a part is still too
// long, those of rank 2: no line breaks inside a word or runs into the margin.
void BreakWhatIsLongerThanALine(QTextDocument& doc, QPagedPaintDevice& device) {
  Pager pager(doc, device);
  std::vector<int> breaks;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (IsCode(b)) continue;
    const QTextLayout* laid = pager.Laid().findBlock(b.position()).layout();
    double lineWidth = 0;
    for (int i = 0; i < laid->lineCount(); ++i) lineWidth = std::max(lineWidth, laid->lineAt(i).width());
    // Every character: its position, its width, and whether a line may
    // break there (0) or the rank at which it may (1, 2; 3 never).
    struct Char {
      int at;
      double width;
      int rank;
    };
    std::vector<Char> chars;
    bool ranked = false;
    for (auto f = b.begin(); !f.atEnd(); ++f) {
      const QTextFragment fragment = f.fragment();
      const QTextCharFormat format = fragment.charFormat();
      const QFontMetricsF metrics(format.font().resolve(doc.defaultFont()), &device);
      const QString text = fragment.text();
      const int r = format.intProperty(kBreaksIfLong);
      ranked = ranked || r > 0;
      for (qsizetype i = 0; i < text.size(); ++i) {
        const bool space = text[i] == QLatin1Char(' ') || (text[i] == kNoBreakSpace && r > 0);
        const double width = format.isImageFormat() ? 0.0 : metrics.horizontalAdvance(text[i]);
        chars.push_back({fragment.position() + static_cast<int>(i), width, text[i] == QLatin1Char(' ') ? 0 : space ? r : 3});
      }
    }
    if (!ranked) continue;
    for (int r = 1; r <= 2; ++r) {
      // The stretches between the places a line may break.
      for (size_t from = 0; from < chars.size();) {
        size_t to = from;
        double width = 0;
        for (; to < chars.size() && chars[to].rank != 0; ++to) width += chars[to].width;
        if (width > lineWidth)
          for (size_t i = from; i < to; ++i)
            if (chars[i].rank > 0 && chars[i].rank <= r) {
              chars[i].rank = 0;
              breaks.push_back(chars[i].at);
            }
        from = to + 1;
      }
    }
  }
  std::sort(breaks.begin(), breaks.end());
  SetSpaces(doc, breaks, QLatin1Char(' '));
}

// A stretch kept whole where it fits on a line (kBreaksIfLong: a long quoted
// label, say) that starts a line and leaves the line before it, in the same
// paragraph, less than a third full starts on that line instead and breaks
// between its words: a line nearly empty in mid-paragraph reads as the end of
// a paragraph. Its last word stays with the word before it, and a short word
// that opens a bracket with the word after it.
void BreakWhatLeavesTheLineBeforeItShort(QTextDocument& doc, QPagedPaintDevice& device) {
  Pager pager(doc, device);
  static const QRegularExpression opener(QStringLiteral(R"((?:^|[\s\x{00A0}])[(\[][\w.]{1,4}$)"));
  std::vector<int> breaks;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (IsCode(b)) continue;
    const QTextLayout* laid = pager.Laid().findBlock(b.position()).layout();
    if (laid->lineCount() < 2) continue;
    const QString text = b.text();
    // The block's characters: a place a line may break at (a space), a space
    // kept from breaking only where its stretch fits (its rank), or neither.
    std::vector<int> rank(static_cast<size_t>(text.size()), 3);
    for (auto f = b.begin(); !f.atEnd(); ++f) {
      const QTextFragment fragment = f.fragment();
      const int r = fragment.charFormat().intProperty(kBreaksIfLong);
      for (int i = 0; i < fragment.length(); ++i) {
        const int at = fragment.position() - b.position() + i;
        if (text[at] == QLatin1Char(' ')) rank[static_cast<size_t>(at)] = 0;
        else if (text[at] == kNoBreakSpace && r > 0) rank[static_cast<size_t>(at)] = r;
      }
    }
    for (int from = 0; from < text.size();) {
      int to = from;
      std::vector<int> loose;
      for (; to < text.size() && rank[static_cast<size_t>(to)] != 0; ++to)
        if (rank[static_cast<size_t>(to)] == 1 && !opener.match(text.left(to)).hasMatch()) loose.push_back(to);
      const QTextLine line = laid->lineForTextPosition(from);
      if (!loose.empty() && line.isValid() && line.lineNumber() > 0 && line.textStart() == from) {
        const QTextLine before = laid->lineAt(line.lineNumber() - 1);
        const int end = before.textStart() + before.textLength() - 1;
        const bool ownBreak = end >= 0 && end < text.size() && text[end] == QChar::LineSeparator;
        if (!ownBreak && before.naturalTextWidth() < before.width() / 3)
          for (int at : loose) breaks.push_back(b.position() + at);
      }
      from = to + 1;
    }
  }
  std::sort(breaks.begin(), breaks.end());
  SetSpaces(doc, breaks, QLatin1Char(' '));
}

// Whether `text` is what `heading` says, the layout's non-breaking spaces
// and word joiners left aside.
QString Plain(QString text) {
  text.replace(kNoBreakSpace, QLatin1Char(' '));
  text.remove(kWordJoiner);
  return text.simplified();
}

// Numbers the headings after the title and returns them.
std::vector<PrintedHeading> MarkHeadings(QTextDocument& doc) {
  std::vector<PrintedHeading> headings;
  bool title = true;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const int level = b.blockFormat().headingLevel();
    if (level <= 0) continue;
    if (title && level == 1) {
      title = false;
      continue;
    }
    QTextCursor cursor(b);
    QTextBlockFormat format = b.blockFormat();
    format.setProperty(kHeadingIndex, static_cast<int>(headings.size()));
    cursor.setBlockFormat(format);
    headings.push_back({Plain(b.text()), level});
  }
  return headings;
}

// The list of chapters and their sections after the title's first paragraph:
// a heading and a table of the headings with their pages, filled in once the
// pages are known.
void InsertContents(QTextDocument& doc, const std::vector<PrintedHeading>& headings, double pointsToDevice) {
  QTextBlock title, sectionHeading;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const int level = b.blockFormat().headingLevel();
    if (level == 2 && !sectionHeading.isValid()) sectionHeading = b;
    if (level == 1 && !title.isValid()) title = b;
  }
  std::vector<int> listed;
  for (int h = 0; h < static_cast<int>(headings.size()); ++h)
    if (headings[h].level <= 2) listed.push_back(h);
  if (!title.isValid() || !title.next().isValid() || listed.empty()) return;

  QTextCursor cursor(title.next());
  cursor.movePosition(QTextCursor::EndOfBlock);
  QTextBlockFormat headingFormat = sectionHeading.isValid() ? sectionHeading.blockFormat() : QTextBlockFormat();
  headingFormat.clearProperty(kHeadingIndex);
  QTextCharFormat headingText = sectionHeading.isValid() ? sectionHeading.charFormat() : QTextCharFormat();
  if (sectionHeading.isValid() && sectionHeading.begin() != sectionHeading.end())
    headingText = sectionHeading.begin().fragment().charFormat();
  cursor.insertBlock(headingFormat, headingText);
  cursor.insertText(QStringLiteral("Contents"), headingText);
  QTextTableFormat format;
  format.setBorder(0.0);
  format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
  format.setCellPadding(0.5);
  format.setBottomMargin(10.0);
  format.setCellSpacing(0.0);
  format.setProperty(kContents, true);
  format.setWidth(QTextLength(QTextLength::PercentageLength, 70));
  format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 90),
                                    QTextLength(QTextLength::PercentageLength, 10)});
  cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
  QTextTable* table = cursor.insertTable(static_cast<int>(listed.size()), 2, format);
  // A section is indented under its chapter; the sections before the first
  // chapter belong to none and stand at the chapters' edge.
  bool underChapter = false;
  for (int row = 0; row < static_cast<int>(listed.size()); ++row) {
    const int h = listed[static_cast<size_t>(row)];
    const bool chapter = headings[static_cast<size_t>(h)].level == 1;
    underChapter = underChapter || chapter;
    QTextCharFormat entry;
    entry.setFontWeight(chapter ? QFont::Bold : QFont::Normal);
    entry.setProperty(kLinkTo, h);
    QTextCursor name = table->cellAt(row, 0).firstCursorPosition();
    QTextBlockFormat indent;
    indent.setLeftMargin(chapter || !underChapter ? 0.0 : kSectionIndent * pointsToDevice);
    indent.setTopMargin(chapter && row > 0 ? 4.0 : 0.0);
    name.setBlockFormat(indent);
    name.insertText(headings[static_cast<size_t>(h)].title, entry);
    QTextCursor page = table->cellAt(row, 1).firstCursorPosition();
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setTopMargin(indent.topMargin());
    page.setBlockFormat(right);
    entry.setProperty(kPageOf, h);
    page.insertText(QStringLiteral("0"), entry);
  }
}

// After every "see *Heading*" that names a heading: " on page N", the
// heading's name and the number leading to it.
void MarkReferences(QTextDocument& doc, const std::vector<PrintedHeading>& headings) {
  std::map<QString, int> byTitle;
  for (int h = 0; h < static_cast<int>(headings.size()); ++h) byTitle.emplace(headings[static_cast<size_t>(h)].title, h);
  struct Reference {
    int from, to, heading;
    QTextCharFormat format;
  };
  std::vector<Reference> references;
  static const QRegularExpression see(QStringLiteral(R"(\b[Ss]ee\s$)"));
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (b.blockFormat().headingLevel() > 0 || IsCode(b)) continue;
    const QString text = b.text();
    for (auto f = b.begin(); !f.atEnd();) {
      if (!f.fragment().charFormat().fontItalic()) {
        ++f;
        continue;
      }
      // A run of italic fragments.
      const int from = f.fragment().position();
      int to = from;
      QTextCharFormat format = f.fragment().charFormat();
      for (; !f.atEnd() && f.fragment().charFormat().fontItalic(); ++f)
        to = f.fragment().position() + f.fragment().length();
      const QString head = Plain(text.left(from - b.position()) + QStringLiteral("|")).chopped(1);
      const auto found = byTitle.find(Plain(text.mid(from - b.position(), to - from)));
      if (found == byTitle.end() || !see.match(head).hasMatch()) continue;
      references.push_back({from, to, found->second, format});
    }
  }
  // A reference is read as one: the heading's name and "on page N" stand on
  // one line, its spaces made non-breaking and a word joiner after each of
  // its hyphens ("Alt-click").
  const QString text = doc.toRawText();
  QTextCursor cursor(&doc);
  cursor.beginEditBlock();
  for (auto r = references.rbegin(); r != references.rend(); ++r) {
    cursor.setPosition(r->from);
    cursor.setPosition(r->to, QTextCursor::KeepAnchor);
    QTextCharFormat link;
    link.setProperty(kLinkTo, r->heading);
    cursor.mergeCharFormat(link);
    cursor.setPosition(r->to);
    QTextCharFormat plain = r->format;
    plain.setFontItalic(false);
    plain.clearProperty(kLinkTo);
    cursor.insertText(kNoBreakSpace + QStringLiteral("on") + kNoBreakSpace + QStringLiteral("page") + kNoBreakSpace,
                      plain);
    plain.setProperty(kLinkTo, r->heading);
    plain.setProperty(kPageOf, r->heading);
    cursor.insertText(QStringLiteral("0"), plain);
    // The name's own spaces and hyphens, from its end backwards so that
    // positions hold.
    for (int at = r->to - 1; at >= r->from; --at) {
      const QChar c = text[at];
      if (c == QLatin1Char(' ')) {
        cursor.setPosition(at + 1);
        const QTextCharFormat format = cursor.charFormat();
        cursor.setPosition(at, QTextCursor::KeepAnchor);
        cursor.insertText(QString(kNoBreakSpace), format);
      } else if (c == QLatin1Char('-') && (at + 1 >= r->to || text[at + 1] != kWordJoiner)) {
        cursor.setPosition(at + 1);
        cursor.insertText(QString(kWordJoiner), cursor.charFormat());
      }
    }
  }
  cursor.endEditBlock();
}

// Writes the page (counted from 1) of every heading where the text shows it.
void FillPages(QTextDocument& doc, const std::vector<int>& pages) {
  struct Slot {
    int from, to, heading;
    QTextCharFormat format;
  };
  std::vector<Slot> numbers;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto f = b.begin(); !f.atEnd(); ++f) {
      const QTextCharFormat format = f.fragment().charFormat();
      if (format.hasProperty(kPageOf))
        numbers.push_back({f.fragment().position(), f.fragment().position() + f.fragment().length(),
                         format.intProperty(kPageOf), format});
    }
  QTextCursor cursor(&doc);
  for (auto s = numbers.rbegin(); s != numbers.rend(); ++s) {
    const int h = s->heading;
    const int page = h >= 0 && h < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(h)] + 1 : 0;
    cursor.setPosition(s->from);
    cursor.setPosition(s->to, QTextCursor::KeepAnchor);
    cursor.insertText(QString::number(page), s->format);
  }
}

// The page (from 0) and top of every heading as laid out.
std::vector<std::pair<int, double>> HeadingPlaces(const Pager& pager, QTextDocument& laid, size_t count) {
  std::vector<std::pair<int, double>> places(count, {0, 0.0});
  for (QTextBlock b = laid.begin(); b.isValid(); b = b.next()) {
    const QTextBlockFormat format = b.blockFormat();
    if (!format.hasProperty(kHeadingIndex)) continue;
    const int h = format.intProperty(kHeadingIndex);
    const auto lines = pager.Lines(b.position(), b.position());
    if (h < 0 || h >= static_cast<int>(count) || lines.empty()) continue;
    places[static_cast<size_t>(h)] = {lines.front().page, lines.front().top - lines.front().page * pager.PageHeight()};
  }
  return places;
}

// Where the text that leads to a heading was printed.
std::vector<PrintedLink> LinkPlaces(const Pager& pager, QTextDocument& laid, double toPoints) {
  std::vector<PrintedLink> links;
  QAbstractTextDocumentLayout* layout = laid.documentLayout();
  for (QTextBlock b = laid.begin(); b.isValid(); b = b.next()) {
    const QTextLayout* tl = b.layout();
    const QRectF block = layout->blockBoundingRect(b);
    for (auto f = b.begin(); !f.atEnd();) {
      if (!f.fragment().charFormat().hasProperty(kLinkTo)) {
        ++f;
        continue;
      }
      // A run of fragments that lead to one heading (a name's formats may
      // differ from one word to the next).
      const int heading = f.fragment().charFormat().intProperty(kLinkTo);
      const int from = f.fragment().position() - b.position();
      int to = from;
      for (; !f.atEnd() && f.fragment().charFormat().hasProperty(kLinkTo) &&
             f.fragment().charFormat().intProperty(kLinkTo) == heading;
           ++f)
        to = f.fragment().position() - b.position() + f.fragment().length();
      for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        const int a = std::max(from, line.textStart()), z = std::min(to, line.textStart() + line.textLength());
        if (a >= z) continue;
        const double y = block.top() + line.y();
        const int page = static_cast<int>(std::floor((y + line.height() / 2) / pager.PageHeight()));
        const double left = block.left() + line.cursorToX(a), right = block.left() + line.cursorToX(z);
        const QRectF rect(left * toPoints, (y - page * pager.PageHeight()) * toPoints, (right - left) * toPoints,
                          line.height() * toPoints);
        links.push_back({page, rect, heading});
      }
    }
  }
  return links;
}

}  // namespace

Printed PrintPaged(QTextDocument& doc, QPagedPaintDevice& device) {
  Printed printed;
  device.setPageMargins(QMarginsF(0, 0, 0, 0));
  BreakWhatIsLongerThanALine(doc, device);
  BreakWhatLeavesTheLineBeforeItShort(doc, device);
  KeepShortSettingsPathsWhole(doc, device);
  FitCodeSpans(doc, device);
  printed.headings = MarkHeadings(doc);
  InsertContents(doc, printed.headings, device.logicalDpiX() / 72.0);
  MarkReferences(doc, printed.headings);

  // The pages the text names depend on the layout, and the layout on the
  // numbers written: laid out afresh until they agree.
  std::vector<int> pages(printed.headings.size(), 0);
  std::unique_ptr<QTextDocument> text;
  std::unique_ptr<Pager> pager;
  std::vector<std::pair<int, double>> places;
  for (int round = 0;; ++round) {
    pager.reset();
    text.reset(doc.clone(&doc));
    FillPages(*text, pages);
    pager = std::make_unique<Pager>(*text, device);
    pager->Paginate(&printed.warnings);
    places = HeadingPlaces(*pager, pager->Laid(), pages.size());
    std::vector<int> now;
    for (const auto& place : places) now.push_back(place.first);
    if (now == pages) break;
    if (round == 5) {
      printed.warnings << QStringLiteral("the page numbers of the contents did not settle");
      break;
    }
    pages = now;
  }

  QTextDocument& laid = pager->Laid();
  const double toPoints = 72.0 / device.logicalDpiY();
  for (size_t h = 0; h < printed.headings.size(); ++h) {
    printed.headings[h].page = places[h].first;
    printed.headings[h].top = places[h].second * toPoints;
  }
  printed.links = LinkPlaces(*pager, laid, toPoints);

  QAbstractTextDocumentLayout* layout = laid.documentLayout();
  QPainter painter(&device);
  const QRectF body(0, 0, device.width(), device.height());
  const double scale = device.logicalDpiY() / 96.0;
  const QPointF numberAt(body.width() - kMargin * scale,
                         body.height() - kMargin * scale + QFontMetrics(laid.defaultFont(), &device).ascent() +
                             5.0 * device.logicalDpiY() / 72.0);
  const int count = laid.pageCount();
  for (int i = 0; i < count; ++i) {
    if (i > 0) device.newPage();
    painter.save();
    painter.translate(0, -i * body.height());
    const QRectF view(0, i * body.height(), body.width(), body.height());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    layout->draw(&painter, context);
    painter.setClipping(false);
    painter.setFont(laid.defaultFont());
    const QString number = QString::number(i + 1);
    painter.drawText(qRound(numberAt.x() - painter.fontMetrics().horizontalAdvance(number)),
                     qRound(numberAt.y() + view.top()), number);
    painter.restore();
  }
  printed.pages = count;
  return printed;
}

}  // namespace brevan::manual
