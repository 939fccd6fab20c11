// The find of the ladder window: F3 and Ctrl+F3 in the window and in its
// in-place editors ask for the next or previous hit in the direction set in
// the find options. The search itself comes with the find dialog.
#include "ladderform.h"

void TForm_Ladder::FindInLadder() {}
