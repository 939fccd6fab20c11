#pragma once
// NewArvane as a user of a shipped language starts it: a program folder with
// the shipped Sys and Language folders, started in the language (QZ.ini),
// its main window shown; its commands triggered and their dialogs answered
// on screen, and the English a Chinese user still reads on a window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../foundation/testdir.h"
#include "apppaths.h"
#include "commandbars.h"
#include "formtexts.h"
#include "language.h"
#include "mainform.h"
#include "projectcommands.h"
#include "projectdialogs.h"
#include "projectinfo.h"
#include "showntexts.h"
#include "toolsform.h"
#include "userdialogs.h"

namespace languagetest {

struct TShipped {
  const char* name;
  const char* suffix;
  bool chinese;
};
inline constexpr TShipped Shipped[] = {
    {"English", "Eng", false}, {"Traditional Chinese", "Cht", true}, {"Simplified Chinese", "Chs", true}};

// A picture of the window in $QZ_GRAB_DIR/<name>.png when that is set.
inline void Grab(QWidget* w, const std::string& name) {
  QCoreApplication::sendPostedEvents();
  const QByteArray dir = qgetenv("QZ_GRAB_DIR");
  if (!dir.isEmpty()) w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromStdString(name) + ".png"));
}

// Runs `answer` on the modal dialog of class D once it is on screen.
template <class D>
void WhenShown(std::function<void(D&)> answer) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    answer(*d);
  });
  timer->start();
}

// A program folder with the shipped Sys and Language folders, started in a
// language, and its main window shown.
class TProgram {
public:
  explicit TProgram(const std::string& language) {
    namespace fs = std::filesystem;
    const fs::path source = QZ_SOURCE_DIR;
    fs::copy(source / "data" / "Sys", dir.path() / "Sys", fs::copy_options::recursive);
    for (const char* file : {"QZCmdData.sql", "QZParameterData.db", "zero1.bmp", "zero2.bmp", "zero3.bmp", "zero4.bmp"})
      fs::copy(fs::path(QZ_BIN_DIR) / "Sys" / file, dir.path() / "Sys" / file, fs::copy_options::overwrite_existing);
    fs::copy(source / "data" / "Language", dir.path() / "Language", fs::copy_options::recursive);
    dir.write("Sys/QZ.ini", "[MainForm]\nFirstRun=0\nLanguage=" + language + "\n");
    SetAppDir(dir.path().string());
    SetWritableDir(dir.path().string());
    form = std::make_unique<TEBarMDIDemoMainForm>();
    form->Dialogs().MessageHook = [this](const QString& text) { messages.push_back(text.toStdString()); };
    form->resize(1024, 720);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->Language().currentLanguage, language);
  }
  ~TProgram() {
    form.reset();
    SetCurrentLanguage(nullptr);
  }
  TEBarMDIDemoMainForm& W() { return *form; }
  QAction* Act(const char* name) {
    QAction* a = form->Bars().Find(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  // File > New, the K7A model the settings dialog proposes, OK.
  void NewProject() {
    WhenShown<TForm_PrjSetting>([](TForm_PrjSetting& d) { QTest::mouseClick(d.cxButton_OK, Qt::LeftButton); });
    Act("dxBarButtonNew")->trigger();
    ASSERT_TRUE(form->ProjectCommands().HasProjectTree());
    ASSERT_EQ(form->Project().Model, "VK7A");
  }

  TestDir dir;
  std::unique_ptr<TEBarMDIDemoMainForm> form;
  std::vector<std::string> messages;
};

// Options > Tools, the language chosen by its name, OK; the entries the
// dialog offered, as shown.
inline std::vector<std::string> SwitchTo(TProgram& p, const std::string& language) {
  std::vector<std::string> offered;
  WhenShown<TForm_Tools>([&](TForm_Tools& d) {
    for (int i = 0; i < d.cxComboBox_Language->count(); ++i)
      offered.push_back(d.cxComboBox_Language->itemText(i).toStdString());
    d.cxComboBox_Language->setCurrentIndex(d.cxComboBox_Language->findData(QString::fromStdString(language)));
    QTest::mouseClick(d.cxButton_OK, Qt::LeftButton);
  });
  p.Act("dxBarLargeButton_Tools")->trigger();
  return offered;
}

// The English a Chinese user still reads on a window.
inline std::vector<std::string> EnglishOn(QWidget* w, const std::string& language) {
  std::vector<std::string> left;
  for (const TShownText& shown : ShownTexts(w)) {
    if (IsDataText(FormSection(w).toStdString(), shown)) continue;
    const std::string english = EnglishLeft(shown.text);
    if (!english.empty())
      left.push_back(language + ": " + DescribeShown(FormSection(w).toStdString(), shown) + " (" + english + ")");
  }
  return left;
}

}  // namespace languagetest
