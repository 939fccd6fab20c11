#pragma once
// The commands the main window's Edit menu, tool bars and pop-up menus route
// to the child window they act on, and the little the main window reads of a
// child for its status bar and its save question.
//
// Every MDI child (IL editor, ladder editor, monitor table, device comments,
// charts, memory views) and the stroke table window implements this
// interface next to its widget base; every member does nothing by default,
// so a window overrides only what it supports. The main window decides, by
// the child's kind (its "tag"), which command reaches which window; a window
// never includes the main window.
//
// Plain C++ on purpose: the windows of every library above the foundation
// can implement it without further dependencies.
#include <cstdint>
#include <functional>

// Kinds of MDI child window: the window's "tag" (ObjectTag), also written as
// the first field of a project file's window line.
enum TWindowKind : int {
  KindMonitorTable = 0,
  KindILEditor = 1,
  KindLadderEditor = 2,
  KindXYChart = 3,
  KindCamChart = 4,
  KindDeviceComments = 5,
  KindBitView = 100,
  KindWordView = 101,
};

// The ladder editor's insert commands (the contacts and the output go to the
// left of, or above, the cursor element).
enum class TLadderInsertCommand : uint8_t {
  LD,
  LDI,
  LDP,
  LDF,
  LDE,
  OUT,
  APP,
  LDOR,
  LDIOR,
  LDPOR,
  LDFOR,
  LDEOR,
  NetworkBefore,
  NetworkAfter,
};

class TRoutedEditCommands {
public:
  virtual ~TRoutedEditCommands() = default;

  // ---- Edit menu ----
  virtual void Undo() {}
  virtual void Redo() {}
  virtual void Cut() {}
  virtual void Copy() {}
  virtual void Paste() {}
  virtual void Delete() {}
  virtual void SelectAll() {}
  // A row inserted at the focused row (tables).
  virtual void InsertRow() {}
  // The find and replace dialogs, and the next hit forward or backward with
  // the options last used.
  virtual void Find() {}
  virtual void Replace() {}
  virtual void FindNext() {}
  virtual void FindPrevious() {}

  // ---- Ladder editor ----
  virtual void PasteRight() {}
  virtual void PasteDown() {}
  virtual void InsertLadderElement(TLadderInsertCommand command) {}
  // The selected networks made active (true) or inactive.
  virtual void SetSelectedNetworksActive(bool active) {}
  // Forces the bit device under the cursor on or off in the controller.
  virtual void ForceBitDevice(bool on) {}

  // ---- Monitor tables and device comments ----
  virtual void InsertMultipleDevices() {}
  virtual void JumpToDevice() {}
  virtual void ExportComments() {}
  virtual void ImportComments() {}

  // ---- Printing ----
  // The print preview of this window (modal).
  virtual void Print() {}

  // ---- Activation ----
  // The window became the active child, or stopped being it.
  virtual void FormActivate() {}
  virtual void FormDeactivate() {}

  // ---- What the Edit items offer ----
  // Cut, Copy and Delete have a selection to act on; Paste has something
  // to paste. The main window offers those items only then; a window tells
  // every change of the answers through EditStateChanged().
  virtual bool HasSelection() const = 0;
  virtual bool CanPaste() const = 0;

  // ---- What the main window reads ----
  // The content differs from what was last saved.
  virtual bool IsContentModified() const { return false; }
  virtual void SetContentModified(bool modified) {}
  // Caret line and column counted from 0; false for a window without a caret.
  virtual bool GetCaretPosition(int& line, int& column) const { return false; }

  // ---- What the project keeps of the window ----
  // A window whose content the project file keeps (a monitor table's rows, a
  // CAM chart's curve, the memory views' values) tells every change the user
  // makes to it through ContentChanged(), at once: the main window, which
  // sets the handler when it adopts the window, marks the project modified.
  // Not told: the window opened, moved or sized, live values shown while
  // monitoring, texts of another language.
  void SetContentChangedHandler(std::function<void()> handler) { contentChanged_ = std::move(handler); }
  // Set by the main window likewise: HasSelection() or CanPaste() may
  // answer otherwise now.
  void SetEditStateChangedHandler(std::function<void()> handler) { editStateChanged_ = std::move(handler); }

protected:
  void ContentChanged() const {
    if (contentChanged_) contentChanged_();
  }
  void EditStateChanged() const {
    if (editStateChanged_) editStateChanged_();
  }

private:
  std::function<void()> contentChanged_;
  std::function<void()> editStateChanged_;
};
