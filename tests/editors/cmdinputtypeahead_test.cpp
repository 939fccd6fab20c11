// An instruction typed into the ladder window at speed: the first key opens
// the new-instruction dialog, and the keys that follow it, typed before the
// dialog has the keyboard, reach the ladder window. Every one of them goes
// into the dialog, in order.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>

#include "cmdinputform.h"
#include "ladder.h"
#include "laddereditfixture.h"

namespace {

// A window whose keys open the real dialog.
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

// Keys sent in one burst, the dialog opened by the first: the dialog holds
// the whole text; with Enter in the burst it places the contact.
TEST(CmdInputTypeAhead, KeysSentInOneBurstAllReachTheDialog) {
  struct Case {
    QString typed;
    bool enter;
    const char* placed;  // the IL line of the element placed
  } cases[] = {{"LD C0", false, ""}, {"LD C0", true, "AND C0"}, {"out y7", true, "OUT Y7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString() + (c.enter ? " + Enter" : ""));
    TTypingFixture f;
    TForm_CmdInput* dialog = Form_CmdInput();
    // What the dialog holds once every key has been delivered (posted after
    // them, so delivered after them); a dialog still open is closed.
    QString held;
    bool stillOpen = false;
    f.PostTyping(c.typed, c.enter);
    QMetaObject::invokeMethod(
        &f.W(),
        [&] {
          stillOpen = dialog->isVisible();
          held = dialog->cxTextEdit_Cmd->text();
          if (stillOpen) dialog->reject();
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !held.isEmpty(); }, 60000));
    // The key that opens the dialog gives its capital letter.
    EXPECT_EQ(held, c.typed.left(1).toUpper() + c.typed.mid(1));
    EXPECT_EQ(stillOpen, !c.enter);
    if (c.enter) {
      // The instruction was placed as typed: a contact in series at the
      // cursor, a coil.
      const std::string text = f.Text();
      EXPECT_TRUE(QString::fromStdString(text).split("\r\n").contains(c.placed)) << text;
      EXPECT_TRUE(f.W().IsModified());
    }
  }
}

}  // namespace
