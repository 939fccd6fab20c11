#pragma once
// The two ladder clipboard files in the Temp folder: "NWClipboard.txt" holds
// copied cells of one network, "LDClipboard.txt" copied networks. Copy and
// paste go through these files (never the system clipboard), so a copy can be
// pasted into another ladder, another project or a later run.
//
// The readers check every number and cell type they read and build nothing
// from a file that does not add up: a bad file is reported with
// ClipboardDamagedMessage and the in-memory clipboards keep their content.
#include <deque>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "ladder.h"

inline constexpr const char* ClipboardDamagedMessage = "The clipboard file is damaged; nothing was pasted";
inline constexpr const char* ClipboardWriteMessage = "The clipboard file cannot be written";

std::string NWClipboardPath();
std::string LDClipboardPath();
// Deletes both files (the editor does so before every copy).
void DeleteClipboardFiles();

// The text of a cell copy between two ends of a selection of one network
// (both on the input side or both outputs; they may be the same cell). Empty
// when the ends do not make a selection of this network.
std::string NWClipboardText(TLDNetwork& network, nodeItrType first, nodeItrType second);
// Writes that text to NWClipboard.txt (and removes LDClipboard.txt, so the
// next paste takes these cells); false when there is nothing to write or the
// file cannot be written.
bool WriteNWClipboard(TLDNetwork& network, nodeItrType first, nodeItrType second);

// The text of a copy of networks, in the order given.
std::string LDClipboardText(const std::deque<networkListItrType>& selection);
// Writes it to LDClipboard.txt (and removes NWClipboard.txt).
bool WriteLDClipboard(TLadder& ladder, const std::deque<networkListItrType>& selection);

// Device comments carried by a clipboard file, in file order.
using TClipboardComments = std::vector<std::pair<std::string, std::string>>;

// Parses a cell file: the copied cells in storage order (the element nearest
// the junction first; outputs top to bottom) and the file's device comments.
// False, with `error` set, on a bad file.
bool ParseNWClipboard(const std::string& text, std::list<TLDNode>& cells, TClipboardComments& comments,
                      std::string* error = nullptr);
// Parses a network file into networks (input side, outputs, comment, active
// flag; heights computed).
bool ParseLDClipboard(const std::string& text, std::list<TLDNetwork>& networks, TClipboardComments& comments,
                      std::string* error = nullptr);

// Gives every device of the list its comment in the open project, replacing
// a comment it had; an empty comment, or one the device shows already, changes
// nothing.
void StoreClipboardComments(const TClipboardComments& comments);

// Reads LDClipboard.txt into NetworkClipboard: false when it is missing or
// bad (NetworkClipboard is then empty; a bad file is reported).
bool ReadLDClipboard();

// The network clipboard of TLadder through LDClipboard.txt; installed with
// SetNetworkClipboardIO (InstallLadderClipboardFiles does that).
TNetworkClipboardIO& LadderClipboardFiles();
void InstallLadderClipboardFiles();
