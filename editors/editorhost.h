#pragma once
// What the editor windows need of the main window (and, through it, of the
// open project), one small interface per role: messages, the shared modes
// (insert mode, insert tool, monitoring radix), the code tables and the
// compiler, the frame (status bar, edit buttons and shortcuts, the ladder's
// pop-up menu), the project's IL text and ladder programs, live values and
// device writes, and the instruction wizard.
//
// Every operation is pure: an editor relies on each answer, so a host that
// forgets one does not compile. The main window implements TEditorHost and
// installs it with SetEditorHost(); until then TNeutralEditorHost stands in,
// so the editors can be built and driven without a main window. Main thread
// only.
#include <string>
#include <vector>

class TLDFormInfo;
class TLineNoTable;
class TDeviceValueSource;
class TCodeGenerator;
class TQueManager;
class TEncodeBase;

// The insert tool buttons of the main window, one down at a time.
enum class TInsertTool {
  Select = 0,      // the selection tool (Esc)
  Contact,         // LD (F4)
  ContactNC,       // LDI (F5)
  ContactRising,   // LDP (F6)
  ContactFalling,  // LDF (F7)
  Compare,         // comparison contact (F8)
  Output,          // coil (F9)
  Application,     // application instruction box (F10)
};

// Translated texts and message boxes.
class TEditorMessages {
public:
  virtual ~TEditorMessages() = default;
  // An English text in the user's language (the text itself without a
  // language), and a modal message box showing a translated English text.
  virtual std::string Translate(const std::string& englishText) const = 0;
  virtual void ShowMessage(const std::string& englishText) = 0;
  // The same for a failure: the box shows the warning icon.
  virtual void ShowWarning(const std::string& englishText) = 0;
};

// The modes the main window's controls hold for every editor.
class TEditorModes {
public:
  virtual ~TEditorModes() = default;
  // The insert (true) or overwrite mode shared by the ladder and IL editors.
  virtual bool GetInsertMode() const = 0;
  virtual void SetInsertMode(bool insert) = 0;
  // The insert tool button that is down.
  virtual TInsertTool GetInsertTool() const = 0;
  // The monitoring radix combo's item index: 0 "Signed Decimal",
  // 1 "Unsigned Decimal", 2 "Hexadecimal", 3 "Float Point"; -1 with nothing
  // selected. Live values are shown and typed in it.
  virtual int GetMonitorRadixIndex() const = 0;
};

// The project's code tables and the current model's compiler.
class TEditorCodeTables {
public:
  virtual ~TEditorCodeTables() = default;
  // Whether a mnemonic is a motion instruction, an application instruction,
  // another instruction of the tables.
  virtual bool IsMotionInstruction(const std::string& word) const = 0;
  virtual bool IsApplicationInstruction(const std::string& word) const = 0;
  virtual bool IsOtherInstruction(const std::string& word) const = 0;
  // The current model's compiler, which checks a typed instruction; null
  // without a model.
  virtual TEncodeBase* GetEncoder() const = 0;
  // The current model compiler's line table (IL line of each compiled
  // instruction); a new IL window empties it, so no error line of an earlier
  // compilation points into the new text. Null without a compiler.
  virtual TLineNoTable* GetLineNoTable() const = 0;
};

// The main window's frame around the editors: compile state, status bar,
// error list, edit buttons and shortcuts, the ladder's pop-up menu.
class TEditorFrame {
public:
  virtual ~TEditorFrame() = default;
  // The compiled code matches the programs (cleared by every change), and
  // the refresh of the edit buttons, the program's network count in the
  // project tree and the status bar after a change.
  virtual void SetCodeIsCurrent(bool current) = 0;
  virtual void UpdateEditState() = 0;
  // Status bar: the panels of the active child window (kind 4), shown or
  // emptied; the refresh for the active child.
  virtual void UpdateStatusBar(int kind, bool show) = 0;
  virtual void RefreshStatusBar() = 0;
  // Empties the step-count panel of the status bar (an IL edit: the step
  // count of the last compilation no longer holds).
  virtual void ClearStepCount() = 0;
  // Empties the error list and its line numbers (the IL window closes).
  virtual void ClearErrorList() = 0;
  // The Undo and Redo buttons.
  virtual void SetUndoEnabled(bool enabled) = 0;
  virtual void SetRedoEnabled(bool enabled) = 0;
  // The main window's Cut, Copy, Paste, Delete and select-tool shortcuts:
  // cleared while an in-place editor has the keyboard, so that its keys
  // reach the editor, and set again afterwards.
  virtual void SetEditShortcuts() = 0;
  virtual void ClearEditShortcuts() = 0;
  // Pops up the ladder window's menu (the main window's Undo, Redo, Cut,
  // Copy, Paste, Paste Right, Paste Down, Delete, Select All, find, activate
  // and Set ON/OFF commands, enabled as the main window has them) at a
  // screen point, and returns at once.
  virtual void PopupLadderMenu(int globalX, int globalY) = 0;
};

// The open project's IL text and ladder programs.
class TEditorProject {
public:
  virtual ~TEditorProject() = default;
  // The code page the project's IL bytes are in (the project's CodePage:
  // "UTF-8", "windows-1252", "Big5", "GBK"), and the text the IL window
  // leaves in the project when it closes (the project's ILText).
  virtual std::string GetTextCodePage() const = 0;
  virtual void StoreILText(const std::string& text) = 0;
  // The project's current ladder program (none without a project), the
  // project's ladder programs in project order, and the program a search or
  // an instruction insert leaves shown made the current one.
  virtual TLDFormInfo* GetCurrentLadder() const = 0;
  virtual std::vector<TLDFormInfo*> GetLadderPrograms() const = 0;
  virtual void SetCurrentLadder(TLDFormInfo* program) = 0;
};

// Live values and device writes: the monitored-device buffer, the request
// builder and the request queue (writes go to its monitor-write queue). Null
// while there are none; the editors then show no values and write nothing.
class TEditorLiveValues {
public:
  virtual ~TEditorLiveValues() = default;
  virtual TDeviceValueSource* GetDeviceValues() const = 0;
  virtual TCodeGenerator* GetCodeGenerator() const = 0;
  virtual TQueManager* GetQueManager() const = 0;
};

// The model's instruction wizards.
class TEditorWizard {
public:
  virtual ~TEditorWizard() = default;
  // Runs the wizards on an instruction line; the edited line, empty when
  // cancelled or when the program has no wizard for the line.
  virtual std::string RunInstructionWizard(const std::string& instruction) = 0;
};

class TEditorHost : public TEditorMessages,
                    public TEditorModes,
                    public TEditorCodeTables,
                    public TEditorFrame,
                    public TEditorProject,
                    public TEditorLiveValues,
                    public TEditorWizard {};

// The host while no main window is installed (tests and tools that drive an
// editor alone): there is no project, no status bar, no bar item, no
// monitoring and no wizard, so every answer is the empty one; texts are
// translated by the current language.
class TNeutralEditorHost : public TEditorHost {
public:
  std::string Translate(const std::string& englishText) const override;
  void ShowMessage(const std::string&) override {}
  void ShowWarning(const std::string&) override {}
  bool GetInsertMode() const override { return true; }
  void SetInsertMode(bool) override {}
  TInsertTool GetInsertTool() const override { return TInsertTool::Select; }
  int GetMonitorRadixIndex() const override { return 0; }
  bool IsMotionInstruction(const std::string&) const override { return false; }
  bool IsApplicationInstruction(const std::string&) const override { return false; }
  bool IsOtherInstruction(const std::string&) const override { return false; }
  TEncodeBase* GetEncoder() const override { return nullptr; }
  TLineNoTable* GetLineNoTable() const override { return nullptr; }
  void SetCodeIsCurrent(bool) override {}
  void UpdateEditState() override {}
  void UpdateStatusBar(int, bool) override {}
  void RefreshStatusBar() override {}
  void ClearStepCount() override {}
  void ClearErrorList() override {}
  void SetUndoEnabled(bool) override {}
  void SetRedoEnabled(bool) override {}
  void SetEditShortcuts() override {}
  void ClearEditShortcuts() override {}
  void PopupLadderMenu(int, int) override {}
  std::string GetTextCodePage() const override { return "UTF-8"; }
  void StoreILText(const std::string&) override {}
  TLDFormInfo* GetCurrentLadder() const override { return nullptr; }
  std::vector<TLDFormInfo*> GetLadderPrograms() const override { return {}; }
  void SetCurrentLadder(TLDFormInfo*) override {}
  TDeviceValueSource* GetDeviceValues() const override { return nullptr; }
  TCodeGenerator* GetCodeGenerator() const override { return nullptr; }
  TQueManager* GetQueManager() const override { return nullptr; }
  std::string RunInstructionWizard(const std::string&) override { return {}; }
};

// The installed host; never null (a neutral host when none is installed).
TEditorHost& EditorHost();
// Installs the main window's host; nullptr goes back to the neutral host.
// The caller keeps ownership.
void SetEditorHost(TEditorHost* host);
