// The manual: its text names every item of the menu bar with the item's
// shortcut, the built "BVT manual.pdf" opens and holds its figures and that
// text, and Help opens it where the build put it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/menu_bar.h"
#include "app/prompter.h"

namespace brevan {
namespace {

QString ReadText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

QString ManualText() { return ReadText(QStringLiteral(BREVAN_MANUAL_TEXT)); }

// A caption as the menu shows it: "&" before a letter marks the mnemonic and
// is not shown, "&&" shows one "&".
QString ShownCaption(const char* caption) {
  QString text = QString::fromUtf8(caption);
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text;
}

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

// Records instead of showing or opening anything.
class RecordingPrompter : public Prompter {
 public:
  void Message(QWidget*, const QString& text) override { messages << text; }
  bool OpenDocument(const QString& path) override {
    opened << path;
    return true;
  }
  QStringList messages, opened;
};

TEST_F(BuiltManual, HelpOpensTheManualTheBuildPutBesideTheProgram) {
  App app;
  RecordingPrompter prompter;
  app.SetPrompter(&prompter);
  app.manualFolder = QFileInfo(pdf).absolutePath();
  EXPECT_TRUE(app.HelpBrevantorHelp_Action());
  EXPECT_TRUE(prompter.messages.isEmpty());
  EXPECT_EQ(prompter.opened, QStringList{QFileInfo(pdf).absoluteFilePath()});
}

}  // namespace
}  // namespace brevan
