#pragma once
// Leaving an edit of a wizard form: its entry is checked when the focus goes
// to another control, and goes back to the edit when the entry is refused.
class QEvent;
class QObject;
class QWidget;

// True for a focus-out of `watched` to another control of its window; not
// for the window losing the focus (a message box, another application).
bool IsEditLeft(QObject* watched, QEvent* event);
// Gives the focus back to `edit` once the focus change in progress is done.
void FocusBackLater(QWidget* edit);
