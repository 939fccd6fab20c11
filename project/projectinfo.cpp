/*
 * Moves a project between its file's bytes and memory, and empties or retargets it in between.
 * Loading keeps the bytes in one buffer with line views into it, picks the code page by a UTF-8
 * check and stamps the file; saving joins the prepared items, writes them and stamps the result.
 * Changes reach the host through one gate that a quiet counter closes. The host pointer is never
 * null, because a built-in neutral host stands in.
 */
#include "projectinfo.h"

#include <algorithm>
#include <cstring>

#include "apppaths.h"
#include "atomicfile.h"
#include "filestamp.h"
#include "iltoladder.h"
#include "language.h"
#include "legacycodepage.h"
#include "projecttext.h"
#include "qzconst.h"
#include "textutils.h"

std::string TNeutralProjectHost::LanguageName() const {
  const TLanguage* language = CurrentLanguage();
  return language && !language->currentLanguage.empty() ? language->currentLanguage : std::string("English");
}

TProjectInfo::TProjectInfo(TProjectHost* host) : FullVersionText(VersionText()) {
  if (host) host_ = host;
  SetDeviceCommentStore(&CommentTables);
  // The callback holds this object's address and goes through ContentChanged, so comment changes
  // made while the project is quiet are not told to the host.
  CommentTables.UserCommentsChanged = [this] { ContentChanged(); };
  Tree.AddRoot(Translate("Program"), 1, TTreeRole::ProgramRoot);
  LoadCodeTables();
}

TProjectInfo::~TProjectInfo() {
  // Another project may have installed its own comment tables since, so the store is taken away
  // only while it is still this one's.
  if (GetDeviceCommentStore() == &CommentTables) SetDeviceCommentStore(nullptr);
  CurrentLadder = nullptr;
  LadderPrograms.clear();
  MonitorTables.clear();
}

void TProjectInfo::SetHost(TProjectHost* host) { host_ = host ? host : &defaultHost_; }

void TProjectInfo::Message(const std::string& text) const { host_->ShowProjectMessage(text); }

void TProjectInfo::ContentChanged() {
  if (quiet_ == 0) host_->ContentChanged();
}

void TProjectInfo::CloseProject() {
  const TQuiet quiet(*this);
  // The line views point into LoadText, so they go before the text does.
  LoadLines.clear();
  LoadText.clear();
  CurrentLadder = nullptr;
  LadderPrograms.clear();
  MonitorTables.clear();
  CamCharts.clear();
  ServoDrives.clear();
  ILText.clear();
  ProgramEditsNote.clear();
  ProgramSync = TProgramSync();
  FileStamp = TFileStamp();
  GCodeLines.Clear();
  ProgTitle.clear();
  ProgCmt.clear();
  XYChartCount = 0;
  CommentTables.AssignUserComments({});  // told to the windows that show comments
  UsedDevices.Clear();
  BitViewText.clear();
  WordViewText.clear();
  FormStats.clear();
  ParkedILStat.reset();
  ParkedLadderStat.reset();
  ParkedXYStat.reset();
  CodePage = "UTF-8";
  // The tags themselves stay; only their links to tree nodes are cut, as the tree is emptied next.
  for (TProgTagInfo& tag : ProgramTags) tag.Node = nullptr;
  Tree.BeginUpdate();
  Tree.Clear();
  Tree.AddRoot(Translate("Program"), 1, TTreeRole::ProgramRoot);
  Tree.EndUpdate();
}

std::string TProjectInfo::DataPath(const std::string& relative) const {
  // With DataDir "/opt/qz", "\Sys\A.txt" becomes "/opt/qz/Sys/A.txt"; a missing leading slash is
  // added.
  if (DataDir.empty()) return ReadablePath(relative);
  std::string r = relative;
  std::replace(r.begin(), r.end(), '\\', '/');
  if (!r.empty() && r.front() != '/') r.insert(r.begin(), '/');
  return DataDir + r;
}

bool TProjectInfo::LoadFile(const std::string& path, std::string* error) {
  LoadLines.clear();
  LoadText.clear();
  std::string bytes;
  std::string why;
  const std::string file = TrimBlanks(path);
  // Taken before the read and stored only after it succeeds, so a failed read keeps the former
  // FileStamp and CodePage.
  TFileStamp stamp = TFileStamp::Of(file);
  if (!ReadWholeFile(file, bytes, &why)) {
    if (error) *error = why;
    return false;
  }
  stamp.SetContent(bytes);
  FileStamp = stamp;
  // Plain ASCII and an empty file count as UTF-8. The check has to come before the bytes are moved
  // away.
  CodePage = IsValidUtf8(bytes) ? std::string("UTF-8") : LegacyCodePage(host_->LanguageName());
  SetLoadText(std::move(bytes));
  return true;
}

void TProjectInfo::SetLoadText(std::string bytes) {
  // The text must be in its final place before it is split, since the views point into it;
  // changing LoadText later would leave them dangling.
  LoadText = std::move(bytes);
  SplitLineViews(LoadText, LoadLines, loadTextCrLf_);
}

std::string TProjectInfo::LoadLinesText(size_t first, size_t last) const {
  if (first > last || last >= LoadLines.size()) return std::string();
  if (loadTextCrLf_) {
    // The bytes of the file already are these lines with CR LF.
    const char* from = LoadLines[first].data();
    // The 2 takes in the last line's own CR LF: lines "ab" and "cd" give 8 bytes.
    const char* to = LoadLines[last].data() + LoadLines[last].size() + 2;
    return std::string(from, size_t(to - from));
  }
  std::string text;
  for (size_t k = first; k <= last; ++k) {
    text += LoadLines[k];
    text += CRLF;
  }
  return text;
}

bool TProjectInfo::SaveFile(const std::string& path, std::string* error) {
  // The items up to the body in one piece, then the body, each item with
  // CR LF after it.
  std::string head;
  // Written as i + 1 < size so that an empty list does not wrap below zero. The last item is left
  // out here and passed as a view, which spares a copy of the body.
  for (size_t i = 0; i + 1 < SaveLines.size(); ++i) {
    head += SaveLines[i];
    head += CRLF;
  }
  std::vector<std::string_view> pieces{head};
  if (!SaveLines.empty()) pieces.insert(pieces.end(), {SaveLines.back(), CRLF});
  std::string why;
  const bool written = WriteFileAtomic(path, pieces, &why);
  if (written) {
    // The pieces still view SaveLines and head, so the content is stamped before SaveLines is
    // cleared.
    FileStamp = TFileStamp::Of(path);
    FileStamp.SetContent(pieces);
  }
  // Emptied after a failure too, so another try has to build SaveLines again first.
  SaveLines.clear();
  if (!written && error) *error = why;
  return written;
}

std::string_view TProjectInfo::GetLoadLine(int i) const {
  return i >= 0 && i < int(LoadLines.size()) ? LoadLines[size_t(i)] : std::string_view();
}

// Repeated calls hand out the states of one kind in their stored order; when none is left, stat
// stays untouched.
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
  // Each program is made the current one while its text is produced, and the former current
  // program is put back at the end.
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
      // The IL text holds a program its ladder only shows.
      if (ladder.ShowsItsIL(text)) continue;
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
  const std::string before = Model;
  Model = tag;
  // The index 3 means an unknown tag. "QZK7A" on a "VK7A" project falls back to "VK7A" without a
  // message, and as the comparison below uses the final tag, no change is told.
  if (GetModelIndex() == 3) {
    if (tag != "QZK7A") Message(Translate("Model Name Error"));
    Model = ModelTexts[0];
  }
  host_->SetModel(Model);
  LoadDefaultDevComments();
  if (Model != before) ContentChanged();
}

void TProjectInfo::SetProgramTexts(const std::string& title, const std::string& comment) {
  // Setting the same texts again must not mark the project modified.
  if (title == ProgTitle && comment == ProgCmt) return;
  ProgTitle = title;
  ProgCmt = comment;
  ContentChanged();
}

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    // Runs of ASCII eight bytes at a time.
    while (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      // The mask tests the top bit of all eight bytes at once, whatever the byte order; a hit
      // leaves the block to the single-byte steps below.
      if (word & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= n) break;
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte sequences start at C2 and
    // need no range check later.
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
      // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
      cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses overlong forms, surrogates and values above 0x10FFFF; ED A0 80, for one, decodes to
    // 0xD800 and fails.
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += len;
  }
  return true;
}
