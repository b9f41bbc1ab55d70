// The windows are laid out in pixels for a 9-point font (DejaVu Sans, the
// font the default and offscreen platforms give). A desktop may hand the
// program a larger font (GNOME and Ubuntu use 11 points, KDE 10): then each
// window grows as a whole, its size and every hand-placed control scaled by
// one factor, so that no text is cut and nothing is rearranged. At the
// design font nothing changes.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

namespace brevan {

// The growth of `font`'s metrics (line height, width of a sample text) over
// the design font's: exactly 1 at the design font and never below 1.
double FontGrowth(const QFont& font);

// A length, rectangle or size of the design scaled by `factor`. A rectangle's
// edges are scaled, not its size, so controls that touch keep touching and
// controls apart stay apart.
int Grown(int length, double factor);
QRect Grown(const QRect& rect, double factor);
QSize Grown(const QSize& size, double factor);

// The size a resizable window opens at: `wanted` (its grown size), but no
// larger than `room` (the screen's free area less its frame), and never
// smaller than `least` (the size it is laid out at, which it had before it
// grew). Each way on its own: a window fitted to the screen is resized, as
// the user may resize it, not rearranged.
QSize FitOnScreen(QSize wanted, QSize least, QSize room);

// The room a window of `widget`'s screen has inside the screen's free area,
// less an allowance for the title bar and borders the window manager adds.
QSize ScreenRoom(const QWidget* widget);

// A line edit whose text the program writes (a read-out) may name in this
// property the widest text it shows: the field then fits that text too.
inline constexpr char kWidestText[] = "widestText";

// True when the text of `control` (a label, button, check box, radio button,
// group box title, line edit or combo box) fits a control of `size` at its
// present font; controls without text fit any size.
bool TextFits(const QWidget* control, QSize size);

// Grows `window`, once after it is built, with its font: its size (fixed or
// not) and every child placed by hand or by an AnchorLayout are scaled by
// the font's growth, or by a little more (at most about a fifth) where a
// tight text needs more; a control's own font given in pixels grows by as
// much. A text that still does not fit its control (a font of its own in
// pixels, whose text grows with the control, in a family larger than the
// design's at that size) gets a smaller font instead.
// Children that a QLayout manages are left to it. The window grows no
// larger than `room` either way (the factor is lowered to fit it, never
// below 1: a window laid out larger keeps its size), and a text that the
// lower factor leaves too tight gets a smaller font; a main window, which
// opens no larger than the screen by FitOnScreen, is not held to it. Returns
// the factor applied: exactly 1 where the font's growth is 1, with nothing
// grown or moved; only a text in a font of its own in pixels that does not
// fit its control (in a family larger than the design font's at that size,
// the design font missing) gets a smaller font, so the windows, whose texts
// fit at the design font, do not change at all there. A later call on the
// same window changes nothing and returns the factor of the first.
double GrowWithFont(QWidget* window, QSize room);

// The same, in the room of the window's screen (ScreenRoom).
double GrowWithFont(QWidget* window);

}  // namespace brevan
