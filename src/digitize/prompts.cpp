/*
 * Builds the small floating windows that tell the user how to draw a bed or a fault, and keeps at
 * most one live window of each kind through Prompts. DrawingPrompt makes a fixed-size tool window
 * holding one word-wrapped label, and each subclass supplies only the title, the window size, the
 * label rectangle and the text. Prompts creates a window on the first Show, reuses it while it
 * exists, and ends it with Finish. Because the widget deletes itself on close, its QPointer then
 * becomes null, and the next Show builds a fresh window.
 */
#include "digitize/prompts.h"

#include <QCloseEvent>
#include <QLabel>

#include "widgets/font_growth.h"

namespace brevan {

const char* const DrawingBed::kText =
    "Double-click at last point to stop drawing the Bed. Press the Alt key while clicking a vertex to "
    "make a gap before the vertex. This window will disappear automatically when drawing is finished";

const char* const DrawingFault::kText =
    "Double-click at tip line to stop drawing the fault. This window will disappear automatically "
    "when drawing is finished";

DrawingPrompt::DrawingPrompt(QWidget* parent, const QString& title, const QSize& size,
                             const QRect& label, const QString& text)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint) {
  // Deletion on close is what empties the QPointer in Prompts once Finish closes the window.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  setFixedSize(size);
  Label1 = new QLabel(text, this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(label);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setTextInteractionFlags(Qt::NoTextInteraction);
  QFont f = Label1->font();
  f.setPixelSize(11);
  Label1->setFont(f);
  QPalette pal = Label1->palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  Label1->setPalette(pal);
  GrowWithFont(this);
}

void DrawingPrompt::Finish() {
  // The flag must be set before close(), because closeEvent reads it; without it the close would
  // be ignored and the window would stay.
  finishing_ = true;
  close();
}

void DrawingPrompt::closeEvent(QCloseEvent* event) {
  // The user cannot close a prompt: it goes when its drawing ends.
  if (finishing_) event->accept();
  else event->ignore();
}

DrawingBed::DrawingBed(QWidget* parent)
    : DrawingPrompt(parent, QStringLiteral("Drawing Bed"), QSize(239, 96), QRect(10, 7, 209, 82),
                    QString::fromLatin1(kText)) {
  setObjectName(QStringLiteral("DrawingBed"));
}

DrawingFault::DrawingFault(QWidget* parent, std::function<void()> showWindow)
    : DrawingPrompt(parent, QStringLiteral("Drawing Fault"), QSize(239, 83), QRect(10, 7, 209, 56),
                    QString::fromLatin1(kText)) {
  setObjectName(QStringLiteral("DrawingFault"));
  Q_UNUSED(showWindow);
}

DrawingBed* Prompts::ShowBed() {
  // bed_ is null both before the first show and after a finished prompt has deleted itself, so
  // either case builds a new window.
  if (!bed_) bed_ = new DrawingBed(parent_);
  bed_->show();
  return bed_;
}

DrawingFault* Prompts::ShowFault(const std::function<void()>& showWindow) {
  if (!fault_) fault_ = new DrawingFault(parent_, showWindow);
  fault_->show();
  // Event_Open: the main window comes in front of the prompt.
  if (showWindow) showWindow();
  return fault_;
}

void Prompts::CloseBed() {
  if (bed_) bed_->Finish();
}

void Prompts::CloseFault() {
  if (fault_) fault_->Finish();
}

}  // namespace brevan
