#pragma once
// A small ini file reader/writer with the lookup rules of the Windows profile
// functions, used for QZ.ini, the layout files and the language files.
//
// - Section and key names are matched without regard to ASCII letter case.
// - The file is kept line by line: sections, keys, their order, comment lines
//   (starting with ';') and any other line come back exactly as written;
//   only the lines a caller changes are rewritten.
// - Keys and values are trimmed of blanks and tabs when read; the section and
//   key names a caller passes are trimmed the same way by every call, so a
//   name written with blanks around it reads back with the same blanks.
// - A CR is part of the line end only in a file with CR LF line ends; in a
//   file with LF line ends the CRs at a line's end are kept as written (and
//   ignored when the line is read as an entry).
// - A key that occurs twice in a section reads as its first occurrence;
//   a section that occurs twice reads as one section (first one first).
// - Reading tolerates a UTF-8 byte order mark and CR LF or LF line ends; the
//   file is rewritten with the line ends (and mark) it was read with.
// - Texts are UTF-8 bytes; nothing is escaped or quoted.
// - Writes replace the file atomically (temporary file in the same folder,
//   then rename): a failed write leaves the previous file untouched.
//
// A missing file reads as empty; the first write creates it. A file that
// exists but cannot be read is never overwritten. By default every
// Write*/Erase*/Delete* call saves the file at once; with SetAutoSave(false)
// changes stay in memory until UpdateFile(). Not thread-safe: one owner.
#include <string>
#include <utility>
#include <vector>

class TIniFile {
public:
  explicit TIniFile(std::string fileName, bool autoSave = true);

  const std::string& FileName() const { return fileName_; }
  // True when the file existed and was read at construction (or Reload).
  bool FileLoaded() const { return loaded_; }
  // The reason of the last failed load or save, empty when none failed.
  const std::string& LastError() const { return lastError_; }

  // Reads the file again, dropping unsaved changes. False when an existing
  // file cannot be read (the content is then empty).
  bool Reload();

  // Reading. `def` is returned when the section or key is absent.
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // Decimal with optional sign, or hexadecimal as "0x1F" / "$1F"; `def` when
  // absent, empty or not a 32-bit integer.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // Any integer other than 0 is true; `def` when absent or not an integer.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  // Decimal text with '.' as separator, independent of the locale.
  double ReadFloat(const std::string& section, const std::string& key, double def) const;

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  // Section names in file order (a name written twice is listed once).
  std::vector<std::string> ReadSections() const;
  // Key names of a section in file order (a key written twice is listed once).
  std::vector<std::string> ReadSection(const std::string& section) const;
  // "key=value" lines of a section in file order (first occurrence of a key).
  std::vector<std::string> ReadSectionValues(const std::string& section) const;
  // Key and value pairs of a section in file order (first occurrence of a key).
  std::vector<std::pair<std::string, std::string>> ReadSectionPairs(const std::string& section) const;
  // Every key and value of a section in file order, keys written twice
  // included (for readers that match keys exactly, case-sensitively).
  std::vector<std::pair<std::string, std::string>> ReadSectionEntries(const std::string& section) const;

  // Writing. Each returns false when the key or section name cannot be
  // stored in an ini file (empty, a line break, '=' or ']' where they would
  // change the file's structure) or when the auto-save fails. Line breaks in
  // values become blanks.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  bool WriteInteger(const std::string& section, const std::string& key, int value);
  bool WriteBool(const std::string& section, const std::string& key, bool value);
  bool WriteFloat(const std::string& section, const std::string& key, double value);
  // Removes the section with all its keys and the comment lines inside it.
  bool EraseSection(const std::string& section);
  bool DeleteKey(const std::string& section, const std::string& key);

  void SetAutoSave(bool autoSave) { autoSave_ = autoSave; }
  bool AutoSave() const { return autoSave_; }
  bool Modified() const { return modified_; }
  // Writes the whole file atomically. False (and LastError set) on failure,
  // in which case the file on disk is unchanged.
  bool UpdateFile();

  // The file as it would be written (for tests and diagnostics).
  std::string ToText() const;
  // Replaces the content with an ini text (no file access).
  void SetText(const std::string& text);

private:
  enum class Kind { Section, Entry, Other };
  struct Line {
    Kind kind = Kind::Other;
    std::string text;   // the line as written (without line end)
    std::string name;   // section name or key, trimmed
    std::string value;  // entry value, trimmed
  };

  // Index of the first entry line of the key within the section(s), or -1.
  int FindEntry(const std::string& section, const std::string& key) const;
  int FindSection(const std::string& section) const;
  // One past the last line belonging to the section starting at `header`.
  size_t SectionEnd(size_t header) const;
  bool Changed();

  std::string fileName_;
  bool autoSave_;
  bool loaded_ = false;
  bool modified_ = false;
  bool readFailed_ = false;
  bool bom_ = false;
  std::string eol_ = "\n";
  std::vector<Line> lines_;
  std::string lastError_;
};

// Case-insensitive comparison of ASCII letters (other bytes compare exactly).
bool SameTextAscii(const std::string& a, const std::string& b);
