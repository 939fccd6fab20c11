#pragma once
// A shown main window as a user works with the compile: a project made by
// File > New through its dialog, the IL and ladder windows typed into in one
// burst, the project tree's commands, and a download that records the IL
// text it would send. Message boxes are answered through their real exec.
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "commjob.h"
#include "compileinput.h"
#include "ladderform.h"
#include "mainwindowtest.h"
#include "modalanswers.h"
#include "monitorthread.h"
#include "pluggedwindows.h"
#include "projectdialogs.h"
#include "projectinfo.h"
#include "syneditorform.h"
#include "usertyping.h"

namespace compilewindows {

// A download job that records the IL text of the code it would send, and
// ends at once: the link is left out.
class RecordingDownload : public TCommJob {
public:
  RecordingDownload(TMonitorThread& thread, TCompileCommands& compile, std::vector<std::string>& sent)
      : TCommJob(thread, DownloadJobNo), compile_(compile), sent_(sent) {}

protected:
  bool RunState(int) override {
    sent_.push_back(compile_.ILText);
    EndJob();
    return true;
  }
  void Reply(int, TCodeFormat& answer) override { Release(answer); }

private:
  TCompileCommands& compile_;
  std::vector<std::string>& sent_;
};

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class CompileWindows : public mwtest::MainWindowTest {
protected:
  // A shown window with the shipped English texts and real message boxes;
  // the downloads are recorded.
  TEBarMDIDemoMainForm& Shown() {
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.Dialogs().MessageHook = nullptr;
    w.Thread().InstallJob(std::make_unique<RecordingDownload>(w.Thread(), w.CompileCommands(), sent));
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
  // ... with a K7A project made by File > New.
  TEBarMDIDemoMainForm& StartNew() {
    TEBarMDIDemoMainForm& w = Shown();
    plugged::WhenModal<TForm_PrjSetting>(w, [](TForm_PrjSetting* d) {
      QTest::keyClicks(d->cxTextEdit_ProgTitle, "axes");
      d->cxComboBox_QZtype->setCurrentIndex(0);
      QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
    });
    Act(w, "dxBarButtonNew")->trigger();
    return w;
  }
  static TSynEditorForm& ILWindow(TEBarMDIDemoMainForm& w) {
    w.Children().GetILEditor();
    return *w.Children().ILEditorForm();
  }
  static TForm_Ladder& LadderWindow(TEBarMDIDemoMainForm& w) {
    return *qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
  }
  static void Front(TEBarMDIDemoMainForm& w, QWidget* window) { w.Children().ShowChild(window); }
  // `typed` into the IL window in front, over what it holds; false when the
  // editor does not show it.
  static bool TypeIntoIL(TEBarMDIDemoMainForm& w, const QString& typed) {
    Front(w, &ILWindow(w));
    QsciScintilla* editor = ILWindow(w).Editor;
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    usertyping::Post(editor, typed);
    const QString expected = QString(typed).replace("\n", "\r\n");
    return QTest::qWaitFor([&] { return editor->text() == expected; }, 60000);
  }
  // The ladder window in front, focused: keys pressed there.
  static TForm_Ladder& FocusLadder(TEBarMDIDemoMainForm& w) {
    TForm_Ladder& ladder = LadderWindow(w);
    Front(w, &ladder);
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    ladder.setFocus();
    return ladder;
  }
  // `typed` into the ladder window at its cursor (the first key opens the
  // new-instruction dialog); false when `placed` does not come into the
  // program `title`.
  static bool TypeIntoLadder(TEBarMDIDemoMainForm& w, const QString& typed, const std::string& placed,
                             const std::string& title = "O100") {
    TForm_Ladder& ladder = FocusLadder(w);
    usertyping::Post(&ladder, typed);
    return QTest::qWaitFor([&] { return Has(LadderIL(w, title), placed); }, 60000);
  }
  // The compile form of a ladder program ("" when there is none).
  static std::string LadderIL(TEBarMDIDemoMainForm& w, const std::string& title = "O100") {
    for (const TLadderProgramForms& form : w.Project().LadderProgramForms())
      if (form.title == title) return form.ilText;
    return "";
  }
  // The statements of every ladder program, as a compile reads them.
  static std::string LadderStatements(TEBarMDIDemoMainForm& w) {
    std::string text;
    for (const TLadderProgramForms& form : w.Project().LadderProgramForms()) text += ComparableILText(form.ilText);
    return text;
  }
  static std::vector<std::string> Entries(TEBarMDIDemoMainForm& w) {
    std::vector<std::string> texts;
    for (int i = 0; i < w.ErrorListControl()->topLevelItemCount(); ++i)
      texts.push_back(w.ErrorListControl()->topLevelItem(i)->text(0).toStdString());
    return texts;
  }
  static void Compile(TEBarMDIDemoMainForm& w) { Act(w, "dxBarButton_Compile")->trigger(); }
  static void Download(TEBarMDIDemoMainForm& w) { Act(w, "dxBarLargeButton_Download")->trigger(); }
  static void Grab(QWidget& window, const QString& name) {
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      window.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/" + name);
  }

  std::vector<std::string> sent;  // the compiled IL text of each download started
};

}  // namespace compilewindows
