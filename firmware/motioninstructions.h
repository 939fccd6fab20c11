#pragma once
// Motion instructions of the axis program: paths (DRV, LIN, CW, CCW, the G
// codes in opcode form, INTR, DRVR), the pause, the zero return and the
// reference position, the interrupt positionings, compensation, coordinate
// modes, position presets, the Z moves through the user's subroutine and the
// M code that closes an instruction. Only the X axis task runs them; in any
// other task they pass over their operands.
//
// Each handler is a state of the instruction table. A handler that moves the
// axes waits in its stages (StepState) across scans until the motion is over.
#include "fwstate.h"

namespace fw {

// Installs the handlers into the instruction table (the three-axis build
// keeps the entries its own motion states take).
void InstallMotionInstructions(StateRoutine* table);

// INTR: a line that a DOG input ends (the path tick looks for it).
void IntrInstruction();

// Reads the M code operand that closes a motion instruction: the code into
// task register 3, the M-code-waiting relay on (M0 also marks its stop; M2
// ends the program once the instruction is done).
void FetchMCode();

// The M code of the task still waits to be taken (M2 never waits).
bool MCodeWaiting(const TaskContext& c);

}  // namespace fw
