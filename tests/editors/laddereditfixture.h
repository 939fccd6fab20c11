#pragma once
// A ladder window on the fixture program, active, with the clipboard files
// in a temporary folder, the new-instruction dialog's requests collected,
// and helpers that click, move and type in window coordinates and read the
// program back in its file form.
#include <unistd.h>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "apppaths.h"
#include "ladder.h"
#include "ladderfixture.h"
#include "ldclipboardfile.h"

class TEditFixture : public TLadderFixture {
public:
  std::filesystem::path temp;
  std::vector<TCmdInputRequest> dialogs;

  explicit TEditFixture(const std::vector<std::string>& lines = FixtureProgram(), int width = 800, int height = 600)
      : TLadderFixture(lines, width, height) {
    std::random_device rd;
    temp = std::filesystem::temp_directory_path() /
           ("qz_ladedit_" + std::to_string(rd()) + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(temp);
    SetWritableDir(temp.string());
    CellClipboard.clear();
    NetworkClipboard.clear();
    W().ShowCmdInput = [this](const TCmdInputRequest& r) { dialogs.push_back(r); };
    W().FormActivate();
    Grab();
  }
  ~TEditFixture() {
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
  }

  TForm_Ladder& W() { return *window; }
  TLadder& L() { return program.ladder; }
  // The program in its file form.
  std::string Text() {
    std::string text;
    L().ToILText(text, true);
    return text;
  }
  // The 0-based index of the cursor network.
  int CursorIndex() { return int(std::distance(L().networkList.begin(), W().CursorNetwork())); }
  std::vector<int> Selected() {
    std::vector<int> out;
    for (networkListItrType n : W().selectedNetworks) out.push_back(int(std::distance(L().networkList.begin(), n)));
    return out;
  }

  // Input elements of a network in visiting order (no blocks, headers or
  // lines), and its outputs.
  TLDNode& In(int network, int k) {
    std::vector<TLDNode*> nodes;
    Net(network).CollectNodes(nodes);
    std::vector<TLDNode*> elements;
    for (TLDNode* e : nodes)
      if (!e->IsMacroBlock() && !e->IsLinkHeader() && !e->IsLineFiller()) elements.push_back(e);
    return *elements.at(size_t(k));
  }
  TLDNode& Out(int network, int k) { return *std::next(Net(network).output.begin(), k); }
  TLDNode& Start(int network) { return Net(network).input.front(); }
  // Points of an element (ladder coordinates): its symbol, its operand band
  // and its device-comment band. Positions are those of the last layout:
  // after a change, Grab() lays the ladder out again.
  static TLDPoint Symbol(const TLDNode& e) { return {e.topLeft.x + 35, e.topLeft.y + 24}; }
  static TLDPoint Upper(const TLDNode& e) { return {e.topLeft.x + 5, e.topLeft.y + 3}; }
  static TLDPoint Lower(const TLDNode& e) { return {e.topLeft.x + 5, e.bottomRight.y - 6}; }
  // The operand band of a box's k-th cell (0 the instruction cell), and its
  // device-comment band.
  static TLDPoint CellUpper(TLDNode& box, int k) { return Upper(*std::next(box.Link(0)->begin(), k + 1)); }
  static TLDPoint CellLower(TLDNode& box, int k) { return Lower(*std::next(box.Link(0)->begin(), k + 1)); }

  QPoint At(TLDPoint p) { return QPoint(p.x - W().GetHorzScrollPos(), p.y - W().GetVertScrollPos()); }
  void Click(TLDPoint p, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(W().viewport(), button, modifiers, At(p));
  }
  void Move(TLDPoint p) {
    QMouseEvent move(QEvent::MouseMove, At(p), W().viewport()->mapToGlobal(At(p)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(W().viewport(), &move);
  }
  // A click with an insert tool: the pointer moves there first.
  void ToolClick(TLDPoint p, Qt::KeyboardModifiers modifiers = {}) {
    Move(p);
    Click(p, modifiers);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&W(), Qt::Key(key), modifiers); }
  // Keys typed one after another, capitals and the signs of the upper row
  // with Shift.
  void Type(QWidget* editor, const char* text) {
    for (const char* c = text; *c; ++c) {
      const bool shift =
          (*c >= 'A' && *c <= 'Z') || std::string_view("~!@#$%^&*()_+{}|:\"<>?").find(*c) != std::string_view::npos;
      QTest::keyClick(editor, *c, shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
  }

  // Undo gives the text before the last step back, Redo the text after it.
  void ExpectUndoRedo(const std::string& before, const std::string& after) {
    W().Undo1Click();
    EXPECT_EQ(Text(), before);
    W().Redo1Click();
    EXPECT_EQ(Text(), after);
  }
};

// The text with one occurrence of `from` replaced by `to`.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}
