#pragma once
// One ladder program of a project: its document and a copy of the ladder
// window's view of it (zoom steps, cursor, selection, search position,
// scroll positions, window flags), so that switching the one ladder window
// between programs and back puts the user where they were.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "ladder.h"
#include "ladderwindow.h"

class TLDFormInfo {
public:
  TLadder ladder;
  std::vector<TZoomFactor> zoomSteps;
  std::deque<networkListItrType> selectedNetworks;
  std::array<TLDPoint, 3> viewPoints{};
  TLDRect selectionRect;
  std::array<nodeItrType, 3> viewElements{};
  std::array<networkListItrType, 6> viewNetworks{};
  nodeItrType foundElement;
  TLDPoint foundPoint;
  networkListItrType searchNetwork;
  networkListItrType commentReportedNetwork;
  size_t currentHit = 0;  // index into findHits
  std::deque<TFindNode> findHits;
  TLadderFindInfo findInfo;
  std::array<uint8_t, 9> windowFlags = NewViewWindowFlags;
  std::string editText;
  int editValue = 0;
  int horzScrollPos = 0;
  int vertScrollPos = 0;
  std::string canvasFontName;
  std::string title;         // the program's name line
  std::string endLine;       // the program's end line
  void* treeNode = nullptr;  // its node in the project tree; not owned

  TLDFormInfo();
  ~TLDFormInfo();
  TLDFormInfo(const TLDFormInfo&) = delete;
  TLDFormInfo& operator=(const TLDFormInfo&) = delete;

  // Copies the window's view of this program into this object.
  void SaveFromForm(TLadderWindow& window);
  // Makes the window show this program and restores its saved view. A saved
  // view that no longer designates networks and elements of the document is
  // reset first.
  void AttachToForm(TLadderWindow& window);

  // Back to the view of a new program (first network, cursor on its start
  // node, no search). Whoever rebuilds the document (a program read again
  // from IL text, a program reset) calls it; AttachToForm also does when it
  // finds the saved view stale.
  void ResetView();
  // After the document was rebuilt: the view of a new program and a fresh
  // undo history (the old records designate networks that are gone).
  void DocumentRebuilt();
  // True when every saved position designates a network or element that the
  // document holds.
  bool IsViewValid();
  // True when the element of the last search hit is one of the document's.
  bool IsFoundElementValid();

private:
  bool InLadder(networkListItrType network) const;
};
