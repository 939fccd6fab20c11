#pragma once
// Maps the Windows font names of the language files and window designs to
// the fonts Debian ships (metric-compatible Liberation fonts; a CJK font for
// the Chinese texts). Call once after the QApplication exists.
void InstallFontSubstitutions();
