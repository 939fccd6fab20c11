#pragma once
// Function card: an analog input card, an analog output card or a
// communication card on the board's byte-wise card bus.
//
// The card's type is bits 21-24 of HardwarePort (copied into D1149 at each
// end of scan). The bus follows a standard I2C master: the firmware writes
// control codes and data bytes and polls the bus status. The card behind the
// bus is a seam: without one every transaction fails at its first status
// wait. No wait here depends on time passing (time moves only between task
// steps), so a transaction never holds a task step.
#include <cstdint>

namespace fw {

// The card's side of the bus.
struct CardBus {
  // A control code: 0x6C clear, 0x60 start, 0x28 address sent, 0x08 go on,
  // 0x04 acknowledge (read the next byte), 0x10 stop.
  void (*Control)(uint8_t code);
  // A data byte (or the address byte) for the card.
  void (*Data)(uint8_t byte);
  // The bus status: 0x08 start sent, 0x18 address and write acknowledged,
  // 0x28 data acknowledged, 0x40 address and read acknowledged, 0x50 (or
  // 0x58) data received.
  uint8_t (*Status)();
  // The byte the card put on the bus.
  uint8_t (*Received)();
};
// Installs the card; nullptr = no card (the default).
void SetCardBus(const CardBus* bus);

// Card types (D1149).
inline constexpr uint16_t CardTypeComm = 3;
inline constexpr uint16_t CardTypeAnalogIn = 8;
inline constexpr uint16_t CardTypeAnalogOut = 9;
// Bus address of the analog and port operations; the register transfers use 1.
inline constexpr uint8_t CardAddress = 0x44;
inline constexpr uint8_t CardRegisterAddress = 1;
// Station number of the card in the register transfers.
inline constexpr uint8_t CardStation = 254;
inline constexpr int CardMaxRegisters = 16;

// 0 when the status byte becomes `expected` (0x50 also accepts 0x58), 1 when
// it does not within the bounded number of polls.
int WaitCardStatus(uint8_t expected);
// One write or read transaction; 0 = done, 1 = failed.
int CardSend(uint8_t address, const uint8_t* bytes, int count);
int CardReceive(uint8_t address, uint8_t* buffer, int count);

void ReadCardType();            // D1149 from HardwarePort bits 21-24
void CardSendActiveCode();      // analog cards: 0xC0 at the first scan
void CardSendIdleCode();        // analog cards: 0x80 when the program stops
void CardWriteAnalogOutputs();  // analog output card: D1116, D1117
void CardReadAnalogInputs();    // analog input card: D1056/D1057 and D1110/D1111
void CardSetupCommPort();       // communication card: the baud code of D1109

// Modbus-style register transfers with the card (station 254, at most 16
// registers): a function-16 request, and a function-3 request whose reply
// words are stored into words. 0 = done, 1 = failed.
int CardWriteRegisters(uint8_t station, uint16_t first, const uint16_t* words, int count);
int CardReadRegisters(uint8_t station, uint16_t first, uint16_t* words, int count);

}  // namespace fw
