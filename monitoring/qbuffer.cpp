/*
 * Turns collected device names into Modbus requests and gives the answers back to those names
 * purely by position. A round fills the two maps, calls StartStore, builds list and read frames
 * for each chunk, stores ReplyFrames, and takes the snapshot before the maps are cleared. List and
 * store positions are separate iterators over the same maps, so a name added between the first
 * build and the last store can shift values onto the wrong devices. GetDisplayedBit and
 * GetWordBytes2 read the snapshot; the other value lookups read the maps still being filled.
 */
#include "qbuffer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>

#include "codegenerator.h"
#include "deviceinfo.h"
#include "ladder.h"
#include "ladderwindow.h"
#include "qzconst.h"

namespace {

// Areas of the controller's monitoring lists (area mode 1; the second set
// lies 0x2BC registers higher).
constexpr uint16_t BitListArea = 0x4000;
// The bit list has 200 registers before this address; a chunk of 96 devices fills 97 of them, one
// for the count and one per device.
constexpr uint16_t BitValueArea = 0x40C8;
constexpr uint16_t WordListArea = 0x40DC;
constexpr uint16_t WordValueArea = 0x4190;
// Any mode other than 1, the initial 0 included, selects the second set: the bit list then lies at
// 0x42BC and the bit values at 0x4384.
constexpr uint16_t SecondAreaOffset = 0x2BC;

std::string Upper(const std::string& text) {
  std::string s = text;
  // The lambda takes unsigned char because toupper is undefined for negative char values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string Trim(const std::string& text) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  size_t b = 0, e = text.size();
  while (b < e && blank(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && blank(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

// Unlike IsAllDigits this is false for empty text, so the number conversions that follow it always
// have a digit to read.
bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A counter C200-C255, whose two words arrive high word first.
bool IsCounter32(const std::string& upperName) {
  std::string letters, number;
  TDeviceInfo::SplitDevName(upperName, letters, number);
  // The three-digit limit keeps the number within the range of stoi, which would throw on a longer
  // run of digits.
  if (letters != "C" || !AllDigits(number) || number.size() > 3) return false;
  const int n = std::stoi(number);
  return n >= 200 && n <= 255;
}

// Gives the low word first for every register device. A C200 holding 100000 arrives as 00 01 86 A0
// and leaves as 86 A0 00 01; an ordinary device is copied unchanged.
void CopyWordBytes(const std::string& upperName, const TWordDevTableEntry& entry, uint8_t bytes[4]) {
  const uint8_t* b = entry.Bytes;
  if (IsCounter32(upperName)) {
    bytes[0] = b[2];
    bytes[1] = b[3];
    bytes[2] = b[0];
    bytes[3] = b[1];
  } else {
    std::copy(b, b + 4, bytes);
  }
}

// The N of "bit1k".."bit8k"; 0 for any other format.
int BitGroupSize(const std::string& radix) {
  // The length is tested first so that the indexes 3 and 4 exist. The match is case-sensitive:
  // "bit4k" gives 4, while "bit", "bit9k" and "BIT4K" give 0.
  if (radix.size() == 5 && radix.compare(0, 3, "bit") == 0 && radix[4] == 'k' && radix[3] >= '1' && radix[3] <= '8')
    return radix[3] - '0';
  return 0;
}

// The 4N consecutive bit devices from `name` (X and Y numbered in octal),
// stopping at the first name past the kind's range.
std::vector<std::string> BitGroup(const std::string& name, int n) {
  std::vector<std::string> names;
  std::string letters, number;
  TDeviceInfo::SplitDevName(name, letters, number);
  if (!AllDigits(number)) return names;
  const bool octal = letters == "X" || letters == "Y";
  // The number is read and printed in the same base, so counting carries correctly: X6 with n = 1
  // gives X6, X7, X10 and X11, whereas M6 gives M6 to M9.
  long first = std::stol(number, nullptr, octal ? 8 : 10);
  for (int i = 0; i < 4 * n; ++i) {
    char digits[16];
    std::snprintf(digits, sizeof digits, octal ? "%lo" : "%ld", first + i);
    const std::string device = letters + digits;
    if (!TDeviceInfo::CheckDevName(device)) break;
    names.push_back(device);
  }
  return names;
}

}  // namespace

// The maps are declared before the iterators, so they exist when end() is taken. Until StartStore
// runs the store positions stay at the end, and an answer stored by then changes nothing.
TQBuffer::TQBuffer(TCodeGenerator& codeGenerator)
    : codeGenerator_(codeGenerator),
      bitListPos_(BitValues.end()),
      wordListPos_(WordValues.end()),
      bitStorePos_(BitValues.end()),
      wordStorePos_(WordValues.end()) {}

// Queued records go back to the pool here, which is why the request builder has to outlive the
// buffer.
TQBuffer::~TQBuffer() {
  FreeAddressFrames();
  FreeReadFrames();
  FreeReplyFrames();
}

// ---------------------------------------------------------------- collection

void TQBuffer::AddBitDevice(const std::string& name) { BitValues.try_emplace(name); }

void TQBuffer::AddWordDevice(const std::string& name) { WordValues.try_emplace(name); }

void TQBuffer::AddDevice(const std::string& name) {
  // C and T are tested by letter before the bit-type check because they need entries in both maps:
  // the contact state and the current value are read separately.
  if (!name.empty() && (name[0] == 'C' || name[0] == 'T')) {
    AddBitDevice(name);
    AddWordDevice(name);
  } else if (TDeviceInfo::IsBitDevType(name)) {
    AddBitDevice(name);
  } else {
    AddWordDevice(name);
  }
}

void TQBuffer::AddFixedDevices() {
  for (const char* name : FixedMonitorDevices) AddDevice(name);
}

void TQBuffer::CollectWindowDevices(const std::vector<TMonitoredView*>& views) {
  for (TMonitoredView* view : views) {
    if (!view) continue;
    switch (view->ViewKind()) {
      case TMonitoredView::MonitorTable:
        CollectMonitorTableDevices(view->VisibleRows());
        break;
      case TMonitoredView::Ladder:
        if (TLadderWindow* window = view->LadderWindow()) CollectLadderDevices(*window);
        break;
      case TMonitoredView::RoutingChart:
        CollectRoutingChartDevices();
        break;
      default:
        break;
    }
  }
}

// The radix decides which maps a row enters. A row C5 with "bit1k" enters register C5 and bits C5
// to C8; a row M0 with "bit" enters only bit M0, and a bit device with any other format that is
// not a group enters nothing.
void TQBuffer::CollectMonitorTableDevices(const std::vector<TMonitorTableRow>& rows) {
  for (const TMonitorTableRow& row : rows) {
    const std::string name = Upper(Trim(row.Device));
    if (name.empty() || !TDeviceInfo::CheckDevName(name)) continue;
    const std::vector<std::string> group = BitGroupDevices(name, row.Radix);
    if (name[0] == 'C' || name[0] == 'T') {
      AddWordDevice(name);
      if (row.Radix == "bit") AddBitDevice(name);
      for (const std::string& device : group) AddBitDevice(device);
    } else if (TDeviceInfo::IsBitDevType(name)) {
      if (row.Radix == "bit") AddBitDevice(name);
      for (const std::string& device : group) AddBitDevice(device);
    } else {
      AddWordDevice(name);
    }
  }
}

std::vector<std::string> TQBuffer::BitGroupDevices(const std::string& name, const std::string& radix) {
  const int n = BitGroupSize(radix);
  return n > 0 ? BitGroup(name, n) : std::vector<std::string>{};
}

void TQBuffer::CollectLadderDevices(TLadderWindow& window) {
  // An empty list must end here, since the loop below reads its first network before testing for
  // the end.
  if (!window.ladder || window.ladder->networkList.empty()) return;
  networkListItrType first = window.ladder->networkList.begin();
  networkListItrType last = first;
  window.GetVisibleNetworks(first, last);
  std::deque<std::string> names;
  for (auto it = first;; ++it) {
    it->CollectVisibleDevices(names);
    // The last visible network is included, so the test comes after the collecting. The second
    // condition keeps the iterator from running past the list if `last` is not met.
    if (it == last || std::next(it) == window.ladder->networkList.end()) break;
  }
  for (const std::string& raw : names) {
    const std::string name = Upper(Trim(raw));
    // Invalid names are dropped before they reach the maps, where each would take up a slot in the
    // controller's list.
    if (name.empty() || !TDeviceInfo::CheckDevName(name)) continue;
    AddDevice(name);
  }
}

void TQBuffer::CollectRoutingChartDevices() {
  for (const char* name : {"D1852", "D1932", "D2012", "D1854", "D1934", "D2014"}) AddDevice(name);
  // The units words of the axes: the units the positions and speeds come in.
  for (const char* name : {"D1816", "D1896", "D1976"}) AddDevice(name);
}

// ---------------------------------------------------------------- lookups

bool TQBuffer::GetBitValue(const std::string& name, uint8_t& value) const {
  const auto it = BitValues.find(Upper(name));
  if (it == BitValues.end()) return false;
  value = it->second.Value;
  return true;
}

bool TQBuffer::GetWordBytes(const std::string& name, uint8_t bytes[4]) const {
  if (name.empty()) return false;
  const std::string key = Upper(name);
  const auto it = WordValues.find(key);
  if (it == WordValues.end()) return false;
  CopyWordBytes(key, it->second, bytes);
  return true;
}

// Register bytes are combined high byte first: 01 2C gives 300. On failure `value` is left
// untouched.
bool TQBuffer::GetValue(const std::string& name, bool bit, uint32_t& value) const {
  if (bit) {
    uint8_t b = 0;
    if (!GetBitValue(name, b)) return false;
    value = b;
    return true;
  }
  uint8_t bytes[4];
  if (!GetWordBytes(name, bytes)) return false;
  value = static_cast<uint32_t>(bytes[0] << 8 | bytes[1]);
  return true;
}

// Type 2 does not sign-extend, so FF FF gives 65535. Type 3 takes the high word from bytes 2-3: FF
// FE FF FF gives -2. Any other type returns false.
bool TQBuffer::GetValueByType(const std::string& name, int type, int32_t& value) const {
  if (type == 1 || type == 2) {
    uint32_t v = 0;
    if (!GetValue(name, type == 1, v)) return false;
    value = static_cast<int32_t>(v);
    return true;
  }
  if (type != 3) return false;
  uint8_t b[4];
  if (!GetWordBytes(name, b)) return false;
  // The bytes are widened to unsigned before shifting, because a byte of 0x80 or more shifted by
  // 24 would overflow an int.
  value = static_cast<int32_t>(static_cast<uint32_t>(b[2]) << 24 | static_cast<uint32_t>(b[3]) << 16 |
                               static_cast<uint32_t>(b[0]) << 8 | b[1]);
  return true;
}

// Reads the snapshot, so a window never sees a mix of new values and entries still waiting for
// their answer.
bool TQBuffer::GetDisplayedBit(const std::string& device, uint8_t& value) const {
  const auto it = BitSnapshot.find(Upper(device));
  if (it == BitSnapshot.end()) return false;
  value = it->second.Value;
  return true;
}

bool TQBuffer::GetWordBytes2(const std::string& device, uint8_t bytes[4]) const {
  std::string letters, number;
  TDeviceInfo::SplitDevName(device, letters, number);
  // A name without letters or with a non-numeric rest is refused before the lookup; `bytes` is
  // then left as it was.
  if (letters.empty() || !AllDigits(number)) return false;
  const std::string key = Upper(device);
  const auto it = WordSnapshot.find(key);
  if (it == WordSnapshot.end()) return false;
  CopyWordBytes(key, it->second, bytes);
  return true;
}

// ---------------------------------------------------------------- frames

uint16_t TQBuffer::GetBitListAddress() const {
  return AreaMode == 1 ? BitListArea : static_cast<uint16_t>(BitListArea + SecondAreaOffset);
}

uint16_t TQBuffer::GetBitValueAddress() const {
  return AreaMode == 1 ? BitValueArea : static_cast<uint16_t>(BitValueArea + SecondAreaOffset);
}

uint16_t TQBuffer::GetWordListAddress() const {
  return AreaMode == 1 ? WordListArea : static_cast<uint16_t>(WordListArea + SecondAreaOffset);
}

uint16_t TQBuffer::GetWordValueAddress() const {
  return AreaMode == 1 ? WordValueArea : static_cast<uint16_t>(WordValueArea + SecondAreaOffset);
}

void TQBuffer::BuildBitMonitorFrames(int n) {
  if (BitValues.empty() || n <= 0) return;
  // The flag is acted on only here, not when it is set, so that begin() is taken after the devices
  // have been collected.
  if (BitListRestart) {
    bitListPos_ = BitValues.begin();
    BitListRestart = false;
  }
  std::vector<std::string> names;
  // The position runs on between calls: with 100 devices and n = 96 the first call takes 96 and
  // the next the remaining 4. At the end of the map no names are left, and the list is written
  // with a count of 0.
  for (int i = 0; i < n && bitListPos_ != BitValues.end(); ++i, ++bitListPos_) names.push_back(bitListPos_->first);
  BuildListFrames(std::move(names), GetBitListAddress());
}

void TQBuffer::BuildWordMonitorFrames(int n) {
  if (WordValues.empty() || n <= 0) return;
  if (WordListRestart) {
    wordListPos_ = WordValues.begin();
    WordListRestart = false;
  }
  std::vector<std::string> names;
  for (int i = 0; i < n && wordListPos_ != WordValues.end(); ++i, ++wordListPos_) names.push_back(wordListPos_->first);
  BuildListFrames(std::move(names), GetWordListAddress());
}

// Writes the count and the addresses as one run of registers cut into frames. A list of 50 names
// makes 51 words, sent as 16, 16, 16 and 3 at offsets 0, 16, 32 and 48.
void TQBuffer::BuildListFrames(std::vector<std::string> names, uint16_t listAddress) {
  std::vector<uint16_t> words;
  words.reserve(names.size() + 1);
  words.push_back(static_cast<uint16_t>(names.size()));
  // A device without an address still gets a slot, filled with 0; leaving it out would move the
  // answers of all later devices by one place.
  for (const std::string& name : names) words.push_back(TDeviceInfo::GetDevAddress(name).value_or(0));
  for (size_t at = 0; at < words.size(); at += FrameWords) {
    const int count = static_cast<int>(std::min<size_t>(FrameWords, words.size() - at));
    TCodeFormat* code =
        codeGenerator_.GenWriteRegsCode(static_cast<uint16_t>(listAddress + at), count, words.data() + at);
    if (!code) continue;
    code->IsMonitorEntry = 1;
    AddressFrames.push_back(code);
  }
}

// Here n is not cut to the devices left in the map; surplus coils in the answer are ignored when
// StoreBits reaches the end.
void TQBuffer::BuildBitReadFrame(int n) {
  if (BitValues.empty() || n <= 0) return;
  if (TCodeFormat* code = codeGenerator_.GenReadBitsCode(GetBitValueAddress(), static_cast<uint16_t>(n))) {
    code->IsBitRequest = 1;
    code->IsMonitorEntry = 1;
    ReadFrames.push_back(code);
  }
}

void TQBuffer::BuildWordReadFrames(int n) {
  if (WordValues.empty() || n <= 0) return;
  const uint16_t area = GetWordValueAddress();
  // Offsets and counts are in entries, not bytes: n = 50 gives reads of 16, 16, 16 and 2 entries.
  for (int at = 0; at < n; at += FrameWords) {
    const int count = std::min(FrameWords, n - at);
    if (TCodeFormat* code =
            codeGenerator_.GenReadRegsCode(static_cast<uint16_t>(area + at), static_cast<uint16_t>(count))) {
      code->IsMonitorEntry = 1;
      // The list answers each entry with a pair of registers.
      code->AnswerRule = ModbusAscii::TReadAnswer::FourPerItem;
      ReadFrames.push_back(code);
    }
  }
}

// ---------------------------------------------------------------- storing

void TQBuffer::StartStore() {
  // Call this after collecting: on an empty map begin() equals end(), and names added later would
  // not move the position back to them.
  bitStorePos_ = BitValues.begin();
  wordStorePos_ = WordValues.begin();
}

namespace {

// The value bytes an answer carries: its byte count, bounded by what was
// received (function code, byte count and LRC aside) and by the record.
size_t AnswerBytes(const TCodeFormat& answer) {
  size_t n = answer.Data[1];
  // With fewer than 3 bytes received the subtraction would go below zero and become a huge size,
  // so such an answer counts as empty. A byte count of 64 with 35 received gives 32.
  if (answer.ReceivedLength >= 3)
    n = std::min<size_t>(n, answer.ReceivedLength - 3);
  else
    n = 0;
  // The values start at Data[2], so two bytes of the record are not available to them.
  return std::min(n, TCodeFormat::DataSize - 2);
}

}  // namespace

// A data byte of 05 sets the first and third of eight entries ON and the other six OFF. All eight
// bits are used, padding included, so a chunk followed by another must hold a multiple of 8
// devices, as 96 does.
void TQBuffer::StoreBits(const TCodeFormat& answer) {
  const size_t bytes = AnswerBytes(answer);
  for (size_t i = 0; i < bytes; ++i) {
    const uint8_t data = answer.Data[2 + i];
    for (int bit = 0; bit < 8; ++bit) {
      if (bitStorePos_ == BitValues.end()) return;
      bitStorePos_->second.Value = (data >> bit) & 1;
      ++bitStorePos_;
    }
  }
}

void TQBuffer::StoreWords(const TCodeFormat& answer) {
  // The division drops an incomplete last entry, so no register device gets only part of its four
  // bytes.
  const size_t entries = std::min<size_t>(answer.CountOrValue, AnswerBytes(answer) / 4);
  for (size_t i = 0; i < entries; ++i) {
    if (wordStorePos_ == WordValues.end()) return;
    std::copy(answer.Data + 2 + 4 * i, answer.Data + 6 + 4 * i, wordStorePos_->second.Bytes);
    ++wordStorePos_;
  }
}

// The queue order must match the read order, since the store positions carry on from one answer to
// the next. Answers with other function codes move neither position.
void TQBuffer::StoreReplyFrames() {
  for (const TCodeFormat* answer : ReplyFrames) {
    if (!answer) continue;
    if (answer->FunctionCode == 1)
      StoreBits(*answer);
    else if (answer->FunctionCode == 3)
      StoreWords(*answer);
  }
}

// Both maps are copied whole, so this must come before they are cleared. An entry that got no
// answer is shown with its initial zeros.
void TQBuffer::TakeSnapshot() {
  WordSnapshot = WordValues;
  BitSnapshot = BitValues;
}

// ---------------------------------------------------------------- queues

void TQBuffer::FreeFrames(std::deque<TCodeFormat*>& frames) {
  // Clearing the queue right after the release keeps a record from being given back twice.
  for (TCodeFormat* code : frames) codeGenerator_.ReleaseCodeFormat(code);
  frames.clear();
}

void TQBuffer::ClearBitMap() {
  BitValues.clear();
  BitListRestart = true;
  // clear() invalidates iterators to the removed entries, so both positions are moved to the end
  // before anything can use them.
  bitListPos_ = bitStorePos_ = BitValues.end();
}

void TQBuffer::ClearWordMap() {
  WordValues.clear();
  WordListRestart = true;
  wordListPos_ = wordStorePos_ = WordValues.end();
}

void TQBuffer::FreeAddressFrames() { FreeFrames(AddressFrames); }
void TQBuffer::FreeReadFrames() { FreeFrames(ReadFrames); }
void TQBuffer::FreeReplyFrames() { FreeFrames(ReplyFrames); }

// The area mode, the extra and exclusive device lists and the two monitoring flags keep their
// values.
void TQBuffer::Reset() {
  FreeAddressFrames();
  FreeReadFrames();
  FreeReplyFrames();
  ClearBitMap();
  ClearWordMap();
  BitSnapshot.clear();
  WordSnapshot.clear();
}
