// Ladders built through the editing operations compile with the K7A
// compiler, and the IL-line map leads every compiled line back to its
// ladder element.
#include <gtest/gtest.h>

#include "arvaneencode.h"
#include "errorsink.h"
#include "ladder.h"
#include "ladderhelpers.h"

namespace {

struct TRecordingSink : TErrorSink {
  std::vector<std::pair<uint16_t, int32_t>> errors;
  void AddError(uint16_t code, int32_t line) override { errors.push_back({code, line}); }
  void AddErrorText(const std::string&, const std::vector<std::string>&, int32_t line) override {
    errors.push_back({0, line});
  }
};

void Tidy(TLDNetwork& n) {
  n.PadBlocks();
  n.Normalize();
}

TLDNode Box(const std::string& text, bool input) {
  TLDNode cell;
  cell.operand = text;
  SetNodeFromILLine(cell, input, false);
  return cell;
}

// Two networks built as the editor builds them.
void BuildLadder(TLadder& ladder) {
  ladder.networkList.clear();
  ladder.AppendNetwork();
  TLDNetwork& a = ladder.networkList.back();
  a.InsertNodeLeft(a.input.begin(), Cell("X0"), 1);
  Tidy(a);
  a.InsertNodeLeft(Elem(a, 1), Cell("X1", CellType::ContactNC), 1);  // X1 left of X0
  Tidy(a);
  a.InsertNodeLeft(Elem(a, 2), Cell("X2", CellType::ContactRising), 2);  // X2 under X1
  Tidy(a);
  a.InsertSeriesLeft(In(Elem(a, 2), 1, 1), {Cell("M0"), Cell("M1", CellType::ContactFalling)});
  Tidy(a);
  a.InsertNodeRight(Elem(a, 1), Box("LD> D0 K10", true), 1);
  Tidy(a);
  a.InsertNodeRight(a.input.begin(), Cell("", CellType::Inverter), 1);
  Tidy(a);
  a.AppendOutput(Coil("Y0"));
  a.AppendOutput(Box("MOV K10 D0", false));
  Tidy(a);

  ladder.AppendNetwork();
  TLDNetwork& b = ladder.networkList.back();
  b.InsertNodeLeft(b.input.begin(), Cell("X3"), 1);
  Tidy(b);
  b.InsertSeriesParallel(b.input.begin(), {Cell("X4"), Cell("X5", CellType::ContactNC)});
  Tidy(b);
  b.InsertNodes(In(Elem(b, 1), 1, 1), In(Elem(b, 1), 1, 1), InsertParallel, {Box("DLD= D10 K1", true)});
  Tidy(b);
  b.AppendOutput(Coil("Y1"));
  b.InsertOutputBefore(b.output.begin(), Box("ADD D0 K1 D2", false));
  Tidy(b);

  ladder.AppendNetwork();  // an empty network gives no line
  ladder.AppendNetwork();
  TLDNetwork& off = ladder.networkList.back();  // an inactive one neither
  off.InsertNodeLeft(off.input.begin(), Cell("X7"), 1);
  off.AppendOutput(Coil("Y7"));
  off.active = false;
  Tidy(off);
}

// The program text as the project hands it to the compiler: name line,
// ladder, end line, ";" after every line.
std::string ProgramText(const std::string& ladderText) {
  std::string text = "O100;\r\n";
  size_t start = 0;
  while (start < ladderText.size()) {
    const size_t end = ladderText.find("\r\n", start);
    text += ladderText.substr(start, end - start) + ";\r\n";
    start = end + 2;
  }
  return text + "M102;\r\n";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(LadderCompile, BuiltLadderCompilesAndMapsBack) {
  TTestView view;
  TLadder ladder;
  BuildLadder(ladder);
  EXPECT_EQ(DescribeInputs(ladder.networkList.front()),
            "<LD> D0 K10> X0 [- - X1|X2 M0 M1]");  // the inverter shows no text
  std::string text;
  ladder.ToILText(text, false);
  EXPECT_EQ(text,
            "LDI X1\r\nLDF M1\r\nAND M0\r\nANDP X2\r\nORB\r\nAND X0\r\nAND> D0 K10 \r\nINV\r\n"
            "OUT Y0\r\nMOV K10 D0 \r\n"
            "LD X3\r\nLDI X5\r\nLD X4\r\nDOR= D10 K1 \r\nANB\r\nORB\r\nADD D0 K1 D2 \r\nOUT Y1\r\n");
  EXPECT_TRUE(ladder.ilProblems.empty());

  TArvaneEncode compiler;
  TRecordingSink sink;
  compiler.SetErrorSink(&sink);
  EXPECT_FALSE(compiler.Encode(ProgramText(text)));
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_FALSE(compiler.GetCode().empty());

  // Every line of the program text leads to its element.
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(ladder.ilLineMap.size(), lines.size() + 2);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int line = int(i) + 1;
    networkListItrType net;
    nodeItrType pos;
    ASSERT_TRUE(ladder.ResolveILLine(line, net, pos)) << lines[i];
    const std::string& l = lines[i];
    if (l.rfind("OUT", 0) == 0)
      EXPECT_EQ(pos->type, CellType::Coil) << l;
    else if (l == "ANB")
      EXPECT_TRUE(pos->IsMacroBlock()) << l;
    else if (l == "ORB")
      EXPECT_TRUE(pos->IsMacroBlock() || pos->IsLinkHeader()) << l;
    else if (l == "INV")
      EXPECT_EQ(pos->type, CellType::Inverter) << l;
    else if (l.find('>') != std::string::npos || l.find('=') != std::string::npos)
      EXPECT_TRUE(pos->IsInputApi()) << l;
    else if (l.rfind("MOV", 0) == 0 || l.rfind("ADD", 0) == 0)
      EXPECT_TRUE(pos->IsOutputApi()) << l;
    else
      EXPECT_EQ(l.substr(l.find(' ') + 1), pos->operand) << l;
  }
  // Each compiled instruction's line (the compiler counts from 1, the map
  // from the name line at 0) is a ladder line or the name or end line.
  const TLineNoTable& table = compiler.GetLineNoTable();
  ASSERT_EQ(table.GetCount(), int32_t(lines.size()) + 2);
  for (int32_t e = 0; e < table.GetCount(); ++e) {
    const int32_t index = table.EntryLine(e) - 1;
    ASSERT_GE(index, 0);
    ASSERT_LT(index, int32_t(ladder.ilLineMap.size()));
    EXPECT_TRUE(ladder.ilLineMap[size_t(index)].hasNode);
  }
}

TEST(LadderCompile, StepContactIsReportedAtItsLine) {
  TTestView view;
  TLadder ladder;
  ladder.networkList.clear();
  ladder.AppendNetwork();
  TLDNetwork& n = ladder.networkList.back();
  n.InsertNodeLeft(n.input.begin(), Cell("X0"), 1);
  n.InsertNodeLeft(Elem(n, 1), Cell("S10", CellType::StepContact), 1);
  n.AppendOutput(Coil("Y0"));
  Tidy(n);
  std::string text;
  ladder.ToILText(text, false);
  ASSERT_EQ(text, "STL S10\r\nAND X0\r\nOUT Y0\r\n");
  ASSERT_EQ(ladder.ilProblems.size(), 1u);
  EXPECT_EQ(ladder.ilProblems[0].line, 1);
  networkListItrType net;
  nodeItrType pos;
  ASSERT_TRUE(ladder.ResolveILLine(ladder.ilProblems[0].line, net, pos));
  EXPECT_EQ(pos->type, CellType::StepContact);

  TArvaneEncode compiler;
  TRecordingSink sink;
  compiler.SetErrorSink(&sink);
  EXPECT_TRUE(compiler.Encode(ProgramText(text)));
  ASSERT_FALSE(sink.errors.empty());
  EXPECT_EQ(sink.errors[0].second, ladder.ilProblems[0].line + 1);  // the same line, counted from 1
}

}  // namespace
