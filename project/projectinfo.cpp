#include "projectinfo.h"

#include <algorithm>

#include "apppaths.h"
#include "atomicfile.h"
#include "iltoladder.h"
#include "language.h"
#include "projecttext.h"
#include "qzconst.h"
#include "textutils.h"

std::string TProjectHost::LanguageName() const {
  const TLanguage* language = CurrentLanguage();
  return language && !language->currentLanguage.empty() ? language->currentLanguage : std::string("English");
}

TProjectInfo::TProjectInfo(TProjectHost* host) : FullVersionText(VersionText()) {
  if (host) host_ = host;
  SetDeviceCommentStore(&CommentTables);
  Tree.AddRoot(Translate("Program"), 1, TTreeRole::ProgramRoot);
  LoadCodeTables();
}

TProjectInfo::~TProjectInfo() {
  if (GetDeviceCommentStore() == &CommentTables) SetDeviceCommentStore(nullptr);
  CurrentLadder = nullptr;
  LadderPrograms.clear();
  MonitorTables.clear();
}

void TProjectInfo::SetHost(TProjectHost* host) { host_ = host ? host : &defaultHost_; }

void TProjectInfo::Message(const std::string& text) const { host_->ShowProjectMessage(text); }

void TProjectInfo::CloseProject() {
  CurrentLadder = nullptr;
  LadderPrograms.clear();
  MonitorTables.clear();
  CamCharts.clear();
  ServoDrives.clear();
  ILText.clear();
  ProgTitle.clear();
  ProgCmt.clear();
  XYChartCount = 0;
  DevComments.clear();
  UsedDevices.Clear();
  BitViewText.clear();
  WordViewText.clear();
  FormStats.clear();
  ParkedILStat.reset();
  ParkedLadderStat.reset();
  ParkedXYStat.reset();
  CodePage = "UTF-8";
  for (TProgTagInfo& tag : ProgramTags) tag.Node = nullptr;
  Tree.BeginUpdate();
  Tree.Clear();
  Tree.AddRoot(Translate("Program"), 1, TTreeRole::ProgramRoot);
  Tree.EndUpdate();
}

std::string TProjectInfo::DataPath(const std::string& relative) const {
  if (DataDir.empty()) return ReadablePath(relative);
  std::string r = relative;
  std::replace(r.begin(), r.end(), '\\', '/');
  if (!r.empty() && r.front() != '/') r.insert(r.begin(), '/');
  return DataDir + r;
}

bool TProjectInfo::LoadFile(const std::string& path, std::string* error) {
  LoadLines.clear();
  std::string bytes;
  std::string why;
  if (!ReadWholeFile(TrimBlanks(path), bytes, &why)) {
    if (error) *error = why;
    return false;
  }
  LoadLines = SplitTextLines(bytes);
  CodePage = IsValidUtf8(bytes) ? std::string("UTF-8") : LegacyCodePage(host_->LanguageName());
  return true;
}

bool TProjectInfo::SaveFile(const std::string& path, std::string* error) {
  size_t size = 0;
  for (const std::string& line : SaveLines) size += line.size() + 2;
  std::string content;
  content.reserve(size);
  for (const std::string& line : SaveLines) {
    content += line;
    content += CRLF;
  }
  SaveLines.clear();
  std::string why;
  if (!WriteFileAtomic(path, content, &why)) {
    if (error) *error = why;
    return false;
  }
  return true;
}

std::string TProjectInfo::GetLoadLine(int i) const {
  return i >= 0 && i < int(LoadLines.size()) ? LoadLines[size_t(i)] : std::string();
}

bool TProjectInfo::TakeFormStat(int kind, TFormStat& stat) {
  for (auto it = FormStats.begin(); it != FormStats.end(); ++it) {
    if (it->Kind == kind) {
      stat = *it;
      FormStats.erase(it);
      return true;
    }
  }
  return false;
}

void TProjectInfo::GetLadderProgramText(std::string& out, bool forFile) {
  TLDFormInfo* remembered = CurrentLadder;
  std::string text;
  for (const auto& program : LadderPrograms) {
    CurrentLadder = program.get();
    TLadder& ladder = program->ladder;
    if (forFile) {
      // The file form must not disturb the map the last compile left, which
      // leads from compile errors back to the ladder.
      auto map = std::move(ladder.ilLineMap);
      auto problems = std::move(ladder.ilProblems);
      ladder.ToILText(text, true);
      ladder.ilLineMap = std::move(map);
      ladder.ilProblems = std::move(problems);
    } else {
      ladder.ToILText(text, false);
    }
    out += program->title + CRLF;
    if (forFile) out += std::string("NETCMD") + CRLF + "NETEND" + CRLF;
    out += text;
    out += program->endLine + CRLF;
    if (forFile) out += std::string("NETCMD") + CRLF + "NETEND" + CRLF;
  }
  CurrentLadder = remembered;
}

int TProjectInfo::GetModelIndex() const {
  for (size_t i = 0; i < ModelTexts.size(); ++i)
    if (Model == ModelTexts[i]) return int(i);
  return 3;
}

void TProjectInfo::ApplyModel(const std::string& tag) {
  Model = tag;
  if (GetModelIndex() == 3) {
    if (tag != "QZK7A") Message(Translate("Model Name Error"));
    Model = ModelTexts[0];
  }
  host_->SetModel(Model);
  LoadDefaultDevComments();
}

std::string LegacyCodePage(const std::string& languageName) {
  if (languageName == StandardLanguageNames[1]) return "Big5";
  if (languageName == StandardLanguageNames[2]) return "GBK";
  return "windows-1252";
}

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      const unsigned char d = static_cast<unsigned char>(bytes[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += len;
  }
  return true;
}
