#include "motionoperands.h"

#include <string_view>

#include "deviceinfo.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsMotionStatement(const std::string& mnemonic, bool listed) {
  if (listed) return true;
  if (mnemonic.size() < 2) return false;
  const char c = mnemonic[1];
  if (mnemonic[0] == 'G') return IsDigit(c);
  return (mnemonic[0] == 'X' || mnemonic[0] == 'Y' || mnemonic[0] == 'Z') && (IsDigit(c) || c == '-' || c == '.');
}

std::string MotionOperandDevice(std::string operand) {
  std::erase(operand, '-');
  if (operand.empty() || operand[0] == 'M') return {};
  if (operand.size() > 2 && operand[0] == 'F' && (operand[1] == 'X' || operand[1] == 'Y' || operand[1] == 'Z'))
    operand.erase(0, 2);
  else if (std::string_view("XYZIJKRF").find(operand[0]) != std::string_view::npos)
    operand.erase(0, 1);
  if (operand.compare(0, 2, "DD") == 0) operand.erase(0, 1);
  if (operand.size() < 2 || operand[0] != 'D') return {};
  size_t end = 1;
  while (end < operand.size() && IsDigit(operand[end])) ++end;
  operand.erase(end);
  return operand.size() > 1 && TDeviceInfo::CheckDevName(operand) ? operand : std::string();
}
