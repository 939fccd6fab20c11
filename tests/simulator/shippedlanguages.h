// The simulators' shipped language files against the texts of their
// windows: every text a window takes from a language file has a non-empty
// text in each shipped file (in English the window's own), and no file holds
// a key that no window looks up. Both models' tests run the check on their
// own build of the windows.
#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTemporaryDir>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "apppaths.h"
#include "commsettings.h"
#include "inifile.h"
#include "motionchartwindow.h"
#include "opgl3dchart.h"
#include "passworddialog.h"
#include "routingchartwindow.h"
#include "simformtexts.h"
#include "simulatorwindow.h"
#include "strokesettingdialog.h"
#include "toolsdialog.h"

inline const std::filesystem::path ShippedLanguages = QZ_SOURCE_DIR "/data/Simulator/Language";
inline const char* const ShippedFiles[3] = {"Data_Eng.txt", "Data_Cht.txt", "Data_Chs.txt"};

// (section, key) -> the window's own text.
using WindowTexts = std::map<std::pair<std::string, std::string>, std::string>;

// Every text that a window of the simulator looks up in a language file,
// with the window's own text: the windows are built beside no Language
// folder, so no file's text stands in for theirs.
inline WindowTexts CollectWindowTexts() {
  const std::string app = GetAppDir(), writable = GetWritableDir();
  QTemporaryDir bare;
  SetAppDir(bare.path().toStdString(), "QZsimulator_test");
  SetWritableDir(bare.path().toStdString());
  WindowTexts used;
  {
    sim::SimulatorWindow window(0);
    for (auto* box : window.findChildren<QMessageBox*>("LanguageMessage")) box->close();
    sim::TForm_Tools tools(window.Language(), &window);
    sim::TForm_Psw password(QStringLiteral("code"), &window);
    for (QWidget* w : std::initializer_list<QWidget*>{&window, &window.RoutingChart(), &window.MotionChart(),
                                                      &window.MotionChart().StrokeSetting(), &window.Chart3d(),
                                                      &window.CommSetting(), &tools, &password})
      for (const sim::FormText& t : sim::CollectFormTexts(w)) used[{t.section, t.key}] = t.text;
  }
  SetAppDir(app, "QZsimulator_test");
  SetWritableDir(writable);
  return used;
}

inline void ExpectShippedFilesMatch(const WindowTexts& used) {
  for (const char* name : ShippedFiles) {
    const TIniFile file((ShippedLanguages / name).string(), false);
    ASSERT_TRUE(file.FileLoaded()) << name;
    EXPECT_FALSE(file.ReadString("Native", "Language", "").empty()) << name;
    const bool english = std::string(name) == "Data_Eng.txt";
    // Keys are matched exactly: the file's own spelling of section and key.
    std::map<std::pair<std::string, std::string>, std::string> held;
    for (const std::string& section : file.ReadSections())
      for (const auto& [key, value] : file.ReadSectionEntries(section)) held.emplace(std::pair{section, key}, value);

    std::string missing;
    for (const auto& [where, own] : used) {
      const auto found = held.find(where);
      if (found == held.end() || found->second.empty()) {
        missing += "\n  [" + where.first + "] " + where.second + "=" + own;
        continue;
      }
      // English is the windows' own texts (a value's outer blanks are not kept).
      if (english) {
        EXPECT_EQ(found->second, QString::fromStdString(own).trimmed().toStdString()) << where.second;
      }
    }
    EXPECT_TRUE(missing.empty()) << name << " lacks:" << missing;
    for (const auto& [where, value] : held)
      EXPECT_TRUE(where.first == "Native" || used.count(where))
          << name << ": [" << where.first << "] " << where.second << " is used by no window";
  }
}
