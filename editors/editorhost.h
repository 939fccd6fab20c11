#pragma once
// What the editor windows need of the main window (and, through it, of the
// open project): translated messages, the shared insert mode, the monitoring
// radix combo, the project's code tables, the compiled-program flag, the
// status bar, the Undo and Redo buttons, the insert tool that is down, the
// instruction wizard, the current ladder program, and the objects that carry
// device writes to the controller.
//
// The main window implements it and installs it with SetEditorHost(); until
// then a host with neutral answers stands in, so the editors can be built and
// driven by tests without a main window. What only the main window can give
// (the ladder's pop-up menu of its bar items) is pure virtual, so no host
// forgets it. Main thread only.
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

class TEditorHost {
public:
  virtual ~TEditorHost() = default;

  // An English text in the user's language (the text itself without a
  // language), and a modal message box showing a translated English text.
  virtual std::string Translate(const std::string& englishText) const;
  virtual void ShowMessage(const std::string& englishText) {}

  // The insert (true) or overwrite mode shared by the ladder and IL editors.
  virtual bool GetInsertMode() const { return true; }
  virtual void SetInsertMode(bool insert) {}

  // The monitoring radix combo's item index: 0 "Signed Decimal",
  // 1 "Unsigned Decimal", 2 "Hexadecimal", 3 "Float Point"; -1 with nothing
  // selected. Live values are shown and typed in it.
  virtual int GetMonitorRadixIndex() const { return 0; }

  // The project's code tables: whether a mnemonic is a motion instruction,
  // an application instruction, another instruction of the tables.
  virtual bool IsMotionInstruction(const std::string& word) const { return false; }
  virtual bool IsApplicationInstruction(const std::string& word) const { return false; }
  virtual bool IsOtherInstruction(const std::string& word) const { return false; }

  // The compiled code matches the programs (cleared by every change), and
  // the refresh of the edit buttons, the program's network count in the
  // project tree and the status bar after a change.
  virtual void SetCodeIsCurrent(bool current) {}
  virtual void UpdateEditState() {}
  // Status bar: the panels of the active child window (kind 4), shown or
  // emptied; the refresh for the active child.
  virtual void UpdateStatusBar(int kind, bool show) {}
  virtual void RefreshStatusBar() {}

  // Empties the step-count panel of the status bar (an IL edit: the step
  // count of the last compilation no longer holds).
  virtual void ClearStepCount() {}
  // The current model compiler's line table (IL line of each compiled
  // instruction); a new IL window empties it, so no error line of an earlier
  // compilation points into the new text. Null without a compiler.
  virtual TLineNoTable* GetLineNoTable() const { return nullptr; }
  // Empties the error list and its line numbers (the IL window closes).
  virtual void ClearErrorList() {}

  // The project's IL text: the code page its bytes are in (the project's
  // CodePage: "UTF-8", "windows-1252", "Big5", "GBK"), and the text the IL
  // window leaves in the project when it closes (the project's ILText).
  virtual std::string GetTextCodePage() const { return "UTF-8"; }
  virtual void StoreILText(const std::string& text) {}

  // The Undo and Redo buttons.
  virtual void SetUndoEnabled(bool enabled) {}
  virtual void SetRedoEnabled(bool enabled) {}

  // The main window's Cut, Copy, Paste, Delete and select-tool shortcuts:
  // cleared while an in-place editor has the keyboard, so that its keys
  // reach the editor, and set again afterwards.
  virtual void SetEditShortcuts() {}
  virtual void ClearEditShortcuts() {}

  // The insert tool button that is down.
  virtual TInsertTool GetInsertTool() const { return TInsertTool::Select; }

  // Pops up the ladder window's menu (the main window's Undo, Redo, Cut,
  // Copy, Paste, Paste Right, Paste Down, Delete, Select All, find, activate
  // and Set ON/OFF commands, enabled as the main window has them) at a
  // screen point, and returns at once.
  virtual void PopupLadderMenu(int globalX, int globalY) = 0;

  // Runs the model's instruction wizards on an instruction line; the edited
  // line, empty when cancelled.
  virtual std::string RunInstructionWizard(const std::string& instruction) { return {}; }

  // The project's current ladder program (none without a project), the
  // project's ladder programs in project order, and the program a search or
  // an instruction insert leaves shown made the current one.
  virtual TLDFormInfo* GetCurrentLadder() const { return nullptr; }
  virtual std::vector<TLDFormInfo*> GetLadderPrograms() const { return {}; }
  virtual void SetCurrentLadder(TLDFormInfo* program) {}

  // The current model's compiler, which checks a typed instruction; null
  // without a model.
  virtual TEncodeBase* GetEncoder() const { return nullptr; }

  // Live values and device writes: the monitored-device buffer, the request
  // builder and the request queue (writes go to its monitor-write queue).
  // Null while there are none; the editors then show no values and write
  // nothing.
  virtual TDeviceValueSource* GetDeviceValues() const { return nullptr; }
  virtual TCodeGenerator* GetCodeGenerator() const { return nullptr; }
  virtual TQueManager* GetQueManager() const { return nullptr; }
};

// The installed host; never null (the neutral host when none is installed).
TEditorHost& EditorHost();
// Installs the main window's host; nullptr goes back to the neutral host.
// The caller keeps ownership.
void SetEditorHost(TEditorHost* host);
