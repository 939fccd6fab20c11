/*
 * Supplies the fixed spellings shared by the project file format, the folder layout, the
 * communication jobs and the version display, so that whatever writes a text and whatever looks
 * for it agree byte for byte. The constants hold no state; only BuildDate and the functions at the
 * end live in qzconst.cpp. Lists are read by position, so inserting an entry shifts the meaning of
 * all later indexes. The stated array size must grow with its list: too small does not compile,
 * but too large compiles and leaves null pointers at the end.
 */
#pragma once
// Texts that several parts of the tool set must spell identically. Every other
// module refers to these by name and never repeats the literal.
//
// Folder and file texts begin with a backslash, as stored in settings and
// project files; apppaths.h turns them into real paths ("\Sys" + "\QZ.ini").
#include <array>
#include <string>

// ---- Languages ----
inline constexpr std::array<const char*, 3> StandardLanguageNames = {"English", "Traditional Chinese",
                                                                     "Simplified Chinese"};

// ---- Status devices read or written by the communication jobs ----
inline constexpr const char* DevD1024 = "D1024";
// M1792, M1872 and M1952 lie 80 apart, and M1793, M1873 and M1953 are each one number higher.
// FixedMonitorDevices spells out these six again as literals of its own, so a device changed here
// is not changed in the list every monitoring pass reads; the two places have to be edited
// together.
inline constexpr const char* DevM1792 = "M1792";
inline constexpr const char* DevM1872 = "M1872";
inline constexpr const char* DevM1952 = "M1952";
inline constexpr const char* DevM1793 = "M1793";
inline constexpr const char* DevM1873 = "M1873";
inline constexpr const char* DevM1953 = "M1953";
// D1846 and D1926 are again 80 apart. Neither they nor M1072, M1073 and M1803 below are entries of
// FixedMonitorDevices, so a job that needs one of them cannot count on that list to have read it.
inline constexpr const char* DevD1846 = "D1846";
inline constexpr const char* DevD1926 = "D1926";
inline constexpr const char* DevM1072 = "M1072";
inline constexpr const char* DevM1073 = "M1073";
inline constexpr const char* DevM1803 = "M1803";

// ---- Display formats of monitored values ----
// 0-8 bit formats (bit, n groups of 4 bits), 9-12 16-bit, 13-17 32-bit.
inline constexpr std::array<const char*, 18> DisplayFormatNames = {
    "bit", "bit1k", "bit2k", "bit3k", "bit4k", "bit5k", "bit6k", "bit7k", "bit8k",
    "b16", "h16",   "d16u",  "d16s",  "b32",   "h32",   "d32u",  "d32s",  "float"};
// Both bounds are inclusive, here and in the two ranges below. Within this range the index is also
// the number of 4-bit groups: 3 is "bit3k", 3 x 4 = 12 bits, while 0 stands for the single bit.
// The name "bit" begins the eight names after it, so a format name has to be compared whole and
// not by its first letters.
inline constexpr int FirstBitFormat = 0, LastBitFormat = 8;
// Begins right after LastBitFormat: 9 bit, 4 word and 5 double-word formats make up the 18 names
// without gap or overlap. Nothing ties these numbers to DisplayFormatNames, so a name inserted
// there requires the bounds of its own range and of the later ones to be moved by hand.
inline constexpr int FirstWordFormat = 9, LastWordFormat = 12;
// The range tells the width, not how the 32 bits are to be read: 15 is "d32u", 16 is "d32s" and 17
// is "float", so code that handles numbers must still look at the index itself. The last bound has
// to stay at DisplayFormatNames.size() - 1.
inline constexpr int FirstDWordFormat = 13, LastDWordFormat = 17;

// ---- Connections ----
inline constexpr const char* SimulatorName = "Simulator";
// The IPv4 loopback address, which reaches only a simulator running on the same computer. The text
// carries no port; whoever connects has to supply it.
inline constexpr const char* SimulatorAddress = "127.0.0.1";
// A request of this Modbus function (one of the user-defined codes) asks a
// simulator to bring its window to the front; it answers with the request.
inline constexpr unsigned char SimulatorShowFunction = 0x41;
inline constexpr const char* FQZCName = "FQZC";
// Factory address of the network-attached controller; the communication
// settings may override it.
inline constexpr const char* FQZCDefaultAddress = "192.168.1.10";

// ---- CAM chart block of the project file ----
inline constexpr const char* TagMCForm = "<MC_FORM>";
// Has its first eight characters, "<MC_FORM", in common with TagMCForm; the ninth is '_' here and
// '>' there. Comparing the tag with its closing bracket keeps the two apart, while a shortened
// comparison would take this line for the start of the whole block.
inline constexpr const char* TagMCFormInfo = "<MC_FORM_INFO>";
// The keys include their equals sign, so a value begins exactly at the length of its key: in
// "Round=1" the key takes positions 0 to 5 and the value is at 6. A blank before the sign, as in
// "Round =1", no longer matches the key.
inline constexpr const char* KeyDisplacementInfo = "DisplacementInfo=";
inline constexpr const char* KeyVelocityInfo = "VelocityInfo=";
inline constexpr const char* KeyAccInfo = "AccInfo=";
inline constexpr const char* KeyRound = "Round=";
inline constexpr const char* KeyApplyBS = "ApplyBS=";
inline constexpr const char* KeyInitStroke = "InitStroke=";
// A key with its value behind it, unlike TagMCImport further down, which opens a block closed by
// TagMCImportEnd.
inline constexpr const char* KeyImportData = "ImportData=";
inline constexpr const char* TagMCFormInfoEnd = "</MC_FORM_INFO>";
// The equals sign is part of this opening tag, as it is in TagMCSpeed and TagMCAcc, but the
// closing tags have none. An end tag can therefore not be made by putting a slash into the opening
// one: that would give "</MC_STROKE=>", which never equals TagMCStrokeEnd, and a reader waiting
// for it would run past the block.
inline constexpr const char* TagMCStroke = "<MC_STROKE=>";
inline constexpr const char* TagMCBSSect = "<MC_BS_SECT>";
inline constexpr const char* TagMCBSSectEnd = "</MC_BS_SECT>";
inline constexpr const char* TagMCStrokeEnd = "</MC_STROKE>";
inline constexpr const char* TagMCSpeed = "<MC_SPEED=>";
inline constexpr const char* TagMCSpeedEnd = "</MC_SPEED>";
inline constexpr const char* TagMCAcc = "<MC_ACC=>";
inline constexpr const char* TagMCAccEnd = "</MC_ACC>";
// From here on the opening tags are plain again, without the equals sign of the stroke, speed and
// acceleration tags.
inline constexpr const char* TagMCSetting = "<MC_SETTING>";
inline constexpr const char* TagMCSettingEnd = "</MC_SETTING>";
inline constexpr const char* TagMCImport = "<MC_IMPORT>";
inline constexpr const char* TagMCImportEnd = "</MC_IMPORT>";
// Ends the block that TagMCForm opened. TagMCFormInfoEnd begins with the same "</MC_FORM", so a
// test without the closing bracket would end the chart after its information part and skip the
// data that follows.
inline constexpr const char* TagMCFormEnd = "</MC_FORM>";

// ---- Communication job steps, indexed by step number ----
inline constexpr std::array<const char*, 155> JobStepNames = {"Entry_St",
                                                              "Entry_St2",
                                                              "ReEnter_St",
                                                              "Suspend_St",
                                                              "Resume_St",
                                                              "Waiting_St",
                                                              "Interrupt_St",
                                                              "Error_St",
                                                              "Exit_St",
                                                              "CheckModelName_St",
                                                              "ReleasePW_St",
                                                              "ReadPWStatus_St",
                                                              "LockPWStatus_St",
                                                              "ReleasePepPW_St",
                                                              "ReadPepPWStatus_St",
                                                              "LockPepPWStatus_St",
                                                              "SetPepUserPassword_St",
                                                              "UnlockPepPassword_St",
                                                              "CheckO100Status_St",
                                                              "CheckOxStatus_St",
                                                              "CheckOyStatus_St",
                                                              "GetO100RegValue_St",
                                                              "GetOxRegValue_St",
                                                              "GetOyRegValue_St",
                                                              "StopO100Prog_St",
                                                              "StopOxProg_St",
                                                              "StopOyProg_St",
                                                              "ResetCodeSize_St",
                                                              "ResetCAMSizeInfo_St",
                                                              "ResetPepSize_St",
                                                              "EnableWritePnStatus_St",
                                                              "WritePnStatus_St",
                                                              "DisableWritePnStatus_St",
                                                              "WritePepSize_St",
                                                              "ResetAllProgStartTags_St",
                                                              "ChangeWriteCodePage_St",
                                                              "GenWriteToPLCCode_St",
                                                              "GenWriteCAMDataCode_St",
                                                              "CheckSumError_St",
                                                              "WriteCAMSizeInfo_St",
                                                              "WriteCodeSizeToPLC_St",
                                                              "ResetCodeSizeToPLC_St",
                                                              "WriteStartTagInfoToPLC_St",
                                                              "WriteParaDataToPLC_St",
                                                              "EnableGrammarCheck_St",
                                                              "CheckO100Error_St",
                                                              "CheckOxError_St",
                                                              "CheckOyError_St",
                                                              "GetErrLineNo_St",
                                                              "GetPepSize_St",
                                                              "GetUploadCodeSize_St",
                                                              "GenReadFromPLCCode_St",
                                                              "GetCAMSizeInfoCode_St",
                                                              "GenReadCAMDataCode_St",
                                                              "ChangeReadCodePage_St",
                                                              "ReadParaDataFromPLC_St",
                                                              "GetQbufComPort_St",
                                                              "ScanMonitorDevices_St",
                                                              "PopWriteCodeBuf_St",
                                                              "PopReadCodeBuf_St",
                                                              "CommQueMonitorWrite_St",
                                                              "GetPLCComPort_St",
                                                              "GetPLCBaudRate_St",
                                                              "ChangePLCBaudRate_St",
                                                              "SetUserPassword_St",
                                                              "UnlockPassword_St",
                                                              "SetPLCDefaultStatus_St",
                                                              "ClearPLCCodeArea_St",
                                                              "CopySramToFlash_St",
                                                              "CopyFlashToSram_St",
                                                              "ResetO100Error_St",
                                                              "ResetO100ErrNo_St",
                                                              "GetTagO100Status_St",
                                                              "GetTagOxStatus_St",
                                                              "GetTagPnStatus_St",
                                                              "GetQZInfo_St",
                                                              "GetProgSize_St",
                                                              "GetModelName_St",
                                                              "GetVenderID_St",
                                                              "GetQZCheckSum_St",
                                                              "GetCheckSum_St",
                                                              "GetQZContentChkSum_St",
                                                              "GetIssuedDate_St",
                                                              "GetComInfo_St",
                                                              "GetStationNo_St",
                                                              "GetQZComPort_St",
                                                              "GetPCComPort_St",
                                                              "GetPWStatus_St",
                                                              "GetSwitchStatus_St",
                                                              "GetO100Status_St",
                                                              "CheckO100ErrStatus_St",
                                                              "GetO100ErrNo_St",
                                                              "GetO100ErrAddr_St",
                                                              "GetOxStatus_St",
                                                              "CheckOxErrStatus_St",
                                                              "GetOxErrNo_St",
                                                              "GetOxErrAddr_St",
                                                              "GetOyStatus_St",
                                                              "CheckOyErrStatus_St",
                                                              "GetOyErrNo_St",
                                                              "GetOzStatus_St",
                                                              "GetOzErrNo_St",
                                                              "GetRightExpQzNo_St",
                                                              "GetExpQzNoX_St",
                                                              "GetExpQzNoY_St",
                                                              "CheckWDTErr_St",
                                                              "CheckLVErr_St",
                                                              "ReadBitDevFromQZ_St",
                                                              "ReadWordDevFromQZ_St",
                                                              "ReadDblWordDevFromQZ_St",
                                                              "WriteBitDevToQZ_St",
                                                              "WriteWordDevToQZ_St",
                                                              "WriteDblWordDevToQZ_St",
                                                              "CheckFQZCStatus_St",
                                                              "StartAllScanProcess_St",
                                                              "CheckAllScanStatus_St",
                                                              "ReadCANBusStatus_St",
                                                              "ReadServoAlarmStatus_St",
                                                              "ReadAllServoDriveInfo_St",
                                                              "ReadCANopenNodeId_St",
                                                              "ReadServerIP_St",
                                                              "ReadQZCFirmwareVer_St",
                                                              "StartNodeScanProcess_St",
                                                              "CheckNodeScanStatus_St",
                                                              "ReadNodeScanResult_St",
                                                              "ReadNodeAlarmResult_St",
                                                              "ReadNodeInfo_St",
                                                              "RunAllNodesProcess_St",
                                                              "CheckRunAllNodesStatus_St",
                                                              "ReadRunAllNodesResult_St",
                                                              "ReadRunAllNodesAlarm_St",
                                                              "StopAllNodesProcess_St",
                                                              "ResetAllNodesProcess_St",
                                                              "RunSingleNodeProcess_St",
                                                              "CheckSingleNodeStatus_St",
                                                              "ReadSingleNodeResult_St",
                                                              "ReadSingleNodeAlarm_St",
                                                              "StopSingleNodeProcess_St",
                                                              "ResetSingleNodeProcess_St",
                                                              "WriteToCR_St",
                                                              "ReadFromCR_St",
                                                              "RunProg_St",
                                                              "StopProg_St",
                                                              "CheckProgStatus_St",
                                                              "WriteRegDataToQZ_St",
                                                              "DataTransCompile_St",
                                                              "Compile_St",
                                                              "LadderToIL_St",
                                                              "ILToLadder_St",
                                                              "CheckMaxDataSize_St",
                                                              "GetQZFirmwareVer_St",
                                                              "GetAxis1Status_St",
                                                              "GetAxis2Status_St",
                                                              "GetAxis3Status_St",
                                                              "ReadRegDataFromQZ_St"};

// ---- Devices every monitoring pass reads ----
inline constexpr std::array<const char*, 11> FixedMonitorDevices = {
    "M1792", "M1872", "M1952", "M1793", "M1873", "M1953", "M1008", "M1009", "M1304", "D1010", "D1702"};

// ---- Project file ----
inline constexpr const char* ProjectFileVersion = "V1.00";
// Repeats the value of ProjectFileVersion behind "Version=" as a separate literal, so both must be
// changed together. KeyFullVersion contains the same word: a search for "Version=" anywhere in a
// line also hits "FullVersion=" at position 4, which is why the match has to be made at the start
// of the line.
inline constexpr const char* ProjectVersionLine = "Version=V1.00";
inline constexpr const char* TagProject = "<PROJECT>";
inline constexpr const char* KeyFullVersion = "FullVersion=";
inline constexpr const char* KeyProgTitle = "ProgTitle=";
inline constexpr const char* KeyModel = "Model=";
inline constexpr const char* KeyProgCmt = "ProgCmt=";
inline constexpr const char* KeyXYChartCount = "XYChartCount=";
inline constexpr const char* KeyMDIChildInfo = "MDIChildInfo=";
inline constexpr const char* KeyPrjCheckSum = "PrjCheckSum=";
inline constexpr const char* TagProjectEnd = "</PROJECT>";
// Between the columns of a monitor-table row (project file and clipboard).
inline constexpr const char* FieldSeparator = "\t";
inline constexpr const char* TagProtection = "<PROTECTION>";
// This key and the two below all end in "TagInfo=", yet none of them contains another, so the full
// spelling is enough to tell them apart. The common ending alone would match all three.
inline constexpr const char* KeyO100TagInfo = "O100TagInfo=";
inline constexpr const char* KeyOxTagInfo = "OxTagInfo=";
inline constexpr const char* KeyPTagInfo = "PTagInfo=";
inline constexpr const char* TagProtectionEnd = "</PROTECTION>";
inline constexpr const char* TagDevCmtTable = "<DEV_CMT_TABLE>";
inline constexpr const char* TagDevCmtTableEnd = "</DEV_CMT_TABLE>";
inline constexpr const char* TagILForm = "<IL_FORM>";
inline constexpr const char* TagILFormEnd = "</IL_FORM>";
inline constexpr const char* TagLDForm = "<LD_FORM>";
inline constexpr const char* TagLDFormEnd = "</LD_FORM>";
inline constexpr const char* TagLDDevCmd = "<LD_DEVCMD>";
inline constexpr const char* TagLDDevCmdEnd = "</LD_DEVCMD>";
// A row of the monitor table has no key of its own; its columns are told apart by FieldSeparator
// alone. A row with two tabs has three columns, so a tab inside a cell's text would push every
// later column one place to the right.
inline constexpr const char* TagMonForm = "<MON_FORM>";
inline constexpr const char* KeyFormTitle = "FormTitle=";
inline constexpr const char* TagMonFormEnd = "</MON_FORM>";
inline constexpr const char* CommentStart = "/*";
inline constexpr const char* CommentEnd = "*/";

// Ladder networks (project ladders and the ladder clipboard files).
inline constexpr const char* KeyLDNetworkCount = "LDNetworkCount=";
// These tags serve the project file and the ladder clipboard files alike, so a changed spelling
// alters both formats at once, and files saved with the old spelling no longer match. Each opening
// tag from here to TagLDTable has its own end tag.
inline constexpr const char* TagLDNetwork = "<LD_NETWORK>";
inline constexpr const char* TagLDInput = "<LD_INPUT>";
inline constexpr const char* TagLDNode = "<LD_NODE>";
inline constexpr const char* KeyNodeType = "NodeType=";
inline constexpr const char* KeyDevName = "DevName=";
inline constexpr const char* TagLDNodeEnd = "</LD_NODE>";
inline constexpr const char* TagLDMacro = "<LD_MACRO>";
// Both link keys begin with "Link" and part at the fifth letter, so a comparison must cover the
// whole key to keep the count from being taken for the length.
inline constexpr const char* KeyLinkCount = "LinkCount=";
inline constexpr const char* KeyLinkLength = "LinkLength=";
inline constexpr const char* TagLDMacroEnd = "</LD_MACRO>";
// Shares "<LD_IN" with TagLDInput; the seventh character, '_' against 'P', is the first that tells
// the instruction tag from the tag of the input side.
inline constexpr const char* TagLDInApi = "<LD_IN_API>";
inline constexpr const char* KeyInputApiCmt = "InputApiCmt=";
inline constexpr const char* TagLDInApiEnd = "</LD_IN_API>";
inline constexpr const char* TagLDInputEnd = "</LD_INPUT>";
inline constexpr const char* TagLDOutput = "<LD_OUTPUT>";
// The output side has its own opening tag, comment key and end tag, parallel to TagLDInApi,
// KeyInputApiCmt and TagLDInApiEnd. A routine serving both sides has to switch all three together:
// with the end tag of the other side it would not find the end of its block.
inline constexpr const char* TagLDOutApi = "<LD_OUT_API>";
inline constexpr const char* KeyOutputApiCmt = "OutputApiCmt=";
inline constexpr const char* TagLDOutApiEnd = "</LD_OUT_API>";
inline constexpr const char* TagLDOutputEnd = "</LD_OUTPUT>";
inline constexpr const char* TagLDNetworkEnd = "</LD_NETWORK>";
inline constexpr const char* TagLDTable = "<LD_TABLE>";
inline constexpr const char* TagLDTableEnd = "</LD_TABLE>";

// Servo drives.
inline constexpr const char* TagSDInfo = "<SD_Info>";
// The node is a servo drive here, not the ladder element of TagLDNode. "Status=" and "Error=" are
// such general words that only the surrounding TagSDInfo block gives them their meaning.
inline constexpr const char* KeyNodeId = "NodeId=";
inline constexpr const char* KeyStatus = "Status=";
inline constexpr const char* KeyError = "Error=";
// Written in mixed case like TagSDInfo, whereas the other tags are all capitals. In a
// case-sensitive comparison "</SD_INFO>" does not match.
inline constexpr const char* TagSDInfoEnd = "</SD_Info>";

// ---- Program windows (object names the background compile looks for) ----
inline constexpr const char* SynEditorFormName = "SynEditorForm";
// Has an underscore where SynEditorFormName has none. A window is found only if its object name
// equals the constant exactly, so renaming a form means changing the constant too, or the
// background compile no longer finds its program.
inline constexpr const char* LadderFormName = "Form_Ladder";

// ---- Code tables, below the Sys folder ----
inline constexpr const char* CodeTableFolder = "\\CodeTableData";
// The file names in this group are joined to two folders: "\Sys" + "\CodeTableData" +
// "\MotionCodeTable.txt". CodeTableFolder does not contain the Sys part itself, in contrast to
// DevCmtFolder below.
inline constexpr const char* MotionCodeTableFile = "\\MotionCodeTable.txt";
inline constexpr const char* AppCodeTableFile = "\\AppCodeTable.txt";
inline constexpr const char* OtherCodeTableFile = "\\OtherCodeTable.txt";

// ---- Controller models ----
inline constexpr std::array<const char*, 3> ModelTexts = {"VK7A", "VK7B", "VK7AC"};

inline constexpr const char* AppCaption = "Norvik Arvane";

// ---- Folders below the executable's folder, and their files ----
inline constexpr const char* ProjectFolder = "\\Project";
// The doubled backslash is only C++ spelling; the text holds one, so "\Sys" has four characters.
// No folder ends in a backslash, which lets folder and file be joined without a separator between
// them. Where the system separates folders with a slash, a backslash is an ordinary character of a
// file name, so a joined text must go through apppaths.h before it is opened.
inline constexpr const char* SysFolder = "\\Sys";
inline constexpr const char* TempFolder = "\\Temp";
inline constexpr const char* ExamplesFolder = "\\QZExamples";
inline constexpr const char* LanguageFolder = "\\Language";
// Holds the "FirstRun" and "Language" entries that TLanguage reads. When the file is missing, the
// next start counts as a first run and the language is chosen from the system again instead of
// from the user's stored choice.
inline constexpr const char* SettingsFile = "\\QZ.ini";        // in Sys
inline constexpr const char* DockLayoutFile = "\\QZdock.ini";  // in Sys: tool bars and docks
inline constexpr const char* UserManualFolder = "\\UserManual";
// Already contains the Sys folder and is therefore joined to the executable's folder directly.
// Putting SysFolder in front as well would give "\Sys\Sys\DevCmtData".
inline constexpr const char* DevCmtFolder = "\\Sys\\DevCmtData";
// Instruction and user manuals in English, Traditional and Simplified Chinese (in UserManual).
inline constexpr std::array<const char*, 3> AppManualFiles = {"\\Arvane APP ENG_V1.0.1.chm",
                                                              "\\Arvane APP TC_V1.0.1.chm", "\\Arvane APP SC.chm"};
// Runs parallel to StandardLanguageNames, as AppManualFiles and DefaultDevCmtFiles do: index 0 is
// English, 1 Traditional and 2 Simplified Chinese. The names cannot be built from a language
// suffix, since the manuals say TC and SC where the comment files say CHT and CHS, and the
// Simplified Chinese name in AppManualFiles lacks the version the other two have.
inline constexpr std::array<const char*, 3> UserManualFiles = {
    "\\Arvane User Manual-ENG.chm", "\\Arvane User Manual-TC.chm", "\\Arvane User Manual-SC.chm"};
// Clipboard files (in Temp).
inline constexpr const char* LDClipboardFile = "\\LDClipboard.txt";
// Each of the four clipboard files has a name of its own, so writing one kind of content leaves
// what was copied of another kind in place.
inline constexpr const char* NWClipboardFile = "\\NWClipboard.txt";
inline constexpr const char* MTClipboardFile = "\\MTClipboard.txt";
inline constexpr const char* DSTClipboardFile = "\\DSTClipboard.txt";
// Default device comments per language (in DevCmtFolder).
inline constexpr std::array<const char*, 3> DefaultDevCmtFiles = {"\\QZ_DevCmt_ENG.txt", "\\QZ_DevCmt_CHT.txt",
                                                                  "\\QZ_DevCmt_CHS.txt"};
// Heading of the device-comment export file.
inline constexpr const char* ExportDevCmtSection = "[ExportDevCmt]";

// Descriptions and patterns alternate, separated by '|': the four parts make two filters, "*.pqz"
// and "*.*". Qt's file dialogs expect another form, with the pattern in parentheses and ";;"
// between filters, so the text has to be converted before it is handed to one of them.
inline constexpr const char* ProjectFileFilter = "Program of QZ (*.pqz)|*.pqz|All files (*.*)|*.*";

// ---- Version texts ----
inline constexpr const char* VersionNumberText = "Version: 1.03.5";
// Not derived from VersionNumberText. VersionTextOf reads only that constant, so raising the
// number there changes the version line but neither this title nor SplashVersion.
inline constexpr const char* ApplicationTitle = "Arvane 1.02";
// Reads the same as ProjectFileVersion, but the two are independent: that one belongs to the
// project file format, and changing this one must not touch it.
inline constexpr const char* SplashVersion = "V1.00";

// The build date as the compiler writes it: "Aug 17 2009", a one-digit day
// with a leading blank ("Aug  7 2009").
extern const char* const BuildDate;

// Year of a build date text (its last blank-separated part); 0 when unreadable.
int BuildYearOf(const std::string& buildDate);
// "Aug  7 2009" -> "August 7 2009". An unknown month abbreviation is kept.
std::string BuildLongDateOf(const std::string& buildDate);
// "Version: 1.03.5 (Build August 7 2009)".
std::string VersionTextOf(const std::string& buildDate);

// The same for this program's BuildDate.
int BuildYear();
// Returns a new string on each call, while the three functions below return a reference to one
// string that is built once.
std::string BuildLongDate();
// The year as decimal digits, "2009" for a build of that year, and "0" when BuildYear finds no
// number. The reference stays valid until the static strings are destroyed at program exit, so
// callers need no copy, but code running in destructors of other static objects should not rely on
// it.
const std::string& BuildYearText();
const std::string& BuildDateText();
// Built from BuildDate through VersionTextOf, so the label "Version: " is already in the text; a
// caller that adds one would show it twice.
const std::string& VersionText();
