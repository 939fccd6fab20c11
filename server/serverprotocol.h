// The text protocol of the remote command server: tokens, whole numbers,
// the register records of the data lines, the program text of a download
// request and the replies.
//
// A request is a command line ("<CMD_C>", the command number, the model
// number when there are four tokens, "</CMD_C>"), a line "<Data_C>", data
// lines and a line "</Data_C>". Replies are plain text: "<CMD_S> 1 m </CMD_S>",
// "<CMD_S> 3 </CMD_S>" and "<CMD_S> 0 </CMD_S>" without a line end, and the
// read reply "<Data_S>", one line "name value type" per register and
// "</Data_S>", each line ended by CR LF. Plain C++.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jobdata.h"

namespace ServerProtocol {

inline constexpr const char* DataStart = "<Data_C>";
inline constexpr const char* DataEnd = "</Data_C>";
inline constexpr const char* CommandStart = "<CMD_C>";

// The commands the server runs.
enum TCommand : int32_t { DownloadAndRun = 1, ReadRegisters = 2, WriteRegisters = 3 };

// The tokens of a line or command line: characters of codes up to 32 are
// dropped at both ends; tokens are separated by runs of blanks, LF, tabs and
// backspaces (codes 32, 10, 9, 8), and any other character, control
// characters included, stays in its token.
std::vector<std::string> SplitTokens(const std::string& text);

// A whole decimal number with an optional sign that fits 32 signed bits;
// nothing for any other text.
std::optional<int32_t> ParseWholeNumber(const std::string& token);

// Model tag of a model number: 2 gives "VK7B", any other number "VK7A".
std::string ModelTagOf(int32_t model);

// The value of a write request's line for its type (1, 2 or 3): a whole
// decimal number, signed or unsigned, as a read answers it, so a value
// read can be written back as it came. Type 3 (32 bits) takes -2147483648 to
// 4294967295 (from 2^31 up held in two's complement), any other type -32768
// to 65535 (the word's bits either way). Nothing for any other text or a
// value out of its type's range.
std::optional<int32_t> ParseWriteValue(const std::string& token, uint8_t type);

// A device name as the controller knows it: letters, then decimal digits,
// naming a device that has an address (any case).
bool IsDeviceName(const std::string& name);

// Why the record cannot be read (`write` false) or written as it stands;
// empty when it can. The device is one the controller has, the type one of
// 1 (bit), 2 (16-bit) and 3 (32-bit) that fits it (a bit of a bit device, a
// 16-bit register, a 32-bit register or a pair of data registers that
// follow each other), and a value written fits its type (a bit 0 or 1).
std::string RecordFault(const TMonRegDataInfo& record, bool write);

// The registers of a read request: a data line of two tokens (device name,
// type) gives a record with the value 0; a line without tokens is skipped.
// Nothing when any other line comes, a type is none of 1, 2 and 3, or a record
// cannot be read (RecordFault): the request cannot be done whole. `fault`,
// when given, then takes why, naming the line.
std::optional<std::vector<TMonRegDataInfo>> ReadRecords(const std::vector<std::string>& lines,
                                                        std::string* fault = nullptr);
// The registers of a write request: a data line of three tokens (device
// name, value, type) gives a record; a line without tokens is skipped.
// Nothing when any other line comes, a type is none of 1, 2 and 3, a value
// is none its type takes (ParseWriteValue), a record cannot be written
// (RecordFault), a record is an input (X) while QZ takes no writes to its
// inputs (`inputsTaken` false: M1304, input forcing, off), or no line gives
// a record; `fault`, when given, then takes why, naming the line. So a
// request is refused whole, wherever its bad line stands.
std::optional<std::vector<TMonRegDataInfo>> WriteRecords(const std::vector<std::string>& lines,
                                                         std::string* fault = nullptr, bool inputsTaken = false);

// The IL text of a download request's program lines: the lines as they came,
// LF between them, as an IL editor holds a text. The compile makes of it the
// compiler input it makes of the IL editor's text (comments, trimming, ";"),
// so line n of the text, and of its errors, is data line n.
std::string ProgramText(const std::vector<std::string>& lines);

// "<CMD_S> 1 m </CMD_S>": a completed download and run, with the request's
// model number.
std::string DownloadReply(int32_t model);
// "<CMD_S> 3 </CMD_S>".
std::string WriteReply();
// "<CMD_S> 0 </CMD_S>": a bad command line, an unknown command or a command
// that failed.
std::string FailureReply();
// "<Data_S>", "name value type" per record (the value unsigned), "</Data_S>",
// each line followed by CR LF.
std::string ReadReply(const std::vector<TMonRegDataInfo>& records);

}  // namespace ServerProtocol
