// The link's answer side: characters assembled into frames and each frame
// checked against the request the first two bytes describe (station,
// function code).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "modbusframe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  ModbusAscii::TExpectedAnswer expected;
  expected.station = data[0];
  expected.functionCode = data[1];
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  ModbusAscii::TAnswerAssembler assembler;
  for (size_t pos = 0; pos < text.size();) {
    pos += assembler.FeedUntilLineEnd(text, pos);
    if (assembler.HasCompleteFrame()) {
      ModbusAscii::CheckAnswer(assembler.Buffer(), &expected);
      ModbusAscii::CheckAnswer(assembler.Buffer());
    }
    assembler.Clear();
  }
  ModbusAscii::CheckAnswer(text);
  return 0;
}
