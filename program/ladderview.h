#pragma once
// What the ladder model needs of the ladder editor window and of the main
// window: the cell size shared by all ladder windows, text metrics, the
// current window's scroll positions and client area, its modified mark and
// its message boxes. The editor implements this view context (with
// QFontMetrics and its scroll bars) and installs it with SetLadderView();
// until then a default context without a window stands in, so the model can
// be driven by tests and by loaders with no window at all.
#include <cstdint>
#include <string>

struct TLDPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TLDPoint&) const = default;
};

struct TLDRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const TLDRect&) const = default;
};

// Fixed pixel constants of the ladder window.
constexpr int NumberColumnWidth = 32;  // column left of the rail with the network number
constexpr int RailGap = 10;            // gap between number column and rail; right margin of outputs
constexpr int CommentMargin = 20;      // extra height of the comment area below its lines

// Direction codes of sequence insertions and pastes.
constexpr int InsertLeft = 12;      // in series, left of the target (outputs: above)
constexpr int InsertRight = 13;     // in series, right of the target (outputs: above)
constexpr int InsertParallel = 15;  // in parallel, a new link below (outputs: below)

// The element limit of a network: its input side holds at most this many
// elements, the start node included. Every contact, comparison box and block
// counts, wherever it stands; link headers, line fillers and the cells inside
// a box do not (TLDNetwork::ElementCount). The editor refuses an edit that
// goes beyond it with OutOfRangeMessage, a paste that surely would is refused
// before it is made, and IL whose network would go beyond it stays IL.
constexpr int MaxInputElements = 257;
inline constexpr const char* OutOfRangeMessage = "Out of Range";
// A paste of copied cells that has no place at the cursor says why.
inline constexpr const char* NothingToPasteMessage = "Nothing to paste: copy ladder elements first";
inline constexpr const char* InputsOnOutputMessage =
    "Contacts cannot be pasted onto an output: put the cursor on a contact";
inline constexpr const char* OutputsOnInputMessage =
    "Outputs can be pasted only onto an output: put the cursor on an output";

class TLadderViewContext {
public:
  virtual ~TLadderViewContext() = default;

  // Cell size in pixels, one pair for all ladder windows (80 x 48 at start).
  virtual int GetCellWidth() const { return cellWidth; }
  virtual int GetCellHeight() const { return cellHeight; }
  virtual void SetCellWidth(int w) { cellWidth = w; }
  virtual void SetCellHeight(int h) { cellHeight = h; }

  // Text metrics of the main window's canvas in its current font.
  virtual int TextWidth(const std::string& text) const { return 8 * int(text.size()); }
  virtual int TextHeight(const std::string& text) const { return 16; }

  // The current ladder window. Without a window the scroll positions are 0,
  // the client area is empty and everything counts as drawn whole.
  virtual bool HasLadderWindow() const { return false; }
  virtual int GetHorzScrollPos() const { return 0; }
  virtual int GetVertScrollPos() const { return 0; }
  virtual void SetVertScrollRange(int range) {}
  virtual int GetClientWidth() const { return 0; }
  virtual TLDRect GetClientRect() const { return {}; }
  // Set while the whole ladder is drawn (printing): every box row is laid out.
  virtual bool IsWholeDrawing() const { return true; }
  // Height of the in-place network comment editor.
  virtual int GetCommentEditorHeight() const { return 1 << 20; }

  // Sets the ladder window's modified flag and tells the main window that the
  // compiled program is no longer current; nothing without a ladder window.
  virtual void MarkModified() {}
  // Shows a message box. The text is English; the implementation passes it
  // through the language's translation first.
  virtual void ShowMessage(const std::string& englishText) {}
  // The device name an upper-cased operand text refers to (drops "@" and "F",
  // "DD" to "D", splits off index or axis parts); the text itself when nothing
  // applies.
  virtual std::string GetOperandDevice(const std::string& operand) const { return operand; }

private:
  int cellWidth = 80;
  int cellHeight = 48;
};

// The context the model uses; never null (a default context without a window
// when none is installed).
TLadderViewContext& LadderView();
// Installs the context of the current ladder window; nullptr goes back to the
// default context. Main thread only; the caller keeps ownership.
void SetLadderView(TLadderViewContext* view);
