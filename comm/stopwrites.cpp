/*
 * Recognises the write requests that stop motion and words what the user reads about the outcome
 * of each. StopOfWrite turns a request, its job step and the model into a TStopWrite, and the note
 * and notice functions pick their text by its Kind, putting the axis letter in for %1. The code
 * keeps no state of its own, so the functions depend on nothing but their arguments and the
 * current translation. A new kind of stop needs a rule in StopOfWrite and a case in each of the
 * switches.
 */
#include "stopwrites.h"

#include "codegenerator.h"
#include "deviceinfo.h"
#include "jobsteps.h"
#include "language.h"

namespace {

// The operation command registers of the axes, in axis order, and the bits
// that stop: 0 ends a jog, bit 0 is the stop command.
constexpr const char* OperationRegisters[] = {"D1846", "D1926", "D2006"};
// Tested as a mask, so other bits in the command do not hide a stop: 5 counts as one, 4 does not.
constexpr uint16_t StopBit = 0x0001;

// Function code 6 is the Modbus write of a single register; a write of several registers that
// covers the same address does not match. A device name without an address matches nothing.
bool IsRegisterWrite(const TCodeFormat& w, const char* device) {
  const std::optional<uint16_t> address = TDeviceInfo::GetDevAddress(device);
  return address && w.Address == *address && w.FunctionCode == 6;
}

}  // namespace

std::string AxisBlockLetter(int block, const std::string& modelTag) {
  static constexpr const char* letters[] = {"X", "Y", "Z"};
  // This has to come before the table lookup, which would give Y for block 1.
  if (block == 1 && modelTag == "VK7AC") return "Z";  // its Z axis is driven by the second block
  // A block outside 0 to 2 gives an empty string and not an out-of-range read.
  return block >= 0 && block < 3 ? letters[block] : "";
}

std::optional<TStopWrite> StopOfWrite(const TCodeFormat& write, int step, const std::string& modelTag) {
  // A read of a stop register has the same address as the write, so it is ruled out first.
  if (write.IsRead) return std::nullopt;
  // The servo stops are recognised by their job step alone, without looking at the request's
  // address or value. They carry no axis, and their texts have no %1.
  switch (step) {
    case StopAllNodesProcess_St:
      return TStopWrite{TStopWrite::AllServo, {}};
    case StopSingleNodeProcess_St:
      return TStopWrite{TStopWrite::Servo, {}};
    default:
      break;
  }
  // O100's run relay cleared (Stop O100, the download's stop, the command
  // server's stop, a monitor table's write).
  if (const std::optional<uint16_t> m1072 = TDeviceInfo::GetDevAddress("M1072");
      m1072 && write.FunctionCode == 5 && write.Address == *m1072 && write.CountOrValue == 0)
    return TStopWrite{TStopWrite::Program, {}};
  // The third register, D2006, counts for the VK7B model alone; on others a write to it is not
  // taken as a stop.
  const int axes = modelTag == "VK7B" ? 3 : 2;
  for (int i = 0; i < axes; ++i) {
    if (!IsRegisterWrite(write, OperationRegisters[i])) continue;
    // Zero is tested first, as it has no bit set and would fail the mask test below. A nonzero
    // command without the stop bit leads to no stop.
    if (write.CountOrValue == 0) return TStopWrite{TStopWrite::JogRelease, AxisBlockLetter(i, modelTag)};
    if (write.CountOrValue & StopBit) return TStopWrite{TStopWrite::AxisStop, AxisBlockLetter(i, modelTag)};
  }
  return std::nullopt;
}

// Classifies the request and passes the stop to the overload below; a request that stops nothing
// gives an empty string.
std::string UnconfirmedStopNote(const TCodeFormat& write, int step, const std::string& modelTag) {
  const std::optional<TStopWrite> stop = StopOfWrite(write, step, modelTag);
  return stop ? UnconfirmedStopNote(*stop) : std::string();
}

std::string UnconfirmedStopNote(const TStopWrite& stop) {
  const char* axis = stop.Axis.c_str();
  // JogRelease and AxisStop differ in how the user can repeat the stop: with a jog button in the
  // XY chart, or with Stop O100.
  switch (stop.Kind) {
    case TStopWrite::JogRelease:
      return TranslateArgs(
          "The stop of the %1 axis may not have reached QZ: the %1 axis may still be moving. Stop it with the "
          "machine's emergency stop, or, once QZ answers again, press and release a jog button of the %1 axis in "
          "the XY chart.",
          {axis});
    case TStopWrite::AxisStop:
      return TranslateArgs(
          "The stop of the %1 axis may not have reached QZ: the %1 axis may still be moving. Stop it with the "
          "machine's emergency stop, or choose Stop O100 once QZ answers again.",
          {axis});
    case TStopWrite::Program:
      return Translate(
          "The stop of O100 may not have reached QZ: O100 may still be running and its axes moving. Stop them with "
          "the machine's emergency stop, or choose Stop O100 again once QZ answers again.");
    case TStopWrite::AllServo:
      return Translate(
          "The servo off may not have reached the servo drives: their axes may still be moving. Stop them with the "
          "machine's emergency stop, or choose All Servo off again once QZ answers again.");
    case TStopWrite::Servo:
      return Translate(
          "The servo off may not have reached the servo drive: its axis may still be moving. Stop it with the "
          "machine's emergency stop, or choose Servo off again once QZ answers again.");
  }
  // Reached only if Kind holds a value outside the enum, since each kind returns above.
  return {};
}

std::string StopNotSentNote(const TStopWrite& stop) {
  switch (stop.Kind) {
    case TStopWrite::JogRelease:
      // An unsent jog release leaves the axis jogging, so it shares the text used when the jobs
      // end with a jog still unconfirmed.
      return JogLeftRunningNote(stop.Axis);
    case TStopWrite::AxisStop:
      return UnconfirmedStopNote(stop);  // it did not reach QZ
    case TStopWrite::Program:
      return Translate(
          "Stop O100 was not done: QZ did not answer, so the stop was not sent, and O100 may still be running and its "
          "axes moving. Stop them with the machine's emergency stop, or choose Stop O100 again once QZ answers again.");
    case TStopWrite::AllServo:
      return Translate(
          "All Servo off was not done: QZ did not answer, so the servo off was not sent, and the servo drives' axes "
          "may "
          "still be moving. Stop them with the machine's emergency stop, or choose All Servo off again once QZ answers "
          "again.");
    case TStopWrite::Servo:
      return Translate(
          "Servo off was not done: QZ did not answer, so the servo off was not sent, and the servo drive's axis may "
          "still be moving. Stop it with the machine's emergency stop, or choose Servo off again once QZ answers "
          "again.");
  }
  return {};
}

std::string JogLeftRunningNote(const std::string& axis) {
  return TranslateArgs(
      "The %1 axis may still be jogging: QZ did not answer, and NewArvane could not stop the jog. Stop it with the "
      "machine's emergency stop, or, once QZ answers again, press and release a jog button of the %1 axis in the XY "
      "chart.",
      {axis});
}

std::string StopNotConfirmedYetNotice(const TStopWrite& stop) {
  switch (stop.Kind) {
    case TStopWrite::JogRelease:
    // Both axis stops share one text, because the stop is being sent again and the user need not
    // know how to repeat it.
    case TStopWrite::AxisStop:
      return TranslateArgs(
          "QZ has not confirmed the stop of the %1 axis: the %1 axis may still be moving. NewArvane is sending the "
          "stop again; if the axis does not stop, use the machine's emergency stop.",
          {stop.Axis});
    case TStopWrite::Program:
      return Translate(
          "QZ has not confirmed the stop of O100: O100 may still be running and its axes moving. NewArvane is "
          "sending the stop again; if they do not stop, use the machine's emergency stop.");
    case TStopWrite::AllServo:
    case TStopWrite::Servo:
      return Translate(
          "QZ has not confirmed the servo off: the axes may still be moving. NewArvane is sending it again; if they "
          "do not stop, use the machine's emergency stop.");
  }
  return {};
}

std::string StopConfirmedNotice(const TStopWrite& stop) {
  switch (stop.Kind) {
    case TStopWrite::JogRelease:
    case TStopWrite::AxisStop:
      return TranslateArgs("QZ has confirmed the stop of the %1 axis.", {stop.Axis});
    case TStopWrite::Program:
      return Translate("QZ has confirmed the stop of O100.");
    // One servo drive and all of them share this text, which names no drive, as in
    // StopNotConfirmedYetNotice.
    case TStopWrite::AllServo:
    case TStopWrite::Servo:
      return Translate("QZ has confirmed the servo off.");
  }
  return {};
}
