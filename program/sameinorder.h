#pragma once
// The longest run of equal texts two sequences hold in the same order (the
// lines a diff keeps): for each text of `a`, the index of the text of `b` it
// is paired with, -1 for none. The texts equal at both ends are paired first;
// the part between is compared whole only while that stays small (a few
// million pairs), else it pairs nothing.
#include <string>
#include <vector>

std::vector<int> PairSameInOrder(const std::vector<std::string>& a, const std::vector<std::string>& b);
