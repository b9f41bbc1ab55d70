// The strain details of a picked ellipse read in columns in the History,
// whatever the numbers, and the History's own entries keep their layout.
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <vector>

#include "app/tab_panel.h"
#include "digitize_test_support.h"

namespace brevan::digitizetest {
namespace {

struct Field {
  qreal start, end;  // x of its first character and past its last
};

// The TAB-separated fields of a laid-out block, or nothing when the block
// is not laid out on a single line.
std::vector<Field> FieldsOf(QTextDocument& doc, const QTextBlock& block) {
  doc.documentLayout()->blockBoundingRect(block);  // lays the block out
  const QTextLayout* layout = block.layout();
  if (!layout || layout->lineCount() != 1) return {};
  const QTextLine line = layout->lineAt(0);
  std::vector<Field> fields;
  const QString text = block.text();
  int from = 0;
  while (true) {
    const int tab = text.indexOf(QLatin1Char('\t'), from);
    const int to = tab < 0 ? static_cast<int>(text.size()) : tab;
    fields.push_back({line.cursorToX(from), line.cursorToX(to)});
    if (tab < 0) break;
    from = tab + 1;
  }
  return fields;
}

class HistoryColumns : public DigitizeWindow {
 protected:
  void SetUp() override {
    DigitizeWindow::SetUp();
    // A strain marker: an octagon about (200, 200).
    const Vertex ring[8] = {{7, 0}, {5, 5}, {0, 7}, {-5, 5}, {-7, 0}, {-5, -5}, {0, -7}, {5, -5}};
    G().ptperEllps = 8;
    G().radius = 7;
    G().n_ellipse = 1;
    for (Int j = 1; j <= 8; ++j) G().ellipse(1, j) = {200 + ring[j - 1].x, 200 + ring[j - 1].y};
    w->FillStrainListBox();
  }
};

TEST_F(HistoryColumns, TheStrainDetailsReadInColumnsAndTheEntriesAroundThemKeepTheirLines) {
  w->theResult(QStringLiteral("Start of Run"));
  V().dx = 10;
  Click(217, 200, Qt::AltModifier);  // the pick writes its details
  ASSERT_EQ(w->TabPanel1->value(), 1);
  ASSERT_TRUE(w->TextArea1->toPlainText().contains(QStringLiteral("Ellipse Strain Details")));
  // Details with the widest numbers their patterns give, and the narrowest.
  D().context().appendHistory(QString::fromUtf8(
      "Ellipse Strain Details\r     Axis 1:\tLength = 8888.8\tStretch = 88.88\torientation = -88.8\u00b0\r"
      "     Axis 2:\tLength = 0.1\tStretch = 0.01\torientation = 0.0\u00b0\r"));
  w->theResult(QStringLiteral("End of Run"));
  QApplication::processEvents();

  QTextDocument& doc = *w->TextArea1->document();
  const qreal twoSpaces = QFontMetricsF(w->TextArea1->font()).horizontalAdvance(QStringLiteral("  "));
  std::vector<std::vector<Field>> details;
  int parameterLines = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (b.text().startsWith(QStringLiteral("     Axis "))) {
      const std::vector<Field> fields = FieldsOf(doc, b);
      ASSERT_EQ(fields.size(), 4u) << b.text().toStdString() << " is not on one line";
      for (size_t k = 1; k < fields.size(); ++k)
        EXPECT_GE(fields[k].start - fields[k - 1].end, twoSpaces) << b.text().toStdString() << " field " << k;
      details.push_back(fields);
    }
    if (b.text().startsWith(QStringLiteral("     X = ")) || b.text().startsWith(QStringLiteral("     Ramp angle = "))) {
      EXPECT_FALSE(FieldsOf(doc, b).empty()) << b.text().toStdString() << " is not on one line";
      ++parameterLines;
    }
  }
  ASSERT_EQ(details.size(), 4u);  // two from the pick, two typed above
  EXPECT_EQ(parameterLines, 4);
  // "Length = ", "Stretch = " and "orientation = " start at one x on every line.
  for (const std::vector<Field>& fields : details)
    for (size_t k = 1; k < 4; ++k) EXPECT_EQ(fields[k].start, details[0][k].start) << "field " << k;
}

}  // namespace
}  // namespace brevan::digitizetest
