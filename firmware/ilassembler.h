#pragma once
// The firmware's own assembler of instruction-list text: one ';'-terminated
// statement at a time into code words appended to program memory, with a
// small G-code dialect for motion that it rewrites into motion statements.
//
// Calling order of every caller (the built-in program, the YMODEM text
// download, the simulator's file command):
//   BeginAssembledProgram();                 // as a download begins
//   for each statement: if (AssembleIlLine(length, text) != 0) stop;
//   EndAssembledProgram();                   // end word, checksums, check request
// A failing statement leaves no program (EndAssembledProgram is then told so
// and ProgramLength is 0).
#include <cstdint>

namespace fw {

inline constexpr uint8_t AssemblyOk = 0;
inline constexpr uint8_t AssemblyFailed = 1;

// Clears the write position and the per-statement state. Keeps program
// memory, ProgramLength and the modal motion code of G-code lines.
void AssemblerReset();

// Assembles one statement. text holds length characters ending with its one
// ';' (a statement of blanks and ';' alone assembles nothing). The buffer is
// modified in place (tabs become blanks, letters upper case). 0 when every
// piece of the line was stored; 1 when a piece failed (pieces stored before
// it stay) or program memory is full.
uint8_t AssembleIlLine(uint16_t length, char* text);

// Looks up the mnemonic of a normalised statement (NUL-terminated, ending in
// ';'), encodes it and stores its words. 0 = stored, 1 = failed.
uint8_t DispatchMnemonic(const char* text, uint16_t length);

// True when text begins with the mnemonic as a whole word (followed by a
// blank, ';' or the end of the text).
bool MnemonicEquals(const char* mnemonic, const char* text);

// True when the statement's mnemonic is one of the floating-point
// instructions (whose numbers keep their decimal points).
bool IsFloatInstruction(const char* text);

// Begins a program as a download begins: running programs stop, the
// unprotected program labels, the task errors and the program length are
// cleared; then AssemblerReset.
void BeginAssembledProgram();
// Ends it: when statements were stored, the end word follows them, the
// checksums are computed and the program check is requested (the program may
// not start before the end of scan has checked it). True when a program
// resulted; false leaves ProgramLength 0.
bool EndAssembledProgram();
// Drops what was assembled so far (a statement failed): ProgramLength 0.
void DiscardAssembledProgram();

// The simulator's built-in program: an electronic-CAM demonstration with a
// CAM area of two tables of 301 points. 0 when it loaded, 1 when not.
int LoadBuiltInProgram();
// Its IL text (statements each ending with ';').
const char* BuiltInProgramText();

// The digit ('0'-'3') of the last motion code G00-G03 a G-code line named,
// '5' while none was. It lives for the whole process; tests set it back.
char ModalMotionCode();
void SetModalMotionCode(char digit);

}  // namespace fw
