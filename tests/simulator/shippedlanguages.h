// The simulators' shipped language files against the texts of their
// windows and their messages: every text a window takes from a language file
// has a non-empty text in each shipped file (in English the window's own),
// every message the sources mark with SimMsg has its text in each file's
// [Messages] section (with the same %n marks; in English the message
// itself), and no file holds a key that no window looks up or no message
// uses. Both models' tests run the check on their own build of the windows.
#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <regex>
#include <set>
#include <sstream>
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

// Every message the simulators' sources mark with SimMsg("..."), with the
// file that marks it.
inline std::map<std::string, std::string> SourceMessages() {
  std::map<std::string, std::string> found;
  const std::regex marked(R"re(SimMsg\("((?:[^"\\]|\\.)*)"\))re");
  for (const auto& entry : std::filesystem::directory_iterator(QZ_SOURCE_DIR "/simulator")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream f(entry.path());
    std::stringstream text;
    text << f.rdbuf();
    const std::string source = text.str();
    for (std::sregex_iterator it(source.begin(), source.end(), marked), end; it != end; ++it)
      found.emplace((*it)[1].str(), entry.path().filename().string());
  }
  return found;
}

// The %n marks of a text.
inline std::multiset<std::string> Marks(const std::string& text) {
  std::multiset<std::string> marks;
  const std::regex mark("%[1-9]");
  for (std::sregex_iterator it(text.begin(), text.end(), mark), end; it != end; ++it) marks.insert(it->str());
  return marks;
}

inline void ExpectShippedMessages() {
  const std::map<std::string, std::string> messages = SourceMessages();
  EXPECT_GT(messages.size(), 20u);
  for (const char* name : ShippedFiles) {
    const TIniFile file((ShippedLanguages / name).string(), false);
    const bool english = std::string(name) == "Data_Eng.txt";
    std::map<std::string, std::string> held;
    for (const auto& [key, value] : file.ReadSectionEntries("Messages")) held.emplace(key, value);
    for (const auto& [message, where] : messages) {
      const auto found = held.find(message);
      if (found == held.end() || found->second.empty()) {
        ADD_FAILURE() << name << " lacks the message of " << where << ": " << message;
        continue;
      }
      if (english) EXPECT_EQ(found->second, message);
      EXPECT_EQ(Marks(found->second), Marks(message)) << name << ": " << message;
    }
    for (const auto& [key, value] : held)
      EXPECT_TRUE(messages.count(key)) << name << ": [Messages] " << key << " is no message of the sources";
  }
}

inline void ExpectShippedFilesMatch(const WindowTexts& used) {
  ExpectShippedMessages();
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
      EXPECT_TRUE(where.first == "Native" || where.first == "Messages" || used.count(where))
          << name << ": [" << where.first << "] " << where.second << " is used by no window";
  }
}
