#pragma once
// The mouse pointers of the ladder window's insert tools, by index 1 to 29 in
// this order: "ldCur", "ldiCur", "ldpCur", "ldfCur", "inputAppCur", "ldorCur",
// "ldiorCur", "ldporCur", "ldforCur", "inputApporCur", "appCur", "outCur",
// "ldLCur", "ldRCur", "ldiLCur", "ldiRCur", "ldpLCur", "ldpRCur", "ldfLCur",
// "ldfRCur", "inputAppLCur", "inputAppRCur", "appUCur", "appDCur", "outUCur",
// "outDCur", "leftArrowCur", "rightArrowCur", "downArrowCur". The first 26
// are pictures of the element a click inserts (an arrow with the symbol;
// "or" adds a branch, L, R, U and D an arrow to the side the element goes);
// the last three, and any other index, are the standard pointer.
#include <QCursor>

namespace LadderCursor {
constexpr int First = 1;
constexpr int Last = 29;
constexpr int WithPicture = 26;
}  // namespace LadderCursor

// The pointer of an index; built once, on first use (needs a QApplication).
QCursor GetLadderCursor(int index);
// The name of an index ("ldCur"), empty outside 1 to 29.
const char* LadderCursorName(int index);
