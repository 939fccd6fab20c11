// The decoder interface: line lists, text and the factory.
#include <gtest/gtest.h>

#include "arvanedecode.h"
#include "arvanedecode_k7ac.h"
#include "arvanedecode_k7b.h"
#include "decoderfactory.h"
#include "decodertestutil.h"

using namespace decodertest;

TEST(DecodeBase, SplitLinesAppendsEachLineOnce) {
  TArvaneDecode dec;
  dec.ClearLines();
  EXPECT_EQ(dec.GetText(), "");
  // The word 0001 opens no instruction, yet it gives an empty line that SplitLines keeps as an
  // entry of its own, so four lines come out of these eight words.
  dec.Decode(Code("001D 0000 0400 0023 0001 0043 0000 0508"));
  dec.SplitLines();
  const std::deque<std::string> expected{"LD X0", "ANB", "", "OUT Y10"};
  EXPECT_EQ(dec.GetLines(), expected);
  for (const std::string& l : dec.GetLines()) EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos);

  // SplitLines adds to the list and does not replace it: the same text split twice gives 4 + 4
  // lines, and index 4 is the first line of the second pass.
  dec.SplitLines();  // not emptied first
  ASSERT_EQ(dec.GetLines().size(), 8u);
  EXPECT_EQ(dec.GetLines()[4], "LD X0");
  dec.ClearLines();
  EXPECT_TRUE(dec.GetLines().empty());
}

TEST(DecodeBase, OpenLastLineIsNotSplit) {
  TArvaneDecode dec;
  dec.ClearLines();
  dec.Decode(Code("001D 0000 0400 0032 0007"));  // the MOV runs out of words
  // Text counts as a line once its CR LF is there; the unfinished MOV has none, so it is held back
  // and not handed out as half a line.
  dec.SplitLines();
  EXPECT_EQ(dec.GetLines(), (std::deque<std::string>{"LD X0"}));
  dec.ClearLines();
}

// Each decoder keeps its own line list: another decoder, of the same model or
// not, neither sees nor clears it.
TEST(DecodeBase, EachObjectKeepsItsOwnLines) {
  TArvaneDecode a1, a2;
  TArvaneDecode_K7B b;
  TArvaneDecode_K7AC c;
  a1.Decode(Code("001D 0000 0400"));
  a1.SplitLines();
  EXPECT_EQ(a1.GetLines(), (std::deque<std::string>{"LD X0"}));
  EXPECT_TRUE(a2.GetLines().empty());
  EXPECT_TRUE(b.GetLines().empty());
  EXPECT_TRUE(c.GetLines().empty());
  a2.ClearLines();
  b.ClearLines();
  EXPECT_EQ(a1.GetLines().size(), 1u);
}

TEST(DecodeBase, FactoryAndVirtualDestruction) {
  for (int model = 0; model < 3; ++model) {
    std::unique_ptr<TDecodeBase> dec = CreateDecoder(model);
    ASSERT_NE(dec, nullptr);
    TLineNoTable table;
    dec->SetLineNoTable(&table);
    dec->Decode(Code("001D 0000 0400 FFFF"));
    EXPECT_EQ(dec->GetText(), "LD X0\r\n");
    // The three words of LD X0 sit at addresses 0 to 2 and make one entry; the FFFF behind them
    // ends the code and adds none.
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.LineOfAddress(2), 1);
  }
  EXPECT_NE(dynamic_cast<TArvaneDecode_K7B*>(CreateDecoder(1).get()), nullptr);
  EXPECT_EQ(CreateDecoder(3), nullptr);
}
