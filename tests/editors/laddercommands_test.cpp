// The ladder window's selection and editing commands: delete, cut, copy and
// paste of networks and elements with their undo steps, activating
// networks, forcing a bit device, and the commands while an editor is open.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>

#include "codegenerator.h"
#include "deviceinfo.h"
#include "laddereditfixture.h"

namespace {

const std::string Net1 = "LD X0\r\nOR X1\r\nANI X2\r\nOUT Y0\r\nNETCMD \r\nStart the pump\r\nNETEND\r\n";
const std::string Net3 = "LDI X6\r\nOUT Y2\r\nNETCMD NETDEACT\r\n\r\nNETEND\r\n";
const std::string Empty = "NETCMD \r\n\r\nNETEND\r\n";
// A new network (its comment "..").
const std::string NewNet = "NETCMD \r\n..\r\nNETEND\r\n";

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

TEST(LadderCommands, DeleteWholeNetworks) {
  {
    // Every network: one new empty network stays, the cursor on its start node.
    TEditFixture f;
    const std::string before = f.Text();
    f.W().SelectAll1Click();
    f.W().Delete();
    EXPECT_EQ(f.Text(), NewNet);
    EXPECT_TRUE(f.W().CursorNode()->IsStartNode());
    EXPECT_EQ(f.Selected(), std::vector<int>{0});
    EXPECT_EQ(f.W().Modified(), 1);
    EXPECT_FALSE(f.host.codeIsCurrent);
    f.ExpectUndoRedo(before, NewNet);
  }
  {
    // A block that ends at the last network: the cursor goes to the network
    // just above it.
    TEditFixture f;
    const std::string before = f.Text();
    f.W().SetCursorNetwork(f.L().NetworkAt(4));
    f.W().selectedNetworks = {f.L().NetworkAt(4), f.L().NetworkAt(5)};
    f.W().Delete();
    EXPECT_EQ(f.L().NetworkCount(), 4);
    EXPECT_EQ(f.CursorIndex(), 3);
    EXPECT_EQ(f.Selected(), std::vector<int>{3});
    f.ExpectUndoRedo(before, f.Text());
  }
  {
    // A cursor on a start node with no network selected deletes nothing.
    TEditFixture f;
    const std::string before = f.Text();
    f.W().SetCursorNetwork(f.L().NetworkAt(0));
    f.W().selectedNetworks.clear();
    ASSERT_TRUE(f.W().CursorNode()->IsStartNode());
    f.W().Delete();
    f.W().Cut();
    EXPECT_EQ(f.Text(), before);
    EXPECT_EQ(f.W().Modified(), 0);
  }
}

TEST(LadderCommands, DeleteOneElement) {
  struct Case {
    const char* name;
    int network;
    bool output;
    int index;
    std::string from, to;
    int cursorOutput;  // the output that takes the cursor, -1 the start node
  } cases[] = {
      {"contact in a block", 0, false, 2, "OR X1\r\n", "", -1},
      {"first of two outputs", 5, true, 0, "OUT M5\r\n", "", 0},
      {"last of two outputs", 5, true, 1, "SET M5 \r\n", "", 0},
      {"only output", 2, true, 0, "OUT Y2\r\n", "", -1},
  };
  for (const Case& c : cases) {
    TEditFixture f;
    const std::string before = f.Text();
    TLDNode& e = c.output ? f.Out(c.network, c.index) : f.In(c.network, c.index);
    f.Click(TEditFixture::Symbol(e));
    ASSERT_EQ(&*f.W().CursorNode(), &e) << c.name;
    f.W().Delete();
    const std::string after = Replaced(before, c.from, c.to);
    EXPECT_EQ(f.Text(), after) << c.name;
    if (c.cursorOutput < 0)
      EXPECT_TRUE(f.W().CursorNode()->IsStartNode()) << c.name;
    else
      EXPECT_EQ(&*f.W().CursorNode(), &f.Out(c.network, c.cursorOutput)) << c.name;
    f.ExpectUndoRedo(before, after);
  }
}

TEST(LadderCommands, DeleteWithTheCursorPointOffEveryElementRemovesTheNetworkUndoably) {
  TEditFixture f;
  const std::string before = f.Text();
  f.Click(TEditFixture::Symbol(f.In(2, 0)));
  // The cursor point on the network's body where no element stands.
  f.W().CursorCentre() = {f.Start(2).topLeft.x - 20, f.Start(2).topLeft.y + 24};
  f.W().Delete();
  const std::string after = Replaced(before, Net3, "");
  EXPECT_EQ(f.Text(), after);
  EXPECT_EQ(f.CursorIndex(), 2);
  EXPECT_EQ(f.Selected(), std::vector<int>{2});
  f.ExpectUndoRedo(before, after);

  // The only network of a ladder is replaced by an empty one.
  TEditFixture one({"LD X0", "OUT Y0", "NETCMD ", "", "NETEND"});
  const std::string single = one.Text();
  one.Click(TEditFixture::Symbol(one.In(0, 0)));
  one.W().CursorCentre() = {one.Start(0).topLeft.x - 20, one.Start(0).topLeft.y + 24};
  one.W().Delete();
  EXPECT_EQ(one.Text(), NewNet);
  one.ExpectUndoRedo(single, NewNet);
}

TEST(LadderCommands, RangeDeleteAndCut) {
  const std::string net6 = "LD M5\r\nANI M5\r\nANDP M5\r\n";
  TEditFixture f;
  const std::string before = f.Text();
  f.Click(TEditFixture::Symbol(f.In(5, 0)));
  f.Key(Qt::Key_Left, Qt::ShiftModifier);
  ASSERT_EQ(f.W().SelectionActive(), 1);
  f.W().Delete();
  const std::string after = Replaced(before, net6, "LD M5\r\n");
  EXPECT_EQ(f.Text(), after);
  f.ExpectUndoRedo(before, after);

  // Cut writes the cells' file, removes them and ends the range.
  TEditFixture g;
  g.Click(TEditFixture::Symbol(g.In(5, 0)));
  g.Key(Qt::Key_Left, Qt::ShiftModifier);
  g.W().Cut();
  EXPECT_EQ(g.Text(), after);
  EXPECT_TRUE(Exists(NWClipboardPath()));
  EXPECT_FALSE(Exists(LDClipboardPath()));
  EXPECT_EQ(g.W().SelectionActive(), 0);
  g.ExpectUndoRedo(before, after);
}

TEST(LadderCommands, CopyAndPasteThroughTheClipboardFiles) {
  TEditFixture f;
  const std::string before = f.Text();
  // Elements, then networks: only the network file is left.
  f.Click(TEditFixture::Symbol(f.In(1, 2)));
  f.W().Copy();
  EXPECT_TRUE(Exists(NWClipboardPath()));
  f.Click(TEditFixture::Symbol(f.Start(2)));
  f.W().Copy();
  EXPECT_TRUE(Exists(LDClipboardPath()));
  EXPECT_FALSE(Exists(NWClipboardPath()));
  EXPECT_EQ(f.Text(), before);
  // The networks go above the cursor network, whatever the direction.
  f.Click(TEditFixture::Symbol(f.Start(4)));
  f.W().PasteDown();
  const std::string after = Replaced(before, Empty + "LD M5", Net3 + Empty + "LD M5");
  EXPECT_EQ(f.Text(), after);
  EXPECT_EQ(f.CursorIndex(), 5);
  EXPECT_TRUE(f.W().CursorNode()->IsStartNode());
  f.ExpectUndoRedo(before, after);

  // Copied elements pasted at a contact: left of it, right of it, below it.
  struct Case {
    void (TForm_Ladder::*paste)();
    std::string result;
  } cases[] = {{&TForm_Ladder::Paste, "LDP X3\r\nANI X6\r\n"},
               {&TForm_Ladder::PasteRight, "LDI X6\r\nANDP X3\r\n"},
               {&TForm_Ladder::PasteDown, "LDI X6\r\nORP X3\r\n"}};
  for (const Case& c : cases) {
    TEditFixture g;
    const std::string original = g.Text();
    g.Click(TEditFixture::Symbol(g.In(1, 2)));
    g.W().Copy();
    g.Click(TEditFixture::Symbol(g.In(2, 0)));
    (g.W().*c.paste)();
    const std::string pasted = Replaced(original, "LDI X6\r\n", c.result);
    EXPECT_EQ(g.Text(), pasted) << c.result;
    EXPECT_EQ(g.W().CursorNode()->operand, "X3");
    g.ExpectUndoRedo(original, pasted);
  }
}

TEST(LadderCommands, PasteAtARangeAndBeyondTheLimit) {
  TEditFixture f;
  const std::string before = f.Text();
  f.Click(TEditFixture::Symbol(f.In(1, 2)));  // LDP X3
  f.W().Copy();
  // Paste Down with a range shown goes below the range.
  f.Click(TEditFixture::Symbol(f.In(5, 0)));
  f.Key(Qt::Key_Left, Qt::ShiftModifier);
  f.W().PasteDown();
  const std::string after =
      Replaced(before, "LD M5\r\nANI M5\r\nANDP M5\r\n", "LD M5\r\nLDI M5\r\nANDP M5\r\nORP X3\r\nANB\r\n");
  EXPECT_EQ(f.Text(), after);
  EXPECT_EQ(f.W().SelectionActive(), 0);
  f.ExpectUndoRedo(before, after);

  // A network at the element limit takes nothing more.
  std::vector<std::string> lines{"LD X0"};
  for (int i = 1; i < 256; ++i) lines.push_back("AND X1");
  for (const char* l : {"OUT Y0", "NETCMD ", "", "NETEND"}) lines.push_back(l);
  TEditFixture g(lines);
  g.Click(TEditFixture::Symbol(g.In(0, 0)));
  g.W().Copy();
  const std::string full = g.Text();
  g.W().Paste();
  EXPECT_EQ(g.host.messages, std::vector<std::string>{"Out of Range"});
  EXPECT_EQ(g.Text(), full);
}

// Deactivating and activating networks changes what the file holds: each is
// one undo step, which Undo takes back and Redo gives again; a command that
// changes no network's flag is no step.
TEST(LadderCommands, ActivatingNetworksIsAnUndoStep) {
  TEditFixture f;
  const std::string before = f.Text();
  f.W().SelectAll1Click();
  f.W().SetSelectedNetworksActive(false);
  for (const TLDNetwork& n : f.L().networkList) EXPECT_FALSE(n.active);
  const std::string deactivated = f.Text();
  EXPECT_TRUE(f.L().unReDo.CanUndo());
  EXPECT_EQ(f.W().Modified(), 1);
  EXPECT_FALSE(f.host.codeIsCurrent);
  f.ExpectUndoRedo(before, deactivated);

  // One network activated again, then Undo: it is inactive again, the
  // others too; a second Undo brings the first flags back.
  f.W().selectedNetworks = {f.L().NetworkAt(0)};
  f.W().SetSelectedNetworksActive(true);
  EXPECT_TRUE(f.Net(0).active);
  EXPECT_FALSE(f.Net(1).active);
  f.W().Undo1Click();
  EXPECT_EQ(f.Text(), deactivated);
  f.W().Undo1Click();
  EXPECT_EQ(f.Text(), before);

  // Networks that have the flag already: no step to undo.
  TEditFixture g;
  g.W().selectedNetworks = {g.L().NetworkAt(0)};
  g.W().SetSelectedNetworksActive(true);
  EXPECT_FALSE(g.L().unReDo.CanUndo());
  EXPECT_EQ(g.Text(), before);
}

// An undo or a redo is a change of the program: after a save it marks the
// program modified, unless it brings back exactly what was saved.
TEST(LadderCommands, UndoAndRedoMarkWhatDiffersFromTheSavedProgram) {
  TEditFixture f;
  const std::string saved = f.Text();
  f.L().NoteSaved();
  f.W().SetCursorNetwork(f.L().NetworkAt(1));
  f.W().Delete();
  ASSERT_NE(f.Text(), saved);
  // Saved with the network deleted.
  f.L().NoteSaved();
  f.W().Modified() = 0;
  f.host.codeIsCurrent = true;
  f.W().Undo1Click();
  EXPECT_EQ(f.Text(), saved);
  EXPECT_EQ(f.W().Modified(), 1);
  EXPECT_FALSE(f.host.codeIsCurrent);
  f.W().Redo1Click();
  EXPECT_EQ(f.W().Modified(), 0);
  f.W().Undo1Click();
  EXPECT_EQ(f.W().Modified(), 1);
  // Never saved: every step is a change.
  TEditFixture g;
  g.W().SetCursorNetwork(g.L().NetworkAt(1));
  g.W().Delete();
  g.W().Modified() = 0;
  g.W().Undo1Click();
  EXPECT_EQ(g.W().Modified(), 1);
}

TEST(LadderCommands, ForceBit) {
  // Nothing can be forced: the message says why.
  const char* NeedsMonitoring = "Set ON and Set OFF act on the controller: start monitoring first.";
  const char* NeedsBitDevice =
      "Set ON and Set OFF act on the contact or coil under the cursor: put the cursor on an X, Y, M, S, T or C device.";
  // `devices`: the last complete round showed devices; `betweenRounds`: the
  // round's own lists are empty meanwhile (the next round has not begun).
  struct Case {
    const char* name;
    std::string operand;  // of the cursor element; empty: the output box
    bool on, devices, m1304;
    uint16_t value;  // 0xFFFF: nothing is queued
    const char* message;
    bool monitoring = true, betweenRounds = false;
  } cases[] = {
      {"Set OFF on Y0", "Y0", false, true, false, 0x0000, nullptr},
      {"Set ON on M7", "M7", true, true, false, 0xFF00, nullptr},
      {"between two rounds", "Y0", true, true, false, 0xFF00, nullptr, true, true},
      {"input without M1304", "X5", true, true, false, 0xFFFF, "X inputs can be set ON or OFF only while M1304 is ON."},
      {"input with M1304", "X5", true, true, true, 0xFF00, nullptr},
      {"no monitored devices", "Y0", true, false, false, 0xFFFF, nullptr},
      {"not monitoring", "Y0", true, true, false, 0xFFFF, NeedsMonitoring, false},
      {"output box", "", true, true, false, 0xFFFF, NeedsBitDevice},
      {"word device", "D5", true, true, false, 0xFFFF, NeedsBitDevice},
      {"unknown operand", "???", true, true, false, 0xFFFF, NeedsBitDevice},
  };
  for (const Case& c : cases) {
    TEditFixture f({"LD X0", "OUT Y0", "MOV K1 D10", "NETCMD ", "", "NETEND"});
    f.host.withValues = true;
    if (c.devices) f.host.values.bits["Y1"] = 0;
    f.host.values.m1304 = c.m1304;
    f.host.values.monitoring = c.monitoring;
    f.host.values.roundLists = !c.betweenRounds;
    if (c.operand.empty()) {
      f.Click(TEditFixture::Symbol(f.Out(0, 1)));
    } else {
      f.Click(TEditFixture::Symbol(f.In(0, 0)));
      f.W().CursorNode()->operand = c.operand;
    }
    f.W().ForceBitDevice(c.on);
    TCodeFormat* request = f.host.queue.PopMonitorWrite();
    if (c.value == 0xFFFF) {
      EXPECT_EQ(request, nullptr) << c.name;
    } else {
      ASSERT_NE(request, nullptr) << c.name;
      EXPECT_EQ(request->FunctionCode, 5) << c.name;
      EXPECT_EQ(request->CountOrValue, c.value) << c.name;
      EXPECT_EQ(request->Address, *TDeviceInfo::GetDevAddress(c.operand)) << c.name;
      f.host.generator.ReleaseCodeFormat(request);
    }
    if (c.message)
      EXPECT_EQ(f.host.messages, std::vector<std::string>{c.message}) << c.name;
    else
      EXPECT_TRUE(f.host.messages.empty()) << c.name;
  }
}

TEST(LadderCommands, EditCommandsActOnAnOpenEditor) {
  TEditFixture f;
  const std::string before = f.Text();
  f.Click(TEditFixture::Upper(f.In(0, 1)));
  ASSERT_TRUE(f.W().operandEditor.visible);
  EXPECT_EQ(f.W().DevNameEdit->text(), "X0");
  EXPECT_EQ(f.W().GetCursorEditState(), 5);
  f.W().DevNameEdit->deselect();
  f.W().SelectAll();
  EXPECT_EQ(f.W().DevNameEdit->selectedText(), "X0");
  EXPECT_EQ(f.Selected(), std::vector<int>{0});
  f.W().Delete();
  EXPECT_EQ(f.W().DevNameEdit->text(), "");
  EXPECT_EQ(f.Text(), before);
  // Closing commits: an emptied operand is "???".
  f.W().HideEditors();
  EXPECT_EQ(f.Text(), Replaced(before, "LD X0", "LD ???"));
  EXPECT_EQ(f.W().GetCursorEditState(), 1);
}

}  // namespace
