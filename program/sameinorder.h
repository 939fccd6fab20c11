#pragma once
// The longest run of equal texts two sequences hold in the same order (the
// lines a diff keeps): for each text of `a`, the index of the text of `b` it
// is paired with, -1 for none. The texts equal at both ends are paired
// first; the part between is compared whole while it is small, and by
// Myers' diff in linear space beyond, whose cost grows with the lengths
// times the number of texts that differ: a few changes in a long program
// cost little, whatever its length.
//
// The diff's work is bounded by `maxWork` steps (a diagonal tried, or two
// texts compared along one), so that a program rewritten almost whole at
// the controller's room is paired in a moment too: once they are spent,
// each part of the texts the diff has not yet split pairs the equal texts at
// its two ends only, and the texts between stay unpaired (their comments
// are then reported as not kept, never lost unseen). Within the bound the
// pairing is the longest run.
#include <string>
#include <vector>

// About a twentieth of a second of the diff on a quiet machine; ten times
// what a program at the controller's room takes with a tenth of it pasted
// in one place and another tenth deleted.
inline constexpr long PairingWork = 50'000'000;

std::vector<int> PairSameInOrder(const std::vector<std::string>& a, const std::vector<std::string>& b,
                                 long maxWork = PairingWork);
