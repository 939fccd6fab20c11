#pragma once
// The longest run of equal texts two sequences hold in the same order (the
// lines a diff keeps): for each text of `a`, the index of the text of `b` it
// is paired with, -1 for none. The texts equal at both ends are paired
// first; the part between is compared whole while it is small, and by
// Myers' diff in linear space beyond, whose cost grows with the lengths
// times the number of texts that differ: a few changes in a long program
// cost little, whatever its length.
#include <string>
#include <vector>

std::vector<int> PairSameInOrder(const std::vector<std::string>& a, const std::vector<std::string>& b);
