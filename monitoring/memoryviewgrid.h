#pragma once
// The grid of the memory views: ten devices to a row, the columns headed
// "+0" to "+9" and the rows labelled with their first device ("M0", "M10",
// ... or "D0", ...). Data cell (row r, column c) is device r * 10 + c.
#include <cstdint>
#include <functional>
#include <string>

#include "memoryfile.h"

class TColorStringGrid;

// Lays the grid out for `count` devices of the letter's kind.
void LayOutMemoryGrid(TColorStringGrid& grid, int32_t count, const char* letter);

// Sets the text of every data cell from `text(device)`.
void FillMemoryGrid(TColorStringGrid& grid, const std::function<std::string(int32_t)>& text);

// The selected rectangle (the current cell when nothing is selected); false
// when the grid has no current cell either.
bool MemoryGridSelection(const TColorStringGrid& grid, TCellRange& range);
