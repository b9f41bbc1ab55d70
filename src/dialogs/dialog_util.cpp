#include "dialogs/dialog_util.h"

#include <QMessageBox>
#include <QVariant>

#include <cmath>

#include <algorithm>
#include <charconv>
#include <limits>
#include <cmath>
#include <system_error>

#include "model/numtext.h"

namespace brevan {

// A field shows a value to at most 15 significant digits, so the conversions
// between degrees and radians do not show through (a typed 31 reopens as 31,
// not 30.999999999999996); the files keep the exact shortest form. A zero
// shows as "0", whatever its sign bit (a flat dip times -57.29... is -0).
QString QStr(double value, int digits) {
  if (value == 0.0) return QStringLiteral("0");
  if (std::isfinite(value)) {
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general,
                                       std::clamp(digits, 1, 17));
    double rounded = value;
    if (written.ec == std::errc() && std::from_chars(text, written.ptr, rounded).ec == std::errc())
      value = rounded;
  }
  return QString::fromStdString(Str(value));
}
QString CompactStr(double value) {
  constexpr int kDigits = 6, kLength = 8;
  QString text = QStr(value, kDigits);
  for (int digits = kDigits - 1; digits >= 1 && text.size() > kLength; --digits) {
    const QString shorter = QStr(value, digits);
    if (shorter.size() < text.size()) text = shorter;
  }
  return text;
}

namespace {
// Where a number field keeps the model's value and the text shown for it.
constexpr char kKeptValue[] = "keptValue";
constexpr char kKeptText[] = "keptText";
}  // namespace

void SetNumberField(QLineEdit* field, double shown, double kept) {
  const QString text = CompactStr(shown);
  field->setText(text);
  const bool keep = std::isfinite(kept);
  field->setProperty(kKeptValue, keep ? QVariant(kept) : QVariant());
  field->setProperty(kKeptText, keep ? QVariant(text) : QVariant());
}

std::optional<double> KeptValue(const QLineEdit* field) {
  const QVariant kept = field->property(kKeptValue);
  if (!kept.isValid() || field->text() != field->property(kKeptText).toString()) return std::nullopt;
  return kept.toDouble();
}

void ShowLeadingDigits(std::initializer_list<QLineEdit*> fields) {
  for (QLineEdit* field : fields) field->home(false);
}

void SelectForTyping(QLineEdit* field) {
  // Selected from its end back to its start, so that the cursor ends at the start.
  const int length = static_cast<int>(field->text().size());
  field->setFocus();
  field->setSelection(length, -length);
}

QString QStr(Int value) { return QString::fromStdString(Str(value)); }

double ValOf(const QString& text) {
  const std::string utf8 = text.toStdString();
  return Val(utf8);
}

QGroupBox* MakeGroupBox(QWidget* window, const char* name, const QString& caption, int left,
                        int top, int width, int height) {
  auto* box = new QGroupBox(caption, window);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(left, top, width, height);
  // Style sheets do not hand the font on to the children: only the caption is bold.
  box->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
  return box;
}

void TellUser(const DialogContext& ctx, QWidget* parent, const QString& text) {
  if (ctx.messages) {
    ctx.messages->Message(text.toStdString());
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool RefuseWhileModelHeld(const DialogContext& ctx, QWidget* parent) {
  if (!ctx.modelHeld || !ctx.modelHeld()) return false;
  TellUser(ctx, parent, QString::fromLatin1(kModelHeld));
  return true;
}

bool RefuseWhileDrawing(const DialogContext& ctx, QWidget* parent, const char* step) {
  if (!ctx.drawingRefusal) return false;
  const std::string why = ctx.drawingRefusal(step);
  if (why.empty()) return false;
  TellUser(ctx, parent, QString::fromStdString(why));
  return true;
}

bool AskUser(const DialogContext& ctx, QWidget* parent, const QString& text) {
  if (ctx.askYesNo) return ctx.askYesNo(text);
  QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::Yes | QMessageBox::No,
                  parent);
  box.setTextFormat(Qt::PlainText);
  return box.exec() == QMessageBox::Yes;
}

void TellNumberTooLarge(const DialogContext& ctx, QWidget* parent, const QString& text,
                        const QString& where) {
  TellUser(ctx, parent, QStringLiteral("\"%1\" in %2 is too large a number. Nothing was changed.")
                            .arg(text, where));
}

bool RefuseNumberTooLarge(const DialogContext& ctx, QWidget* parent,
                          std::initializer_list<std::pair<QLineEdit*, const char*>> fields) {
  for (const auto& [field, label] : fields) {
    if (!field || std::isfinite(ValOf(field->text()))) continue;
    TellNumberTooLarge(ctx, parent, field->text(), QString::fromLatin1(label));
    field->setFocus();
    field->selectAll();
    return true;
  }
  return false;
}

}  // namespace brevan
