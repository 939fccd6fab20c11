// Program check run by the end of scan before a downloaded program may run.
// This build checks only that a program is present; the structure and label
// rules join it with the program-check unit.
#include "interpreter.h"

namespace fw {

int CheckProgram() {
    if (F.Memory.ProgramMemory[0] == 0xFFFF) return 1;  // empty: nothing reported
    return 0;
}

}  // namespace fw
