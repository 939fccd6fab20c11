#pragma once
// Live values on the ladder while the controller is monitored: the ON state
// of contacts, coils and SET/RST boxes, the value of a box operand in the
// monitoring radix, and the write of a value typed into a box operand.
//
// Values come from the display copies of the editor host's device-value
// source; writes go, as requests, to the host's monitor-write queue. Without
// a source nothing is ON, no value is shown and nothing is written.
#include <cstdint>
#include <string>

class TLDNode;

// The displayed bit value of the upper-cased device text; 0 when absent.
uint8_t IsDeviceOn(const std::string& device);
// The displayed bit values hold at least one device (live marks are drawn
// only then).
bool HasLiveBits();
// Monitoring runs.
bool IsMonitoringOn();

// An output SET or RST box whose device is ON, while monitoring runs.
bool IsApiBoxOn(const TLDNode& element);

// Whether an operand of a box is a 32-bit value: the box's mnemonic is a
// motion instruction and the operand holds "DD", or it is an application or
// other instruction of the code tables. Without a box it is 16-bit.
bool IsWideOperand(const std::string& operand, const TLDNode* box);

// The value format of a monitoring radix item (0 signed decimal, 1 unsigned
// decimal, 2 hexadecimal, 3 float) at a width: "d16s", "d32s", "d16u",
// "d32u", "h16", "h32", "float"; empty for any other index. Display and
// entry both follow the item index.
std::string ValueFormatOfRadix(int index, bool wide);

// The live value text of a box operand in the monitoring radix (an unknown
// radix shows the value as a float); empty when no word values are
// displayed or the operand's device is not among them.
std::string GetOperandValueText(const std::string& operand, const TLDNode* box);

// Checks a typed value in the entry format of the radix combo's item index
// and gives that format. An empty (or blank) text is refused: it names no
// value to write.
bool CheckValueText(const std::string& text, bool wide, std::string& format);
// The value of a checked text in a format (the bit pattern of a single for
// "float"); 9999 for an unknown format.
int32_t ValueTextToNumber(const std::string& format, const std::string& text);

// Queues the write of a typed value to a box operand's device. Nothing
// happens (false, no message) without displayed word values or when the
// device is not among them; a text the format refuses shows "Invalid Input"
// (false). True when a request was queued.
bool WriteOperandValue(const std::string& operand, const TLDNode* box, const std::string& text);
