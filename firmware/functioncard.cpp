// Function card on the card bus: transactions, the analog and port
// operations of the end of scan, and the register transfers of FROM and TO
// with module 254.
#include "functioncard.h"

#include "firmware.h"
#include "modbusslave.h"

namespace fw {

namespace {

const CardBus* Card = nullptr;

// A status the card shows at once or not at all: the polls stand for the
// board's 3 ms wait without letting a task step wait on time.
constexpr int CardStatusPolls = 8;
// Reply polls of a register transfer (the board polls up to 3000 ms).
constexpr int CardAnswerPolls = 32;

constexpr uint8_t CtlClear = 0x6C, CtlStart = 0x60, CtlAddressSent = 0x28, CtlGoOn = 0x08, CtlAck = 0x04,
                  CtlStop = 0x10;
constexpr uint8_t StStart = 0x08, StWriteAddress = 0x18, StDataSent = 0x28, StReadAddress = 0x40, StDataReceived = 0x50;

void PortControl(uint8_t code) {
  if (Card) Card->Control(code);
}

void PortData(uint8_t byte) {
  if (Card) Card->Data(byte);
}

// Start condition and the address byte; expects the write or read acknowledge.
int CardStart(uint8_t addressByte, uint8_t expected) {
  PortControl(CtlClear);
  PortControl(CtlStart);
  if (WaitCardStatus(StStart)) return 1;
  PortData(addressByte);
  PortControl(CtlAddressSent);
  return WaitCardStatus(expected);
}

void CardStop() {
  PortControl(CtlStop);
  PortControl(CtlGoOn);
}

int CardWriteByte(uint8_t byte) {
  PortData(byte);
  PortControl(CtlGoOn);
  return WaitCardStatus(StDataSent);
}

int CardReadByte(uint8_t& byte) {
  PortControl(CtlAck);
  PortControl(CtlGoOn);
  if (WaitCardStatus(StDataReceived)) return 1;
  byte = Card ? Card->Received() : 0;
  return 0;
}

uint16_t CardType() { return DReg(1149); }
bool AnalogCard() { return CardType() == CardTypeAnalogIn || CardType() == CardTypeAnalogOut; }

bool TransferAllowed(uint8_t station, int count) {
  return station == CardStation && count >= 1 && count <= CardMaxRegisters;
}

// Sends a request with its CRC (low byte first) to the register address.
int SendRequest(uint8_t* frame, int n) {
  const uint16_t crc = ModbusCrc16(frame, n);
  frame[n] = uint8_t(crc & 0xFF);
  frame[n + 1] = uint8_t(crc >> 8);
  return CardSend(CardRegisterAddress, frame, n + 2);
}

// The reply of a read as the two-axis board takes it: the whole reply in one
// read, its data kept only when station, function and CRC are right.
int ReadReplyChecked(uint16_t* words, int count) {
  uint8_t reply[5 + 2 * CardMaxRegisters];
  const int length = 5 + 2 * count;
  for (int poll = 0; poll < CardAnswerPolls; ++poll) {
    if (CardReceive(CardRegisterAddress, reply, length)) return 1;
    if (reply[0] == 0) continue;    // no reply yet
    if (reply[1] & 0x80) return 1;  // an exception reply
    const uint16_t crc = ModbusCrc16(reply, length - 2);
    if (reply[0] != CardStation || reply[1] != 3 || reply[2] != 2 * count ||
        crc != uint16_t(reply[length - 2] | (reply[length - 1] << 8)))
      return 1;
    for (int i = 0; i < count; ++i) words[i] = uint16_t((reply[3 + 2 * i] << 8) | reply[4 + 2 * i]);
    return 0;
  }
  return 1;
}

// The reply of a read as the three-axis board takes it: header and data
// bytes stored as they come, no CRC read; a reply that has not begun is
// polled again.
int ReadReplyAsItComes(uint16_t* words, int count) {
  for (int poll = 0; poll < CardAnswerPolls; ++poll) {
    uint8_t header[3] = {0, 0, 0};
    bool failed = false;
    if (CardStart(uint8_t(2 * CardRegisterAddress + 1), StReadAddress)) return 1;
    uint8_t high = 0;
    for (int i = 0; i < 2 * count + 3; ++i) {
      uint8_t b = 0;
      if (CardReadByte(b)) return 1;
      if (i < 3) {
        header[i] = b;
      } else if ((i - 3) % 2 == 0) {
        high = b;
      } else {
        words[(i - 3) / 2] = uint16_t((high << 8) | b);
      }
      if (header[0] == CardStation && header[1] == 0x83) {
        failed = true;
        break;
      }
      if (header[0] == 0) break;
    }
    uint8_t last = 0;
    if (CardReadByte(last)) return 1;
    CardStop();
    if (header[0] == CardStation && header[1] == 3) return 0;
    if (failed) return 1;
  }
  return 1;
}

}  // namespace

void SetCardBus(const CardBus* bus) { Card = bus; }

int WaitCardStatus(uint8_t expected) {
  if (!Card) return 1;
  for (int poll = 0; poll < CardStatusPolls; ++poll) {
    const uint8_t s = Card->Status();
    if (s == expected || (expected == StDataReceived && s == 0x58)) return 0;
  }
  return 1;
}

int CardSend(uint8_t address, const uint8_t* bytes, int count) {
  if (CardStart(uint8_t(2 * address), StWriteAddress)) return 1;
  for (int i = 0; i < count; ++i)
    if (CardWriteByte(bytes[i])) return 1;
  CardStop();
  return 0;
}

int CardReceive(uint8_t address, uint8_t* buffer, int count) {
  if (CardStart(uint8_t(2 * address + 1), StReadAddress)) return 1;
  for (int i = 0; i < count; ++i)
    if (CardReadByte(buffer[i])) return 1;
  CardStop();
  return 0;
}

void ReadCardType() { DReg(1149) = uint16_t((F.HardwarePort >> 21) & 0xF); }

void CardSendActiveCode() {
  if (!AnalogCard()) return;
  const uint8_t code = 0xC0;
  CardSend(CardAddress, &code, 1);
}

void CardSendIdleCode() {
  if (!AnalogCard()) return;
  const uint8_t code = 0x80;
  CardSend(CardAddress, &code, 1);
}

void CardWriteAnalogOutputs() {
  if (CardType() != CardTypeAnalogOut) return;
  const uint16_t a = DReg(1116) % 4001, b = DReg(1117) % 4001;
  const uint8_t bytes[4] = {uint8_t(a >> 8), uint8_t(a), uint8_t(b >> 8), uint8_t(b)};
  CardSend(CardAddress, bytes, 4);
}

void CardReadAnalogInputs() {
  if (CardType() != CardTypeAnalogIn) return;
  uint8_t bytes[8];
  if (CardReceive(CardAddress, bytes, 8)) return;
  DReg(1056) = DReg(1110) = uint16_t((bytes[0] << 8) | bytes[1]);
  DReg(1057) = DReg(1111) = uint16_t((bytes[2] << 8) | bytes[3]);
}

void CardSetupCommPort() {
  if (CardType() != CardTypeComm) return;
  uint8_t code;
  switch ((DReg(1109) >> 4) & 15) {
    case 8:
      code = 161;
      break;  // 9600
    case 9:
      code = 162;
      break;  // 19200
    case 10:
      code = 163;
      break;  // 38400
    default:
      return;
  }
  const uint8_t bytes[2] = {code, 0};
  CardSend(CardAddress, bytes, 2);
}

int CardWriteRegisters(uint8_t station, uint16_t first, const uint16_t* words, int count) {
  if (!TransferAllowed(station, count)) return 1;
  uint8_t frame[9 + 2 * CardMaxRegisters];
  int n = 0;
  frame[n++] = station;
  frame[n++] = 16;
  frame[n++] = uint8_t(first >> 8);
  frame[n++] = uint8_t(first);
  frame[n++] = 0;
  frame[n++] = uint8_t(count);
  frame[n++] = uint8_t(2 * count);
  for (int i = 0; i < count; ++i) {
    frame[n++] = uint8_t(words[i] >> 8);
    frame[n++] = uint8_t(words[i]);
  }
  if (SendRequest(frame, n)) return 1;
  for (int poll = 0; poll < CardAnswerPolls; ++poll) {
    uint8_t answer[2];
    if (CardReceive(CardRegisterAddress, answer, 2)) return 1;
    if (answer[0] == CardStation && answer[1] == 16) return 0;
    if (answer[0] == CardStation && answer[1] == 0x90) return 1;
  }
  return 1;
}

int CardReadRegisters(uint8_t station, uint16_t first, uint16_t* words, int count) {
  if (!TransferAllowed(station, count)) return 1;
  uint8_t frame[8] = {station, 3, uint8_t(first >> 8), uint8_t(first), 0, uint8_t(count)};
  if (SendRequest(frame, 6)) return 1;
  return model::CardReplyCrcChecked ? ReadReplyChecked(words, count) : ReadReplyAsItComes(words, count);
}

}  // namespace fw
