#pragma once
// A PDF file a print wrote, checked before it takes the place asked for:
// Qt's PDF writer says nothing of a write that failed (a full disk leaves a
// cut file behind a print that ended well).
#include <string>
#include <string_view>

// True when `pdf` is a whole PDF file: its header, its end mark after the
// offset of its cross-reference table, and every object where that table
// says it begins (a byte lost anywhere moves the objects after it).
bool PdfFileIsWhole(std::string_view pdf);

// The PDF file at `path` flushed to disk and read back: "" when it is whole,
// else why not (the reason of the write that failed: no space left on the
// device, the file-size limit; else that the file is incomplete).
std::string WhyPdfFileIsNotWhole(const std::string& path);
