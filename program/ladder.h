#pragma once
// One ladder program (LD) of a project: its networks in program order, the
// map from IL lines back to ladder elements, and the network-level operations
// of the editor.
//
// Networks live in a std::list: an iterator (networkListItrType) stays valid
// while other networks are inserted, erased or spliced to another list and
// back, so the editor's cursor, its selection, the search and undo records
// can hold them.
#include <cstdint>
#include <deque>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "changestamp.h"
#include "ladderunredo.h"
#include "ldnetwork.h"

using networkListItrType = std::list<TLDNetwork>::iterator;

// One record of the IL-line map: the ladder element that gave (or was made
// from) an IL line, and the 0-based index of its network.
struct TILlineNo2LDnodeItrItem {
  nodeItrType position;  // meaningful while hasNode is set and the network is unchanged
  bool hasNode = false;
  int networkIndex = -1;
  // Where the element stands, so the record can be followed safely after
  // later edits: the side (0 input, 1 output), then the index in that series,
  // then pairs of (link number, index in the link) down to the element.
  std::vector<int> path;
};

// The map record of a ladder element: its position, network index and path.
TILlineNo2LDnodeItrItem MakeILLineRecord(TLDNetwork& network, int networkIndex, nodeItrType position);
// The element a record's path leads to in a network; false when the network
// has no element there.
bool ElementAtPath(TLDNetwork& network, const std::vector<int>& path, nodeItrType& position);

class TLadder;
class TLadderWindow;

// The network clipboard file ("LDClipboard.txt" in the Temp folder): its
// writer and reader are the clipboard files of ldclipboardfile.h, used
// unless another one is installed with SetNetworkClipboardIO() (tests).
class TNetworkClipboardIO {
public:
  virtual ~TNetworkClipboardIO() = default;
  // Writes the selected networks (and the comments of their devices); false
  // on a file error.
  virtual bool WriteNetworks(TLadder& ladder, const std::deque<networkListItrType>& selection) = 0;
  // Reads the file into NetworkClipboard; false when it is missing or bad
  // (NetworkClipboard is then left empty).
  virtual bool ReadNetworks() = 0;
};
TNetworkClipboardIO* GetNetworkClipboardIO();
void SetNetworkClipboardIO(TNetworkClipboardIO* io);

// A problem of the compile form that the compiler would only report
// obscurely: the program text line, counted like ilLineMap (0 is the
// program's name line; the compiler counts the same line as line + 1), and
// an English message for the error list.
struct TILTextProblem {
  int line = 0;
  std::string message;
};

class TLadder {
public:
  std::deque<TILlineNo2LDnodeItrItem> ilLineMap;
  std::list<TLDNetwork> networkList;
  std::vector<TILTextProblem> ilProblems;  // filled by the compile form of ToILText

  TLadder();
  ~TLadder();
  TLadder(const TLadder&) = delete;
  TLadder& operator=(const TLadder&) = delete;

  // Networks.
  int NetworkCount() const { return int(networkList.size()); }
  int NetworkNumber(networkListItrType network) const { return network->number; }
  networkListItrType NetworkAt(int index);
  bool NetworkAtY(TLDPoint p, networkListItrType& network);
  void AppendNetwork();
  void InsertNetworkBefore(networkListItrType network);
  void InsertNetworkAt(networkListItrType network);
  void DeleteNetwork(networkListItrType network);
  bool IsNetworkValid(networkListItrType network) const { return network != networkList.end(); }
  void MarkModified();

  // Layout of all networks (cells laid out for first..last) and print sizes.
  void LayoutNetworks(networkListItrType first, networkListItrType last);
  int PrintHeight();
  int PrintWidth() const;

  // Network clipboard. Copy writes the selected networks to the clipboard
  // file (nothing for an empty selection); cut copies and marks the document
  // modified, the caller removes the networks through the undo history.
  // Paste reads the file again and moves its networks, in file order, before
  // `position`; it returns how many were inserted (for the undo record).
  bool CopyNetworks(const std::deque<networkListItrType>& selection);
  bool CutNetworks(const std::deque<networkListItrType>& selection);
  int PasteNetworks(networkListItrType position);
  static bool NetworkClipboardMissing();
  // Moves the networks of NetworkClipboard before a network, their comment
  // line counts recomputed; returns how many were moved.
  int MoveClipboardNetworksBefore(networkListItrType position);

  // IL text of the whole ladder: the compile form (active networks only,
  // fills ilLineMap and ilProblems) or the file form (every network closed by
  // its NETCMD/NETEND block; the map is left empty). Numbers the networks.
  void ToILText(std::string& text, bool forFile);
  // The file form of ToILText, the compile's line map and problems kept.
  std::string FileText();
  // What the project file holds of the program, noted when the project is
  // opened or saved; HoldsSaved tells whether the networks hold it again
  // (false when nothing was noted). Device comments are the project's, which
  // marks their changes itself.
  void NoteSaved() { savedText_ = FileText(); }
  bool HoldsSaved() { return savedText_ && FileText() == *savedText_; }
  // A ladder built from its program's IL text only to show it: its file
  // form as built is noted. While the networks hold that form again
  // (ShowsItsIL, given the file form or working it out), the ladder is no
  // more than a view of the IL text, which holds the program: the project
  // file keeps no ladder of it. An edit makes it a ladder of its own.
  void NoteBuiltFromIL() {
    builtText_ = FileText();
    NoteChange();
  }
  bool ShowsItsIL(const std::string& fileText) const { return builtText_ && fileText == *builtText_; }
  bool ShowsItsIL() { return builtText_ && FileText() == *builtText_; }
  // Puts the records of the program's name line (front) and end line (back)
  // around ilLineMap; without networks they point at nothing.
  void AddNameAndEndLineRecords();
  // Follows the map record of an IL line to its network and element; false
  // when the line has no element or the ladder no longer holds it there.
  // The network is found through an index of the network list, built on the
  // first call after the list changed.
  bool ResolveILLine(int line, networkListItrType& network, nodeItrType& position);
  // Networks were added to networkList, removed or moved. The document's own
  // operations and its undo history say so themselves; code that changes
  // networkList directly calls it.
  void NetworkListChanged() {
    networkIndex.clear();
    NoteChange();
  }
  // A stamp renewed at every change of the document that its window, its
  // undo history or its own operations make (an edit, an undo or a redo,
  // networks added, removed or built anew): while it stays, the networks
  // hold what they held when it was read, and what was worked out of them
  // still holds.
  uint64_t ChangeStamp() const { return changeStamp_; }
  void NoteChange() { changeStamp_ = NextChangeStamp(); }
  // Rebuilds every network from prepared IL lines (iltoladder.cpp): the file
  // form (fromFile, networks closed by their NETCMD/NETEND blocks) or plain
  // IL (networks cut where the instruction class changes; fills ilLineMap).
  // False, with the ladder left empty and `problem` saying why, when contact
  // lines cannot be shown as a ladder; the caller keeps the program as IL.
  bool FromILText(const std::vector<std::string>& lines, bool fromFile, TILTextProblem* problem = nullptr);

  // Device comments of the project.
  void SetDeviceComment(const std::string& device, const std::string& comment);
  bool GetDeviceComment(const std::string& device, std::string& comment) const;
  void DeleteDeviceComment(const std::string& device);
  bool MergeDeviceComment(const std::string& device, const std::string& comment);

  // Search of the window's find dialog from the window's search network:
  // true when a hit was found and shown (ldsearch.cpp).
  bool FindNext(TLadderWindow& window, const std::string& pattern);
  bool FindPrevious(TLadderWindow& window, const std::string& pattern);

private:
  // networkList by position, for ResolveILLine; empty until needed.
  std::vector<networkListItrType> networkIndex;
  std::optional<std::string> savedText_;  // NoteSaved
  std::optional<std::string> builtText_;  // NoteBuiltFromIL
  uint64_t changeStamp_ = NextChangeStamp();

public:
  // The undo history (declared last: it refers to the networks above).
  TLadderUnReDo unReDo{*this};
};

// The IL lines of one network's input or output side; one ilLineMap record
// per line.
void NetworkInputToIL(TLDNetwork& network, std::string& text, TLadder& ladder, bool forFile);
void NetworkOutputToIL(TLDNetwork& network, std::string& text, TLadder& ladder, bool forFile);

// A network of outputs alone (no contacts) after a network of contacts: the
// compile form runs its outputs on after those before them, so they take the
// condition of that network. Its number (from 1), the number of the network
// whose condition it takes, and the compile-form line of its first output
// (the program's name line is line 0). A network of statements that take no
// condition (motion, labels) is none, and no network after it takes the
// condition of one before it.
struct TConditionTaken {
  int network = 0;
  int condition = 0;
  int line = 0;
};
std::vector<TConditionTaken> NetworksTakingACondition(TLadder& ladder);
