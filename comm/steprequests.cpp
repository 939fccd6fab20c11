// The step factories: the one Modbus request each job step sends, built from
// the monitor thread's working fields with the request builder.
#include <algorithm>
#include <charconv>

#include "codegenerator.h"
#include "deviceinfo.h"
#include "jobmainwindow.h"
#include "monitorthread.h"

namespace {

// Controller system registers.
constexpr uint16_t PasswordStatusRegister = 0xBA00;
// Four consecutive registers, 0xBA01 to 0xBA04, take the new password one word each, so the next
// register in use is 0xBA05.
constexpr uint16_t NewPasswordRegister = 0xBA01;
constexpr uint16_t PasswordEntryRegister = 0xBA05;
constexpr uint16_t CommandRegister = 0xBA09;
constexpr uint16_t CodePageRegister = 0xBA0A;
constexpr uint16_t CodeSizeRegister = 0xBA0B;
constexpr uint16_t Port1ConfigRegister = 0xBA0C;
constexpr uint16_t Port2ConfigRegister = 0xBA0D;
constexpr uint16_t VendorRegister = 0xBA11;
constexpr uint16_t EntryRegister = 0xBA12;
constexpr uint16_t CamSizeRegister = 0xBA14;
constexpr uint16_t PepSizeRegister = 0xBA15;
constexpr uint16_t PepStatusRegister = 0xBA16;
// The PEP password follows the same layout: four words from 0xBA17 end at 0xBA1A, directly before
// the entry registers that start at 0xBA1B.
constexpr uint16_t NewPepPasswordRegister = 0xBA17;
constexpr uint16_t PepEntryRegister = 0xBA1B;

// Command register values.
constexpr uint16_t CommandDefaultStatus = 1;
constexpr uint16_t CommandClearCode = 2;
constexpr uint16_t CommandSramToFlash = 8;
constexpr uint16_t CommandFlashToSram = 16;
constexpr uint16_t CommandWriteProtection = 0x40;

// Start-tag registers of the programs.
constexpr uint16_t StartTagP = 0xA728;   // P0-P255
// Each program has one tag register, so P0-P255 end at 0xA827 and the Ox range starts on the next
// address.
constexpr uint16_t StartTagOx = 0xA828;  // Ox0-Ox99
constexpr uint16_t StartTagO100 = 0xA8F0;

// Registers of the network module.
constexpr uint16_t NetFirmwareRegister = 1;
constexpr uint16_t NetScanRegister = 10;
constexpr uint16_t NetStateRegister = 20;
constexpr uint16_t NetAlarmRegister = 40;
constexpr uint16_t NetAllNodesRegister = 50;
constexpr uint16_t NetNodeIdRegister = 53;
constexpr uint16_t NetAddressRegister = 59;
constexpr uint16_t ExtensionCardRegister = 0x1032;
// The same three codes go to NetAllNodesRegister for all nodes and to a node's own base register
// for a single one.
constexpr uint16_t NodeRun = 1, NodeStop = 0x80, NodeReset = 0x81;

// Sixteen bits also fit the two data bytes that BuildBitBlockWrite packs, so raising this means
// enlarging that array as well.
constexpr int BlockDevices = 16;  // devices per block transfer

// The start-tag register of protection entry i (O100, Ox0-Ox99, P0-P255).
uint16_t ProtectionRegister(int i) {
  // The callers' index is not checked here; BuildProtectionTag keeps it below ProtectionFlagCount.
  if (i == 0) return StartTagO100;
  // Entry 1 is Ox0 at 0xA828 and entry 100 is Ox99 at 0xA88B. Entry 101 then falls through to P0
  // at 0xA728.
  if (i <= 100) return static_cast<uint16_t>(StartTagOx + (i - 1));
  return static_cast<uint16_t>(StartTagP + (i - 101));
}

// Decides in BuildRegisterWrite whether a value goes out as a bit or as a register. Types are
// matched in upper and lower case, and a type not listed here counts as a register.
bool IsBitName(const std::string& name) {
  const std::string type = TDeviceInfo::GetDevType(name);
  return type == "X" || type == "Y" || type == "M" || type == "S" || type == "x" || type == "y" || type == "m" ||
         type == "s";
}

}  // namespace

// Reads four hex digits at the 0-based offset `at` as one word, so "1A2F" gives 0x1A2F. Fewer than
// four characters left gives 0xFFFF, the same filler BuildCodeBlock uses after the code's end;
// text that is not four hex digits gives 0.
uint16_t TMonitorThread::CodeTextWord(const std::string& text, size_t at) {
  unsigned value = 0;
  if (at + 4 > text.size()) return 0xFFFF;
  const char* first = text.data() + at;
  const auto result = std::from_chars(first, first + 4, value, 16);
  // Checking the end pointer rejects a partial parse: "12G4" converts without an error but stops
  // at the G, so the result is 0 and not 0x12.
  return result.ec == std::errc() && result.ptr == first + 4 ? static_cast<uint16_t>(value) : 0;
}

// The cases repeat those of BuildStepRequest, so a step added to one switch has to be added to the
// other. True means that the step has a factory, not that a request will result: BuildStepRequest
// can still return nullptr, for example when the start tags are used up.
bool TMonitorThread::StepBuildsRequest(int step) {
  switch (step) {
    case Entry_St:
    case CheckModelName_St:
    case ReleasePW_St:
    case ReadPWStatus_St:
    case LockPWStatus_St:
    case ReleasePepPW_St:
    case ReadPepPWStatus_St:
    case LockPepPWStatus_St:
    case SetPepUserPassword_St:
    case UnlockPepPassword_St:
    case CheckO100Status_St:
    case GetO100Status_St:
    case CheckProgStatus_St:
    case CheckOxStatus_St:
    case GetOxStatus_St:
    case CheckOyStatus_St:
    case GetOyStatus_St:
    case GetOxRegValue_St:
    case GetOyRegValue_St:
    case StopO100Prog_St:
    case StopProg_St:
    case RunProg_St:
    case StopOxProg_St:
    case StopOyProg_St:
    case ResetCodeSize_St:
    case ResetCodeSizeToPLC_St:
    case EnableWritePnStatus_St:
    case WritePnStatus_St:
    case DisableWritePnStatus_St:
    case WritePepSize_St:
    case WriteCodeSizeToPLC_St:
    case ChangeWriteCodePage_St:
    case GenWriteToPLCCode_St:
    case GenWriteCAMDataCode_St:
    case WriteCAMSizeInfo_St:
    case WriteStartTagInfoToPLC_St:
    case WriteParaDataToPLC_St:
    case GetPepSize_St:
    case GetUploadCodeSize_St:
    case GenReadFromPLCCode_St:
    case GetCAMSizeInfoCode_St:
    case GenReadCAMDataCode_St:
    case ChangeReadCodePage_St:
    case ReadParaDataFromPLC_St:
    case GetQbufComPort_St:
    case GetPLCComPort_St:
    case GetPLCBaudRate_St:
    case ChangePLCBaudRate_St:
    case SetUserPassword_St:
    case UnlockPassword_St:
    case SetPLCDefaultStatus_St:
    case ClearPLCCodeArea_St:
    case CopySramToFlash_St:
    case CopyFlashToSram_St:
    case ResetO100Error_St:
    case ResetO100ErrNo_St:
    case GetProgSize_St:
    case GetModelName_St:
    case GetVenderID_St:
    case GetQZFirmwareVer_St:
    case GetQZCheckSum_St:
    case GetQZContentChkSum_St:
    case GetIssuedDate_St:
    case GetStationNo_St:
    case GetPWStatus_St:
    case GetSwitchStatus_St:
    case GetO100ErrNo_St:
    case GetO100ErrAddr_St:
    case GetOxErrNo_St:
    case GetOxErrAddr_St:
    case GetOyErrNo_St:
    case GetAxis1Status_St:
    case GetAxis2Status_St:
    case GetAxis3Status_St:
    case GetRightExpQzNo_St:
    case GetExpQzNoX_St:
    case GetExpQzNoY_St:
    case CheckWDTErr_St:
    case CheckLVErr_St:
    case ReadBitDevFromQZ_St:
    case ReadWordDevFromQZ_St:
    case WriteBitDevToQZ_St:
    case WriteWordDevToQZ_St:
    case CheckFQZCStatus_St:
    case StartAllScanProcess_St:
    case CheckAllScanStatus_St:
    case CheckNodeScanStatus_St:
    case ReadCANBusStatus_St:
    case ReadNodeScanResult_St:
    case ReadRunAllNodesResult_St:
    case ReadSingleNodeResult_St:
    case ReadServoAlarmStatus_St:
    case ReadNodeAlarmResult_St:
    case ReadRunAllNodesAlarm_St:
    case ReadSingleNodeAlarm_St:
    case ReadAllServoDriveInfo_St:
    case ReadCANopenNodeId_St:
    case ReadServerIP_St:
    case ReadQZCFirmwareVer_St:
    case StartNodeScanProcess_St:
    case ReadNodeInfo_St:
    case RunAllNodesProcess_St:
    case StopAllNodesProcess_St:
    case ResetAllNodesProcess_St:
    case CheckRunAllNodesStatus_St:
    case RunSingleNodeProcess_St:
    case StopSingleNodeProcess_St:
    case ResetSingleNodeProcess_St:
    case CheckSingleNodeStatus_St:
    case WriteToCR_St:
    case ReadFromCR_St:
    case WriteRegDataToQZ_St:
    case ReadRegDataFromQZ_St:
      return true;
    default:
      return false;
  }
}

// Returns the request for one step, or nullptr when the step has nothing to send or is unknown.
// Some cases move a cursor or take an entry off a queue while building, so a second call for the
// same step gives the next request and not a copy of the first.
TCodeFormat* TMonitorThread::BuildStepRequest(int step) {
  TCodeGenerator& gen = codeGenerator_;
  auto read = [&gen](const char* name) { return gen.GenReadCode(name, 1); };
  auto regRead = [&gen](uint16_t address, uint16_t count = 1) { return gen.GenReadRegsCode(address, count); };
  auto regWrite = [&gen](uint16_t address, uint16_t value) { return gen.GenWriteRegCode(address, value); };
  // A PortSelector other than 1 selects the second port's register.
  const uint16_t portRegister = PortSelector == 1 ? Port1ConfigRegister : Port2ConfigRegister;
  const int nodeBase = NodeRegisterBase();

  switch (step) {
    case Entry_St:
      return regRead(EntryRegister);
    case CheckModelName_St:
      return read("D1119");
    case ReleasePW_St:
      // Releasing and locking use one register: 0 releases, 0xFFFF locks. The PEP steps below do
      // the same with PepPasswordRegister.
      return regWrite(PasswordRegister, 0);
    case ReadPWStatus_St:
      return regRead(PasswordStatusRegister);
    case LockPWStatus_St:
      return regWrite(PasswordRegister, 0xFFFF);
    case ReleasePepPW_St:
      return regWrite(PepPasswordRegister, 0);
    case ReadPepPWStatus_St:
      return regRead(PepStatusRegister);
    case LockPepPWStatus_St:
      return regWrite(PepPasswordRegister, 0xFFFF);
    case SetPepUserPassword_St:
      // Four words are sent from the array, so it must hold at least four entries; the other
      // password writes below rely on the same.
      return gen.GenWriteRegsCode(NewPepPasswordRegister, 4, PepPasswordWords.data());
    case UnlockPepPassword_St:
      return gen.GenWriteRegsCode(PepEntryRegister, 4, UnlockPepPasswordWords.data());
    case CheckO100Status_St:
    case GetO100Status_St:
    case CheckProgStatus_St:
      return read("M1952");
    case CheckOxStatus_St:
    case GetOxStatus_St:
      return read("M1792");
    case CheckOyStatus_St:
    case GetOyStatus_St:
      return read("M1872");
    case GetOxRegValue_St:
      return read("D1846");
    case GetOyRegValue_St:
      return read("D1926");
    case StopO100Prog_St:
    case StopProg_St:
      // Clearing M1072 is the write that StopOfWrite recognises as the stop of O100, so a change
      // of device here must be made there too.
      return gen.GenWriteCode("M1072", 0);
    case RunProg_St:
      return gen.GenWriteCode("M1072", 1);
    case StopOxProg_St:
      // The value 1 is bit 0 of the axis's operation command register, the stop bit StopOfWrite
      // looks for. A 0 in this register would be classed as the end of a jog instead.
      return gen.GenWriteCode("D1846", 1);
    case StopOyProg_St:
      return gen.GenWriteCode("D1926", 1);
    case ResetCodeSize_St:
    case ResetCodeSizeToPLC_St:
      return regWrite(CodeSizeRegister, 0);
    case EnableWritePnStatus_St:
      return regWrite(CommandRegister, CommandWriteProtection);
    case WritePnStatus_St:
      return BuildProtectionTag();
    case DisableWritePnStatus_St:
      return regWrite(CommandRegister, 0);
    case WritePepSize_St:
    case WriteCodeSizeToPLC_St:
      // CodeLength counts hex characters, four to a word, while the register takes words: 8000
      // characters are sent as 2000. The division drops an incomplete last word.
      return regWrite(CodeSizeRegister, static_cast<uint16_t>(CodeLength / 4));
    case ChangeWriteCodePage_St:
      return regWrite(CodePageRegister, WritePage);
    case GenWriteToPLCCode_St:
      return BuildCodeBlock();
    case GenWriteCAMDataCode_St:
      return BuildCamBlock();
    case WriteCAMSizeInfo_St:
      // The chart count sits above the low 14 bits and the round count within them: 2 charts and
      // 100 rounds give 0x8064. The round count must stay below 0x4000 and the chart count below
      // 4, or the fields run into each other or out of the word.
      return regWrite(CamSizeRegister, static_cast<uint16_t>(CamChartCount * 0x4000 + CamRoundCount));
    case WriteStartTagInfoToPLC_St: {
      // One tag is sent per call and the index moves on as it is read, so the call after the last
      // tag returns nullptr.
      if (StartTagIndex >= StartTags.size()) return nullptr;
      const TProgStartTagInfo& tag = StartTags[StartTagIndex++];
      return regWrite(tag.tag, tag.wordOffset);
    }
    case WriteParaDataToPLC_St: {
      // The requests in this queue were built beforehand. Each call removes the front one and
      // hands it out, so it can't be fetched from the queue a second time.
      if (ParameterRecords.empty()) return nullptr;
      TCodeFormat* code = ParameterRecords.front();
      ParameterRecords.pop_front();
      return code;
    }
    case GetPepSize_St:
      return regRead(PepSizeRegister);
    case GetUploadCodeSize_St:
      return regRead(CodeSizeRegister);
    case GenReadFromPLCCode_St:
      // CodeReadAddress is left as it is here, unlike CodeWriteAddress in the write blocks, so
      // building this read again asks for the same words.
      return regRead(CodeReadAddress, BlockWords);
    case GetCAMSizeInfoCode_St:
      return regRead(CamSizeRegister);
    case GenReadCAMDataCode_St:
      // A nonzero PartialBlock shortens the read. It is not cleared here, whereas BuildCamBlock
      // clears it once used.
      return regRead(CodeReadAddress, PartialBlock != 0 ? PartialBlock : BlockWords);
    case ChangeReadCodePage_St:
      return regWrite(CodePageRegister, ReadPage);
    case ReadParaDataFromPLC_St: {
      // ParaIndex is checked but not advanced, so the same parameter is requested until the index
      // is moved elsewhere.
      if (ParaIndex >= ParaData.size()) return nullptr;
      const TParaData& para = ParaData[ParaIndex];
      // A 32-bit parameter spans two registers, hence the count of 2.
      return gen.GenReadCode(para.DevName, para.Is32Bit ? 2 : 1);
    }
    case GetQbufComPort_St:
    case GetPLCComPort_St:
      return gen.GenReadRegsByNameCode("D1024", 1);
    case GetPLCBaudRate_St:
      return regRead(portRegister);
    case ChangePLCBaudRate_St:
      // In the baud rate job BuildCommConfigByte has to run before NewPortConfig is read for the
      // request. Other jobs send PortConfig to the same register.
      if (ActiveJob == BaudRateJobNo) {
        BuildCommConfigByte();
        return regWrite(portRegister, NewPortConfig);
      }
      return regWrite(portRegister, PortConfig);
    case SetUserPassword_St:
      return gen.GenWriteRegsCode(NewPasswordRegister, 4, PasswordWords.data());
    case UnlockPassword_St:
      return gen.GenWriteRegsCode(PasswordEntryRegister, 4, UnlockPasswordWords.data());
    case SetPLCDefaultStatus_St:
      return regWrite(CommandRegister, CommandDefaultStatus);
    case ClearPLCCodeArea_St:
      return regWrite(CommandRegister, CommandClearCode);
    case CopySramToFlash_St:
      return regWrite(CommandRegister, CommandSramToFlash);
    case CopyFlashToSram_St:
      return regWrite(CommandRegister, CommandFlashToSram);
    case ResetO100Error_St:
      return gen.GenWriteCode("M1953", 0);
    case ResetO100ErrNo_St:
      return gen.GenWriteCode("D1802", 0);
    case GetProgSize_St:
      return read("D1002");
    case GetModelName_St:
      return read("D1119");
    case GetVenderID_St:
    case GetQZFirmwareVer_St:
      return regRead(VendorRegister);
    case GetQZCheckSum_St:
      return read("D1003");
    case GetQZContentChkSum_St:
      return read("D1004");
    case GetIssuedDate_St:
      return read("D1005");
    case GetStationNo_St:
      return read("D1121");
    case GetPWStatus_St:
      return regRead(PasswordStatusRegister);
    case GetSwitchStatus_St:
      return read("M1957");
    case GetO100ErrNo_St:
      return read("D1802");
    case GetO100ErrAddr_St:
      return read("D1803");
    // Of each axis block: its current speed in pulses to its status word
    // (bit 2: the axis is busy).
    case GetAxis1Status_St:
      // Seven registers are read, D1850 to D1856. The axis blocks lie 80 registers apart, which
      // gives D1930 and D2010 for the next two.
      return gen.GenReadCode("D1850", 7);
    case GetAxis2Status_St:
      return gen.GenReadCode("D1930", 7);
    case GetAxis3Status_St:
      return gen.GenReadCode("D2010", 7);
    case GetOxErrNo_St:
      return read("D1857");
    case GetOxErrAddr_St:
      return read("D1869");
    case GetOyErrNo_St:
      return read("D1937");
    case GetRightExpQzNo_St:
      return read("D1140");
    case GetExpQzNoX_St:
      return read("D1142");
    case GetExpQzNoY_St:
      return read("D1143");
    case CheckWDTErr_St:
      return read("M1008");
    case CheckLVErr_St:
      return read("M1009");
    case ReadBitDevFromQZ_St:
      // The index must point at an existing request. A full block of 16 is read even if fewer
      // devices are wanted, while the writes shorten their last block.
      return DevDataIndex >= 0 && static_cast<size_t>(DevDataIndex) < DevDataRequests.size()
                 ? gen.GenReadBitsCode(DevAddress, BlockDevices)
                 : nullptr;
    case ReadWordDevFromQZ_St:
      return DevDataIndex >= 0 && static_cast<size_t>(DevDataIndex) < DevDataRequests.size()
                 ? regRead(DevAddress, BlockDevices)
                 : nullptr;
    case WriteBitDevToQZ_St:
      return BuildBitBlockWrite();
    case WriteWordDevToQZ_St:
      return BuildWordBlockWrite();
    case CheckFQZCStatus_St:
      return gen.GenReadRegsByNameCode("D1149", 1);
    case StartAllScanProcess_St:
      // Starting and checking a scan share one register: the value written here starts it, and the
      // check steps read the same register back.
      return regWrite(NetScanRegister, 255);
    case CheckAllScanStatus_St:
    case CheckNodeScanStatus_St:
      return regRead(NetScanRegister);
    case ReadCANBusStatus_St:
    case ReadNodeScanResult_St:
    case ReadRunAllNodesResult_St:
    case ReadSingleNodeResult_St:
      return regRead(NetStateRegister);
    case ReadServoAlarmStatus_St:
    case ReadNodeAlarmResult_St:
    case ReadRunAllNodesAlarm_St:
    case ReadSingleNodeAlarm_St:
      return regRead(NetAlarmRegister);
    case ReadAllServoDriveInfo_St:
      // The drive data is requested for a node of type 1 to 4 with a nonzero state and no error;
      // otherwise the step yields nullptr.
      if (CurrentNode.Type < 1 || CurrentNode.Type > 4 || CurrentNode.State == 0 || CurrentNode.Error != 0)
        return nullptr;
      // Each node type has its own hundred of registers: type 3 reads nine registers, 300 to 308.
      return regRead(static_cast<uint16_t>(100 * CurrentNode.Type), 9);
    case ReadCANopenNodeId_St:
      return regRead(NetNodeIdRegister);
    case ReadServerIP_St:
      return regRead(NetAddressRegister, 3);
    case ReadQZCFirmwareVer_St:
      return regRead(NetFirmwareRegister);
    case StartNodeScanProcess_St: {
      const int type = main_.SelectedNodeType();
      if (type < 1 || type > 4) return nullptr;
      // One bit selects the node type to scan: type 1 writes 1, type 2 writes 2, type 3 writes 4
      // and type 4 writes 8. The range check above keeps the shift within 0 to 3.
      return regWrite(NetScanRegister, static_cast<uint16_t>(1u << (type - 1)));
    }
    case ReadNodeInfo_St:
      // Unlike ReadAllServoDriveInfo_St, this read does not look at the node's state or error; a
      // valid type is enough.
      if (CurrentNode.Type < 1 || CurrentNode.Type > 4) return nullptr;
      return regRead(static_cast<uint16_t>(100 * CurrentNode.Type), 9);
    case RunAllNodesProcess_St:
      return regWrite(NetAllNodesRegister, NodeRun);
    case StopAllNodesProcess_St:
      return regWrite(NetAllNodesRegister, NodeStop);
    case ResetAllNodesProcess_St:
      return regWrite(NetAllNodesRegister, NodeReset);
    case CheckRunAllNodesStatus_St:
      return regRead(NetAllNodesRegister);
    case RunSingleNodeProcess_St:
      // The command goes to the first register of the node's block, and CheckSingleNodeStatus_St
      // reads that same register back.
      return regWrite(static_cast<uint16_t>(nodeBase), NodeRun);
    case StopSingleNodeProcess_St:
      return regWrite(static_cast<uint16_t>(nodeBase), NodeStop);
    case ResetSingleNodeProcess_St:
      return regWrite(static_cast<uint16_t>(nodeBase), NodeReset);
    case CheckSingleNodeStatus_St:
      return regRead(static_cast<uint16_t>(nodeBase));
    case WriteToCR_St:
      return regWrite(ExtensionCardRegister, 20);
    case ReadFromCR_St:
      return regRead(ExtensionCardRegister);
    case WriteRegDataToQZ_St:
      return BuildRegisterWrite();
    case ReadRegDataFromQZ_St:
      return BuildRegisterRead();
    default:
      return nullptr;
  }
}

// Sends 1 to the tag register of the next flagged program. With flags 1 and 103 set, the first
// call writes 0xA828 (Ox0) and moves ProtectionIndex to 103; the second writes 0xA72A (P2) and
// moves it to ProtectionFlagCount; a third returns nullptr.
TCodeFormat* TMonitorThread::BuildProtectionTag() {
  int i = ProtectionIndex;
  while (i < ProtectionFlagCount && !ProtectionFlags[static_cast<size_t>(i)]) ++i;
  // Reached when no flag is set from the cursor on, including when none is set at all.
  if (i >= ProtectionFlagCount) {
    ProtectionIndex = ProtectionFlagCount;
    return nullptr;
  }
  // The cursor moves on to the next protected program, or to the end, so the
  // job repeats this step exactly once per protected program.
  int next = i + 1;
  while (next < ProtectionFlagCount && !ProtectionFlags[static_cast<size_t>(next)]) ++next;
  ProtectionIndex = static_cast<uint16_t>(next);
  // The address comes from i, the entry found in this call, since ProtectionIndex already points
  // past it.
  return codeGenerator_.GenWriteRegCode(ProtectionRegister(i), 1);
}

// Builds the next block of code words and advances both CodePos and CodeWriteAddress, so the calls
// have to follow the order of the code and each block can be built once.
TCodeFormat* TMonitorThread::BuildCodeBlock() {
  int words = BlockWords;
  // A short final block: the code's last page, and what is left fits it.
  if (PartialBlock != 0 && WritePage + 1 == PageCount && PartialBlock + CodePos >= CodeLength) {
    words = PartialBlock;
    // Clearing it makes the short length apply to one block.
    PartialBlock = 0;
  }
  uint16_t block[BlockWords];
  for (int i = 0; i < words; ++i) {
    // CodePos is a 1-based character position, hence the minus one: position 1 takes characters 0
    // to 3, position 5 takes 4 to 7. Words after the end of the code are filled with 0xFFFF.
    block[i] = CodePos <= CodeLength ? CodeTextWord(CodeText, CodePos - 1) : 0xFFFF;
    // The position also moves on for filler words, so after the last block it can lie past
    // CodeLength.
    CodePos += 4;
  }
  TCodeFormat* code = codeGenerator_.GenWriteRegsCode(CodeWriteAddress, words, block);
  // Advanced after the request is built, because the request needs the address where this block
  // starts.
  CodeWriteAddress = static_cast<uint16_t>(CodeWriteAddress + words);
  return code;
}

// Works like BuildCodeBlock but takes ready words from CamWords by CamWordIndex and applies
// PartialBlock to the block built next, whichever page it is on.
TCodeFormat* TMonitorThread::BuildCamBlock() {
  // The first block of the CAM area is PartialBlock words when set.
  int words = BlockWords;
  if (PartialBlock != 0) {
    // The clamp keeps the loop below within the array of BlockWords entries.
    words = std::min<int>(PartialBlock, BlockWords);
    PartialBlock = 0;
  }
  uint16_t block[BlockWords];
  for (int i = 0; i < words; ++i) {
    const bool inside = CamWordIndex >= 0 && static_cast<size_t>(CamWordIndex) < CamWords.size();
    // Words outside the CAM data go out as 0, not as the 0xFFFF used for code.
    block[i] = inside ? CamWords[static_cast<size_t>(CamWordIndex)] : 0;
    ++CamWordIndex;
  }
  TCodeFormat* code = codeGenerator_.GenWriteRegsCode(CodeWriteAddress, words, block);
  CodeWriteAddress = static_cast<uint16_t>(CodeWriteAddress + words);
  return code;
}

// Finds the request at DevDataIndex and works out how many devices the next block carries. With 40
// devices and 32 written, count is 8; with all 40 written it is 0 and the result is nullptr.
// `written` is BitsWritten or WordsWritten, which the callers here pass on without advancing.
TDevDataInfo* TMonitorThread::CurrentDevBlock(uint16_t written, int& count) {
  if (DevDataIndex < 0 || static_cast<size_t>(DevDataIndex) >= DevDataRequests.size()) return nullptr;
  TDevDataInfo& block = DevDataRequests[static_cast<size_t>(DevDataIndex)];
  count = std::min(BlockDevices, static_cast<int>(block.DeviceCount) - written);
  return count > 0 ? &block : nullptr;
}

// One entry of Values holds the bits of a whole block, up to 16. SendCursor is read but not moved
// here, in contrast to BuildWordBlockWrite.
TCodeFormat* TMonitorThread::BuildBitBlockWrite() {
  int count = 0;
  TDevDataInfo* found = CurrentDevBlock(BitsWritten, count);
  if (!found) return nullptr;
  const TDevDataInfo& block = *found;
  const size_t cursor = static_cast<size_t>(std::max(0, block.SendCursor));
  // A cursor past the stored values sends zeros, so the bits of that block are written as off.
  const uint32_t value = cursor < block.Values.size() ? block.Values[cursor] : 0;
  // Low byte first, as Modbus packs coils: 0x0A05 becomes 0x05, 0x0A. Bits above the lower 16 are
  // dropped.
  const uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
  return codeGenerator_.GenWriteBitsCode(DevAddress, count, bytes);
}

// Here each entry of Values is one register, and building the request already moves SendCursor
// past the entries used. A second call therefore takes the values after them.
TCodeFormat* TMonitorThread::BuildWordBlockWrite() {
  int count = 0;
  TDevDataInfo* found = CurrentDevBlock(WordsWritten, count);
  if (!found) return nullptr;
  TDevDataInfo& block = *found;
  uint16_t words[BlockDevices] = {};
  const size_t cursor = static_cast<size_t>(std::max(0, block.SendCursor));
  // The inner minimum keeps the unsigned subtraction from wrapping when the cursor is past the
  // end. With 20 values, cursor 16 and count 16, taken is 4; the other 12 words stay 0 and are
  // still sent.
  const size_t taken =
      std::min(static_cast<size_t>(count), block.Values.size() - std::min(cursor, block.Values.size()));
  for (size_t i = 0; i < taken; ++i) words[i] = static_cast<uint16_t>(block.Values[cursor + i]);
  block.SendCursor = static_cast<int32_t>(cursor + taken);
  return codeGenerator_.GenWriteRegsCode(DevAddress, count, words);
}

// Tells by address alone whether the name lies in the 32-bit counter range, both ends included. A
// name without an address gives false.
bool TMonitorThread::IsCounter32(const std::string& name) {
  const auto address = TDeviceInfo::GetDevAddress(name);
  return address && *address >= TCodeGenerator::Counter32First && *address <= TCodeGenerator::Counter32Last;
}

// Builds the read for the entry at MonRegIndex, or nullptr when the index is outside the list. The
// index is not advanced here.
TCodeFormat* TMonitorThread::BuildRegisterRead() {
  if (MonRegIndex < 0 || static_cast<size_t>(MonRegIndex) >= MonRegRequests.size()) return nullptr;
  const TMonRegDataInfo& r = MonRegRequests[static_cast<size_t>(MonRegIndex)];
  switch (r.Type) {
    case TMonRegDataInfo::Bit:
      return codeGenerator_.GenReadBitsByNameCode(r.DevName, 1);
    case TMonRegDataInfo::Word32:
      // A 32-bit counter is one item of four bytes.
      return codeGenerator_.GenReadRegsByNameCode(r.DevName, IsCounter32(r.DevName) ? 1 : 2);
    default:
      // A Type other than Bit or Word32 is read as a single register.
      return codeGenerator_.GenReadRegsByNameCode(r.DevName, 1);
  }
}

// Unlike the read, this takes only the 32-bit case from Type; between bit and register the device
// name decides.
TCodeFormat* TMonitorThread::BuildRegisterWrite() {
  if (MonRegIndex < 0 || static_cast<size_t>(MonRegIndex) >= MonRegRequests.size()) return nullptr;
  const TMonRegDataInfo& r = MonRegRequests[static_cast<size_t>(MonRegIndex)];
  if (r.Type == TMonRegDataInfo::Word32) {
    // A counter C200-C255 takes its whole value high word first; the
    // builder knows them. Z and any other register: two registers, low
    // word first.
    return codeGenerator_.GenWriteValueCode(r.DevName, 2, r.Value);
  }
  if (IsBitName(r.DevName)) return codeGenerator_.GenWriteBitByNameCode(r.DevName, r.Value);
  // The value is cut to its low 16 bits: 0x12345 is written as 0x2345.
  return codeGenerator_.GenWriteRegByNameCode(r.DevName, static_cast<uint16_t>(r.Value));
}
