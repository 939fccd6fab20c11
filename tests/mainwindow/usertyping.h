#pragma once
// Keys typed as a keyboard sends them: each character a press and a release of
// its key, with Shift held where a US keyboard needs it (capitals, the shifted
// signs), through the window system to whatever widget of the window has the
// focus at that moment, one key after the other with no event processing in
// between: a burst, as fast typing reaches the program (or, TypeAtPace, as a
// user types at an ordinary pace).
#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace usertyping {

inline bool NeedsShift(QChar c) { return c.isUpper() || QStringLiteral("~!@#$%^&*()_+{}|:\"<>?").contains(c); }

// `text` typed into the window of `inWindow`.
inline void Type(QWidget* inWindow, const QString& text) {
  QWindow* window = inWindow->window()->windowHandle();
  for (const QChar c : text) QTest::keyClick(window, c.toLatin1(), NeedsShift(c) ? Qt::ShiftModifier : Qt::NoModifier);
}

// `text` typed at a user's pace: each key handled before the next comes.
inline void TypeAtPace(QWidget* inWindow, const QString& text) {
  for (const QChar c : text) {
    Type(inWindow, QString(c));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
}

// One key without text (Enter, Tab, an arrow) pressed in the window of `inWindow`.
inline void Press(QWidget* inWindow, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(inWindow->window()->windowHandle(), key, modifiers);
}

// `text` posted to `target` as key presses and releases, all of them before
// the first is delivered (a line break as Return): typing that goes on
// while the first key opens a dialog, as the ladder window's first key
// opens the new-instruction dialog.
inline void Post(QWidget* target, const QString& text) {
  for (const QChar c : text) {
    const bool enter = c == '\n';
    const int key = enter ? int(Qt::Key_Return) : c == ' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode());
    const Qt::KeyboardModifiers shift = NeedsShift(c) ? Qt::ShiftModifier : Qt::NoModifier;
    const QString typed = enter ? QStringLiteral("\r") : QString(c);
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, shift, typed));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, shift, typed));
  }
}

}  // namespace usertyping
