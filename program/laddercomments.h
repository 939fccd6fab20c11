#pragma once
// What a ladder program built anew from IL text keeps of the program it
// replaces. The IL text holds statements only: network and box comments,
// deactivated networks, networks of a comment alone, the rows of a box and
// where one network ends and the next begins are the ladder's own.
//
// The networks of the former program whose statements the new one holds
// unchanged, in program order, stand in the new program as they were (with
// everything the ladder keeps of them), in place of the networks built from
// those statements; a group of them whose statements the IL text cuts into
// networks otherwise (outputs alone in a network of their own, which the IL
// text runs on after the outputs before them) is taken as a whole. A
// network without statements (a deactivated one, or one of a comment alone)
// stands again at its place among them; only where that place is gone (the
// networks around it were changed and their count with them) is it left
// out. An empty network that holds nothing is no part of a program.
#include <string>
#include <vector>

class TLadder;

// What of the former program the new one does not keep.
struct TUncarriedPart {
  enum Kind {
    NetworkComment,  // `text`: the comment of a network that was changed or is gone
    BoxComment,      // `box`: the box's text ("MOV K1 D0"); `text`: its comment
    Network,         // a deactivated network whose place is gone; `text`: its statements, one a line
  };
  Kind kind = NetworkComment;
  int network = 0;  // the number (from 1) of its network in the former program
  std::string box;
  std::string text;
  // The index (from 0) of the new program's network that stands where its
  // network stood: the first network with statements after that place; the
  // new program's network count when none follows.
  int place = 0;
};

// Gives `rebuilt` what it keeps of `former` (above). Without `rebuilt` (the
// program was not built anew) nothing is kept. Returns what is not kept, in
// program order; a network comment that is empty or ".." (as a new network
// has it) and an empty box comment are no comments. The IL-line map of
// `rebuilt` leads from the lines of its text to its networks as they stand
// afterwards; `former` stays as it was.
std::vector<TUncarriedPart> CarryLadderNetworks(TLadder& former, TLadder* rebuilt);
