#pragma once
// The controller firmware's process-wide state: one controller memory record,
// the communication channels, the task contexts, the special-register edge
// image, the module registers and the timing and hardware words.
//
// Everything lives in fixed tables of static storage; nothing is allocated and
// nothing locks. The firmware relies on its entry points never overlapping:
// whoever hosts it calls them from one thread at a time.
#include <cstdint>

#include "camrecords.h"
#include "modelconfig.h"
#include "motionprofile.h"
#include "pathplanner.h"
#include "ymodem.h"

namespace fw {

// A task state: one call performs one bounded step and may install the next state.
using StateRoutine = void (*)();

// ---- word memory layout ----------------------------------------------------
inline constexpr int WordMemorySize = 11450;
inline constexpr int DBase = 400;                      // word index of D0
inline constexpr int DCount = WordMemorySize - DBase;  // D0-D11049
inline constexpr int BitImageWords = 400;              // S, X, Y, T, (gap), M, C
inline constexpr int BitImageBits = BitImageWords * 16;
inline constexpr int ProgramMemorySize = 65536;
inline constexpr int SystemAreaSize = 1536;

// Bit indexes of the bit image (16 x word + bit).
constexpr int BitS(int n) { return n; }
constexpr int BitX(int octalNumber) { return 1024 + octalNumber; }
constexpr int BitY(int octalNumber) { return 1280 + octalNumber; }
constexpr int BitT(int n) { return 1536 + n; }
constexpr int BitM(int n) { return 2048 + n; }
constexpr int BitC(int n) { return 6144 + n; }

// Word numbers (D numbers) of the other word devices.
inline constexpr int DIndexRegisters = 10000;   // V0-V7 = 10000-10007, Z0-Z7 = 10008 + 2n
inline constexpr int DProgramPointers = 10024;  // ProgramPointerTable, 457 entries
inline constexpr int ProgramPointerCount = 457;
inline constexpr int PointerO100 = 456;
inline constexpr int PointerOX0 = 256;
inline constexpr int PointerOY0 = 356;
inline constexpr int DTimerValues = 10481;  // T0-T255
inline constexpr int DCounter16 = 10737;    // C0-C199
inline constexpr int DCounter32 = 10937;    // C200-C255, two words each, low first

// SystemArea words (the host's command/status block 0xBA00 + k).
enum SystemWord : int {
  SysPasswordUnlocked = 0,
  SysStoredCode = 1,   // 1-4
  SysEnteredCode = 5,  // 5-8
  SysCommand = 9,
  SysProgramPage = 10,
  SysProgramLength = 11,
  SysSavedFormat0 = 12,
  SysSavedFormat1 = 13,
  SysModuleNumber = 14,
  SysModuleRegister = 15,
  SysExtOutputLatch = 19,
  SysCamSize = 20,
  SysReservedCapacity = 21,
  SysProtectionUnlocked = 22,
  SysStoredProtection = 23,   // 23-26
  SysEnteredProtection = 27,  // 27-30
  SysOutputTest = 32,
  SysDisplayTest = 33,
  SysFlashInfo = 34,  // 34-41
};

struct ControllerMemoryRecord {
  uint16_t WordMemory[WordMemorySize];
  uint16_t ProgramMemory[ProgramMemorySize];
  uint16_t EdgeMemory[4096];
  uint16_t SystemArea[SystemAreaSize];
  uint16_t TimerStamp[256];     // end-of-scan tables: time base of each timer
  uint16_t TimerExecuted[256];  // 1 while the timer's TMR ran in this scan
  uint32_t ProgramSignature;
};

inline constexpr int ChannelCount = 3;
inline constexpr int ChannelBufferSize = 1024;
inline constexpr int BitListSize = 192;
inline constexpr int RegisterListSize = 100;

struct CommChannel {
  uint8_t ReceiveBuffer[ChannelBufferSize];
  uint16_t ReceivePosition;            // 1024 = not inside a frame
  uint16_t ReceivedLength;             // 0 = nothing waiting
  uint8_t Nibbles[ChannelBufferSize];  // the frame as one 4-bit value per character
  uint16_t LastCharTime;
  uint16_t RtuFrameGap;
  char ServiceCommand[8];
  uint8_t ServiceIndex;
  uint8_t InServiceCommand;
  uint8_t PendingLineSetting;  // 0 none, 1-4
  uint8_t ChannelNumber;
  uint16_t ListBase;
  uint16_t BitListCount;
  uint16_t BitList[BitListSize];
  uint16_t RegisterListCount;
  uint16_t RegisterList[RegisterListSize];
  uint16_t MasterStation;
  uint16_t MasterAddress;
  uint16_t MasterValue;
  uint8_t MasterFlags;  // bits 0-1 request outstanding, 0x20 timed out, 0x40 instruction use, 0x80 handled
  uint8_t RtuFlag;
  uint16_t MasterRequestTime;  // MillisecondCounter when this controller's request was sent
};

struct TaskContext {
  StateRoutine StateFunction;
  StateRoutine ReturnState;
  uint16_t AxisNumber;     // 0 = X, 1 = Y, (2 = Z), AxisCount = main task
  uint16_t RegisterBase;   // first ModuleRegisterTable entry of the axis
  uint16_t StatusBits;     // WordMemory index of the task's five relay words
  uint16_t TaskRegisters;  // WordMemory index of the task's 16 D registers
  uint16_t ProgramCounter;
  uint16_t StepMarker;  // the step word beside the program counter
  uint16_t LogicAccumulator;
  uint16_t CallStack[32];
  uint16_t CallDepth;
  uint16_t ProgramFlags;
  uint16_t StepState;
  uint16_t ClaimedPair;
  uint32_t AxisEvents;
  uint16_t StopRequest;
  uint16_t SpeedChangeRequest;
  MoveParameters Move;          // the move being planned (pulses, pps, ms)
  MotionProfile Profile;        // the speed profile the axis outputs
  PathState Path;               // this context's share of a line or arc
  int32_t CompensationAmount;   // user units the next path start adds (MOVC, CNTC, RADC)
  int32_t ReversalAmount;       // pulses a DRV takes off at a reversal (nothing sets it: 0)
  int32_t AxisPathStep;         // first-group contexts: the axis's path pulses of the last tick
  int32_t AxisPathSpeed;        // and their speed, output at the next tick
  uint16_t SavedParameterWord;  // DRVR: axis word 0 to restore
  bool LastDirectionForward;    // direction of the axis when its contexts were last released
  int32_t TargetPosition;       // absolute target of the running positioning
  uint32_t ManualInputFlags;    // last operation command built from the manual inputs
  uint16_t ManualInputTick;     // TenMillisecondCounter of the last manual-input sample
  double PositionRemainder;
  uint8_t MpgCountdown;
  int32_t MpgLastCount;
  int32_t MpgTarget;
  uint8_t SpeedCountdown;
  int32_t SpeedLastCount;
  int32_t ClearSignalCountdown;
  int32_t InterpolationSpeed;
  int32_t PathSpeed;
  uint16_t PathPlane;
  uint16_t CamUpdateCounter;  // writes of home-position words since the CAM took them
  uint32_t LastPortSample;
};

inline constexpr int ModuleRegisterCount = 2048;
inline constexpr int TxRingSize = 2048;
inline constexpr int InputSampleRingSize = 128;
inline constexpr int SampleBufferSize = 10000;

struct ByteRing {
  uint8_t Data[TxRingSize];
  uint32_t Put;
  uint32_t Get;
};

struct FirmwareState {
  ControllerMemoryRecord Memory;
  uint16_t PreviousSpecialRegisters[SpecialRegisterCount];
  uint32_t ModuleRegisterTable[ModuleRegisterCount];
  CommChannel Channels[ChannelCount];
  CommChannel* CurrentChannel;
  TaskContext Contexts[TaskContextCount];
  TaskContext* CurrentContext;
  uint16_t* CurrentAxisBlock;

  // timing
  uint16_t MillisecondCounter;
  uint16_t ScanStartTime;
  uint16_t SubTickCounter;
  uint16_t DelayCounter;
  uint16_t TenMillisecondCounter;
  bool WatchdogHold;

  // hardware stand-ins
  uint32_t HardwarePort;
  uint16_t InputRegister;  // bits 8-15: inputs X0-X7
  uint16_t OutputLatchA;
  uint16_t OutputLatchB;
  uint16_t ExtensionBusControl;
  uint16_t ExtensionOutputLatch;
  uint16_t InputEventCode;
  uint16_t InputEventPending;
  // Limit, DOG, STOP and START inputs of each axis's connector (bits 3-7).
  uint8_t AxisInputs[AxisCount];
  // Clear-signal outputs of the servo drives, one bit per axis.
  uint16_t ClearSignalOutputs;
  bool ExtensionBusAbsent;
  uint8_t OutputLedByte;

  // display and status LEDs
  uint32_t DisplayOverride;
  uint16_t DisplayData;
  uint16_t DisplayStep;
  uint32_t LastDisplayOutput;  // what the last display step put out
  uint16_t StatusLedImage;
  uint16_t LedBlinkCounter;
  uint8_t PreviousM1008;
  uint8_t PreviousM1009;

  // input scan
  uint16_t InputSampleRing[InputSampleRingSize];
  uint16_t InputSampleIndex;
  uint16_t InputShiftWord;

  // serial rings and the port formats
  ByteRing TxRing;
  ByteRing RxRing;
  // Receive ring of the second serial port (channel 1; channel 2 shares it).
  ByteRing RxRing2;
  // Transmitter of the second serial port (channel 1; channel 2 has no port
  // of its own and shares it): master requests and channel 1's replies.
  ByteRing TxRing2;
  uint8_t LineControl[2];
  uint16_t BaudDivisor[2];
  // The host link runs on channel 0 and carries ASCII frames only.
  bool HostLinkOnChannel0;

  // program memory and download
  bool ProgramChecked;
  bool CheckRequested;
  bool ProtectedDownloadMode;
  uint16_t NormalWritePos;
  uint16_t ReservedWritePos;
  int CurrentBlock;
  int NextBlock;
  uint32_t CurrentBlockEnd;
  uint16_t PointerProtection[ProgramPointerCount];
  uint16_t StagedPointerTable[ProgramPointerCount];

  // end of scan
  uint16_t ClockStamp[4];
  uint16_t InputRefreshStamp;
  uint16_t RunSwitchStamp;
  uint16_t ScanTime;
  bool InputsHeld;
  bool PreviousM1074;

  // extension-module bus: its peripheral registers and what the last scan found
  uint16_t ModuleBusCommand;
  uint16_t ModuleBusBitCount;
  uint16_t ModuleBusData;
  uint16_t ModuleInputPoints;
  uint16_t ModuleOutputPoints;
  uint16_t SpecialModuleCount;
  uint16_t ModuleCount;
  uint16_t LastModuleIndex;
  uint16_t ModuleOutputWords;        // output points / 16, rounded up
  uint16_t ModuleOutputPartialBits;  // output points AND 15
  uint16_t ModuleCodes[32];
  uint16_t SpecialModuleFirstRegister[8];
  uint16_t ModuleWordSwap;  // 1 while a transfer moves 32-bit registers

  // sampling
  uint16_t SampleBuffer[SampleBufferSize];
  uint16_t SampleCount;
  uint16_t SampleDumpPosition;
  uint32_t SampleSourceRing[32];
  uint16_t SampleSourceWriteIndex;
  uint16_t SampleReadIndex;

  // Blending distance of consecutive paths (D1796-D1797 in pulses).
  int32_t BlendDistance;

  // Electronic CAM: records, segment log, last build parameters.
  CamState Cam;

  // The YMODEM program download.
  YmodemReceiver Ymodem;
};

// The one firmware instance.
extern FirmwareState F;
// The controller's flash copy: read only, never written in the simulator.
extern const ControllerMemoryRecord FlashImage;

// ---- accessors ------------------------------------------------------------
inline uint16_t& Word(int index) { return F.Memory.WordMemory[index]; }
inline uint16_t& DReg(int n) { return F.Memory.WordMemory[DBase + n]; }
inline uint16_t& Sys(int k) { return F.Memory.SystemArea[k]; }
inline uint16_t& ProgramLength() { return F.Memory.SystemArea[SysProgramLength]; }
inline uint16_t* ProgramPointerTable() { return &F.Memory.WordMemory[DBase + DProgramPointers]; }

inline bool GetBit(int bitIndex) { return (F.Memory.WordMemory[bitIndex >> 4] >> (bitIndex & 15)) & 1; }
inline void SetBitTo(int bitIndex, bool on) {
  uint16_t& w = F.Memory.WordMemory[bitIndex >> 4];
  const uint16_t m = uint16_t(1u << (bitIndex & 15));
  w = on ? uint16_t(w | m) : uint16_t(w & ~m);
}
inline bool M(int n) { return GetBit(BitM(n)); }
inline void SetM(int n, bool on) { SetBitTo(BitM(n), on); }

// 32-bit value of a register pair, low word first.
inline uint32_t DReg32(int n) { return uint32_t(DReg(n)) | (uint32_t(DReg(n + 1)) << 16); }
inline void SetDReg32(int n, uint32_t v) {
  DReg(n) = uint16_t(v);
  DReg(n + 1) = uint16_t(v >> 16);
}

// Special-register block: index = D number - 1796.
inline uint16_t& SpecialRegister(int index) { return DReg(SpecialRegisterFirstD + index); }
inline constexpr int AxisWordIndex(int axis, int k) { return SpecialHeaderWords + AxisBlockWords * axis + k; }
inline uint16_t* AxisBlock(int axis) { return &DReg(SpecialRegisterFirstD + AxisWordIndex(axis, 0)); }
inline uint16_t& AxisWord(int axis, int k) { return AxisBlock(axis)[k]; }
inline uint32_t AxisWord32(int axis, int k) {
  return uint32_t(AxisWord(axis, k)) | (uint32_t(AxisWord(axis, k + 1)) << 16);
}
inline void SetAxisWord32(int axis, int k, uint32_t v) {
  AxisWord(axis, k) = uint16_t(v);
  AxisWord(axis, k + 1) = uint16_t(v >> 16);
}

inline TaskContext& MainContext() { return F.Contexts[MainContextIndex]; }
inline TaskContext& AxisContext(int k) { return F.Contexts[k]; }
inline bool IsMainTask(const TaskContext& c) { return c.AxisNumber == MainTaskAxisNumber; }
inline uint16_t& StatusWord(const TaskContext& c, int k) { return Word(c.StatusBits + k); }
inline uint16_t& TaskRegister(const TaskContext& c, int k) { return Word(c.TaskRegisters + k); }
inline uint32_t& ModuleRegister(const TaskContext& c, int k) { return F.ModuleRegisterTable[c.RegisterBase + k]; }
inline int AxisRegisterBase(int axis) { return 768 + 128 * axis; }

// Relay and register block of a task by its axis number (main task: AxisCount).
inline uint16_t TaskStatusBitsWord(int axisNumber) {
  return uint16_t(BitM(1744 + 80 * TaskBlockIndex(axisNumber)) >> 4);
}
inline uint16_t TaskRegistersWord(int axisNumber) { return uint16_t(DBase + 1700 + 16 * TaskBlockIndex(axisNumber)); }

// ---- routines of the firmware spine ----------------------------------------
// Records a task error: the main task's code and step in D1802/D1803, an
// axis task's in its block words 41 and 53; sets the task's error relay.
void ReportTaskError(uint16_t task, uint16_t code, uint16_t step);
void ClearUnlatchedDevices();
void RestoreLatchedDevices(uint8_t mode);
void PowerOnRegisters(bool checksumChanged);
// D1005 from the build date and time texts ("Mar  5 2009", "11:45:45").
uint16_t DateCodeFromBuildTexts(const char* dateText, const char* timeText);

// Idle state of a task: sets its ready bit and does nothing else.
void AxisIdle();

}  // namespace fw
