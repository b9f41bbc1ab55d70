// Builds "BVT manual.pdf" from the manual's text (docs/manual.md) and its
// figures, which it draws itself with the program's painter, model and data.
//
//   brevan_manual --markdown docs/manual.md --data tests/files/data --pdf "BVT manual.pdf"
//                 [--figures-out DIR]      also write every figure as a PNG file
//                 [--screenshot FILE.png]  also write the window's picture (the README's)
//
// The text is CommonMark with GitHub tables; a figure is an image whose
// address is the figure's name (![caption](figures/launch.png)). A figure
// that cannot be drawn (the program behaves otherwise than the figure
// expects), one the text names but the tool does not draw, or one it draws
// that the text does not name, is reported and left out: the build goes on,
// and the manual's tests, which count the PDF's figures, fail. Only a text
// that cannot be read or a PDF that cannot be written stops the build.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cstdio>
#include <set>

#include "tools/manual/figures.h"
#include "tools/manual/outline.h"
#include "tools/manual/pages.h"

namespace {

using brevan::manual::FigureSources;

// The text with its figures, which the layout asks for by their names: the
// figures are served from here.
class ManualDocument : public QTextDocument {
 public:
  explicit ManualDocument(const std::map<QString, QImage>& figures) : figures_(figures) {}

 protected:
  QVariant loadResource(int type, const QUrl& name) override {
    if (type == QTextDocument::ImageResource) {
      const auto found = figures_.find(name.toString());
      if (found != figures_.end()) return found->second;
    }
    return QTextDocument::loadResource(type, name);
  }

 private:
  const std::map<QString, QImage>& figures_;
};

void Warn(const QString& text) { std::fprintf(stderr, "brevan_manual: warning: %s\n", qPrintable(text)); }

int Fail(const QString& text) {
  std::fprintf(stderr, "brevan_manual: %s\n", qPrintable(text));
  return 1;
}

// Width of a figure on the page, in the document's 96-per-inch units: the
// text width of an A4 page with 2 cm margins is about 642.
constexpr double kFigureWidth = 620.0;
constexpr int kPdfResolution = 300;
constexpr double kTabStop = 42.0;

// Room above every chapter, figures sized to the text width, tables with
// thin rules and some padding, tab stops that keep a file's lines on one line.
void Arrange(QTextDocument& doc, const std::map<QString, QImage>& figures) {
  QTextOption option = doc.defaultTextOption();
  // A tab stop about every six characters of a file's text.
  option.setTabStopDistance(kTabStop);
  doc.setDefaultTextOption(option);
  std::set<QTextTable*> arranged;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    QTextCursor cursor(block);
    QTextBlockFormat format = block.blockFormat();
    if (format.headingLevel() == 1 && block.position() > 0) {
      format.setTopMargin(24.0);
      cursor.setBlockFormat(format);
    }
    // A code block holds a file's text or a command: a smaller size keeps its
    // lines whole.
    if (format.hasProperty(QTextFormat::BlockCodeLanguage)) {
      QTextCursor select(block);
      select.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
      QTextCharFormat smaller;
      smaller.setFontPointSize(8.0);
      select.mergeCharFormat(smaller);
      // Room after the last line of a code block.
      if (!block.next().isValid() || !block.next().blockFormat().hasProperty(QTextFormat::BlockCodeLanguage)) {
        format.setBottomMargin(std::max(format.bottomMargin(), 8.0));
        cursor.setBlockFormat(format);
      }
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.charFormat().isImageFormat()) continue;
      QTextImageFormat image = fragment.charFormat().toImageFormat();
      const auto found = figures.find(image.name());
      if (found == figures.end()) continue;
      const QSizeF size = found->second.deviceIndependentSize();
      const double width = std::min(kFigureWidth, size.width());
      image.setWidth(width);
      image.setHeight(width * size.height() / size.width());
      QTextCursor select(&doc);
      select.setPosition(fragment.position());
      select.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      select.setCharFormat(image);
    }
    if (QTextTable* table = cursor.currentTable(); table && !arranged.count(table)) {
      arranged.insert(table);
      QTextTableFormat tf = table->format();
      tf.setBorder(0.6);
      tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
      tf.setBorderBrush(QColor(0x80, 0x80, 0x80));
      tf.setCellPadding(3.0);
      tf.setCellSpacing(0.0);
      tf.setHeaderRowCount(1);  // repeated at the top of every page the table runs onto
      table->setFormat(tf);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QElapsedTimer clock;
  clock.start();

  QString markdownPath, dataFolder, pdfPath, figuresOut, screenshot;
  const QStringList args = QCoreApplication::arguments();
  for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
    const QString& key = args[i];
    const QString& value = args[i + 1];
    if (key == QLatin1String("--markdown")) markdownPath = value;
    else if (key == QLatin1String("--data")) dataFolder = value;
    else if (key == QLatin1String("--pdf")) pdfPath = value;
    else if (key == QLatin1String("--figures-out")) figuresOut = value;
    else if (key == QLatin1String("--screenshot")) screenshot = value;
    else return Fail(QStringLiteral("unknown option ") + key);
  }
  if (markdownPath.isEmpty() || dataFolder.isEmpty() || pdfPath.isEmpty())
    return Fail(QStringLiteral("usage: brevan_manual --markdown FILE --data DIR --pdf FILE "
                               "[--figures-out DIR] [--screenshot FILE]"));

  QFile markdownFile(markdownPath);
  if (!markdownFile.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read ") + markdownPath);
  const QString markdown = QString::fromUtf8(markdownFile.readAll());

  // The program's windows are shown offscreen; a message box that some
  // path of theirs opens on its own is answered at once (and reported), and
  // the whole tool gives up after two minutes rather than hold the build.
  QTimer answerBoxes;
  QObject::connect(&answerBoxes, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      Warn(QStringLiteral("a message box was answered: ") + box->text());
      box->done(QMessageBox::No);
    }
  });
  answerBoxes.start(100);
  QTimer::singleShot(120000, [] {
    std::fprintf(stderr, "brevan_manual: gave up after two minutes\n");
    std::_Exit(1);
  });

  QString error;
  std::map<QString, QImage> figures = brevan::manual::RenderFigures(FigureSources{dataFolder}, &error);
  if (!error.isEmpty()) Warn(error);
  error.clear();
  for (auto& [name, image] : brevan::manual::RenderWindowFigures(FigureSources{dataFolder}, &error))
    figures[name] = image;
  if (!error.isEmpty()) Warn(error);

  // The figures the text names should be exactly those drawn.
  std::set<QString> named;
  static const QRegularExpression imageLink(QStringLiteral(R"(!\[[^\]]*\]\(([^)\s]+)\))"));
  for (auto it = imageLink.globalMatch(markdown); it.hasNext();) named.insert(it.next().captured(1));
  for (const QString& name : named)
    if (!figures.count(name)) Warn(QStringLiteral("the text names a figure that is not drawn: ") + name);
  for (auto it = figures.begin(); it != figures.end();) {
    if (named.count(it->first)) {
      ++it;
      continue;
    }
    Warn(QStringLiteral("a figure is drawn but not named in the text: ") + it->first);
    it = figures.erase(it);
  }

  if (!figuresOut.isEmpty()) {
    QDir().mkpath(figuresOut);
    for (const auto& [name, image] : figures)
      image.save(QDir(figuresOut).filePath(QFileInfo(name).fileName()));
  }
  if (!screenshot.isEmpty()) {
    const auto window = figures.find(QStringLiteral("figures/window.png"));
    if (window == figures.end() || !window->second.save(screenshot))
      return Fail(QStringLiteral("cannot write ") + screenshot);
  }

  ManualDocument doc(figures);
  QFont font = doc.defaultFont();
  font.setPointSizeF(10.0);
  doc.setDefaultFont(font);
  doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
  Arrange(doc, figures);
  brevan::manual::KeepPathsWhole(doc, brevan::manual::MenuPaths());

  QByteArray pdf;
  brevan::manual::Printed printed;
  {
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(QStringLiteral("Brevan manual"));
    writer.setCreator(QStringLiteral("Brevan"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(kPdfResolution);
    printed = brevan::manual::PrintPaged(doc, writer);
  }
  for (const QString& warning : printed.warnings) Warn(warning);
  const int pages = printed.pages;
  error.clear();
  QByteArray linked = brevan::manual::WithOutlineAndLinks(pdf, printed, &error);
  if (linked.isEmpty()) Warn(QStringLiteral("the PDF is written without its outline and links: ") + error);
  else pdf = linked;
  QSaveFile out(pdfPath);
  if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size() || !out.commit())
    return Fail(QStringLiteral("cannot write ") + pdfPath);
  std::fprintf(stderr, "brevan_manual: %s written, %d pages with %zu figures, in %lld ms\n", qPrintable(pdfPath),
               pages, figures.size(), static_cast<long long>(clock.elapsed()));
  return 0;
}
