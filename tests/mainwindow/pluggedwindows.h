#pragma once
// What the tests of the parameter dialogs and the instruction wizards in the
// main window share: a shown main window with the shipped English texts, a
// new project of a model made through the project dialogs, the IL window,
// the answer to a modal dialog through its real exec(), and the link to a
// simulator program.
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "mainwindowtest.h"
#include "monitorforms.h"
#include "monitortableform.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "syneditorform.h"
#include "transferform.h"

namespace plugged {

// Runs `act` once on the first shown modal dialog of type T; the timer
// belongs to `owner`.
template <class T>
void WhenModal(QObject& owner, std::function<void(T*)> act) {
  auto* timer = new QTimer(&owner);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    T* modal = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!modal || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start(5);
}

// Saves a grab of a window where the build keeps the tests' pictures.
inline void SaveGrab(QWidget* window, const char* name) {
  window->grab().save(QString(QZ_BIN_DIR "/../tests/mainwindow_%1.png").arg(name));
}

class PluggedTest : public mwtest::MainWindowTest {
protected:
  TEBarMDIDemoMainForm& Start() { return StartShown(jobMessages); }
  // A new project of a model (0 K7A, 1 K7B, 2 K7AC): File > New with the
  // model chosen in its settings dialog; K7AC, which the dialogs do not
  // offer, from a project file that names it.
  void NewProject(TEBarMDIDemoMainForm& w, int model) {
    if (model == 2) {
      std::ifstream in(std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples/K7A Ladder Start Stop.pqz",
                       std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), {});
      const size_t at = text.find("Model=VK7A");
      ASSERT_NE(at, std::string::npos);
      text.insert(at + 10, "C");
      ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(dir.write("Project/K7AC.pqz", text)));
      return;
    }
    WhenModal<TForm_PrjSetting>(timers, [model](TForm_PrjSetting* d) {
      QTest::keyClicks(d->cxTextEdit_ProgTitle, "Axes");
      d->cxComboBox_QZtype->setCurrentIndex(model);
      QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
    });
    Act(w, "dxBarButtonNew")->trigger();
    QCoreApplication::processEvents();
  }
  // A new monitor table, made by its command and named in its dialog.
  TForm1* NewMonitorTable(TEBarMDIDemoMainForm& w, const QString& name) {
    WhenModal<TForm_NewMonTable>(timers, [name](TForm_NewMonTable* d) {
      d->cxTextEdit_MonTableName->setText(name);
      QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
    });
    Act(w, "dxBarLargeButton_addMon")->trigger();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    return qobject_cast<TForm1*>(w.Children().ActiveChild());
  }
  // The IL window with a text, the active child; its editor.
  static QsciScintilla* IL(TEBarMDIDemoMainForm& w, const std::string& text) {
    TSynEditorForm* il = w.Children().GetILEditorForm();
    EXPECT_NE(il, nullptr);
    il->SetILText(text);
    w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(il));
    return il->Editor;
  }
  static std::vector<std::string> ILLines(const QsciScintilla* editor) {
    std::vector<std::string> lines;
    for (int i = 0; i < editor->lines(); ++i) {
      QString line = editor->text(i);
      while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
      lines.push_back(line.toStdString());
    }
    return lines;
  }
  static bool Idle(TEBarMDIDemoMainForm& w, int ms = 30000) {
    return QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, ms);
  }

  // ---- Against a simulator program ----
  // NewArvane's link to the simulator listening on `port`.
  void Connect(TEBarMDIDemoMainForm& w, uint16_t port) {
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(port));
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 5;
  }
  // A download or upload command with its options set in the shown
  // transfer dialog, then OK; the job has ended when it returns.
  void Transfer(TEBarMDIDemoMainForm& w, const char* command, bool program, bool parameter) {
    jobMessages.clear();
    WhenModal<TForm_Transfer>(timers, [program, parameter](TForm_Transfer* d) {
      // Clicked on the check mark: the middle of a wide box is no part of it.
      auto tick = [](QCheckBox* box, bool on) {
        if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_EQ(box->isChecked(), on) << box->objectName().toStdString();
      };
      tick(d->cxCheckBox_Program, program);
      tick(d->cxCheckBox_Parameter, parameter);
      QTest::mouseClick(d->cxButton_Ok, Qt::LeftButton);
    });
    Act(w, command)->trigger();
    EXPECT_TRUE(Idle(w));
  }
  static QString A(const std::string& device) {
    return QString::number(TDeviceInfo::GetDevAddress(device).value_or(0));
  }
  // The registers' values (16-bit) read by pymodbus from D registers.
  static std::vector<int> Read(uint16_t port, const std::string& device, int count) {
    const std::vector<std::string> lines = PymodbusOps(port, {"r:" + A(device) + ":" + QString::number(count)});
    return lines.empty() ? std::vector<int>{} : OpValues(lines[0]);
  }

  QObject timers;  // the answers' timers
  std::vector<std::string> jobMessages;

private:
  SimulatorPortKept port_;
};

}  // namespace plugged
