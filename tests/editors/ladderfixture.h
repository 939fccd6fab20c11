#pragma once
// A ladder window showing a program built from IL text, with a fake main
// window and device comments, for the window and drawing tests.
#include <QImage>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "devicecomments.h"
#include "editorfakes.h"
#include "ladderform.h"
#include "ldforminfo.h"

// The file form of a small program: LD, OR, ANI, LDP, ANDF, a comparison
// contact, a MOV box, network and device comments, a deactivated network,
// an incomplete one and an empty one.
inline std::vector<std::string> FixtureProgram() {
  return {"LD X0",      "OR X1",   "ANI X2",
          "OUT Y0",     "NETCMD ", "Start the pump",
          "NETEND",  // 1
          "LDP X3",     "ANDF X4", "AND> D0 K5 ",
          "MOV K1 D10", "NETCMD ", "",
          "NETEND",  // 2
          "LDI X6",     "OUT Y2",  "NETCMD NETDEACT",
          "",           "NETEND",  // 3
          "LD ???",     "OUT Y3",  "NETCMD ",
          "",           "NETEND",             // 4
          "NETCMD ",    "",        "NETEND",  // 5
          "LD M5",      "LDI M5",  "ANB",
          "LDP M5",     "ANB",     "OUT M5",
          "SET M5",     "NETCMD ", "",
          "NETEND"};  // 6
}

// The file form of `count` networks of one contact and one coil each.
inline std::vector<std::string> NetworkLines(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i)
    for (const std::string& l : {"LD X" + std::to_string(i % 8), std::string("OUT Y0"), std::string("NETCMD "),
                                 std::string(""), std::string("NETEND")})
      lines.push_back(l);
  return lines;
}

class TLadderFixture {
public:
  TFakeEditorHost host;
  TDeviceCommentTables comments;
  TLDFormInfo program;
  std::unique_ptr<TForm_Ladder> window;

  explicit TLadderFixture(const std::vector<std::string>& lines = FixtureProgram(), int width = 800, int height = 600) {
    SetDeviceCommentStore(&comments);
    comments.userComments["X0"] = "Start button";
    program.title = "O100";
    if (!lines.empty()) program.ladder.FromILText(lines, true);
    host.currentLadder = &program;
    host.withValues = false;
    window = std::make_unique<TForm_Ladder>();
    window->resize(width, height);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    program.AttachToForm(*window);
  }
  ~TLadderFixture() {
    window.reset();
    SetDeviceCommentStore(nullptr);
  }

  TLDNetwork& Net(int i) { return *program.ladder.NetworkAt(i); }
  // The drawing of the client area.
  QImage Grab() { return window->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};
