// An instruction typed into the ladder window at speed: the first key opens
// the new-instruction dialog, and the keys that follow it, typed before the
// dialog has the keyboard, reach the ladder window. Every one of them goes
// into the dialog, in order.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>

#include "cmdinputform.h"
#include "ladder.h"
#include "typingfixture.h"
#include "wmxserver.h"

namespace {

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

// On an X server with a window manager, typed with xdotool at a few paces
// and Enter: the window manager hands the dialog the keyboard a moment after
// the first key, and the keys typed meanwhile reach it all the same.
TEST(CmdInputTypeAhead, TypedOnAnXServerWithAWindowManagerEveryKeyReachesTheDialog) {
  if (!wmx::RunsUnderAWindowManager()) return;
  TTypingFixture f;
  f.W().activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&f] { return QApplication::activeWindow() == &f.W(); }, 60000));
  f.W().setFocus();
  TForm_CmdInput* dialog = Form_CmdInput();
  // Each line starts a contact on its own device; milliseconds between keys.
  const struct {
    const char* typed;
    int delay;
  } cases[] = {{"LD C1", 60}, {"LD C2", 30}, {"LD C3", 1}, {"LD C4", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " at " + std::to_string(c.delay) + " ms");
    ASSERT_TRUE(QTest::qWaitFor([&f] { return QApplication::activeWindow() == &f.W(); }, 60000));
    // Typed while this process's events go on: the first key opens the
    // dialog, which runs until Enter.
    QProcess typing;
    EndWithParent(typing);
    typing.start("sh", {"-c", QString("xdotool type --delay %1 '%2' && xdotool key Return").arg(c.delay).arg(c.typed)});
    ASSERT_TRUE(QTest::qWaitFor([&typing] { return typing.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(typing.exitCode(), 0) << typing.readAllStandardError().toStdString();
    // Enter placed the element and closed the dialog; a dialog still open
    // (Enter lost) is closed.
    if (!QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 30000)) {
      ADD_FAILURE() << "the dialog holds " << dialog->cxTextEdit_Cmd->text().toStdString();
      dialog->reject();
      continue;
    }
    const QStringList lines = QString::fromStdString(f.Text()).split("\r\n");
    const QString device = QString(c.typed).split(' ').back();
    EXPECT_EQ(lines.filter(QRegularExpression("^(LD|AND|OR) " + device + "$")).size(), 1) << f.Text();
  }
}

}  // namespace
