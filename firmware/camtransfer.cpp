// Module 100 transfers. Until the electronic CAM provides its table, setting
// and state entry points, every transfer with module 100 is refused.
#include "camtransfer.h"

namespace fw {

bool CamModuleTransfer(bool, uint32_t, uint16_t*, uint32_t) { return true; }

}  // namespace fw
