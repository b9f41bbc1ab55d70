// The manual: its text names every item of the menu bar with the item's
// shortcut, the built "BVT manual.pdf" opens and holds its figures and that
// text, and Help opens it where the build put it.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/menu_bar.h"
#include "app/prompter.h"
#include "digitize/digitizer.h"
#include "tools/manual/outline.h"
#include "tools/manual/pages.h"

#include <poppler-qt6.h>

namespace brevan {
namespace {

QString ReadText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

QString ManualText() { return ReadText(QStringLiteral(BREVAN_MANUAL_TEXT)); }

struct Row {
  QString menu;      // "File > Open"
  QString command;   // "Picture"
  QString shortcut;  // "Ctrl+Shift+O", "—" for none
  bool operator<(const Row& o) const {
    return std::tie(menu, command, shortcut) < std::tie(o.menu, o.command, o.shortcut);
  }
  bool operator==(const Row& o) const = default;
};

std::string Describe(const Row& r) {
  return (r.menu + QStringLiteral(" | ") + r.command + QStringLiteral(" | ") + r.shortcut).toStdString();
}

// Every item of the menu bar's own table that the user can choose, with the
// path of menus above it as the menu bar shows them.
std::vector<Row> MenuBarRows() {
  std::map<QString, const MenuItemEntry*> byName;
  for (const MenuItemEntry& e : MenuBarTable()) byName[QString::fromLatin1(e.name)] = &e;
  std::vector<Row> rows;
  for (const MenuItemEntry& e : MenuBarTable()) {
    if (e.kind == ItemKind::Menu || e.kind == ItemKind::Submenu || e.kind == ItemKind::Separator) continue;
    QStringList path;
    for (const MenuItemEntry* p = byName.at(QString::fromLatin1(e.parent)); p;
         p = *p->parent ? byName.at(QString::fromLatin1(p->parent)) : nullptr)
      path.prepend(ShownCaption(p->caption));
    rows.push_back({path.join(QStringLiteral(" > ")), ShownCaption(e.caption),
                    *e.shortcut ? QString::fromLatin1(e.shortcut) : QStringLiteral("—")});
  }
  return rows;
}

// The rows of the manual's table of menu commands: the table whose heading
// row is "| Menu | Command | Shortcut |".
std::vector<Row> ManualRows(const QString& text) {
  std::vector<Row> rows;
  bool inTable = false;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString t = line.trimmed();
    if (!inTable) {
      static const QRegularExpression heading(QStringLiteral(R"(^\|\s*Menu\s*\|\s*Command\s*\|\s*Shortcut\s*\|$)"));
      inTable = heading.match(t).hasMatch();
      continue;
    }
    if (!t.startsWith(QLatin1Char('|'))) break;
    QStringList cells = t.mid(1, t.size() - 2).split(QLatin1Char('|'));
    if (cells.size() < 3 || cells[0].trimmed().startsWith(QStringLiteral("---"))) continue;
    for (QString& c : cells) c = c.trimmed();
    // The shortcut cell may hold code marks: `Ctrl+N`.
    cells[2].remove(QLatin1Char('`'));
    rows.push_back({cells[0], cells[1], cells[2]});
  }
  return rows;
}

TEST(ManualText, TableOfMenuCommandsMatchesTheMenuBar) {
  const QString text = ManualText();
  ASSERT_FALSE(text.isEmpty()) << BREVAN_MANUAL_TEXT;
  const std::vector<Row> bar = MenuBarRows();
  const std::vector<Row> manual = ManualRows(text);
  ASSERT_FALSE(manual.empty()) << "no table headed | Menu | Command | Shortcut | in the manual";
  const std::set<Row> inManual(manual.begin(), manual.end());
  const std::set<Row> inBar(bar.begin(), bar.end());
  for (const Row& r : bar)
    EXPECT_TRUE(inManual.count(r)) << "menu command missing from the manual's table (or with another shortcut): "
                                   << Describe(r);
  for (const Row& r : manual)
    EXPECT_TRUE(inBar.count(r)) << "the manual's table lists what the menu bar does not have: " << Describe(r);
  // In the menu bar's order, so that a reader finds them as the menus show them.
  EXPECT_EQ(manual, bar);
}

TEST(ManualText, NamesEveryMenuCommandOutsideItsTableToo) {
  // Every command the user can choose is also explained somewhere in the
  // text: its caption appears in bold, as the manual writes the names of
  // commands ("**Run**", "**Picture Scale & Position**").
  const QString text = ManualText();
  for (const Row& r : MenuBarRows())
    EXPECT_TRUE(text.contains(QStringLiteral("**") + r.command + QStringLiteral("**")))
        << "command not explained in the text: " << Describe(r);
}

TEST(ManualText, QuotesForwardToAdHocsQuestionAsTheProgramAsksIt) {
  // The question is all that stands between the user and traced beds
  // replaced for good: the text quotes every paragraph of it, for the six
  // Catskill beds and for a single bed.
  const QString text = ManualText().simplified();
  for (Int held : {Int{6}, Int{1}})
    for (const QString& paragraph : Digitizer::ReplaceAdHocQuestion(held).split(QStringLiteral("\n\n")))
      EXPECT_TRUE(text.contains(paragraph.simplified()))
          << "Forward->Ad Hoc's question not quoted as asked: " << paragraph.toStdString();
}

TEST(ManualText, NumbersItsFiguresInOrderAndRefersOnlyToThem) {
  // The captions count 1, 2, 3 ... down the text, and every "Figure N" the
  // text or a caption names is one of them.
  const QString text = ManualText();
  static const QRegularExpression caption(QStringLiteral(R"(\*Figure (\d+)\.)"));
  int count = 0;
  for (auto it = caption.globalMatch(text); it.hasNext();) {
    const int n = it.next().captured(1).toInt();
    EXPECT_EQ(n, ++count) << "figure " << n << " stands where figure " << count << " belongs";
  }
  ASSERT_GE(count, 6);
  static const QRegularExpression named(QStringLiteral(R"(Figures? (\d+)(?: and (\d+))?)"));
  for (auto it = named.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    for (int i = 1; i <= 2; ++i)
      if (match.hasCaptured(i) && !match.captured(i).isEmpty()) {
        EXPECT_GE(match.captured(i).toInt(), 1) << match.captured(0).toStdString();
        EXPECT_LE(match.captured(i).toInt(), count) << "no such figure: " << match.captured(0).toStdString();
      }
  }
}

// Runs a poppler tool on the built manual and returns what it printed.
QString Poppler(const char* tool, const QStringList& args) {
  QProcess p;
  p.start(QString::fromLatin1(tool), args);
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << tool << " failed on the manual: " << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// qpdf's check of a PDF's structure: its cross-reference tables, objects and
// streams. Empty when qpdf finds nothing wrong, else what qpdf said. A table
// that points beside its objects is only a warning to qpdf, which rebuilds
// it (as poppler does without a word), so a warning is a fault here too.
QString QpdfFaults(const QString& pdf) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(BREVAN_QPDF), {QStringLiteral("--check"), pdf});
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
    return QStringLiteral("qpdf did not finish within 30 s");
  }
  const QString said = QString::fromUtf8(p.readAll());
  // Exit code 0: neither errors (2) nor warnings (3).
  if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
      said.contains(QStringLiteral("No syntax or stream encoding errors found")))
    return {};
  return said.isEmpty() ? QStringLiteral("qpdf could not be run") : said;
}

bool HaveQpdf() { return !QString::fromLatin1(BREVAN_QPDF).isEmpty(); }

class BuiltManual : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QString::fromLatin1(BREVAN_PDFIMAGES).isEmpty() || QString::fromLatin1(BREVAN_PDFTOTEXT).isEmpty() ||
        QString::fromLatin1(BREVAN_PDFINFO).isEmpty())
      GTEST_SKIP() << "poppler's pdfinfo, pdfimages and pdftotext are needed (package poppler-utils)";
    ASSERT_TRUE(QFileInfo(pdf).isFile()) << "the build did not write " << pdf.toStdString();
  }
  const QString pdf = QStringLiteral(BREVAN_MANUAL_PDF);
};

TEST_F(BuiltManual, OpensAndHoldsEveryFigureOfTheText) {
  const QString info = Poppler(BREVAN_PDFINFO, {pdf});
  static const QRegularExpression pagesLine(QStringLiteral(R"(Pages:\s+(\d+))"));
  const auto pages = pagesLine.match(info);
  ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
  EXPECT_GE(pages.captured(1).toInt(), 10);

  // Every figure the text names is an image of the PDF, drawn at its full
  // size (no figure shrunk to a stamp).
  static const QRegularExpression imageLink(QStringLiteral(R"(!\[[^\]]*\]\(([^)\s]+)\))"));
  std::set<QString> named;
  for (auto it = imageLink.globalMatch(ManualText()); it.hasNext();) named.insert(it.next().captured(1));
  ASSERT_GE(named.size(), 6u);
  int images = 0;
  for (const QString& line : Poppler(BREVAN_PDFIMAGES, {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'))) {
    const QStringList f = line.simplified().split(QLatin1Char(' '));
    if (f.size() < 5 || f[2] != QLatin1String("image")) continue;
    ++images;
    EXPECT_GE(f[3].toInt(), 500) << "a figure narrower than 500 pixels: " << line.toStdString();
  }
  EXPECT_EQ(images, static_cast<int>(named.size()));
}

TEST_F(BuiltManual, IsSoundByQpdfsCheck) {
  // The outline and the links are appended with a cross-reference section
  // the tool writes itself; a reader that finds it wrong rebuilds it.
  if (!HaveQpdf()) GTEST_SKIP() << "qpdf is needed to check the PDF's structure (package qpdf)";
  EXPECT_EQ(QpdfFaults(pdf).toStdString(), "");
}

TEST_F(BuiltManual, HoldsTheTextOfTheManual) {
  // The PDF is made from the present text: every command of the menu bar
  // and every figure's caption can be found in it.
  // Compatibility normalisation undoes the typesetter's ligatures ("ﬁ").
  const QString text =
      Poppler(BREVAN_PDFTOTEXT, {pdf, QStringLiteral("-")}).normalized(QString::NormalizationForm_KC).simplified();
  ASSERT_FALSE(text.isEmpty());
  for (const Row& r : MenuBarRows())
    EXPECT_TRUE(text.contains(r.command)) << "not in the PDF: " << Describe(r);
  static const QRegularExpression caption(QStringLiteral(R"(\*(Figure \d+\.[^*]*)\*)"));
  int captions = 0;
  for (auto it = caption.globalMatch(ManualText()); it.hasNext(); ++captions) {
    const QString start = it.next().captured(1).simplified().left(40);
    EXPECT_TRUE(text.contains(start)) << "caption not in the PDF: " << start.toStdString();
  }
  EXPECT_GE(captions, 6);
}

// The PDF's text page by page (pdftotext ends every page with a form feed),
// with the typesetter's ligatures undone. `asLaidOut` keeps the lines of the
// page as they are printed (the cells of a row of numbers, or of a table, on
// one line); otherwise the text comes block by block, a table column by
// column.
QStringList PdfPages(const QString& pdf, bool asLaidOut = false) {
  QStringList args{pdf, QStringLiteral("-")};
  if (asLaidOut) args.prepend(QStringLiteral("-layout"));
  const QString text = Poppler(BREVAN_PDFTOTEXT, args).normalized(QString::NormalizationForm_KC);
  QStringList pages = text.split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// The lines of the PDF's pages, their spaces simplified and word joiners
// left out.
QStringList PdfLines(const QString& pdf) {
  QStringList lines;
  for (const QString& page : PdfPages(pdf))
    for (QString line : page.split(QLatin1Char('\n'))) lines << line.remove(QChar(0x2060)).simplified();
  return lines;
}

// The index of the first page whose text holds every one of `needles`, -1
// when no page does.
int PageHoldingAll(const QStringList& pages, const QStringList& needles) {
  for (int i = 0; i < pages.size(); ++i) {
    const QString page = pages[i].simplified();
    if (std::all_of(needles.begin(), needles.end(), [&](const QString& n) { return page.contains(n); })) return i;
  }
  return -1;
}

// The manual's text as a reader sees it: no emphasis or code marks, the
// lines of a paragraph joined.
QString ShownText(QString text) {
  text.remove(QStringLiteral("**"));
  text.remove(QLatin1Char('`'));
  return text.simplified();
}

// Every figure's caption in the text, in the order of the figures.
QStringList Captions(const QString& text) {
  static const QRegularExpression figure(QStringLiteral(R"(!\[[^\]]*\]\([^)\s]+\)\s*\*(Figure \d+\.[^*]*)\*)"));
  QStringList captions;
  for (auto it = figure.globalMatch(text); it.hasNext();)
    captions << it.next().captured(1).simplified().normalized(QString::NormalizationForm_KC);
  return captions;
}

TEST_F(BuiltManual, ShowsTheWorkedExampleCheckedByRunningTheFittedModelForward) {
  // The worked example's check: after the search, File > New answered Yes
  // runs the restored beds forward as a new model, drawn over the traced
  // beds. The figure is in the text, drawn into the PDF, and its caption
  // stands on the page of an image.
  const QString text = ManualText();
  static const QRegularExpression check(
      QStringLiteral(R"(!\[[^\]]*\]\(figures/catskill-check\.png\)\s*\*(Figure \d+\.[^*]*)\*)"));
  const auto found = check.match(text);
  ASSERT_TRUE(found.hasMatch()) << "the text names no figure figures/catskill-check.png with a caption";
  const QString caption = found.captured(1).simplified().normalized(QString::NormalizationForm_KC);
  EXPECT_TRUE(caption.contains(QStringLiteral("File > New"))) << caption.toStdString();
  const QStringList pages = PdfPages(pdf);
  const int page = PageHoldingAll(pages, {caption.left(60)});
  ASSERT_GE(page, 0) << "caption not in the PDF: " << caption.left(60).toStdString();
  std::set<int> imagePages;
  int images = 0;
  for (const QString& line : Poppler(BREVAN_PDFIMAGES, {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'))) {
    const QStringList f = line.simplified().split(QLatin1Char(' '));
    if (f.size() < 5 || f[2] != QLatin1String("image")) continue;
    ++images;
    imagePages.insert(f[0].toInt());
  }
  EXPECT_TRUE(imagePages.count(page + 1)) << "no figure on page " << page + 1 << ", the page of its caption";
  EXPECT_EQ(images, Captions(text).size());
}

TEST_F(BuiltManual, KeepsEveryFigureOnThePageOfItsCaption) {
  const QStringList captions = Captions(ManualText());
  const QStringList pages = PdfPages(pdf);
  std::vector<int> imagePages;
  for (const QString& line : Poppler(BREVAN_PDFIMAGES, {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'))) {
    const QStringList f = line.simplified().split(QLatin1Char(' '));
    if (f.size() >= 5 && f[2] == QLatin1String("image")) imagePages.push_back(f[0].toInt());
  }
  ASSERT_EQ(imagePages.size(), static_cast<size_t>(captions.size()));
  for (qsizetype i = 0; i < captions.size(); ++i) {
    const int page = PageHoldingAll(pages, {captions[i].left(40)});
    EXPECT_EQ(page + 1, imagePages[static_cast<size_t>(i)]) << "figure and caption apart: " << captions[i].toStdString();
  }
}

TEST_F(BuiltManual, KeepsEveryExampleAndShortTableOnOnePage) {
  // Each example (an indented block of the text) and each table of up to 20
  // rows is read on one page: one page holds all of its lines.
  std::vector<QStringList> blocks, tables;
  QStringList block;
  bool inTable = false;
  bool blankBefore = true;
  for (const QString& raw : ManualText().split(QLatin1Char('\n'))) {
    const QString line = raw.normalized(QString::NormalizationForm_KC);
    const bool code = line.startsWith(QStringLiteral("    ")) && (blankBefore || !block.isEmpty()) && !inTable;
    const bool row = line.startsWith(QLatin1Char('|'));
    if (code) {
      block << line.simplified();
    } else if (row) {
      inTable = true;
      QStringList cells = line.mid(1, line.size() - 2).split(QLatin1Char('|'));
      if (cells.size() >= 2 && !cells[0].trimmed().startsWith(QStringLiteral("---"))) {
        // The longest cell of a row says most about where it landed.
        QString longest;
        for (const QString& c : cells)
          if (ShownText(c).size() > longest.size()) longest = ShownText(c);
        block << longest.left(30);
      }
    } else {
      if (!block.isEmpty() && !inTable) blocks.push_back(block);
      if (!block.isEmpty() && inTable && block.size() <= 21) tables.push_back(block);
      block.clear();
      inTable = false;
    }
    blankBefore = line.trimmed().isEmpty();
  }
  ASSERT_GE(blocks.size(), 5u);
  ASSERT_GE(tables.size(), 2u);
  const QStringList lines = PdfPages(pdf, true), cells = PdfPages(pdf);
  for (const QStringList& b : blocks)
    EXPECT_GE(PageHoldingAll(lines, b), 0) << "split over two pages: " << b.join(QStringLiteral(" / ")).toStdString();
  for (const QStringList& t : tables)
    EXPECT_GE(PageHoldingAll(cells, t), 0) << "split over two pages: " << t.join(QStringLiteral(" / ")).toStdString();
}

TEST_F(BuiltManual, NeverBreaksAMenuPathOrAFilePathInsideALine) {
  // Every menu path the text uses ("File > Open > Picture", "Forward->Ad
  // Hoc") and every file path stands whole on one line of the PDF.
  const QString text = ShownText(ManualText());
  QStringList paths;
  for (const Row& r : MenuBarRows()) {
    const QString path = r.menu + QStringLiteral(" > ") + r.command;
    if (text.contains(path)) paths << path;
    if (r.command.contains(QStringLiteral("->"))) paths << r.command;
  }
  static const QRegularExpression filePath(QStringLiteral(R"(`([\w.~-]*(?:/[\w.-]+)+)`)"));
  for (auto it = filePath.globalMatch(ManualText()); it.hasNext();) paths << it.next().captured(1);
  ASSERT_GE(paths.size(), 10);
  QStringList lines;
  for (const QString& page : PdfPages(pdf))
    for (const QString& line : page.split(QLatin1Char('\n'))) lines << line.simplified();
  for (const QString& path : paths)
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(path); }))
        << "broken inside a line: " << path.toStdString();
}

// The chapters and sections of the text (the title left out), as a reader
// sees their headings, with their levels.
std::vector<std::pair<QString, int>> Headings(const QString& text) {
  std::vector<std::pair<QString, int>> headings;
  static const QRegularExpression heading(QStringLiteral(R"(^(#{1,6}) (.+)$)"), QRegularExpression::MultilineOption);
  bool inCode = false;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (line.startsWith(QStringLiteral("```"))) inCode = !inCode;
    const auto match = heading.match(line);
    if (!inCode && match.hasMatch())
      headings.emplace_back(ShownText(match.captured(2)).normalized(QString::NormalizationForm_KC),
                            static_cast<int>(match.captured(1).size()));
  }
  if (!headings.empty()) headings.erase(headings.begin());  // the title
  return headings;
}

// The page (from 1) on which `heading` stands as a line of its own (in the
// contents it has its page beside it); 0 if none.
int PageOfHeading(const QStringList& pages, const QString& heading) {
  for (int p = 0; p < pages.size(); ++p)
    for (const QString& line : pages[p].split(QLatin1Char('\n')))
      if (line.simplified() == heading) return p + 1;
  return 0;
}

TEST_F(BuiltManual, ListsTheChaptersAndSectionsWithTheirPagesAtTheFront) {
  std::vector<std::pair<QString, int>> headings = Headings(ManualText());
  ASSERT_GE(headings.size(), 10u);
  const QStringList pages = PdfPages(pdf, true);
  ASSERT_GE(pages.size(), 3);
  // The contents run from their heading on the first page, perhaps onto the
  // second.
  const QString front = (pages[0] + QLatin1Char('\n') + pages[1]).simplified();
  qsizetype at = front.indexOf(QStringLiteral("Contents"));
  ASSERT_GE(at, 0) << "no contents on the first page";
  int listed = 0;
  for (const auto& [heading, level] : headings) {
    if (level > 2) continue;
    ++listed;
    // In the order of the text, each with its page.
    const QRegularExpression entry(QRegularExpression::escape(heading) + QStringLiteral(R"( (\d+)\b)"));
    const auto found = entry.match(front, at);
    ASSERT_TRUE(found.hasMatch()) << "not in the contents (or out of order): " << heading.toStdString();
    at = found.capturedEnd();
    const int page = found.captured(1).toInt();
    ASSERT_GE(page, 1);
    ASSERT_LE(page, pages.size());
    EXPECT_EQ(PageOfHeading(pages, heading), page) << heading.toStdString() << " is not on page " << page;
  }
  EXPECT_GE(listed, 10);
}

TEST_F(BuiltManual, GivesThePageOfEveryHeadingTheTextRefersTo) {
  // "see *Heading*" is printed "see Heading on page N", and the heading
  // stands on page N.
  const QString text = ManualText();
  std::set<QString> titles;
  for (const auto& [heading, level] : Headings(text)) titles.insert(heading);
  static const QRegularExpression see(QStringLiteral(R"(\b[Ss]ee\s+\*([^*]+)\*)"));
  QStringList references;
  for (auto it = see.globalMatch(text); it.hasNext();) {
    const QString name = ShownText(it.next().captured(1)).normalized(QString::NormalizationForm_KC);
    if (titles.count(name)) references << name;
  }
  ASSERT_GE(references.size(), 3);
  const QStringList pages = PdfPages(pdf, true);
  const QString all = PdfPages(pdf).join(QLatin1Char(' ')).simplified();
  qsizetype at = 0;
  for (const QString& name : references) {
    const QRegularExpression printed(QRegularExpression::escape(name) + QStringLiteral(R"( on page (\d+)\b)"));
    const auto found = printed.match(all, at);
    ASSERT_TRUE(found.hasMatch()) << "no page given for the reference to " << name.toStdString();
    at = found.capturedEnd();
    const int page = found.captured(1).toInt();
    EXPECT_EQ(PageOfHeading(pages, name), page)
        << name.toStdString() << " is not on page " << page;
  }
}

TEST_F(BuiltManual, NeverBreaksAnInlineCodeSpanInsideALine) {
  // A command or a file's text in the running text, as `code`, stands whole
  // on one line.
  QStringList spans;
  bool inCode = false;
  static const QRegularExpression span(QStringLiteral(R"(`([^`]+)`)"));
  for (const QString& line : ManualText().split(QLatin1Char('\n'))) {
    if (line.startsWith(QStringLiteral("    ")) || line.startsWith(QStringLiteral("```"))) {
      if (line.startsWith(QStringLiteral("```"))) inCode = !inCode;
      continue;
    }
    if (inCode) continue;
    // A span may run over two lines of the text: joined below.
    spans << line;
  }
  const QString joined = spans.join(QLatin1Char(' '));
  spans.clear();
  for (auto it = span.globalMatch(joined); it.hasNext();)
    spans << it.next().captured(1).simplified().normalized(QString::NormalizationForm_KC);
  ASSERT_GE(spans.size(), 10);
  QStringList lines;
  for (const QString& page : PdfPages(pdf))
    for (const QString& line : page.split(QLatin1Char('\n'))) lines << line.simplified();
  for (const QString& code : spans)
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(code); }))
        << "broken inside a line: " << code.toStdString();
}

TEST_F(BuiltManual, KeepsAParagraphThatEndsInAColonWithTheExampleAfterIt) {
  // "A file of two short beds:" and its example are read on one page.
  QString paragraph;
  std::vector<std::pair<QString, QString>> pairs;  // the paragraph's end, the example's first line
  bool blankBefore = true;
  for (const QString& raw : ManualText().split(QLatin1Char('\n'))) {
    const QString line = raw.normalized(QString::NormalizationForm_KC);
    if (line.startsWith(QStringLiteral("    ")) && blankBefore && paragraph.trimmed().endsWith(QLatin1Char(':'))) {
      pairs.emplace_back(ShownText(paragraph).right(25), line.simplified());
      paragraph.clear();
    } else if (line.trimmed().isEmpty()) {
      if (!blankBefore) {}
    } else if (blankBefore) {
      paragraph = line;
    } else {
      paragraph += QLatin1Char(' ') + line;
    }
    blankBefore = line.trimmed().isEmpty();
  }
  ASSERT_GE(pairs.size(), 3u);
  const QStringList pages = PdfPages(pdf, true);
  for (const auto& [end, example] : pairs) {
    // The example's first line stands below the paragraph's end on its page.
    const int page = PageHoldingAll(pages, {end});
    ASSERT_GE(page, 0) << "not in the PDF: " << end.toStdString();
    const QStringList lines = pages[page].split(QLatin1Char('\n'));
    const auto last = std::find_if(lines.begin(), lines.end(), [&](const QString& l) {
      return l.simplified().endsWith(end.right(12));
    });
    EXPECT_TRUE(last != lines.end() &&
                std::any_of(last, lines.end(), [&](const QString& l) { return l.simplified() == example; }))
        << "\"" << end.toStdString() << "\" is parted from its example " << example.toStdString();
  }
}

// Every link on page `page` (from 0) leads where its text says: a heading's
// name to the page of that heading (`pageOf`), a page number to that page.
// Adds the links over names and over numbers to `names` and `numbers`.
void CheckLinks(Poppler::Document& document, int page, const std::map<QString, int>& pageOf, int* names,
                int* numbers) {
  std::unique_ptr<Poppler::Page> shown(document.page(page));
  ASSERT_TRUE(shown);
  const QSizeF size = shown->pageSizeF();
  for (const auto& link : shown->links()) {
    if (link->linkType() != Poppler::Link::Goto) continue;
    const auto* go = static_cast<const Poppler::LinkGoto*>(link.get());
    const QRectF area = go->linkArea().normalized();
    const QString said = shown->text(QRectF(area.left() * size.width(), area.top() * size.height(),
                                            area.width() * size.width(), area.height() * size.height()))
                             .normalized(QString::NormalizationForm_KC)
                             .simplified();
    bool isNumber = false;
    const int number = said.toInt(&isNumber);
    if (isNumber) {
      ++*numbers;
      EXPECT_EQ(go->destination().pageNumber(), number) << "a link on page " << page + 1 << " marked " << number;
    } else {
      ++*names;
      const auto found = pageOf.find(said);
      ASSERT_TRUE(found != pageOf.end()) << "a link on page " << page + 1 << " over text that is no heading: "
                                         << said.toStdString();
      EXPECT_EQ(go->destination().pageNumber(), found->second) << said.toStdString();
    }
  }
}

TEST_F(BuiltManual, CarriesAnOutlineOfItsHeadingsAndLinksFromItsContents) {
  // The PDF's outline holds every heading, sections under their chapters,
  // each leading to the page the heading stands on; every link on the
  // contents' page leads where its text says: a heading's name to that
  // heading's page, a page number to that page.
  const std::vector<std::pair<QString, int>> headings = Headings(ManualText());
  const QStringList pages = PdfPages(pdf, true);
  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
  ASSERT_TRUE(document);
  std::vector<std::pair<QString, int>> outline;  // name, depth
  std::map<QString, int> destination;            // name -> page (from 1)
  std::function<void(const QVector<Poppler::OutlineItem>&, int)> walk = [&](const auto& items, int depth) {
    for (const Poppler::OutlineItem& item : items) {
      outline.emplace_back(item.name().normalized(QString::NormalizationForm_KC), depth);
      if (const auto dest = item.destination()) destination[outline.back().first] = dest->pageNumber();
      walk(item.children(), depth + 1);
    }
  };
  walk(document->outline(), 0);
  ASSERT_EQ(outline.size(), headings.size()) << "the outline does not hold every heading";
  int chapterLevel = 0;
  for (size_t i = 0; i < headings.size(); ++i) {
    const auto& [name, level] = headings[i];
    if (level == 1) chapterLevel = 1;
    EXPECT_EQ(outline[i].first, name);
    // A chapter at the top; its sections one step in (the sections before
    // the first chapter at the top).
    EXPECT_EQ(outline[i].second, std::max(0, level - (chapterLevel ? 1 : 2))) << name.toStdString();
    EXPECT_EQ(destination[name], PageOfHeading(pages, name)) << name.toStdString();
  }

  // The contents run over the first page and perhaps the second.
  std::map<QString, int> pageOf;
  for (const auto& [name, level] : headings) pageOf[name] = PageOfHeading(pages, name);
  int names = 0, numbers = 0;
  for (int page = 0; page < 2; ++page) CheckLinks(*document, page, pageOf, &names, &numbers);
  EXPECT_GE(names, 10);
  EXPECT_GE(numbers, 10);
}

// A text of the test's own laid out into a PDF as the manual's tool lays
// out the manual, its outline and links added.
class LaidOutText : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QString::fromLatin1(BREVAN_PDFTOTEXT).isEmpty())
      GTEST_SKIP() << "poppler's pdftotext is needed (package poppler-utils)";
    ASSERT_TRUE(folder.isValid());
  }

  // Writes the PDF of `markdown` and returns its path.
  QString Lay(const QString& markdown) {
    QTextDocument doc;
    QFont font = doc.defaultFont();
    font.setPointSizeF(10.0);
    doc.setDefaultFont(font);
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    manual::KeepPathsWhole(doc, manual::MenuPaths());
    QByteArray pdf;
    manual::Printed printed;
    {
      QBuffer buffer(&pdf);
      buffer.open(QIODevice::WriteOnly);
      QPdfWriter writer(&buffer);
      writer.setPageSize(QPageSize(QPageSize::A4));
      writer.setResolution(300);
      printed = manual::PrintPaged(doc, writer);
    }
    EXPECT_EQ(printed.warnings, QStringList{});
    QString error;
    const QByteArray linked = manual::WithOutlineAndLinks(pdf, printed, &error);
    EXPECT_FALSE(linked.isEmpty()) << error.toStdString();
    const QString path = folder.filePath(QStringLiteral("laid.pdf"));
    {
      QFile out(path);
      EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(linked) == linked.size());
    }
    if (HaveQpdf()) {
      EXPECT_EQ(QpdfFaults(path).toStdString(), "");
    }
    return path;
  }

  // Lays out 100 paragraphs, each "Lead" and 0 to 99 words "i" followed by
  // `joins[k]` and `spans[k]` in turn and `end`, so that each span comes to
  // every place across a line's width, and expects each span whole on one
  // line in every paragraph (a span in *italic* or **bold** as printed,
  // without its marks).
  void ExpectEachSpanWholeAfterEveryLeadIn(const QStringList& joins, const QStringList& spans, const QString& end) {
    constexpr int kParagraphs = 100;
    QString markdown = QStringLiteral("# A manual\n\nWhat it is about.\n\n");
    for (int i = 0; i < kParagraphs; ++i) {
      markdown += QStringLiteral("Lead ") + QStringLiteral("i ").repeated(i);
      for (qsizetype k = 0; k < spans.size(); ++k) markdown += joins[k] + spans[k];
      markdown += end + QStringLiteral("\n\n");
    }
    const QStringList lines = PdfLines(Lay(markdown));
    for (QString span : spans) {
      span.remove(QLatin1Char('*'));
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(span); }),
                kParagraphs)
          << "broken inside a line: " << span.toStdString();
    }
  }

  QTemporaryDir folder;
};

TEST_F(LaidOutText, RunsContentsLongerThanTheRestOfTheFirstPageOnToTheNext) {
  // Fourteen chapters of two sections each: more entries than the first
  // page holds below the title's long paragraph, fewer than a page holds.
  QString markdown = QStringLiteral("# A manual\n\n") +
                     QStringLiteral("The opening paragraph says what the text is about. ").repeated(40) +
                     QStringLiteral("\n\n");
  for (char c = 'A'; c < 'A' + 14; ++c) {
    const QString name = QString(QLatin1Char(c));
    markdown += QStringLiteral("# Chapter %1\n\nText of the chapter.\n\n").arg(name);
    for (const char* section : {"one", "two"})
      markdown += QStringLiteral("## Section %1 %2\n\n%3\n\n")
                      .arg(name, QLatin1String(section), QStringLiteral("Text of the section. ").repeated(40));
  }
  const QString pdf = Lay(markdown);
  const std::vector<std::pair<QString, int>> headings = Headings(markdown);
  ASSERT_EQ(headings.size(), 42u);
  const QStringList pages = PdfPages(pdf, true);
  ASSERT_GE(pages.size(), 3);
  // The first page holds the contents' heading and their first entries; the
  // entries run on, in order, each with its heading's page.
  EXPECT_GE(PageHoldingAll({pages[0]}, {QStringLiteral("Contents"), QStringLiteral("Chapter A"),
                                        QStringLiteral("Section B two")}),
            0)
      << pages[0].toStdString();
  const QString front = (pages[0] + QLatin1Char('\n') + pages[1]).simplified();
  qsizetype at = front.indexOf(QStringLiteral("Contents"));
  ASSERT_GE(at, 0);
  std::map<QString, int> pageOf;
  for (const auto& [heading, level] : headings) {
    const QRegularExpression entry(QRegularExpression::escape(heading) + QStringLiteral(R"( (\d+)\b)"));
    const auto found = entry.match(front, at);
    ASSERT_TRUE(found.hasMatch()) << "not in the contents (or out of order): " << heading.toStdString();
    at = found.capturedEnd();
    pageOf[heading] = PageOfHeading(pages, heading);
    EXPECT_EQ(found.captured(1).toInt(), pageOf[heading]) << heading.toStdString();
  }
  EXPECT_GE(front.indexOf(QStringLiteral("Section N two")), pages[0].simplified().size())
      << "the contents fit on the first page: the text tests nothing";
  // Every entry leads to its heading's page from its name and its number,
  // on whichever page it stands.
  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
  ASSERT_TRUE(document);
  int names = 0, numbers = 0;
  for (int page = 0; page < 2; ++page) CheckLinks(*document, page, pageOf, &names, &numbers);
  EXPECT_EQ(names, 42);
  EXPECT_EQ(numbers, 42);
}

TEST_F(LaidOutText, IsSoundWithNoHeadingToOutlineOrLinkTo) {
  // Nothing to add after the title: no outline, no contents, no links; the
  // file qpdf checks (in Lay) is still sound.
  if (!HaveQpdf()) GTEST_SKIP() << "qpdf is needed to check the PDF's structure (package qpdf)";
  const QStringList pages = PdfPages(Lay(QStringLiteral("# A manual\n\nOne paragraph and nothing more.\n")));
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("One paragraph and nothing more."))) << pages[0].toStdString();
}

// The left edge, in points, of the highest word `word` printed on `page`;
// NaN if the page does not hold it.
double LeftOfHighest(Poppler::Page& page, const QString& word) {
  double left = std::nan(""), top = 0;
  for (const auto& box : page.textList()) {
    const QRectF r = box->boundingBox();
    if (box->text() == word && (std::isnan(left) || r.top() < top)) {
      left = r.left();
      top = r.top();
    }
  }
  return left;
}

TEST_F(LaidOutText, IndentsInTheContentsOnlyTheSectionsOfAChapter) {
  // Sections before the first chapter belong to no chapter: their entries
  // stand at the chapters' left edge, as they stand at the top of the outline.
  const QString pdf = Lay(QStringLiteral("# A manual\n\nWhat it is about.\n\n## Opening words\n\nText.\n\n"
                                         "## Starting out\n\nText.\n\n# Chapter\n\nText.\n\n## Section\n\nText.\n"));
  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
  ASSERT_TRUE(document);
  std::unique_ptr<Poppler::Page> page(document->page(0));
  ASSERT_TRUE(page);
  const double chapter = LeftOfHighest(*page, QStringLiteral("Chapter"));
  ASSERT_FALSE(std::isnan(chapter));
  for (const char* before : {"Opening", "Starting"})
    EXPECT_NEAR(LeftOfHighest(*page, QString::fromLatin1(before)), chapter, 0.5) << before;
  // A section's entry is indented far enough to be seen as one, about 14
  // points.
  const double section = LeftOfHighest(*page, QStringLiteral("Section"));
  EXPECT_GE(section, chapter + 12.0);
  EXPECT_LE(section, chapter + 16.0);
}

TEST_F(LaidOutText, KeepsAReferenceWithItsPageOnOneLine) {
  // "see *Alt-click on Linux desktops*" after lead-ins of every length: one
  // of them puts the heading's hyphen at a line's end.
  QString markdown = QStringLiteral("# A manual\n\nWhat it is about.\n\n# Chapter\n\n");
  constexpr int kParagraphs = 60;
  for (int i = 0; i < kParagraphs; ++i)
    markdown += QStringLiteral("Lead ") + QStringLiteral("i ").repeated(i) +
                QStringLiteral("and for the settings see *Alt-click on Linux desktops*, then more words follow.\n\n");
  markdown += QStringLiteral("## Alt-click on Linux desktops\n\nThe section.\n");
  const QStringList pages = PdfPages(Lay(markdown));
  int whole = 0;
  for (const QString& page : pages)
    for (QString line : page.split(QLatin1Char('\n'))) {
      line.remove(QChar(0x2060));
      if (line.simplified().contains(QRegularExpression(QStringLiteral(R"(Alt-click on Linux desktops on page \d+)"))))
        ++whole;
    }
  EXPECT_EQ(whole, kParagraphs);
}

// A line as printed: its words (spaces simplified, word joiners left out)
// and the left and right edges of each, in points.
struct PrintedLine {
  QStringList words;
  std::vector<double> lefts, rights;
  QString Text() const { return words.join(QLatin1Char(' ')); }
  // From the left edge of the line to the right edge of its word `n`.
  double WidthTo(size_t n) const { return rights[n] - lefts.front(); }
  double Width() const { return words.isEmpty() ? 0.0 : WidthTo(rights.size() - 1); }
};

// The printed lines of every page of `pdf`, top to bottom.
std::vector<PrintedLine> PrintedLines(const QString& pdf) {
  std::vector<PrintedLine> lines;
  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
  if (!document) return lines;
  for (int p = 0; p < document->numPages(); ++p) {
    std::unique_ptr<Poppler::Page> page(document->page(p));
    double middle = -1;
    for (const auto& box : page->textList()) {
      const QRectF r = box->boundingBox();
      if (lines.empty() || std::abs(r.center().y() - middle) > r.height() / 2) {
        lines.emplace_back();
        middle = r.center().y();
      }
      // A word printed with non-breaking spaces comes as one box.
      QString text = box->text().normalized(QString::NormalizationForm_KC);
      text.remove(QChar(0x2060));
      lines.back().words << text.simplified();
      lines.back().lefts.push_back(r.left());
      lines.back().rights.push_back(r.right());
    }
  }
  return lines;
}

TEST_F(LaidOutText, KeepsADesktopsSettingsPathWholeWhereItFitsOnALine) {
  // After lead-ins of every length a settings path that fits on a line
  // stands whole on one, unless that would leave its lead-in alone on a line
  // less than a third full: then it starts on the lead-in's line and breaks
  // after a ">". One longer than a line breaks after a ">" only, every
  // caption whole.
  const QString fits = QStringLiteral("System Settings > Window Management > Window Behavior > Window Actions");
  const QStringList longer{QStringLiteral("Control Centre Of The Desktop"), QStringLiteral("Personal Settings Of The User"),
                           QStringLiteral("Windows And Their Frames"), QStringLiteral("Mouse Buttons And Modifiers"),
                           QStringLiteral("Moving Windows With The Mouse"), QStringLiteral("Modifier Key Held")};
  constexpr int kParagraphs = 40;
  QString markdown = QStringLiteral("# A manual\n\nWhat it is about.\n\n");
  for (int i = 0; i < kParagraphs; ++i) {
    const QString lead = QStringLiteral("Lead ") + QStringLiteral("i ").repeated(i);
    markdown += lead + QStringLiteral("and open ") + fits + QStringLiteral(" and set the key.\n\n");
    markdown += lead + QStringLiteral("and open ") + longer.join(QStringLiteral(" > ")) +
                QStringLiteral(" and set the key.\n\n");
  }
  const std::vector<PrintedLine> lines = PrintedLines(Lay(markdown));
  ASSERT_FALSE(lines.empty());
  double width = 0;
  for (const PrintedLine& l : lines) width = std::max(width, l.Width());
  const auto count = [&](const QString& part) {
    return std::count_if(lines.begin(), lines.end(), [&](const PrintedLine& l) { return l.Text().contains(part); });
  };
  for (const QString& caption : fits.split(QStringLiteral(" > ")) + longer)
    EXPECT_EQ(count(caption), kParagraphs) << "broken inside a line: " << caption.toStdString();
  int whole = 0, broken = 0;
  for (const PrintedLine& l : lines) {
    const QString text = l.Text();
    // No lead-in is left alone on a line a third full or less.
    if (text.startsWith(QStringLiteral("Lead"))) {
      EXPECT_GT(l.Width(), width / 3) << "a lead-in alone on its line: " << text.toStdString();
    }
    if (!text.contains(QStringLiteral("System Settings"))) continue;
    if (text.contains(fits)) {
      ++whole;
      continue;
    }
    // Broken only to fill the line of a lead-in that would stand alone.
    ++broken;
    const auto at = std::find_if(l.words.begin(), l.words.end(),
                                 [](const QString& w) { return w.startsWith(QStringLiteral("System")); });
    ASSERT_TRUE(at != l.words.end() && at != l.words.begin()) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Lead")) && text.endsWith(QLatin1Char('>'))) << text.toStdString();
    EXPECT_LT(l.WidthTo(static_cast<size_t>(at - l.words.begin()) - 1), width / 3) << text.toStdString();
  }
  EXPECT_EQ(whole + broken, kParagraphs);
  EXPECT_GT(whole, broken) << "the lead-ins test too little";
}

TEST_F(LaidOutText, KeepsAQuotedLabelOfAFewWordsWhole) {
  // After lead-ins of every length, a field's or a box's label in double
  // quotes stands whole on one line (the lead-ins carry each label across a
  // whole line's width).
  const QStringList labels{QStringLiteral("\"Init Tip X\""), QStringLiteral("\"Clip growth strata at surface\""),
                           QStringLiteral("\"Modifier key\"")};
  ExpectEachSpanWholeAfterEveryLeadIn(
      {QStringLiteral("and type the tip in "), QStringLiteral(", check "), QStringLiteral(" and set ")}, labels,
      QStringLiteral(" to Meta."));
}

TEST_F(LaidOutText, KeepsAQuotedLabelWholeWhateverItsLength) {
  // A label of six words and more, and a status text that ends in "...",
  // stand whole on one line as a short label does.
  const QStringList labels{QStringLiteral("\"Key used to grab and move windows\""),
                           QStringLiteral("\"waiting for mouse click in window...\""),
                           QStringLiteral("\"Calculate strain for the whole of the deformed section\"")};
  ExpectEachSpanWholeAfterEveryLeadIn(
      {QStringLiteral("and set "), QStringLiteral(", the status line says "), QStringLiteral(" and check ")}, labels,
      QStringLiteral(" as well."));
}

TEST_F(LaidOutText, BreaksALongQuotedLabelRatherThanLeaveTheLineBeforeItShort) {
  // A label kept whole that would leave the line before it less than a
  // third full, in mid-paragraph or on the paragraph's first line, starts on
  // that line and breaks between its words; elsewhere it stands whole.
  const QString label =
      QStringLiteral("\"A fault or a bed is being drawn with the mouse. Please finish drawing it before …\"");
  constexpr int kParagraphs = 60;
  QString markdown = QStringLiteral("# A manual\n\nWhat it is about.\n\n");
  for (int i = 0; i < kParagraphs; ++i)
    markdown += QStringLiteral("Lead ") + QStringLiteral("i ").repeated(i) + QStringLiteral("and refused with ") +
                label + QStringLiteral(", naming what it would do, to the end.\n\n");
  const std::vector<PrintedLine> lines = PrintedLines(Lay(markdown));
  ASSERT_FALSE(lines.empty());
  double width = 0;
  for (const PrintedLine& l : lines) width = std::max(width, l.Width());
  const QString unquoted = label.mid(1, label.size() - 2).normalized(QString::NormalizationForm_KC);
  int whole = 0, broken = 0;
  for (const PrintedLine& l : lines) {
    const QString text = l.Text();
    if (text.contains(unquoted)) ++whole;
    else if (text.contains(QStringLiteral("\"A fault"))) ++broken;
    // Every line of a paragraph but its last at least a third full.
    if (text.startsWith(QStringLiteral("Lead")) || text.contains(QStringLiteral("\"A fault")) ||
        (text.startsWith(QStringLiteral("i")) && !text.contains(QStringLiteral("end.")))) {
      EXPECT_GE(l.Width(), width / 3) << "a line left short: " << text.toStdString();
    }
  }
  EXPECT_EQ(whole + broken, kParagraphs);
  EXPECT_GT(broken, 0) << "the lead-ins test too little";
  EXPECT_GT(whole, broken) << "the label breaks where it could stand whole";
}

TEST_F(LaidOutText, KeepsABoldOrItalicCommandNameWhole) {
  // A command's name in bold, or an option's in italics, stands whole on one
  // line.
  const QStringList names{QStringLiteral("**Set Scale and Origin**"), QStringLiteral("**Rotate Model**"),
                          QStringLiteral("*rescale current model*")};
  ExpectEachSpanWholeAfterEveryLeadIn(
      {QStringLiteral("and choose "), QStringLiteral(" or "), QStringLiteral(" with ")}, names,
      QStringLiteral(" checked."));
}

TEST_F(LaidOutText, KeepsTheNameOfAMenuCommandWholeInPlainTextToo) {
  // The program's own captions of menu items, written without emphasis.
  const QStringList names{QStringLiteral("Set Scale and Origin"), QStringLiteral("Move Ad Hoc Beds"),
                          QStringLiteral("Grid Search Params...")};
  ExpectEachSpanWholeAfterEveryLeadIn(
      {QStringLiteral("and use "), QStringLiteral(", then "), QStringLiteral(" or ")}, names,
      QStringLiteral(" first."));
}

TEST_F(LaidOutText, BreaksALabelOrANameLongerThanALineOnlyBetweenItsWords) {
  // A quoted label, a bold and an italic span, each longer than a line, break
  // at their spaces like the text around them: no word is cut and no line
  // runs into the margin.
  const QString words = QStringLiteral("alpha bravo charlie delta echo foxtrot golf hotel india juliett kilo lima "
                                       "mike november oscar papa quebec romeo sierra tango uniform victor whiskey");
  const QString spans[] = {QLatin1Char('"') + words + QLatin1Char('"'), QStringLiteral("**") + words + QStringLiteral("**"),
                           QLatin1Char('*') + words + QLatin1Char('*')};
  QString markdown = QStringLiteral("# A manual\n\nWhat it is about.\n\n");
  for (int i = 0; i < 30; ++i)
    for (const QString& span : spans)
      markdown += QStringLiteral("Lead ") + QStringLiteral("i ").repeated(i) + QStringLiteral("and ") + span +
                  QStringLiteral(" end.\n\n");
  const std::vector<PrintedLine> lines = PrintedLines(Lay(markdown));
  ASSERT_FALSE(lines.empty());
  const QStringList allowed = (words + QStringLiteral(" Lead i and end. A manual What it is about. 1 2 3 4 5 6 7 8 9"))
                                  .split(QLatin1Char(' '));
  // A4 is 595 points wide; the margins are 2 cm (56.7 points).
  constexpr double kRightEdge = 595.3 - 56.7;
  for (const PrintedLine& l : lines) {
    for (const QString& printed : l.words)
      for (const QString& word : printed.split(QRegularExpression(QStringLiteral("[\\s\"]+")), Qt::SkipEmptyParts))
        EXPECT_TRUE(allowed.contains(word) || allowed.contains(word.chopped(1)) || word.toInt() > 0)
            << "a word cut: " << word.toStdString() << " in " << l.Text().toStdString();
    if (!l.words.isEmpty()) {
      EXPECT_LE(l.rights.back(), kRightEdge + 1.0) << "into the margin: " << l.Text().toStdString();
    }
  }
}

TEST_F(LaidOutText, EndsNoLineOnAShortWordThatOpensABracket) {
  // "(see" goes to the next line with the reference after it, and "(in" with
  // its next word, rather than end a line.
  QString markdown = QStringLiteral("# A manual\n\nWhat it is about.\n\n# Chapter\n\n");
  for (int i = 0; i < 100; ++i)
    markdown += QStringLiteral("Lead ") + QStringLiteral("i ").repeated(i) +
                QStringLiteral("and the results of every run (see *The report and the results table*), kept "
                               "(in memory) until the program ends.\n\n");
  markdown += QStringLiteral("## The report and the results table\n\nThe section.\n");
  int lines = 0;
  for (const PrintedLine& l : PrintedLines(Lay(markdown))) {
    if (l.words.isEmpty()) continue;
    ++lines;
    const QString last = l.words.back().split(QChar(0x00A0)).back();
    EXPECT_FALSE(last == QStringLiteral("(see") || last == QStringLiteral("(in"))
        << "a line ends on " << last.toStdString() << ": " << l.Text().toStdString();
  }
  EXPECT_GT(lines, 200);
}

TEST_F(LaidOutText, LeavesNoShortWordAloneOnTheLastLineOfAParagraph) {
  // After lead-ins of every length, the last line of a paragraph, or of a
  // table's cell, holds at least two words: the line before gives it one.
  QString markdown = QStringLiteral("# A manual\n\nWhat it is about.\n\n");
  const QString text = QStringLiteral("whether it closes by OK, Cancel, Escape or its close box.");
  for (int i = 0; i < 100; ++i) markdown += QStringLiteral("Lead ") + QStringLiteral("i ").repeated(i) + text + "\n\n";
  markdown += QStringLiteral("| The sheet |\n| --- |\n");
  for (int i = 0; i < 100; ++i)
    markdown += QStringLiteral("| Lead ") + QStringLiteral("i ").repeated(i) + text + QStringLiteral(" |\n");
  int ends = 0;
  for (const PrintedLine& l : PrintedLines(Lay(markdown))) {
    if (!l.Text().endsWith(QStringLiteral("box."))) continue;
    ++ends;
    EXPECT_NE(l.Text(), QStringLiteral("box.")) << "a word alone on a paragraph's last line";
  }
  EXPECT_EQ(ends, 200);
}

TEST_F(LaidOutText, KeepsAFormulaWhole) {
  // After lead-ins of every length, a formula or a coordinate, a negative
  // one too, stands whole on one line.
  const QStringList formulas{QStringLiteral("y = −33"), QStringLiteral("x = 270"),
                             QStringLiteral("(largest − smallest) ÷ step + 1")};
  ExpectEachSpanWholeAfterEveryLeadIn(
      {QStringLiteral("and the row shows "), QStringLiteral(", the point "), QStringLiteral(" and the count ")},
      formulas, QStringLiteral(" too."));
}

// Records instead of showing or opening anything.
class RecordingPrompter : public Prompter {
 public:
  void Message(QWidget*, const QString& text) override { messages << text; }
  void OpenDocument(const QString& path, QObject*, std::function<void(bool)> done) override {
    opened << path;
    done(true);
  }
  QStringList messages, opened;
};

// Help looks beside the program running. This test program is built in the
// folder where the build puts the program and its manual, so Help, left to
// look where it looks by itself, opens the manual the build wrote.
TEST(ManualBesideTheProgram, HelpOpensTheManualTheBuildPutBesideTheProgram) {
  const QFileInfo pdf(QStringLiteral(BREVAN_MANUAL_PDF));
  ASSERT_TRUE(pdf.isFile()) << "the build did not write " << BREVAN_MANUAL_PDF;
  ASSERT_EQ(QDir(QCoreApplication::applicationDirPath()).canonicalPath(), pdf.absoluteDir().canonicalPath())
      << "the test program is not built beside the program";
  App app;
  RecordingPrompter prompter;
  app.SetPrompter(&prompter);
  EXPECT_TRUE(app.HelpBrevantorHelp_Action());
  EXPECT_EQ(prompter.messages, QStringList{});
  ASSERT_EQ(prompter.opened.size(), 1);
  const QFileInfo opened(prompter.opened.front());
  // Found through the program's folder, not through the folder the test runs in.
  EXPECT_TRUE(opened.isAbsolute()) << prompter.opened.front().toStdString();
  EXPECT_EQ(opened.canonicalFilePath(), pdf.canonicalFilePath());
}

// The sample files the manual's examples open: every text file the manual
// names as `...something.txt`, found by its name in the folder "samples".
QStringList SampleFilesNamed(const QString& text) {
  static const QRegularExpression named(QStringLiteral(R"(`([^`\s]*/)?([\w.-]+\.txt)`)"));
  QStringList names;
  for (auto it = named.globalMatch(text); it.hasNext();) names << it.next().captured(2);
  names.removeDuplicates();
  return names;
}

TEST(ManualSamples, LieBesideTheManualInTheBuildAndAfterAnInstall) {
  const QStringList samples = SampleFilesNamed(ManualText());
  ASSERT_FALSE(samples.isEmpty()) << "the manual names no sample file";
  const QDir built = QFileInfo(QStringLiteral(BREVAN_MANUAL_PDF)).absoluteDir();
  for (const QString& name : samples)
    EXPECT_TRUE(QFileInfo(built.filePath(QStringLiteral("samples/") + name)).isFile())
        << "not in the build beside the manual: samples/" << name.toStdString();

  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  QProcess install;
  install.setProcessChannelMode(QProcess::MergedChannels);
  install.start(QStringLiteral(BREVAN_CMAKE_COMMAND),
                {QStringLiteral("--install"), QStringLiteral(BREVAN_BUILD_DIR), QStringLiteral("--prefix"),
                 prefix.path(), QStringLiteral("--component"), QStringLiteral("manual")});
  ASSERT_TRUE(install.waitForFinished(120000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
  const QDir installed(prefix.filePath(QStringLiteral(BREVAN_INSTALL_BINDIR)));
  EXPECT_TRUE(QFileInfo(installed.filePath(QStringLiteral("BVT manual.pdf"))).isFile());
  for (const QString& name : samples) {
    const QFileInfo copy(installed.filePath(QStringLiteral("samples/") + name));
    ASSERT_TRUE(copy.isFile()) << "not installed beside the manual: samples/" << name.toStdString();
    EXPECT_EQ(copy.size(), QFileInfo(built.filePath(QStringLiteral("samples/") + name)).size());
  }
}

}  // namespace
}  // namespace brevan
