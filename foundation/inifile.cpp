/*
 * Keeps an ini text as a list of lines, each holding its original text beside the name and value
 * parsed from it: lookups use the parsed fields, while ToText joins the original texts. SetText is
 * the parser, and Reload feeds it from disk. Readers scan the lines from the top on each call, so
 * there is no index to keep in step. Writers edit the list and finish in Changed, which marks it
 * modified and, with auto-save on, runs UpdateFile. A failed read sets readFailed_, which blocks
 * saving until a later Reload succeeds.
 */
#include "inifile.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "atomicfile.h"

namespace {

// A CR is not trimmed, so SetText has to cut it off before calling this. Text of blanks and tabs
// alone gives an empty string.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Must fold exactly as SameTextAscii does: the listings use it to spot repeated names, and they
// have to agree with the lookups on which names are the same. Bytes of UTF-8 characters outside
// ASCII pass unchanged.
std::string LowerAscii(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

bool SameTextAscii(const std::string& a, const std::string& b) {
  // Folding letters never changes the length, so texts of different size cannot match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The result of the load is not returned here; callers learn it from FileLoaded and LastError. An
// empty file name gives an empty object that SetText can fill, for parsing text held in memory.
TIniFile::TIniFile(std::string fileName, bool autoSave) : fileName_(std::move(fileName)), autoSave_(autoSave) {
  Reload();
}

bool TIniFile::Reload() {
  // All state is reset before the disk is touched, so a failed read leaves no lines of the earlier
  // content behind.
  lines_.clear();
  modified_ = false;
  loaded_ = false;
  bom_ = false;
  eol_ = "\n";
  lastError_.clear();
  readFailed_ = false;
  std::error_code ec;
  if (!std::filesystem::exists(fileName_, ec)) return true;  // a missing file reads as empty
  std::string content;
  if (!ReadWholeFile(fileName_, content, &lastError_)) {
    readFailed_ = true;  // never replace a file we could not read
    return false;
  }
  SetText(content);
  // SetText marks its text as modified; here the text is what the disk holds, so the mark is taken
  // back.
  modified_ = false;
  loaded_ = true;
  return true;
}

void TIniFile::SetText(const std::string& text) {
  lines_.clear();
  size_t pos = 0;
  // compare() clamps the length, so a text shorter than three bytes is simply no match.
  bom_ = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (bom_) pos = 3;
  const size_t firstLf = text.find('\n', pos);
  // The first line end decides for the whole text. The test against pos keeps the look back at the
  // previous byte inside the text when it starts with a line feed.
  eol_ = (firstLf != std::string::npos && firstLf > pos && text[firstLf - 1] == '\r') ? "\r\n" : "\n";
  // A final line end adds no empty line: "a\nb" and "a\nb\n" both give two lines.
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string raw = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // The CR of a CR LF file is its line end; any other CR is the line's
    // own byte and is written back as read.
    if (eol_ == "\r\n" && !raw.empty() && raw.back() == '\r') raw.pop_back();
    pos = end == std::string::npos ? text.size() : end + 1;

    Line line;
    line.text = raw;
    const size_t lastByte = raw.find_last_not_of('\r');
    // Parsing works on a copy without the trailing CRs, since Trim would leave them on the name or
    // value; line.text keeps them for writing back.
    const std::string t = Trim(raw.substr(0, lastByte == std::string::npos ? 0 : lastByte + 1));
    if (!t.empty() && t[0] == '[') {
      size_t close = t.find(']');
      // A '[' without a ']' stays an Other line. Text after the ']' is not part of the name but
      // survives in line.text, so "[Main] x" is section "Main".
      if (close != std::string::npos) {
        line.kind = Kind::Section;
        line.name = Trim(t.substr(1, close - 1));
      }
    } else if (!t.empty() && t[0] != ';') {
      size_t eq = t.find('=');
      // The first '=' splits the line: "a=b=c" is key "a" with value "b=c". A line starting with
      // '=' has no key and stays Other.
      if (eq != std::string::npos && eq > 0) {
        line.kind = Kind::Entry;
        line.name = Trim(t.substr(0, eq));
        line.value = Trim(t.substr(eq + 1));
      }
    }
    lines_.push_back(std::move(line));
  }
  // Only marks the change; unlike the Write calls, this does not save even with auto-save on.
  modified_ = true;
}

std::string TIniFile::ToText() const {
  std::string out;
  if (bom_) out = "\xEF\xBB\xBF";
  for (const Line& l : lines_) {
    out += l.text;
    out += eol_;
  }
  return out;
}

int TIniFile::FindSection(const std::string& section) const {
  const std::string sec = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::Section && SameTextAscii(lines_[i].name, sec)) return static_cast<int>(i);
  return -1;
}

// Comment and blank lines ahead of the next header count as part of this section, so EraseSection
// takes them along.
size_t TIniFile::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
  return i;
}

int TIniFile::FindEntry(const std::string& section, const std::string& key) const {
  const std::string sec = Trim(section);
  const std::string k = Trim(key);
  // Set anew at each header, which is what makes a repeated section read as one. Entries ahead of
  // the first header belong to no section and are not found.
  bool inSection = false;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if (l.kind == Kind::Section)
      inSection = SameTextAscii(l.name, sec);
    else if (inSection && l.kind == Kind::Entry && SameTextAscii(l.name, k))
      return static_cast<int>(i);
  }
  return -1;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  int i = FindEntry(section, key);
  // A key that is present with an empty value gives the empty text, not def.
  return i < 0 ? def : lines_[i].value;
}

// Takes off the sign, then the base prefix, and parses the rest as plain digits: "-$10" is -16 and
// "0x1F" is 31.
int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  int i = FindEntry(section, key);
  if (i < 0) return def;
  const std::string& v = lines_[i].value;
  if (v.empty()) return def;
  const char* b = v.data();
  const char* e = v.data() + v.size();
  bool negative = false;
  if (*b == '+' || *b == '-') {
    negative = *b == '-';
    ++b;
  }
  int base = 10;
  // At least one digit must follow the prefix. A bare "0x" stays decimal, stops at the 'x' and
  // ends as def.
  if (e - b > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X')) {
    base = 16;
    b += 2;
  } else if (e - b > 1 && b[0] == '$') {
    base = 16;
    b += 1;
  }
  // from_chars accepts a minus of its own, so without this test "--5" would read as 5.
  if (b == e || *b == '+' || *b == '-') return def;
  long long value = 0;
  auto [ptr, ec] = std::from_chars(b, e, value, base);
  // The whole value must be used up, so "12px" gives def, as does a number too large for long
  // long.
  if (ec != std::errc() || ptr != e) return def;
  if (negative) value = -value;
  // Only unsigned hex of 32 bits wraps: "$80000000" becomes -2147483648, while "-$FFFFFFFF" falls
  // out of range below and gives def.
  if (base == 16 && !negative && value > 0x7FFFFFFFLL && value <= 0xFFFFFFFFLL)
    value = static_cast<int32_t>(static_cast<uint32_t>(value));  // "$FFFFFFFF" is -1
  if (value < -2147483648LL || value > 2147483647LL) return def;
  return static_cast<int>(value);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  // Words such as "true" are not integers and therefore give def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
  int i = FindEntry(section, key);
  if (i < 0) return def;
  const std::string& v = lines_[i].value;
  if (v.empty()) return def;
  double value = 0;
  const char* b = v.data();
  // from_chars does not accept a leading plus.
  if (*b == '+') ++b;
  auto [ptr, ec] = std::from_chars(b, v.data() + v.size(), value);
  if (ec != std::errc() || ptr != v.data() + v.size()) return def;
  return value;
}

bool TIniFile::SectionExists(const std::string& section) const { return FindSection(section) >= 0; }

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  return FindEntry(section, key) >= 0;
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  // insert() reports true only for a name not seen before, so the first spelling is the one
  // listed.
  std::set<std::string> seen;
  for (const Line& l : lines_)
    if (l.kind == Kind::Section && seen.insert(LowerAscii(l.name)).second) names.push_back(l.name);
  return names;
}

std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionPairs(const std::string& section) const {
  std::vector<std::pair<std::string, std::string>> pairs;
  const std::string sec = Trim(section);
  std::set<std::string> seen;
  bool inSection = false;
  for (const Line& l : lines_) {
    if (l.kind == Kind::Section)
      inSection = SameTextAscii(l.name, sec);
    else if (inSection && l.kind == Kind::Entry && seen.insert(LowerAscii(l.name)).second)
      pairs.emplace_back(l.name, l.value);
  }
  return pairs;
}

std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionEntries(const std::string& section) const {
  std::vector<std::pair<std::string, std::string>> pairs;
  const std::string sec = Trim(section);
  bool inSection = false;
  for (const Line& l : lines_) {
    if (l.kind == Kind::Section)
      inSection = SameTextAscii(l.name, sec);
    else if (inSection && l.kind == Kind::Entry)
      pairs.emplace_back(l.name, l.value);
  }
  return pairs;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  for (auto& [k, v] : ReadSectionPairs(section)) keys.push_back(k);
  return keys;
}

std::vector<std::string> TIniFile::ReadSectionValues(const std::string& section) const {
  std::vector<std::string> out;
  // Rebuilt from the trimmed parts, so a line written "a = b" comes out as "a=b".
  for (auto& [k, v] : ReadSectionPairs(section)) out.push_back(k + "=" + v);
  return out;
}

// The result is that of the save, and true when auto-save is off. After a failed save the change
// stays in memory with modified_ set, so UpdateFile can be tried again.
bool TIniFile::Changed() {
  modified_ = true;
  return autoSave_ ? UpdateFile() : true;
}

// Checks the names, cleans the value, then takes one of three ways: replace the existing entry,
// add to an existing section, or append a new section.
bool TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  const std::string sec = Trim(section);
  const std::string k = Trim(key);
  // A ']' would end the header early when read back: "a]b" would become section "a".
  if (sec.empty() || HasLineBreak(sec) || sec.find(']') != std::string::npos) return false;
  // A leading '[' or ';' would turn the line into a header or comment, and a '=' would move the
  // split between key and value.
  if (k.empty() || HasLineBreak(k) || k.find('=') != std::string::npos || k[0] == '[' || k[0] == ';') return false;
  std::string v = value;
  // Done before trimming, so a line break at the end disappears: "a\nb\n" is stored as "a b".
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';
  v = Trim(v);

  Line entry;
  entry.kind = Kind::Entry;
  entry.name = k;
  entry.value = v;
  entry.text = k + "=" + v;

  int found = FindEntry(sec, k);
  if (found >= 0) {
    // Returning here also keeps the line's original spacing and avoids a save.
    if (lines_[found].value == v) return true;  // nothing to change
    entry.name = lines_[found].name;            // keep the key as written
    entry.text = entry.name + "=" + v;
    lines_[found] = std::move(entry);
    return Changed();
  }
  int header = FindSection(sec);
  if (header >= 0) {
    // After the last entry of the section, or right after its header.
    size_t end = SectionEnd(static_cast<size_t>(header));
    // With the header at 0, entries at 1 and 2, a blank line at 3 and the next header at 4, this
    // ends at 3: the new entry goes ahead of the blank line.
    size_t at = static_cast<size_t>(header) + 1;
    for (size_t i = at; i < end; ++i)
      if (lines_[i].kind == Kind::Entry) at = i + 1;
    lines_.insert(lines_.begin() + static_cast<long>(at), std::move(entry));
    return Changed();
  }
  if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(Line{});
  Line head;
  head.kind = Kind::Section;
  head.name = sec;
  head.text = "[" + sec + "]";
  lines_.push_back(std::move(head));
  lines_.push_back(std::move(entry));
  return Changed();
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
  char buf[64];
  // Without a precision to_chars writes the shortest text that from_chars reads back as the same
  // number, so 0.1 is stored as "0.1".
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return WriteString(section, key, std::string(buf, ec == std::errc() ? ptr : buf));
}

bool TIniFile::EraseSection(const std::string& section) {
  const std::string sec = Trim(section);
  bool any = false;
  for (size_t i = 0; i < lines_.size();) {
    if (lines_[i].kind == Kind::Section && SameTextAscii(lines_[i].name, sec)) {
      size_t end = SectionEnd(i);
      // Index i stays put, as the following lines move into its place. The scan goes on, so every
      // section of this name is removed.
      lines_.erase(lines_.begin() + static_cast<long>(i), lines_.begin() + static_cast<long>(end));
      any = true;
    } else {
      ++i;
    }
  }
  return any ? Changed() : true;
}

// Removes each occurrence of the key; taking only the first would let a later duplicate show
// through. Finding none is a success and saves nothing.
bool TIniFile::DeleteKey(const std::string& section, const std::string& key) {
  const std::string sec = Trim(section);
  const std::string k = Trim(key);
  bool any = false;
  bool inSection = false;
  for (size_t i = 0; i < lines_.size();) {
    const Line& l = lines_[i];
    if (l.kind == Kind::Section) inSection = SameTextAscii(l.name, sec);
    if (inSection && l.kind == Kind::Entry && SameTextAscii(l.name, k)) {
      // This ends the use of l, which refers into lines_.
      lines_.erase(lines_.begin() + static_cast<long>(i));
      any = true;
    } else {
      ++i;
    }
  }
  return any ? Changed() : true;
}

bool TIniFile::UpdateFile() {
  if (readFailed_) {
    lastError_ = fileName_ + " exists but could not be read";
    return false;
  }
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::path(fileName_).parent_path();
  // The error code is not examined: the result of the write below decides.
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  std::string err;
  if (!WriteFileAtomic(fileName_, ToText(), &err)) {
    lastError_ = err;
    return false;
  }
  lastError_.clear();
  modified_ = false;
  loaded_ = true;
  return true;
}
