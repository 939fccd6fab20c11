#pragma once
// The ladder element one instruction-list line stands for, as the
// new-instruction dialog and the instruction wizard's insert build it: a
// contact, a coil, a comparison contact, an application box or the blank
// element, and where it goes relative to the cursor element.
#include <string>
#include <vector>

#include "ladderview.h"
#include "ldnode.h"

// Where a new element goes: series left or right of the cursor element
// (InsertLeft, InsertRight), above the cursor output (or appended below the
// outputs), in parallel or below the cursor output (InsertParallel).
constexpr int InsertAbove = 14;

struct TInstructionElement {
  TLDNode element;
  int insertCode = InsertLeft;
  // A contact or coil: its operand, whose device comment the dialog may set.
  bool hasDevice = false;
  std::string device;
  // The words of the line, upper-cased.
  std::vector<std::string> words;
};

// Builds the element of an instruction line. The first word decides (the
// first matching rule wins): a word holding LD, ANI, AND at its start (or
// DAND), OR at its start (or DOR) gives a contact of the kind its letters
// say (I normally closed, P rising, F falling, the bare word a plain
// contact, a compare sign a comparison contact, anything else the blank
// element); OUT a coil; every other word an application box holding the
// words. Missing operands read "???". With `forWizard` the application box
// keeps one cell per word; the dialog lays its words out by width.
// False for a line without words.
bool BuildInstructionElement(const std::string& text, bool insertAfter, bool forWizard, TInstructionElement& out);
