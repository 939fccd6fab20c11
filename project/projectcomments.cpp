// Device comments (the project's and the language's defaults), the devices
// the ladder programs use, and the three instruction code tables.
#include <filesystem>

#include "atomicfile.h"
#include "deviceinfo.h"
#include "inifile.h"
#include "ladderview.h"
#include "language.h"
#include "motionoperands.h"
#include "projectinfo.h"
#include "qzconst.h"

using TCommentMap = std::map<std::string, std::string>;

void TProjectInfo::InsertComment(TCommentMap& map, const std::string& device, const std::string& comment) {
  const std::string key = DeviceCommentKey(device);
  // emplace does not overwrite, so the first comment entered for a device wins over later
  // duplicates. A name without a key is dropped.
  if (!key.empty()) map.emplace(key, comment);
}

void TProjectInfo::RemoveComment(TCommentMap& map, const std::string& device) {
  const std::string key = DeviceCommentKey(device);
  if (!key.empty()) map.erase(key);
}

bool TProjectInfo::LookupComment(const TCommentMap& map, const std::string& device, std::string& comment) {
  auto it = map.find(DeviceCommentKey(device));
  // On a miss the caller's string is left as it was, so the return value has to be checked before
  // using it.
  if (it == map.end()) return false;
  comment = it->second;
  return true;
}

bool TProjectInfo::ReplaceComment(TCommentMap& map, const std::string& device, const std::string& comment) {
  auto it = map.find(DeviceCommentKey(device));
  // Changes an existing entry only and never adds one; false tells the caller that the device has
  // no comment here.
  if (it == map.end() || it->first.empty()) return false;
  it->second = comment;
  return true;
}

void TProjectInfo::AddDevComment(const std::string& device, const std::string& comment) {
  CommentTables.SetDeviceComment(device, comment);
}

void TProjectInfo::DeleteDevComment(const std::string& device) { CommentTables.DeleteDeviceComment(device); }

void TProjectInfo::DeleteDevCommentEverywhere(const std::string& device) {
  CommentTables.DeleteCommentEverywhere(device);
}

bool TProjectInfo::GetDevComment(const std::string& device, std::string& comment) const {
  return CommentTables.GetDeviceComment(device, comment);
}

void TProjectInfo::SetDevComment(const std::string& device, const std::string& comment) {
  // This merges where AddDevComment sets: the two call different operations of CommentTables and
  // cannot be swapped for each other.
  CommentTables.MergeDeviceComment(device, comment);
}

bool TProjectInfo::LoadDefaultDevComments() {
  // For a model that matches none of the names the path stays empty, and LoadDevCommentFile then
  // shows its message and returns false.
  std::string path;
  if (Model.find("K7A") != std::string::npos || Model.find("K7B") != std::string::npos ||
      Model.find("K7AC") != std::string::npos) {
    const std::string language = host_->LanguageName();
    // A language not in the list falls back to file 0. The index found in StandardLanguageNames is
    // used on DefaultDevCmtFiles, so both lists must keep the same order.
    size_t file = 0;
    for (size_t i = 0; i < StandardLanguageNames.size(); ++i)
      if (language == StandardLanguageNames[i]) file = i;
    path = DataPath(std::string(DevCmtFolder) + DefaultDevCmtFiles[file]);
  }
  return LoadDevCommentFile(path);
}

bool TProjectInfo::LoadDevCommentFile(const std::string& path) {
  std::error_code ec;
  // With the error code argument a path that cannot be examined does not throw but counts as a
  // missing file.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    Message(Translate("File does not exist!!"));
    return false;
  }
  const TIniFile ini(path, false);
  // Filled apart and moved in whole, so the current defaults stay in place when the file is
  // missing and are replaced, not added to, when it is read.
  TCommentMap defaults;
  for (const auto& [device, comment] : ini.ReadSectionEntries("DEVICE_CMT_START"))
    InsertComment(defaults, device, comment);
  // The windows that show comments follow the language's defaults at once.
  CommentTables.AssignDefaultComments(std::move(defaults));
  return true;
}

void TProjectInfo::CollectUsedDevices() {
  // The list is built from nothing each time, so devices that no program uses any more drop out.
  UsedDevices.Clear();
  // Box operands as the ladder window reads them, but those of a motion
  // statement by its own rules.
  const TBoxOperandDevice device = [this](const std::string& mnemonic, const std::string& operand) {
    if (IsMotionStatement(mnemonic, IsMotionInstruction(mnemonic))) return MotionOperandDevice(operand);
    return LadderView().GetOperandDevice(operand);
  };
  std::deque<std::string> names;
  for (const auto& program : LadderPrograms) {
    for (TLDNetwork& network : program->ladder.networkList) {
      // The same deque serves every network; emptying it keeps the names of the previous network
      // from being handled again.
      names.clear();
      network.CollectDevices(names, device);
      // Operands that are no device names are filtered out here, and AddUnique enters a device
      // used in several networks once.
      for (const std::string& name : names)
        if (!name.empty() && TDeviceInfo::CheckDevName(name)) UsedDevices.AddUnique(name);
    }
  }
}

// Answers from the list as it was last collected; an edit of the ladder shows only after
// CollectUsedDevices has run again.
bool TProjectInfo::IsDeviceUsed(const std::string& device) const { return UsedDevices.Contains(device); }

bool TProjectInfo::LoadCodeTables() {
  // All three tables are emptied before the first file is read, so that a failed load leaves no
  // text of an earlier one behind.
  MotionCodeTable.Clear();
  AppCodeTable.Clear();
  OtherCodeTable.Clear();
  const std::pair<const char*, TCodeTable*> tables[] = {{MotionCodeTableFile, &MotionCodeTable},
                                                        {AppCodeTableFile, &AppCodeTable},
                                                        {OtherCodeTableFile, &OtherCodeTable}};
  for (const auto& [file, table] : tables) {
    const std::string path = DataPath(std::string(SysFolder) + CodeTableFolder + file);
    std::string text;
    // The first unreadable file ends the load: if the second is missing, the motion table is
    // already filled while the other two stay cleared. Callers should not take false to mean that
    // nothing was loaded.
    if (!ReadWholeFile(path, text)) {
      Message(Translate("Fail to open file") + " " + path);
      return false;
    }
    table->SetText(text);
  }
  return true;
}
