#pragma once
// The network and box comments of a ladder program carried over to the
// program built anew from IL text (which holds no comments): a network of the
// new program whose statements are those of a network of the former one, in
// program order, takes that network's comment and the comments of its boxes.
#include <string>
#include <vector>

class TLadder;

// A comment of the former program that no network of the new one took (its
// network was changed or is gone).
struct TUncarriedComment {
  int network = 0;  // the number (from 1) of its network in the former program
  std::string box;  // a box comment: the box's text ("MOV K1 D0"); empty: the network's own comment
  std::string text;
  // The index (from 0) of the new program's network that stands where its
  // network stood: the one after the last network that took comments before
  // it; the new program's network count when none follows.
  int place = 0;
};

// Carries the comments of `former` to the networks of `rebuilt` whose
// compile-form statements are the same (an inactive network has none, so
// none takes its comments). Without `rebuilt` (the program was not built
// anew) no comment is carried. Returns the comments not carried, in program
// order; a network comment that is empty or ".." (as a new network has it)
// and an empty box comment are no comments. The IL-line maps of both
// programs stay as they were.
std::vector<TUncarriedComment> CarryLadderComments(TLadder& former, TLadder* rebuilt);
