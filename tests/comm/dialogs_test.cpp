// The job windows offscreen: the "Data Transfer" dialog in both layouts and
// its password checks, the password entry and set-up dialogs, the progress
// window's Cancel and the detection window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "baudratedetectform.h"
#include "commtestutil.h"
#include "jobdialogs.h"
#include "neutraljobhosts.h"
#include "passwordforms.h"
#include "progressform.h"
#include "transferform.h"

namespace {

// The real dialogs with message boxes recorded instead of shown.
class RecordingDialogs : public TestJobDialogs {
public:
  using TestJobDialogs::TestJobDialogs;
  // A real message box would wait for a user. The texts are kept in order so that a test can
  // compare the whole list, which also catches an extra message; steps that expect a fresh list
  // clear it first.
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

// Runs the real dialogs against a real monitor thread whose serial line and timer are fakes. A
// test works the widgets like a user, then reads what reached the thread: password words, options,
// job states and the control request.
class Dialogs : public ::testing::Test {
protected:
  // The members are constructed before this body runs, so a widget held directly as a member would
  // exist before CommTestApp() is called.
  Dialogs() {
    CommTestApp();
    info.ComPort = 1;
    auto lineOwned = std::make_unique<FakeSerialLine>();
    // The raw pointer has to be taken before the move empties lineOwned. The thread owns the line
    // from then on, so the pointer is good only while the thread lives.
    line = lineOwned.get();
    thread = std::make_unique<TMonitorThread>(main, dialogs, info, queue, gen, nullptr, std::move(lineOwned),
                                              std::make_unique<FakeTimer>());
    // The thread needs the dialogs in its constructor and the dialogs need the thread, so the
    // second half of the link can be set only once both exist.
    dialogs.SetThread(thread.get());
  }

  // Looks through all descendants for a widget with both this object name and this type. A
  // function that returns a value cannot use ASSERT, so a wrong name is reported here and null
  // still goes back to the caller.
  template <typename T>
  static T* Child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // Saves a grab for a look (QZ_GRAB_DIR set).
  static void Grab(QWidget* w, const char* name) {
    // With the variable unset or empty nothing is saved, so an ordinary run writes no files. The
    // ".png" ending selects the image format.
    const QByteArray dir = qgetenv("QZ_GRAB_DIR");
    if (!dir.isEmpty()) w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(name) + ".png"));
  }

  TCommInfo info;
  TQueManager queue;
  TCodeGenerator gen;
  FakeMainWindow main;
  RecordingDialogs dialogs{nullptr, &main};
  FakeSerialLine* line = nullptr;
  // Declared last, so it is destroyed first, while the objects handed to its constructor still
  // exist. Keep it below them.
  std::unique_ptr<TMonitorThread> thread;
};

}  // namespace

// Presses OK on good and bad entries, first for the password and then for the protection password.
// A refused press must leave the dialog open with one message, an accepted one must put the packed
// words in the thread.
TEST_F(Dialogs, TheTransferDialogChecksThePasswordsAndHandsThemToTheThread) {
  TForm_Transfer& form = dialogs.TransferForm();
  form.SetDownloadLayout(true);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  auto* password = Child<QCheckBox>(&form, "cxCheckBox_Password");
  auto* pw1 = Child<QLineEdit>(&form, "cxMaskEdit_PW1");
  auto* pw2 = Child<QLineEdit>(&form, "cxMaskEdit_PW2");
  auto* ok = Child<QPushButton>(&form, "cxButton_Ok");
  EXPECT_FALSE(pw1->isEnabled());
  // click() also emits clicked, as a user's press does, where setChecked() would only emit
  // toggled.
  password->click();
  EXPECT_TRUE(pw1->isEnabled());
  Grab(&form, "transfer_download");

  struct Case {
    const char* first;
    const char* second;
    const char* message;  // nullptr: accepted
  };
  // The first two pairs are equal, so only the check of the entry itself can refuse them: "abc"
  // has three characters, "ab-d" has four but one is a hyphen. The third pair is well formed but
  // differs. Four and eight letters or digits pass.
  const Case cases[] = {
      {"abc", "abc", "Invalid Password!!"},
      {"ab-d", "ab-d", "Invalid Password!!"},
      {"abcd", "abce", "Password confirmation failed!!"},
      {"abcd", "abcd", nullptr},
      {"Ab12Cd34", "Ab12Cd34", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    dialogs.messages.clear();
    // -1 is neither Accepted nor Rejected, so finding it again proves that OK did not close the
    // dialog. Without the reset, the Accepted left by "abcd" would already satisfy the next case.
    form.setResult(-1);
    pw1->setText(QString::fromLatin1(c.first));
    pw2->setText(QString::fromLatin1(c.second));
    QTest::mouseClick(ok, Qt::LeftButton);
    if (c.message) {
      EXPECT_EQ(dialogs.messages, (std::vector<std::string>{c.message}));
      EXPECT_EQ(form.result(), -1);  // stays open
    } else {
      EXPECT_TRUE(dialogs.messages.empty());
      EXPECT_EQ(form.result(), QDialog::Accepted);
      EXPECT_EQ(thread->PasswordWords, PackPassword(c.first));
    }
    // Accepting hides the dialog, so it is shown again for the next case; after a refusal it is
    // still up and this changes nothing.
    form.show();
  }
  // No ninth character.
  pw1->clear();
  // The entry is cleared first because the last case left "Ab12Cd34" in it. Of the nine keys typed
  // here, the "i" must be dropped.
  QTest::keyClicks(pw1, "abcdefghi");
  EXPECT_EQ(pw1->text(), QStringLiteral("abcdefgh"));
  EXPECT_TRUE(thread->TransferOptions.Password);
  EXPECT_TRUE(thread->TransferOptions.Program);

  // The protection password the same way.
  auto* applyPep = Child<QCheckBox>(&form, "cxCheckBox_ApplyPEP");
  // After the typing above the two password entries differ, "abcdefgh" against "Ab12Cd34". With
  // the box off they must not be judged, or the OK presses below would stop at them and not reach
  // the protection password.
  password->click();  // off
  applyPep->click();
  auto* pep1 = Child<QLineEdit>(&form, "cxMaskEdit_PEP_PW1");
  auto* pep2 = Child<QLineEdit>(&form, "cxMaskEdit_PEP_PW2");
  pep1->setText("pep");
  pep2->setText("pep");
  dialogs.messages.clear();
  form.setResult(-1);
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"Invalid Password!!"}));
  pep1->setText("pep1");
  pep2->setText("pep1");
  QTest::keyClick(pep2, Qt::Key_Return);  // Enter presses OK
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(thread->PepPasswordWords, PackPassword("pep1"));
  EXPECT_TRUE(thread->TransferOptions.ApplyPep);
  // This option was true after the loop, so the check shows that a later transfer does not inherit
  // it once the box is off.
  EXPECT_FALSE(thread->TransferOptions.Password);
  form.hide();
}

// One form serves both directions, so the test switches the same object from download to upload
// and checks that positions, sizes and hidden boxes all follow. It then checks how the boxes
// depend on each other.
TEST_F(Dialogs, TheTransferDialogHasADownloadAndAnUploadLayout) {
  TForm_Transfer& form = dialogs.TransferForm();
  auto* bevel = Child<QFrame>(&form, "Bevel1");
  auto* ok = Child<QPushButton>(&form, "cxButton_Ok");
  auto* pep = Child<QCheckBox>(&form, "cxCheckBox_Pep");
  auto* password = Child<QCheckBox>(&form, "cxCheckBox_Password");
  auto* program = Child<QCheckBox>(&form, "cxCheckBox_Program");
  auto* applyPep = Child<QCheckBox>(&form, "cxCheckBox_ApplyPEP");

  form.SetDownloadLayout(true);
  EXPECT_EQ(bevel->height(), 274);
  EXPECT_EQ(ok->y(), 288);
  EXPECT_EQ(form.height(), 356);
  // isHidden() is used because the form has not been shown yet: isVisible() would be false for
  // every child, while isHidden() tells only of those hidden on their own account.
  EXPECT_TRUE(pep->isHidden());
  EXPECT_FALSE(password->isHidden());

  // The upload command disables the password box before the upload layout.
  password->setChecked(true);
  form.EnablePasswordEdits(true);
  // "x" is too short to pass as a password but is the same in both entries, which separates the
  // two checks: OK succeeds below only if the length is not judged.
  Child<QLineEdit>(&form, "cxMaskEdit_PW1")->setText("x");
  Child<QLineEdit>(&form, "cxMaskEdit_PW2")->setText("x");
  password->setEnabled(false);
  form.SetDownloadLayout(false);
  EXPECT_EQ(bevel->height(), 65);
  EXPECT_EQ(ok->y(), 86);
  EXPECT_EQ(form.height(), 150);
  EXPECT_FALSE(pep->isHidden());
  // The protected-blocks box takes the place of the hidden password box, so the shorter layout has
  // no gap.
  EXPECT_EQ(pep->y(), password->y());
  EXPECT_TRUE(password->isHidden());
  EXPECT_TRUE(Child<QLineEdit>(&form, "cxMaskEdit_PW1")->isHidden());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  Grab(&form, "transfer_upload");

  // A disabled password box does not judge its entries; the confirmation still counts.
  pep->setChecked(true);
  form.setResult(-1);
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(thread->TransferOptions.Pep);
  // The password box was ticked above but is disabled, and a disabled box must not turn the option
  // on.
  EXPECT_FALSE(thread->TransferOptions.Password);
  form.show();
  // Now "x" stands against "y", so the confirmation refuses although the password box is hidden
  // and disabled. The message list was still empty before this press.
  Child<QLineEdit>(&form, "cxMaskEdit_PW2")->setText("y");
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"Password confirmation failed!!"}));

  // Program off: no protection setting, no protected blocks.
  program->click();
  // Clearing Program must also remove the tick set earlier, not just grey the box. Ticking Program
  // again is expected to enable the box; whether the tick returns is not checked.
  EXPECT_FALSE(pep->isChecked());
  EXPECT_FALSE(pep->isEnabled());
  EXPECT_FALSE(applyPep->isEnabled());
  program->click();
  EXPECT_TRUE(pep->isEnabled());

  // Escape in any option cancels.
  form.setResult(-1);
  // The key goes to a check box, not to the form. A check box ignores Escape, so the event passes
  // up to the dialog, which rejects.
  QTest::keyClick(program, Qt::Key_Escape);
  EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(Dialogs, ThePasswordEntryHandsItsWordsByItsKind) {
  for (TPasswordKind kind : {TPasswordKind::Controller, TPasswordKind::Pep}) {
    const bool pep = kind == TPasswordKind::Pep;
    SCOPED_TRACE(pep);
    // The last check of each pass wants the other kind's words empty. Without this, the controller
    // words "abcd" from the first pass would fail the second.
    thread->ClearPasswordWords();
    dialogs.messages.clear();
    TPasswordEnter form(kind, thread.get(), dialogs);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Grab(&form, pep ? "password_enter_pep" : "password_enter");
    EXPECT_EQ(form.windowTitle(), pep ? QStringLiteral("PEP Password Setting") : QStringLiteral("QZ Password Setting"));
    auto* message = Child<QLabel>(&form, "cxLabel_PEPMsg");
    EXPECT_EQ(message->isHidden(), !pep);
    // The protection kind shows an extra message, so its entry sits at 56 instead of 32 and its OK
    // button at 120 instead of 88.
    EXPECT_EQ(Child<QPushButton>(&form, "cxOkBtn")->y(), pep ? 120 : 88);
    EXPECT_EQ(Child<QLineEdit>(&form, "cxPWMaskEdit")->y(), pep ? 56 : 32);

    auto* edit = Child<QLineEdit>(&form, "cxPWMaskEdit");
    QTest::keyClicks(edit, "abc");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"Invalid Password!!"}));
    EXPECT_TRUE(form.isVisible());
    // The refused "abc" must still be in the entry with the cursor behind it: one more key makes
    // it "abcd", which passes.
    QTest::keyClicks(edit, "d");
    QTest::keyClick(edit, Qt::Key_Return);  // Enter acts as OK
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(pep ? thread->UnlockPepPasswordWords : thread->UnlockPasswordWords, PackPassword("abcd"));
    EXPECT_EQ(pep ? thread->UnlockPasswordWords : thread->UnlockPepPasswordWords, (TPasswordWords{}));
  }
}

// The same dialog sets a new password when it asks twice and unlocks when it asks once. The two
// uses fill different words in the thread, and each half checks that the entry landed in the right
// ones.
TEST_F(Dialogs, ThePasswordSetupTakesANewPasswordOrAnUnlockingOne) {
  TPasswordSetup form(TPasswordKind::Controller, thread.get(), dialogs);
  form.SetStatusText("Unlocked");
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  Grab(&form, "password_setup");
  auto* first = Child<QLineEdit>(&form, "cx1stPWMaskEdit");
  auto* second = Child<QLineEdit>(&form, "cx2ndPWMaskEdit");
  EXPECT_TRUE(Child<QLabel>(&form, "StatusPanel")->font().bold());
  first->setText("abcd");
  second->setText("abce");
  QTest::mouseClick(Child<QPushButton>(&form, "cxOkBtn"), Qt::LeftButton);
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"Password confirmation failed!!"}));
  EXPECT_EQ(thread->PasswordWords, (TPasswordWords{}));
  second->setText("abcd");
  QTest::keyClick(second, Qt::Key_Return);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(thread->PasswordWords, PackPassword("abcd"));

  // Without the confirmation the entry unlocks (a protection password here).
  TPasswordSetup unlock(TPasswordKind::Pep, thread.get(), dialogs);
  // The second entry stays empty here, so "wxyz" can be accepted only if the hidden confirmation
  // is left out of the check.
  unlock.SetConfirmationVisible(false);
  unlock.show();
  Child<QLineEdit>(&unlock, "cx1stPWMaskEdit")->setText("wxyz");
  QTest::mouseClick(Child<QPushButton>(&unlock, "cxOkBtn"), Qt::LeftButton);
  EXPECT_EQ(unlock.result(), QDialog::Accepted);
  EXPECT_EQ(thread->UnlockPepPasswordWords, PackPassword("wxyz"));
  EXPECT_EQ(thread->PepPasswordWords, (TPasswordWords{}));
}

TEST_F(Dialogs, ThePasswordJobsSetUpShowsTheLockAndAsksAccordingly) {
  // Each time the set-up dialog is up: its texts, then an entry and Enter.
  std::vector<std::string> seen;
  // SetupPassword does not return until its dialog closes, so the typing has to come from a timer
  // that fires inside the dialog's own event loop.
  QTimer typer;
  typer.setInterval(20);
  QObject::connect(&typer, &QTimer::timeout, [&] {
    auto* form = qobject_cast<TPasswordSetup*>(QApplication::activeModalWidget());
    // The timer keeps ticking between the two dialogs, when no set-up dialog is up; those ticks do
    // nothing.
    if (!form || !form->isVisible()) return;
    auto* first = Child<QLineEdit>(form, "cx1stPWMaskEdit");
    auto* second = Child<QLineEdit>(form, "cx2ndPWMaskEdit");
    seen.push_back(form->windowTitle().toStdString() + " / " +
                   Child<QLabel>(form, "StatusPanel")->text().toStdString() +
                   (second->isHidden() ? " / one entry" : " / two entries"));
    // Both entries are filled in either layout, as the second is not used when hidden. A refused
    // entry would be typed again at the next tick and add another line to seen, so exactly two
    // lines mean both were taken at once.
    first->setText("abcd12");
    second->setText("abcd12");
    QTest::keyClick(first, Qt::Key_Return);
  });
  typer.start();
  // false stands for a locked controller, where one entry unlocks; true for an unlocked one, where
  // two entries set a new password.
  EXPECT_TRUE(dialogs.SetupPassword(false));
  EXPECT_EQ(thread->UnlockPasswordWords, PackPassword("abcd12"));
  EXPECT_TRUE(dialogs.SetupPassword(true));
  EXPECT_EQ(thread->PasswordWords, PackPassword("abcd12"));
  EXPECT_EQ(seen, (std::vector<std::string>{"QZ Password Setting / Locked / one entry",
                                            "QZ Password Setting / Unlocked / two entries"}));
}

TEST_F(Dialogs, TheProgressWindowsCancelFailsTheRunningTransfer) {
  TProgressForm& progress = dialogs.ProgressForm();
  // Jobs that stay where the window puts them.
  for (int job : {DownloadJobNo, UploadJobNo}) {
    auto idle = std::make_unique<ScriptJob>(*thread, job);
    // Reporting each state as handled without changing it keeps the job still, so the Interrupt_St
    // found later can only have come from the window's Cancel.
    idle->onState = [](int) { return true; };
    thread->InstallJob(std::move(idle));
  }
  thread->SetJobFlag(DownloadJobNo, true);
  thread->ActiveJob = DownloadJobNo;
  thread->Record(DownloadJobNo).State = Waiting_St;
  dialogs.SetProgressMax(400);
  dialogs.SetProgressPosition(128);
  bool keptByCancel = false;
  // Queued before ShowProgress is called, because that call blocks; the lambda then runs inside
  // the window's event loop.
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("PC => QZ"));
    dialogs.ShowProgress("PC => QZ");  // asked again while up: returns at once
    Grab(&progress, "progress");
    dialogs.EnableProgressCancel(false);
    QTest::keyClick(&progress, Qt::Key_Escape);  // Cancel disabled: nothing
    EXPECT_TRUE(progress.isVisible());
    dialogs.EnableProgressCancel(true);
    QTest::mouseClick(Child<QPushButton>(&progress, "cxButton1"), Qt::LeftButton);
    // The window shows the transfer ending, its Cancel off, until the job
    // has ended and closes it.
    keptByCancel = progress.isVisible() && !Child<QPushButton>(&progress, "cxButton1")->isEnabled() &&
                   progress.cxProgressBar1->text().startsWith("Cancelling...");
    Grab(&progress, "progress-cancelling");
    // Cancel leaves the window up, so the lambda closes it in the job's place. Without this
    // ShowProgress would not return and the test would hang.
    dialogs.CloseProgress();
  });
  dialogs.ShowProgress("PC => QZ");  // returns when the window closes
  EXPECT_TRUE(keptByCancel);
  EXPECT_TRUE(Child<QPushButton>(&progress, "cxButton1")->isEnabled());  // the next transfer's
  EXPECT_EQ(thread->ControlRequest, CancelDownloadRequest);
  EXPECT_EQ(thread->Record(DownloadJobNo).State, Interrupt_St);

  // An upload's Cancel by Escape.
  thread->SetJobFlag(UploadJobNo, true);
  // Cancel goes by the active job: the same window now has to ask for the upload's cancel, not the
  // download's.
  thread->ActiveJob = UploadJobNo;
  QTimer::singleShot(0, [&] {
    QTest::keyClick(&progress, Qt::Key_Escape);
    dialogs.CloseProgress();
  });
  dialogs.ShowProgress("QZ => PC");
  EXPECT_EQ(thread->ControlRequest, CancelUploadRequest);
  EXPECT_EQ(thread->Record(UploadJobNo).State, Interrupt_St);
  // The scripted jobs do not end by themselves, so their flags are cleared by hand before the wait
  // window is tried.
  thread->ClearAllJobs();

  // The wait window: a bar without text, closed by the work it waits for.
  dialogs.SetWaitCaption("PC=>QZ [Compiling...]");
  dialogs.SetWaitMax(10);
  dialogs.SetWaitPosition(4);
  dialogs.WaitForm().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogs.WaitForm()));
  Grab(&dialogs.WaitForm(), "wait");
  EXPECT_TRUE(dialogs.IsWaitVisible());
  // Unlike in the progress window, Escape must do nothing here; the window goes only when
  // CloseWaitWindows is called.
  QTest::keyClick(&dialogs.WaitForm(), Qt::Key_Escape);
  EXPECT_TRUE(dialogs.IsWaitVisible());
  dialogs.CloseWaitWindows();
  EXPECT_FALSE(dialogs.IsWaitVisible());
}

TEST_F(Dialogs, TheDetectionWindowShowsTheSettingsAndItsCancelEndsTheWork) {
  dialogs.CreateDetectWindow();
  ASSERT_TRUE(dialogs.HasDetectWindow());
  TBaudRateDetectForm* form = dialogs.DetectForm();
  // The port 3 shows as "COM 3", then come "Odd", 19200 and the retry count 4. The 8 and the 2 are
  // passed but not checked below.
  dialogs.SetDetectDisplay({3, 8, "Odd", 2, 19200, 4});
  dialogs.ShowDetectWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  Grab(form, "detect");
  EXPECT_EQ(Child<QLabel>(form, "cxComPortLbl")->text(), QStringLiteral("COM 3"));
  EXPECT_EQ(Child<QLabel>(form, "cxBaudRateLbl")->text(), QStringLiteral("19200"));
  EXPECT_EQ(Child<QLabel>(form, "cxParityLbl")->text(), QStringLiteral("Odd"));
  EXPECT_EQ(Child<QLabel>(form, "cxLabel_Retry")->text(), QStringLiteral("4"));

  // Cancel while a download runs: the download fails with the detection's request.
  thread->SetJobFlag(DownloadJobNo, true);
  thread->ActiveJob = DownloadJobNo;
  QTest::mouseClick(Child<QPushButton>(form, "cxButton1"), Qt::LeftButton);
  // Cancel has removed the window, so form must not be used from here on.
  EXPECT_FALSE(dialogs.HasDetectWindow());
  EXPECT_EQ(thread->ControlRequest, DetectCancelRequest);
  // The window's close starts the job table over: the download's entry
  // sees the request and ends the job.
  EXPECT_EQ(thread->Record(DownloadJobNo).State, Entry_St);
  // The job ends in a later pass of the thread, so the event loop has to run until its flag drops.
  ASSERT_TRUE(WaitFor([&] { return !thread->JobFlag(DownloadJobNo); }));
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"Transfer cancelled: nothing was sent to QZ"}));

  // With nothing running, Cancel ends every job and closes the link.
  dialogs.CreateDetectWindow();
  // The line is marked open and a job flag set by hand, so that finding both cleared afterwards
  // means that Cancel did it.
  line->open = true;
  thread->SetJobFlag(ServiceJobNo, true);
  dialogs.CancelDetectWindow();
  EXPECT_FALSE(thread->AnyJobFlag());
  EXPECT_FALSE(line->open);
}
