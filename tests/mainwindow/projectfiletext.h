#pragma once
// A project file as another program writes it: the header with the model,
// the IL window and the checksum over the blocks that follow it.
#include <string>

#include "projectinfo.h"

namespace mwtest {

// `il` is the IL text (lines ended by CR LF); `blocks` the blocks after it
// ("<MC_FORM>" ... "</MC_FORM>" and the like), CR LF at every line's end.
inline std::string ProjectFileText(const std::string& model, const std::string& il, const std::string& blocks = {}) {
  const std::string body = "<IL_FORM>\r\n" + il + "</IL_FORM>\r\n" + blocks;
  return "<PROJECT>\r\nVersion=V1.00\r\nModel=" + model +
         "\r\nMDIChildInfo=1,,-1,0,0,0,0\r\nPrjCheckSum=" + std::to_string(TProjectInfo::CalcCheckSum(body)) +
         "\r\n</PROJECT>\r\n" + body;
}

}  // namespace mwtest
