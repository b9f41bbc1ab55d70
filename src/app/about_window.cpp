/*
 * Builds the About window at a fixed size from five children placed at fixed pixel positions: the
 * picture, the bold name, the version line, the author line and a read-only credits text filled
 * from CreditsText. GrowWithFont is called only once every child exists. A mouse press anywhere
 * outside the credits text hides and closes the window, and because WA_DeleteOnClose is set,
 * closing it also deletes it.
 */
#include "app/about_window.h"

#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTextEdit>

#include "widgets/font_growth.h"

namespace brevan {

// Static, so the credits can be read without building a window.
QString W_About::CreditsText() {
  return QStringLiteral(
      "The scientific algorithms in this program are described in:\n"
      "\n"
      "Erslev, E. A., 1991, Trishear fault-propagation folding: Geology, v. 19, p. 617-620.\n"
      "\n"
      "Allmendinger, R. W., 1998, Inverse and forward numerical modeling of trishear "
      "fault-propagation folds: Tectonics, v. 17, p. 640-656.\n"
      "\n"
      "Please reference these works if you use this program. \n"
      "\n"
      "The PDF plot export is written with the program's own PDF-writing classes.\n"
      "\n"
      "This program is provided as is, without any warranty, express or implied. No liability "
      "is accepted for any loss or damage arising from its use.\n"
      "\n"
      "Thanks to everyone who tested the program and reported problems.\n"
      "\n"
      "Brevan is written and maintained by the Brevan developers. It may be used freely for "
      "teaching and research.");
}

W_About::W_About(const QPixmap& picture, const QString& shortVersion, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("W_About"));
  // The window is deleted when closed, including from mousePressEvent, so any plain pointer to it
  // kept elsewhere dangles after a press dismisses it.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("About Brevan"));
  setFixedSize(314, 398);

  ImageWell1 = new QLabel(this);
  ImageWell1->setObjectName(QStringLiteral("ImageWell1"));
  ImageWell1->setGeometry(27, 8, 260, 161);
  ImageWell1->setAlignment(Qt::AlignCenter);
  ImageWell1->setPixmap(picture);

  Label1 = new QLabel(QStringLiteral("Brevan"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(20, 170, 274, 27);
  Label1->setAlignment(Qt::AlignCenter);
  QFont f1 = Label1->font();
  f1.setBold(true);
  f1.setPixelSize(18);
  Label1->setFont(f1);

  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(20, 197, 274, 20);
  Label2->setAlignment(Qt::AlignCenter);
  QFont f2 = Label2->font();
  f2.setPixelSize(10);
  Label2->setFont(f2);
  // With a shortVersion of "7.2.0" the line reads "v. 7.2.0  (64-bit)", with two spaces before the
  // bracket.
  Label2->setText(QStringLiteral("v. ") + shortVersion + QStringLiteral("  (64-bit)"));

  Label3 = new QLabel(QStringLiteral("Written by the\nBrevan developers"), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setGeometry(74, 223, 162, 34);
  Label3->setAlignment(Qt::AlignCenter);

  TextArea1 = new QTextEdit(this);
  TextArea1->setObjectName(QStringLiteral("TextArea1"));
  TextArea1->setGeometry(0, 261, 314, 117);
  TextArea1->setFont(QFont(QStringLiteral("Helvetica")));
  TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The text is set before the read-only flag; setPlainText works either way, so the order does
  // not matter here.
  TextArea1->setPlainText(CreditsText());
  TextArea1->setReadOnly(true);
  TextArea1->setFocusPolicy(Qt::ClickFocus);
  TextArea1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Runs last, after the children are created and positioned, so it sees the whole layout.
  GrowWithFont(this);
}

void W_About::mousePressEvent(QMouseEvent* event) {
  // A press anywhere on the window dismisses it: on the window itself, or on
  // the picture or a label, which take no presses of their own and pass them
  // on. The credits text keeps its presses (it scrolls and selects), and
  // they do not reach the window; a press it passed on stays with it too.
  event->ignore();
  const QWidget* under = childAt(event->position().toPoint());
  // The text edit's viewport and scroll bars are its own children, so childAt returns them rather
  // than TextArea1; isAncestorOf catches presses that land on them.
  if (under && (under == TextArea1 || TextArea1->isAncestorOf(under))) return;
  hide();
  close();
}

}  // namespace brevan
