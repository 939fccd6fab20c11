/*
 * Answers the editors from plain public fields and notes what they ask for, so a test sets fields
 * before an action and reads lists, flags and counters after it. The host announces itself through
 * SetEditorHost when constructed and hands in nullptr when destroyed, so it must exist before an
 * editor under test uses it and outlive that use. Device readings come from two maps keyed by
 * device name, which the host passes on as its value source unless a test switches that off.
 */
#pragma once
// Stand-ins for the main window and the monitored-device buffer in the
// editor tests.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "codegenerator.h"
#include "devicevaluesource.h"
#include "editorhost.h"
#include "linenotable.h"
#include "quemanager.h"

class TFakeDeviceValues : public TDeviceValueSource {
public:
  std::map<std::string, uint8_t> bits;
  // GetWordBytes2 copies four bytes whatever the value's width, so an entry put in by hand must
  // hold at least four; SetWord and SetDWord both fill four.
  std::map<std::string, std::vector<uint8_t>> words;  // four bytes as GetWordBytes2 gives them
  bool monitoring = true;
  bool m1304 = false;

  bool HasDisplayedBits() const override { return !bits.empty(); }
  // An unknown device gives false and leaves `value` as the caller had it.
  bool GetDisplayedBit(const std::string& device, uint8_t& value) const override {
    auto it = bits.find(device);
    if (it == bits.end()) return false;
    value = it->second;
    return true;
  }
  bool HasDisplayedWords() const override { return !words.empty(); }
  bool GetWordBytes2(const std::string& device, uint8_t bytes[4]) const override {
    auto it = words.find(device);
    if (it == words.end()) return false;
    std::memcpy(bytes, it->second.data(), 4);
    return true;
  }
  // The monitoring round's own lists (empty between two rounds).
  bool roundLists = true;
  // With roundLists false this answers no while the bits and words can still be looked up, which
  // is how a test stands between two rounds.
  bool HasMonitoredDevices() const override { return roundLists && (!bits.empty() || !words.empty()); }
  bool IsMonitoring() const override { return monitoring; }
  bool IsM1304On() const override { return m1304; }

  // A 16-bit value (high byte first) or a 32-bit one (low word first).
  void SetWord(const std::string& device, uint16_t v) { words[device] = {uint8_t(v >> 8), uint8_t(v), 0, 0}; }
  // For example 0x12345678 is stored as 56 78 12 34: the low word first, each word with its high
  // byte first.
  void SetDWord(const std::string& device, uint32_t v) {
    words[device] = {uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24), uint8_t(v >> 16)};
  }
};

class TFakeEditorHost : public TNeutralEditorHost {
public:
  TFakeDeviceValues values;
  TCodeGenerator generator;
  TQueManager queue;
  TLDFormInfo* currentLadder = nullptr;
  int radixIndex = 0;
  // The words each Is...Instruction call says yes to; matching is exact, and an empty set says no
  // to every word.
  std::set<std::string> motion, application, other;
  // Every message box, and those of them shown as warnings.
  std::vector<std::string> messages, warnings;
  // Starts true, so finding it false after an action shows that the editor reported a change.
  bool codeIsCurrent = true;
  bool undoEnabled = false, redoEnabled = false;
  // False makes GetDeviceValues return null, for an editor that has to work without a value
  // source, as the IL fixture sets it.
  bool withValues = true;
  TInsertTool tool = TInsertTool::Select;
  int statusRefreshes = 0;
  int popups = 0;

  // The IL window's part of the main window.
  bool insertMode = true;
  int stepCountClears = 0;
  int errorListClears = 0;
  TLineNoTable lineTable;
  std::string codePage = "UTF-8";
  std::string storedILText;
  // Counts the calls as well as keeping the text, since storing an empty or unchanged text would
  // not show in storedILText.
  int storedCount = 0;

  TFakeEditorHost() { SetEditorHost(this); }
  ~TFakeEditorHost() override { SetEditorHost(nullptr); }

  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  // A warning goes into both lists, so a test that finds `messages` empty has also ruled out
  // warnings.
  void ShowWarning(const std::string& text) override {
    messages.push_back(text);
    warnings.push_back(text);
  }
  int GetMonitorRadixIndex() const override { return radixIndex; }
  bool IsMotionInstruction(const std::string& w) const override { return motion.count(w) != 0; }
  bool IsApplicationInstruction(const std::string& w) const override { return application.count(w) != 0; }
  bool IsOtherInstruction(const std::string& w) const override { return other.count(w) != 0; }
  void SetCodeIsCurrent(bool current) override { codeIsCurrent = current; }
  void SetUndoEnabled(bool on) override { undoEnabled = on; }
  void SetRedoEnabled(bool on) override { redoEnabled = on; }
  TLDFormInfo* GetCurrentLadder() const override { return currentLadder; }
  std::vector<TLDFormInfo*> programs;
  std::vector<TLDFormInfo*> GetLadderPrograms() const override { return programs; }
  void SetCurrentLadder(TLDFormInfo* program) override { currentLadder = program; }
  // The model's compiler and the instruction wizard: the lines the wizard
  // was run on and the line it gives back.
  TEncodeBase* encoder = nullptr;
  TEncodeBase* GetEncoder() const override { return encoder; }
  std::vector<std::string> wizardInputs;
  // When empty, the instruction dialog keeps its line as it was.
  std::string wizardResult;
  std::string RunInstructionWizard(const std::string& line) override {
    wizardInputs.push_back(line);
    return wizardResult;
  }
  bool GetInsertMode() const override { return insertMode; }
  void SetInsertMode(bool insert) override { insertMode = insert; }
  void ClearStepCount() override { ++stepCountClears; }
  // The interface is const but gives out a pointer that may be written through, hence the cast
  // here and in the getters below; a test must not declare the host itself const.
  TLineNoTable* GetLineNoTable() const override { return const_cast<TLineNoTable*>(&lineTable); }
  void ClearErrorList() override { ++errorListClears; }
  std::string GetTextCodePage() const override { return codePage; }
  void StoreILText(const std::string& text) override {
    storedILText = text;
    ++storedCount;
  }
  TInsertTool GetInsertTool() const override { return tool; }
  void RefreshStatusBar() override { ++statusRefreshes; }
  void PopupLadderMenu(int, int) override { ++popups; }
  TDeviceValueSource* GetDeviceValues() const override {
    return withValues ? const_cast<TFakeDeviceValues*>(&values) : nullptr;
  }
  TCodeGenerator* GetCodeGenerator() const override { return const_cast<TCodeGenerator*>(&generator); }
  TQueManager* GetQueManager() const override { return const_cast<TQueManager*>(&queue); }
};
