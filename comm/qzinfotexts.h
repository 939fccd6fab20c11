// The controller information dialog's label table and the texts the service
// job's information operation shows in it.
#pragma once

#include <cstdint>
#include <string>

class TCommInfo;

// Indexes of the dialog's 45-entry label table (entries 28-30 and 40-41 hold
// no label).
enum TInfoLabel : int {
  SeriesNameLabel = 0,
  ProgVersionLabel = 1,
  MemTypeLabel = 2,
  MemSizeLabel = 3,
  ProgSizeLabel = 4,
  ModelNameLabel = 5,
  VenderIDLabel = 6,
  QZCheckSumLabel = 7,
  IssuedDateLabel = 8,
  ComInfoLabel = 9,
  StationNoLabel = 10,
  QZComPortLabel = 11,
  PCComPortLabel = 12,
  PWStatusLabel = 13,
  SwitchStatusLabel = 14,
  O100StatusLabel = 15,
  O100ErrNoLabel = 16,
  O100ErrAddrLabel = 17,
  OxStatusLabel = 18,
  OxErrNoLabel = 19,
  OxErrAddrLabel = 20,
  OyStatusLabel = 21,
  OyErrNoLabel = 22,
  RightExpQzNoLabel = 23,
  ExpQzNoXLabel = 24,
  ExpQzNoYLabel = 25,
  CheckSumCaptionLabel = 26,
  CheckSumLabel = 27,
  ProgStepsCaptionLabel = 31,
  PepStepsCaptionLabel = 32,
  CamStepsCaptionLabel = 33,
  O100ErrNoCaptionLabel = 34,
  O100ErrAddrCaptionLabel = 35,
  OxErrNoCaptionLabel = 36,
  OxErrAddrCaptionLabel = 37,
  OyStatusCaptionLabel = 38,
  OyErrNoCaptionLabel = 39,
  ProgStepsLabel = 42,
  PepStepsLabel = 43,
  CamStepsLabel = 44,
};
inline constexpr int InfoLabelCount = 45;

// "(3050)": the issue date word (D1005) in brackets.
std::string IssuedDateText(uint16_t word);
// The model of the name word (D1119): "20QZK7B" for 65, else "20QZK7A".
std::string ModelNameText(uint16_t word);
// "V" + the third and fourth hexadecimal digits of the firmware word (0xBA11)
// joined by "." + " " + the issue date text: 0x0016 and "(3050)" give
// "V1.6 (3050)".
std::string ProgramVersionText(uint16_t firmwareWord, const std::string& issuedDate);
// The CAM steps of the CAM size word (0xBA14): charts (bits 14-15) x rounds
// (bits 0-13) x 10; 0x4005 gives "50".
std::string CamStepsText(uint16_t camSizeWord);
// "ASCII, 9600, E, 7, 1": baud, parity (E, O or N), data bits, stop bits.
std::string ComInfoText(const TCommInfo& settings);
