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

void KeepPathsWhole(QTextDocument& doc, const QStringList& menuPaths) {
  const QString text = doc.toRawText();
  // The stretches of text to keep on one line, as [from, to) positions.
  std::vector<std::pair<qsizetype, qsizetype>> spans;
  for (const QString& path : menuPaths)
    for (qsizetype at = text.indexOf(path); at >= 0; at = text.indexOf(path, at + 1))
      spans.emplace_back(at, at + path.size());
  // Other menu paths (a desktop's settings), file paths and quoted file names.
  static const QRegularExpression others[] = {
      QRegularExpression(QStringLiteral(R"([A-Z][\w.]*(?: [A-Z][\w.]*)*(?: > [A-Z][\w.]*(?: [A-Z][\w.]*)*)+)")),
      QRegularExpression(QStringLiteral(R"((?:~|\.{1,2})?[\w.-]*(?:/[\w.-]+)+/?)")),
      QRegularExpression(QStringLiteral(R"re("[^"\x{2029}]{1,60}\.(?:pdf|txt|svg|jpg|png)")re")),
  };
  // A hyphenated word of code (a setting's key) is kept whole too.
  static const QRegularExpression hyphenated(QStringLiteral(R"([\w.]+(?:-[\w.]+)+)"));
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto f = b.begin(); !f.atEnd(); ++f) {
      const QTextFragment fragment = f.fragment();
      if (!fragment.charFormat().fontFixedPitch()) continue;
      for (auto it = hyphenated.globalMatch(fragment.text()); it.hasNext();) {
        const auto match = it.next();
        spans.emplace_back(fragment.position() + match.capturedStart(), fragment.position() + match.capturedEnd());
      }
    }
  for (const QRegularExpression& pattern : others)
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
      const auto match = it.next();
      spans.emplace_back(match.capturedStart(), match.capturedEnd());
    }

  // Spaces to make non-breaking and the places after which a word joiner
  // goes, from the end of the text backwards so that positions hold.
  std::set<qsizetype> spaces, joins;
  for (const auto& [from, to] : spans)
    for (qsizetype i = from; i < to; ++i) {
      const QChar c = text[i];
      if (c == QLatin1Char(' ')) spaces.insert(i);
      else if ((c == QLatin1Char('-') || c == QLatin1Char('/')) && i + 1 < to && text[i + 1] != kWordJoiner)
        joins.insert(i);
    }
  std::set<qsizetype> edits(spaces);
  edits.insert(joins.begin(), joins.end());
  QTextCursor cursor(&doc);
  cursor.beginEditBlock();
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

// A stretch of the text the layout treats as one: a heading, a paragraph, a
// code block, a figure with its caption, or a table.
struct Unit {
  enum Kind { Heading, Paragraph, Code, Figure, Table } kind;
  int first = 0;  // document positions
  int last = 0;
  QTextFrame* frame = nullptr;  // the table
};

bool IsCode(const QTextBlock& b) {
  const QTextBlockFormat f = b.blockFormat();
  return f.hasProperty(QTextFormat::BlockCodeLanguage) || f.hasProperty(QTextFormat::BlockCodeFence);
}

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

  // The first and last page of the lines in [first, last].
  std::pair<int, int> Pages(int first, int last) const {
    int low = -1, high = -1;
    for (QTextBlock b = laid_->findBlock(first); b.isValid() && b.position() <= last; b = b.next()) {
      const QTextLayout* tl = b.layout();
      const double top = laid_->documentLayout()->blockBoundingRect(b).top();
      for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        const int page = static_cast<int>(std::floor((top + line.y() + line.height() / 2) / PageHeight()));
        if (low < 0 || page < low) low = page;
        high = std::max(high, page);
      }
    }
    return {low, high};
  }
  int FirstPage(const Unit& u) const { return Pages(u.first, u.first).first; }

  // A heading left at the foot of a page, or a block to keep whole that runs
  // over two pages.
  bool Broken(const std::vector<Unit>& units, size_t i) const {
    const Unit& u = units[i];
    if (u.kind == Unit::Heading)
      return i + 1 < units.size() && Pages(u.first, u.last).second != FirstPage(units[i + 1]);
    if (u.kind == Unit::Code || u.kind == Unit::Figure || u.kind == Unit::Table) {
      const auto [low, high] = Pages(u.first, u.last);
      return low != high;
    }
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

  // Moves to the next page every block that should not be split and fits on
  // one page, each with the headings just above it.
  void KeepTogether() {
    std::vector<Unit> units = Units(doc_);
    for (size_t i = 0; i < units.size(); ++i) {
      if (!Broken(units, i)) continue;
      size_t start = i;
      while (start > 0 && units[start - 1].kind == Unit::Heading) --start;
      if (units[start].first == 0) continue;
      BreakBefore(units[start], true);
      Relayout();
      if (Broken(units, i)) {  // it does not fit on a page
        BreakBefore(units[start], false);
        Relayout();
      }
    }
  }

 private:
  QTextDocument& doc_;
  QPagedPaintDevice& device_;
  std::unique_ptr<QTextDocument> laid_;
};

// The list of chapters after the title's first paragraph: a heading and a
// table of the chapters with their pages, filled in once the pages are known.
struct Contents {
  QTextTable* table = nullptr;
  std::vector<QTextCursor> chapters;  // at each chapter's heading
};

Contents InsertContents(QTextDocument& doc) {
  Contents contents;
  QTextBlock title, sectionHeading;
  QStringList names;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const int level = b.blockFormat().headingLevel();
    if (level == 2 && !sectionHeading.isValid()) sectionHeading = b;
    if (level != 1) continue;
    if (!title.isValid()) {
      title = b;
      continue;
    }
    contents.chapters.emplace_back(b);
    names << b.text();
  }
  if (!title.isValid() || !title.next().isValid() || names.isEmpty()) return contents;

  QTextCursor cursor(title.next());
  cursor.movePosition(QTextCursor::EndOfBlock);
  QTextBlockFormat headingFormat = sectionHeading.isValid() ? sectionHeading.blockFormat() : QTextBlockFormat();
  QTextCharFormat headingText = sectionHeading.isValid() ? sectionHeading.charFormat() : QTextCharFormat();
  if (sectionHeading.isValid() && sectionHeading.begin() != sectionHeading.end())
    headingText = sectionHeading.begin().fragment().charFormat();
  cursor.insertBlock(headingFormat, headingText);
  cursor.insertText(QStringLiteral("Contents"), headingText);
  QTextTableFormat format;
  format.setBorder(0.0);
  format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
  format.setCellPadding(1.5);
  format.setBottomMargin(10.0);
  format.setCellSpacing(0.0);
  format.setWidth(QTextLength(QTextLength::PercentageLength, 60));
  format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 88),
                                    QTextLength(QTextLength::PercentageLength, 12)});
  cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
  contents.table = cursor.insertTable(static_cast<int>(names.size()), 2, format);
  QTextBlockFormat right;
  right.setAlignment(Qt::AlignRight);
  for (int row = 0; row < names.size(); ++row) {
    contents.table->cellAt(row, 0).firstCursorPosition().insertText(names[row]);
    QTextCursor page = contents.table->cellAt(row, 1).firstCursorPosition();
    page.setBlockFormat(right);
    page.insertText(QStringLiteral("0"));
  }
  return contents;
}

// Writes the page of every chapter into the list; true when one changed.
bool FillContents(Contents& contents, const Pager& pager) {
  bool changed = false;
  for (size_t row = 0; row < contents.chapters.size(); ++row) {
    const int at = contents.chapters[row].block().position();
    const QString page = QString::number(pager.Pages(at, at).first + 1);
    const QTextTableCell cell = contents.table->cellAt(static_cast<int>(row), 1);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    if (cursor.selectedText() == page) continue;
    cursor.insertText(page);
    changed = true;
  }
  return changed;
}

}  // namespace

int PrintPaged(QTextDocument& doc, QPagedPaintDevice& device) {
  device.setPageMargins(QMarginsF(0, 0, 0, 0));
  Contents contents = InsertContents(doc);
  Pager pager(doc, device);
  for (int round = 0; round < 4; ++round) {
    pager.KeepTogether();
    if (!contents.table || !FillContents(contents, pager)) break;
    pager.Relayout();
  }

  QTextDocument& laid = pager.Laid();
  QAbstractTextDocumentLayout* layout = laid.documentLayout();
  QPainter painter(&device);
  const QRectF body(0, 0, device.width(), device.height());
  const double scale = device.logicalDpiY() / 96.0;
  const QPointF numberAt(body.width() - kMargin * scale,
                         body.height() - kMargin * scale + QFontMetrics(laid.defaultFont(), &device).ascent() +
                             5.0 * device.logicalDpiY() / 72.0);
  const int pages = laid.pageCount();
  for (int i = 0; i < pages; ++i) {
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
  return pages;
}

}  // namespace brevan::manual
