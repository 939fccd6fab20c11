#pragma once
// How many devices of each kind a controller model has.
//
// Kind i (0 to 8) has the letter DevKindLetters[i]; DevKindCounts holds one
// row of counts per model in the order of ModelTexts ("VK7A", "VK7B",
// "VK7AC"). The three models have the same devices.
#include <array>
#include <cstdint>
#include <string>

inline constexpr const char* DevKindLetters = "XYMSTCDVZ";

inline constexpr std::array<std::array<int32_t, 9>, 3> DevKindCounts = {{
    {256, 256, 4096, 1024, 512, 256, 10000, 8, 16},  // VK7A
    {256, 256, 4096, 1024, 512, 256, 10000, 8, 16},  // VK7B
    {256, 256, 4096, 1024, 512, 256, 10000, 8, 16},  // VK7AC
}};

// The count of the kind with that letter for the model tag; 0 for a tag
// that is no model or a letter that is no kind.
int32_t DevKindCount(const std::string& modelTag, char letter);
