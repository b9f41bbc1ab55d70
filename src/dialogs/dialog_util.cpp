#include "dialogs/dialog_util.h"

#include <QMessageBox>

#include "model/numtext.h"

namespace brevan {

// A zero shows as "0", whatever its sign bit (a flat dip times -57.29... is -0).
QString QStr(double value) { return QString::fromStdString(Str(value == 0.0 ? 0.0 : value)); }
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
  box.exec();
}

bool AskUser(const DialogContext& ctx, QWidget* parent, const QString& text) {
  if (ctx.askYesNo) return ctx.askYesNo(text);
  QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::Yes | QMessageBox::No,
                  parent);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace brevan
