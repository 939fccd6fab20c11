#pragma once
// A ladder window whose keys open the real new-instruction dialog (through
// its exec), and an instruction typed on the keyboard in one burst.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>

#include "cmdinputform.h"
#include "laddereditfixture.h"

class TTypingFixture : public TEditFixture {
public:
  TTypingFixture() {
    W().ShowCmdInput = [this](const TCmdInputRequest& r) { ShowCmdInputDialog(W(), r); };
    W().activateWindow();
    W().setFocus();
  }
  // The key events of a text typed on the keyboard (capitals with Shift), and
  // Enter, all posted to the ladder window before any of them is delivered.
  void PostTyping(const QString& text, bool enter) {
    for (const QChar c : text) {
      const int key = c == ' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode());
      const Qt::KeyboardModifiers shift = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
      QCoreApplication::postEvent(&W(), new QKeyEvent(QEvent::KeyPress, key, shift, QString(c)));
      QCoreApplication::postEvent(&W(), new QKeyEvent(QEvent::KeyRelease, key, shift, QString(c)));
    }
    if (enter) {
      QCoreApplication::postEvent(&W(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, {}, "\r"));
      QCoreApplication::postEvent(&W(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, {}, "\r"));
    }
  }
};
