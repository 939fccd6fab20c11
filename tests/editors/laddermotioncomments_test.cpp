// Device comments under the cells of instruction boxes, checked on grabbed
// pixels: in a motion statement the positions and speeds (G00 X0 Y0) are no
// devices and show no comment; its registers (XD100) and the operands of
// other instructions show theirs.
#include <gtest/gtest.h>

#include "laddercanvas.h"
#include "ladderfixture.h"

namespace {

int Count(const QImage& image, const QRect& area, const QColor& colour) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixelColor(x, y) == colour) ++n;
  return n;
}

// The k-th cell (0 the mnemonic) of a network's output box.
const TLDNode& Cell(TLadderFixture& f, int network, int k) {
  return *std::next(f.Net(network).output.back().links->front().begin(), k + 1);
}

// Olive pixels in the band below a cell's lower line, where its comment is
// written.
int CommentPixels(TLadderFixture& f, const QImage& image, const TLDNode& cell) {
  const int h = TForm_Ladder::CellHeight;
  const QRect r(cell.topLeft.x - f.window->GetHorzScrollPos(), cell.topLeft.y - f.window->GetVertScrollPos(),
                cell.bottomRight.x - cell.topLeft.x, cell.bottomRight.y - cell.topLeft.y);
  return Count(image, QRect(r.left(), r.top() + (h / 16) * 11 + 1, r.width(), r.height() - (h / 16) * 11 - 1),
               LadderColor::Olive);
}

TEST(LadderMotionComments, OnlyTheRegistersOfAMotionStatementShowTheirComments) {
  TLadderFixture f({"LD M0",   "G00 X0 Y0",
                    "NETCMD ", "",
                    "NETEND",  // a G code
                    "LD M1",   "DRV XD100 FX500 Y0 FY500",
                    "NETCMD ", "",
                    "NETEND",  // the motion code table
                    "LD M2",   "X0 Y0",
                    "NETCMD ", "",
                    "NETEND",  // a continuation line
                    "LD M3",   "MOV X0 D10",
                    "NETCMD ", "",
                    "NETEND"},  // no motion statement
                   1600, 600);
  f.host.motion = {"DRV"};
  f.comments.userComments["X0"] = "Input X0";
  f.comments.userComments["Y0"] = "Output Y0";
  f.comments.userComments["D100"] = "Pos";
  f.comments.userComments["D10"] = "Speed";
  f.window->Invalidate();
  const QImage image = f.Grab();

  struct Case {
    int network, cell;
    const char* operand;
    bool comment;
  } cases[] = {{0, 1, "X0", false},    {0, 2, "Y0", false}, {1, 1, "XD100", true},
               {1, 2, "FX500", false}, {1, 3, "Y0", false}, {1, 4, "FY500", false},
               {2, 1, "Y0", false},    {3, 1, "X0", true},  {3, 2, "D10", true}};
  for (const Case& c : cases) {
    const TLDNode& cell = Cell(f, c.network, c.cell);
    SCOPED_TRACE(std::to_string(c.network + 1) + " " + c.operand);
    ASSERT_EQ(cell.operand, c.operand);
    if (c.comment)
      EXPECT_GT(CommentPixels(f, image, cell), 5);
    else
      EXPECT_EQ(CommentPixels(f, image, cell), 0);
  }
}

}  // namespace
