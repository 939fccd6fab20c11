#pragma once
// The monitored-device buffer: the one store the windows and the monitoring
// job share while a controller is monitored.
//
// A monitoring round enters the devices it reads into two maps (bit devices:
// name -> one byte 0 or 1; register devices: name -> four bytes as the
// controller sent them), builds the requests that load the controller's
// device-address lists and read the values chunk by chunk, stores the
// answers, and at its end copies both maps into a snapshot that windows
// read until the next round ends. The current maps are emptied after every
// round.
//
// Maps are keyed by upper-case device names and ordered byte by byte, a
// shorter name before a longer one it begins (C0 < D10 < D1010 < D2 < M1008).
// The controller's address lists are written in that order and the answers
// assigned in that order, so the order links an answer value to its device.
//
// Register values keep their received bytes: bytes 0-1 the low 16-bit word,
// 2-3 the high word, each high byte first; the controller sends the counters
// C200-C255 with the two words the other way round, and the word lookups
// exchange them so every 32-bit value reads low word first.
//
// The request records in the three frame queues come from the request
// builder's pool and go back to it through the Free operations; the buffer
// never deletes one. Plain C++, used on the GUI thread only.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "devicevaluesource.h"
#include "monitoredview.h"

class TCodeFormat;
class TCodeGenerator;
class TLadderWindow;

// The value of one monitored bit device: 0 (OFF) or 1 (ON).
struct TBitDevTableEntry {
  uint8_t Value = 0;
};

// The value of one monitored register device as received (see above).
struct TWordDevTableEntry {
  uint8_t Bytes[4] = {};
};

class TQBuffer : public TDeviceValueSource {
public:
  using TBitMap = std::map<std::string, TBitDevTableEntry>;
  using TWordMap = std::map<std::string, TWordDevTableEntry>;

  // Devices in one chunk of a round.
  static constexpr int BitChunk = 96;
  static constexpr int WordChunk = 50;
  // Registers of one address-list write and entries of one value read.
  static constexpr int FrameWords = 16;

  // `codeGenerator` builds the frames and takes them back; it outlives the
  // buffer.
  explicit TQBuffer(TCodeGenerator& codeGenerator);
  ~TQBuffer() override;
  TQBuffer(const TQBuffer&) = delete;
  TQBuffer& operator=(const TQBuffer&) = delete;

  // ---- Collection into the current maps ----
  // C and T names get a bit and a register entry; the other bit devices
  // (X, Y, M, S) a bit entry; any other name a register entry. A name already
  // entered keeps its entry and value. Callers pass upper-case names.
  void AddDevice(const std::string& name);
  void AddBitDevice(const std::string& name);
  void AddWordDevice(const std::string& name);
  // The eleven status devices of every normal round: M1792, M1872, M1952,
  // M1793, M1873, M1953, M1008, M1009, M1304, D1010, D1702.
  void AddFixedDevices();
  // The devices of every view, in order: the visible rows of monitor tables,
  // the visible networks of ladder windows, the positions and speeds of the
  // XY chart.
  void CollectWindowDevices(const std::vector<TMonitoredView*>& views);
  // Each row's device (upper-cased, trimmed, valid names only) by its display
  // format: C and T always as a register, with "bit" also as a bit, with
  // "bit1k".."bit8k" also the 4N bit devices from it; X, Y, M, S with "bit" as
  // a bit, with "bitNk" the 4N bit devices from it (X and Y counted in octal);
  // any other device as a register. A group stops at its kind's last device.
  void CollectMonitorTableDevices(const std::vector<TMonitorTableRow>& rows);
  // The devices of the elements in the window's visible rows, network by
  // network from the first visible to the last.
  void CollectLadderDevices(TLadderWindow& window);
  // D1852, D1932, D2012, D1854, D1934, D2014, then the axes' units words
  // D1816, D1896, D1976.
  void CollectRoutingChartDevices();

  // The devices a display format combines from a bit device: for "bit1k" to
  // "bit8k" (N = 1 to 8) the 4N devices from `name` (upper case) on, X and Y
  // counted in octal, stopping at the kind's last device; empty for any
  // other format.
  static std::vector<std::string> BitGroupDevices(const std::string& name, const std::string& radix);

  // ---- Lookups (any case) ----
  bool GetBitValue(const std::string& name, uint8_t& value) const;
  // Bytes low word first (C200-C255 exchanged); false for an empty or absent
  // name.
  bool GetWordBytes(const std::string& name, uint8_t bytes[4]) const;
  // With `bit` the bit value, else the unsigned 16-bit value of bytes 0-1.
  bool GetValue(const std::string& name, bool bit, uint32_t& value) const;
  // Type 1 the bit value, 2 the unsigned 16-bit value, 3 the 32-bit value
  // (its bit pattern, low word first).
  bool GetValueByType(const std::string& name, int type, int32_t& value) const;

  // ---- TDeviceValueSource: the snapshot of the last complete round ----
  bool HasDisplayedBits() const override { return !BitSnapshot.empty(); }
  bool GetDisplayedBit(const std::string& device, uint8_t& value) const override;
  bool HasDisplayedWords() const override { return !WordSnapshot.empty(); }
  bool GetWordBytes2(const std::string& device, uint8_t bytes[4]) const override;
  bool HasMonitoredDevices() const override { return !BitValues.empty() || !WordValues.empty(); }
  bool IsMonitoring() const override { return Monitoring; }
  bool IsM1304On() const override { return InputForceAllowed; }

  // ---- Frames of one chunk ----
  // Requests (function 16, at most 16 registers each) that load the
  // controller's bit / word address list with the count n and the Modbus
  // addresses of the next n devices from the list position (from the first
  // entry when the restart flag is set); nothing for an empty map.
  void BuildBitMonitorFrames(int n);
  void BuildWordMonitorFrames(int n);
  // One read of n coils at the bit value area.
  void BuildBitReadFrame(int n);
  // Reads of at most 16 entries each at the word value area; an answer
  // carries four bytes per entry.
  void BuildWordReadFrames(int n);

  // ---- Storing the answers of a chunk ----
  // The store positions back to the first entries of the maps (start of a
  // round); they run on from chunk to chunk.
  void StartStore();
  // The answers of ReplyFrames in order: a coil answer gives successive bit
  // entries their values, least significant bit first; a register answer
  // gives successive register entries four bytes each. Only the bytes an
  // answer carries are read (its byte count and its received length), and
  // assignment stops at the end of a map.
  void StoreReplyFrames();
  // The current maps become the displayed values.
  void TakeSnapshot();

  // ---- Small operations ----
  int GetBitCount() const { return static_cast<int>(BitValues.size()); }
  int GetWordCount() const { return static_cast<int>(WordValues.size()); }
  bool IsBitMapEmpty() const { return BitValues.empty(); }
  bool IsWordMapEmpty() const { return WordValues.empty(); }
  // Emptying a map also restarts its address list and store positions.
  void ClearBitMap();
  void ClearWordMap();
  void FreeAddressFrames();
  void FreeReadFrames();
  void FreeReplyFrames();
  bool IsAddressQueueEmpty() const { return AddressFrames.empty(); }
  bool IsReadQueueEmpty() const { return ReadFrames.empty(); }
  bool IsReplyQueueEmpty() const { return ReplyFrames.empty(); }
  int GetReadFrameCount() const { return static_cast<int>(ReadFrames.size()); }
  void SetAreaMode(uint16_t mode) { AreaMode = mode; }
  uint16_t GetBitListAddress() const;
  uint16_t GetBitValueAddress() const;
  uint16_t GetWordListAddress() const;
  uint16_t GetWordValueAddress() const;
  void SetBitListRestart(bool on) { BitListRestart = on; }
  void SetWordListRestart(bool on) { WordListRestart = on; }
  // Everything of a round and the snapshot gone: the three frame queues
  // back to the pool, both maps and both snapshots empty.
  void Reset();

  // The monitoring job keeps these in step.
  void SetMonitoring(bool on) { Monitoring = on; }
  void SetInputForceAllowed(bool on) { InputForceAllowed = on; }

  // ---------------------------------------------------------------- fields
  TBitMap BitValues;
  TBitMap BitSnapshot;
  TWordMap WordValues;
  TWordMap WordSnapshot;
  std::deque<TCodeFormat*> AddressFrames;
  std::deque<TCodeFormat*> ReadFrames;
  std::deque<TCodeFormat*> ReplyFrames;
  // Read in every normal round while the controller reports an error.
  std::vector<std::string> ExtraDevices;
  // When not empty, the only devices of the round (a one-shot exchange).
  std::vector<std::string> ExclusiveDevices;
  uint16_t AreaMode = 0;
  bool BitListRestart = true;
  bool WordListRestart = true;
  bool Monitoring = false;
  bool InputForceAllowed = false;  // the last monitored value of M1304

private:
  void BuildListFrames(std::vector<std::string> names, uint16_t listAddress);
  void FreeFrames(std::deque<TCodeFormat*>& frames);
  void AddByKind(const std::string& name);
  void StoreBits(const TCodeFormat& answer);
  void StoreWords(const TCodeFormat& answer);

  TCodeGenerator& codeGenerator_;
  TBitMap::iterator bitListPos_;
  TWordMap::iterator wordListPos_;
  TBitMap::iterator bitStorePos_;
  TWordMap::iterator wordStorePos_;
};
