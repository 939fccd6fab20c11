// Drawing of the ladder window, checked on grabbed pixels: number boxes,
// completeness strips, rails, separators, texts, wires, live marks and
// values, zoom and the page painter.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPainter>

#include "laddercanvas.h"
#include "ladderfixture.h"
#include "ladderpainter.h"

namespace {

int Count(const QImage& image, const QRect& area, const QColor& colour) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixelColor(x, y) == colour) ++n;
  return n;
}

// The rectangle of a network's band in window pixels.
QRect Band(TLadderFixture& f, int i) {
  TLDNetwork& n = f.Net(i);
  return QRect(0, n.position.y - f.window->GetVertScrollPos(), f.window->viewport()->width(), n.height);
}

// A cell of an element in window pixels.
QRect CellRect(TLadderFixture& f, const TLDNode& e) {
  return QRect(e.topLeft.x - f.window->GetHorzScrollPos(), e.topLeft.y - f.window->GetVertScrollPos(),
               e.bottomRight.x - e.topLeft.x, e.bottomRight.y - e.topLeft.y);
}

const TLDNode& Input(TLDNetwork& n, int k) { return *std::next(n.input.begin(), k); }

TEST(LadderPaint, NumberBoxesStripsRailsAndSeparators) {
  TLadderFixture f;
  // Networks 1 (active) and 3 (deactivated) selected.
  f.window->selectedNetworks = {f.program.ladder.NetworkAt(0), f.program.ladder.NetworkAt(2)};
  QImage image = f.Grab();
  const QColor base = LadderColor::Window();
  const QColor box[] = {LadderColor::Yellow, LadderColor::Silver, LadderColor::Olive, LadderColor::Silver,
                        LadderColor::Silver};
  for (int i = 0; i < 5; ++i) {
    const QRect band = Band(f, i);
    const int mid = band.top() + band.height() / 2;
    SCOPED_TRACE(i);
    // Number box below its text, the completeness strip, the rails.
    EXPECT_EQ(image.pixelColor(20, band.bottom() - 2), box[i]);
    EXPECT_EQ(image.pixelColor(36, mid), i == 3 ? LadderColor::Red : base);
    EXPECT_EQ(image.pixelColor(32, mid), LadderColor::Black);
    EXPECT_EQ(image.pixelColor(41, mid), LadderColor::Black);
    EXPECT_EQ(image.pixelColor(42, mid), LadderColor::Black);
    EXPECT_EQ(image.pixelColor(40, mid), base);
    // The separator at the network's top runs across the window.
    EXPECT_EQ(image.pixelColor(300, band.top()), LadderColor::Silver);
    EXPECT_EQ(image.pixelColor(f.window->viewport()->width() - 2, band.top()), LadderColor::Silver);
  }
  // A deactivated network not selected is gray.
  f.window->selectedNetworks = {f.program.ladder.NetworkAt(0)};
  image = f.Grab();
  EXPECT_EQ(image.pixelColor(20, Band(f, 2).bottom() - 2), LadderColor::Gray);
  // Scrolled sideways: the number column and rails move, the separators stay.
  f.window->SetHorzScrollPos(20);
  image = f.Grab();
  const QRect band = Band(f, 1);
  EXPECT_EQ(image.pixelColor(2, band.top()), LadderColor::Silver);
  EXPECT_EQ(image.pixelColor(21, band.top() + band.height() / 2), LadderColor::Black);
  EXPECT_EQ(image.pixelColor(22, band.top() + band.height() / 2), LadderColor::Black);
  EXPECT_EQ(image.pixelColor(5, band.bottom() - 2), LadderColor::Silver);
}

TEST(LadderPaint, TextsWiresAndComments) {
  TLadderFixture f;
  const QImage image = f.Grab();
  // "???" in red in the incomplete network's contact, nowhere else red but its strip.
  const QRect unknown = CellRect(f, Input(f.Net(3), 1));
  EXPECT_GT(Count(image, unknown, LadderColor::Red), 5);
  EXPECT_EQ(Count(image, QRect(43, 0, image.width() - 43, Band(f, 3).top()), LadderColor::Red), 0);
  // Network comment and device comment in olive.
  EXPECT_GT(Count(image, QRect(44, Band(f, 0).top(), 200, 16), LadderColor::Olive), 10);
  const QRect x0 = CellRect(f, *std::next(Input(f.Net(0), 2).links->front().begin()));
  EXPECT_GT(Count(image, x0.adjusted(0, x0.height() * 2 / 3, 0, 0), LadderColor::Olive), 5);
  // The empty network: a wire from the rail into the start node and one cell after it.
  TLDNetwork& empty = f.Net(4);
  const int mid = empty.position.y + empty.CommentHeight() + TForm_Ladder::CellHeight / 2;
  const int end = empty.input.front().bottomRight.x + TForm_Ladder::CellWidth;
  EXPECT_EQ(Count(image, QRect(43, mid, end - 43, 1), LadderColor::Black), end - 43);
  EXPECT_EQ(image.pixelColor(end + 1, Band(f, 4).top() + 5), LadderColor::Black) << "the right rail";
}

TEST(LadderPaint, LiveMarksFollowTheDisplayedBits) {
  TLadderFixture f;
  f.host.withValues = true;
  f.host.values.bits = {{"M5", 1}};
  f.host.values.SetWord("D10", 1234);
  TLDNetwork& net = f.Net(5);
  const QImage image = f.Grab();
  // The contact on M5, the normally-closed one and the rising-edge one.
  const QRect contact = CellRect(f, Input(net, 3));
  const QRect closed = CellRect(f, Input(net, 2));
  const QRect edge = CellRect(f, Input(net, 1));
  EXPECT_GT(Count(image, contact, LadderColor::Lime), 20);
  EXPECT_EQ(Count(image, closed, LadderColor::Lime), 0);
  EXPECT_EQ(Count(image, edge, LadderColor::Lime), 0);
  EXPECT_GT(Count(image, CellRect(f, net.output.front()), LadderColor::Lime), 20);
  const QRect setBox = CellRect(f, net.output.back());
  EXPECT_GT(Count(image, setBox, LadderColor::Lime), 100);
  // The MOV box shows D10's value in red above its last cell.
  const TLDNode& d10 = f.Net(1).output.front().links->front().back();
  const QRect band = CellRect(f, d10).adjusted(0, 0, 0, -CellRect(f, d10).height() / 2);
  EXPECT_GT(Count(image, band, LadderColor::Red), 5);

  // Monitoring stopped: contacts keep their marks, boxes lose fill and values.
  f.host.values.monitoring = false;
  const QImage stopped = f.Grab();
  EXPECT_GT(Count(stopped, contact, LadderColor::Lime), 20);
  EXPECT_EQ(Count(stopped, setBox, LadderColor::Lime), 0);
  EXPECT_EQ(Count(stopped, band, LadderColor::Red), 0);

  // No displayed bits: no marks at all, also on the normally-closed contact.
  f.host.values.bits.clear();
  f.host.values.monitoring = true;
  const QImage none = f.Grab();
  EXPECT_EQ(Count(none, QRect(0, 0, none.width(), none.height()), LadderColor::Lime), 0);
  f.host.values.bits = {{"M6", 1}};
  EXPECT_GT(Count(f.Grab(), closed, LadderColor::Lime), 20) << "a closed contact on an OFF device is lit";
}

// Long device comments stay readable: a comment under a box cell runs on
// only under the following cells of the box that show no comment of their
// own, never into another comment and never past the box to the right rail;
// a coil's comment is clipped at its cell.
TEST(LadderPaint, LongCommentsStayUnderTheirCells) {
  TLadderFixture f(
      {"LD X0", "OUT Y0", "MOV K1 D10 //Copy the recipe number into the register", "NETCMD ", "", "NETEND"}, 2000, 400);
  f.comments.userComments["Y0"] = "Motor contactor of the main conveyor";
  f.comments.userComments["D10"] = "Recipe number register of line two";
  QImage image = f.Grab();
  TLDNetwork& net = f.Net(0);
  const TLDNode& coil = net.output.front();
  const TLDNode& box = net.output.back();
  ASSERT_TRUE(box.IsOutputApi());
  const TLDLink& row = box.links->front();
  const TLDNode& mnemonic = *std::next(row.begin());
  const TLDNode& k1 = *std::next(row.begin(), 2);
  const TLDNode& d10 = row.back();
  const int h = TForm_Ladder::CellHeight;
  // The comment band of a cell: below its element's lower line.
  auto commentBand = [&](const TLDNode& cell) {
    const QRect r = CellRect(f, cell);
    return QRect(r.left(), r.top() + (h / 16) * 11 + 1, r.width(), r.height() - (h / 16) * 11 - 1);
  };
  const QRect boxBand = commentBand(mnemonic);
  const QRect coilBand = commentBand(coil);
  const int boxRight = CellRect(f, d10).right() - 2;
  // Nothing olive right of the box or of the coil, up to the window's edge.
  EXPECT_EQ(
      Count(image, QRect(boxRight, boxBand.top(), image.width() - boxRight, boxBand.height()), LadderColor::Olive), 0);
  EXPECT_EQ(
      Count(image, QRect(coilBand.right() + 1, coilBand.top(), image.width(), coilBand.height()), LadderColor::Olive),
      0);
  // The box comment is written under the mnemonic and K1, which shows none.
  EXPECT_GT(Count(image, commentBand(mnemonic), LadderColor::Olive), 20);
  EXPECT_GT(Count(image, commentBand(k1), LadderColor::Olive), 20);
  // D10's comment is the same with the box comment or without it.
  const QImage withBoxComment = image.copy(commentBand(d10));
  EXPECT_GT(Count(withBoxComment, withBoxComment.rect(), LadderColor::Olive), 20);
  net.output.back().comment.clear();
  f.window->Invalidate();
  image = f.Grab();
  EXPECT_EQ(image.copy(commentBand(d10)), withBoxComment);
  EXPECT_EQ(Count(image, commentBand(k1), LadderColor::Olive), 0);
}

std::vector<std::string> Networks(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    std::string n = std::to_string(i);
    for (const std::string& l :
         {"LD X" + n, "OUT Y" + n, std::string("NETCMD "), std::string(""), std::string("NETEND")})
      lines.push_back(l);
  }
  return lines;
}

TEST(LadderPaint, NumberBoxTextIsTheSameAtEveryZoom) {
  TLadderFixture f(Networks(14));
  QImage reference;
  for (int item = 0; item < 7; ++item) {
    f.window->zoomIndex = item + 1;
    f.window->ApplyZoom();
    f.Grab();
    f.window->SetVertScrollPos(f.Net(11).position.y);
    const QImage image = f.Grab();
    const int top = f.Net(11).position.y - f.window->GetVertScrollPos();
    const QImage glyphs = image.copy(0, top + 1, NumberColumnWidth, 16);
    ASSERT_GT(Count(glyphs, glyphs.rect(), LadderColor::Black), 20) << item;
    if (item == 0)
      reference = glyphs;
    else
      EXPECT_EQ(glyphs, reference) << "zoom item " << item;
  }
  EXPECT_EQ(NetworkNumberText(12), "00012");
  EXPECT_EQ(NetworkNumberText(123456), "123456");
}

TEST(LadderPaint, TheNumberBoxShowsAllFiveDigitsInsideItself) {
  TLadderFixture f;
  const QImage image = f.Grab();
  const QRect band = Band(f, 0);
  // The glyph pixels of "00001" left of the box's border (the line at
  // NumberColumnWidth): from its left edge to clear of the border.
  int first = NumberColumnWidth, last = -1;
  for (int x = 0; x < NumberColumnWidth; ++x)
    for (int y = band.top() + 1; y < band.top() + 18; ++y)
      if (image.pixelColor(x, y) == LadderColor::Black) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  EXPECT_LE(first, 3);
  EXPECT_LT(last, NumberColumnWidth - 1);
  EXPECT_GT(last - first, NumberColumnWidth / 2);  // five digits, not fewer
}

TEST(LadderPaint, CursorFrameAndEditors) {
  TLadderFixture f;
  // Cursor on the start node of network 2: a dotted frame there.
  f.window->SetCursorNetwork(f.program.ladder.NetworkAt(1));
  QImage image = f.Grab();
  const TLDNode& start = f.Net(1).input.front();
  const QRect frameArea = CellRect(f, start).translated(-1, 0);
  EXPECT_GT(Count(image, frameArea, LadderColor::Black), 20);
  EXPECT_FALSE(f.window->CursorFrameRect() == TLDRect{});
  // An open operand editor: no frame.
  f.window->CursorFrameRect() = {};
  f.window->DevNameEdit->setGeometry(600, 500, 40, 16);
  f.window->DevNameEdit->show();
  image = f.Grab();
  EXPECT_FALSE(f.window->DevNameEdit->isHidden());
  EXPECT_TRUE(f.window->CursorFrameRect() == TLDRect{});
  f.window->DevNameEdit->hide();
  // The cursor network scrolled out of view: no start frame.
  f.window->SetCursorNetwork(f.program.ladder.NetworkAt(5));
  f.window->resize(800, 150);
  f.window->CursorFrameRect() = {};
  f.Grab();
  EXPECT_TRUE(f.window->CursorFrameRect() == TLDRect{});
}

TEST(LadderPaint, PagePainterDrawsEveryNetwork) {
  TLadderFixture f(FixtureProgram(), 800, 120);
  int width = 0, height = 0;
  f.window->GetPrintSize(width, height);
  ASSERT_GT(height, 500);
  QImage page(width, height, QImage::Format_RGB32);
  page.fill(LadderColor::Window());
  {
    QPainter painter(&page);
    f.window->PaintAllNetworks(painter);
  }
  // Every network's strip, the last one's coil and its number, though the
  // window shows only the first networks.
  EXPECT_EQ(page.pixelColor(36, f.Net(3).position.y + 5), LadderColor::Red);
  EXPECT_GT(Count(page, QRect(0, f.Net(5).position.y + 2, 32, 14), LadderColor::Black), 20);
  const QRect coil(f.Net(5).output.front().topLeft.x, f.Net(5).output.front().topLeft.y, TForm_Ladder::CellWidth,
                   TForm_Ladder::CellHeight);
  EXPECT_GT(Count(page, coil, LadderColor::Black), 30);
  // No cursor frame and no selection colour on a page.
  EXPECT_EQ(page.pixelColor(20, f.Net(0).position.y + f.Net(0).height - 3), LadderColor::Silver);
  EXPECT_EQ(f.window->Printing(), 0);
}

}  // namespace

namespace {

TEST(LadderPaint, ABlockWithoutBranchesIsReportedOnceAfterThePaint) {
  TLadderFixture f;
  TLDNode block;
  block.SetProperty(CellProp::MacroBlock, true);
  block.EraseLinks(0, int16_t(block.LinkCount()));
  ASSERT_EQ(block.LinkCount(), 0);
  f.Net(4).input.push_back(block);
  f.window->Invalidate();
  f.Grab();
  EXPECT_TRUE(f.host.messages.empty()) << "no message box inside a paint";
  QCoreApplication::processEvents();
  f.Grab();
  QCoreApplication::processEvents();
  EXPECT_EQ(f.host.messages, std::vector<std::string>{"Error"});
}

}  // namespace
