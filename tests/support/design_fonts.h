// The tests draw with the fonts the windows are laid out for, whatever fonts
// the machine has and whichever family is its default: a fontconfig file of
// the project's own offers DejaVu alone, DejaVu Sans the sans-serif font.
// Called before the QApplication is made; a test may load other families
// from files of its own.
#pragma once

#include <QtGlobal>

namespace brevan::testing {

inline void UseDesignFonts() { qputenv("FONTCONFIG_FILE", BREVAN_FONTCONFIG_FILE); }

}  // namespace brevan::testing
