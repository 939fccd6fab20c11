#pragma once
// The blocks of the project file that belong to windows: monitor tables, the
// bit and register memory views and the CAM charts. The windows build their
// blocks with these writers and read them back with these readers, so the
// format lives in one place.
#include <string>
#include <vector>

#include "projecttypes.h"

// "<MON_FORM>", "FormTitle=" + caption, per row device TAB radix, "/*", the
// comment's lines, "*/", then "</MON_FORM>"; CR LF after every line. A
// comment line that would end the comment or the block early, or pass for
// the title line, gets a leading blank (noted in `notes`).
std::string SaveMonitorForm(const std::string& caption, const std::vector<TMonitorRow>& rows,
                            std::vector<std::string>* notes = nullptr);
// False when the text is not a well-formed monitor-table block.
bool ReadMonitorBlock(const std::string& block, std::string& caption, std::vector<TMonitorRow>& rows);

// "<BV_FORM>", "<MREG_DATA>", 32 lines of 16 bytes in decimal separated by
// TABs, "</MREG_DATA>", "</BV_FORM>".
std::string SaveBitViewForm(const TBitViewData& data);
// Fills the buffer from a parked block; values read before an unexpected
// line stay. True when the block was read to its end.
bool ReadBitViewBlock(const std::string& block, TBitViewData& data);

// "<WV_FORM>", "<WV_FORM_INFO>", "DataLength=", "DataFormat=",
// "</WV_FORM_INFO>", "<DREG_DATA>", index TAB value (signed) for every
// register that is not 0, "</DREG_DATA>", "</WV_FORM>".
std::string SaveWordViewForm(const TWordViewData& data);
// As ReadBitViewBlock; a register index outside 0..9999 is passed over.
bool ReadWordViewBlock(const std::string& block, TWordViewData& data);

// A CAM chart block: "<MC_FORM>", the lines of the first list, of the second
// and third when they hold any, "</MC_FORM>".
std::string SaveMotionChartForm(const std::vector<std::string>& first, const std::vector<std::string>& second,
                                const std::vector<std::string>& third);

// A block as the project file writes it: every line break CR LF, its opening
// and closing tag lines present, and an inner line equal to the closing tag
// (or, with `titleKey`, an inner line after the second beginning with it)
// given a leading blank so the block reads back whole. Changes are noted.
std::string GuardBlock(const std::string& block, const char* openTag, const char* closeTag, const std::string& what,
                       std::vector<std::string>* notes, const char* titleKey = nullptr);

// GuardBlock appending to `out`. `what` names the block in the notes, in the
// current language.
void AppendGuardedBlock(std::string& out, const std::string& block, const char* openTag, const char* closeTag,
                        const std::string& what, std::vector<std::string>* notes, const char* titleKey = nullptr);

// Splits a line into fields at runs of blanks and tabs, trimmed first.
std::vector<std::string> SplitFields(const std::string& line);
