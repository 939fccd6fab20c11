/*
 * Turns monitor tables, memory views and motion charts into tagged text blocks and reads all but
 * the charts back. Each writer builds one string with CR LF after every line, and the matching
 * reader walks the split lines and accepts tags only where they belong. The monitor reader
 * collects into locals and hands them over on success, while the two view readers are small state
 * machines that write into the caller's data as they go. Lines that could pass for a tag are given
 * a leading blank, and such changes are reported through an optional list of notes. The functions
 * share no state.
 */
#include "projectblocks.h"

#include "iltoladder.h"
#include "language.h"
#include "projecttext.h"
#include "qzconst.h"

namespace {
const char* const TagBVForm = "<BV_FORM>";
const char* const TagBVFormEnd = "</BV_FORM>";
const char* const TagMRegData = "<MREG_DATA>";
const char* const TagMRegDataEnd = "</MREG_DATA>";
const char* const TagWVForm = "<WV_FORM>";
const char* const TagWVFormEnd = "</WV_FORM>";
const char* const TagWVFormInfo = "<WV_FORM_INFO>";
const char* const TagWVFormInfoEnd = "</WV_FORM_INFO>";
const char* const TagDRegData = "<DREG_DATA>";
const char* const TagDRegDataEnd = "</DREG_DATA>";
const char* const KeyDataLength = "DataLength=";
const char* const KeyDataFormat = "DataFormat=";

// A null list only means that nobody wants the notes; the change to the text is made all the same.
void Note(std::vector<std::string>* notes, const std::string& text) {
  if (notes) notes->push_back(text);
}
}  // namespace

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t e = i;
    while (e < line.size() && line[e] != ' ' && line[e] != '\t') ++e;
    // Blanks at the end of the line leave an empty stretch here, which must not become a field: "
    // 5 12 " gives "5" and "12".
    if (e > i) fields.push_back(line.substr(i, e - i));
    i = e;
  }
  return fields;
}

std::string SaveMonitorForm(const std::string& caption, const std::vector<TMonitorRow>& rows,
                            std::vector<std::string>* notes) {
  std::string title = caption;
  // The reader expects the title on the second line alone, so a line break in the caption would
  // push the rows out of place.
  for (char& c : title)
    if (c == '\r' || c == '\n') c = ' ';
  std::string out = std::string(TagMonForm) + CRLF + KeyFormTitle + title + CRLF;
  for (const TMonitorRow& row : rows) {
    std::string device = row.Device, radix = row.Radix;
    // A TAB inside a cell would move the point where the reader splits device from radix, and a
    // line break would put text where the reader expects the comment to start.
    for (std::string* cell : {&device, &radix})
      for (char& c : *cell)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    out += device + FieldSeparator + radix + CRLF;
    out += std::string(CommentStart) + CRLF;
    ForEachFileLine(row.Comment, [&](std::string_view line) {
      // ReadMonitorBlock does not take the added blank off again, so such a comment line comes
      // back with it.
      if (line == CommentEnd || line == TagMonFormEnd || StartsWith(line, KeyFormTitle)) {
        Note(notes,
             TranslateArgs("A comment line of monitor table %1 was written as \" %2\"", {title, std::string(line)}));
        out += ' ';
      }
      out += line;
      out += CRLF;
    });
    out += std::string(CommentEnd) + CRLF;
  }
  return std::move(out) + TagMonFormEnd + CRLF;
}

bool ReadMonitorBlock(const std::string& block, std::string& caption, std::vector<TMonitorRow>& rows) {
  const std::vector<std::string> lines = SplitTextLines(block);
  // The smallest valid block has three lines: opening tag, title and closing tag, which is a table
  // without rows.
  if (lines.size() < 3 || lines.front() != TagMonForm || !StartsWith(lines[1], KeyFormTitle) ||
      lines.back() != TagMonFormEnd)
    return false;
  std::vector<TMonitorRow> read;
  size_t i = 2;
  // The last line is known to be the closing tag. The tests on i + 1 keep it from being read as a
  // cell line or as part of a comment.
  while (i + 1 < lines.size()) {
    TMonitorRow row;
    const std::string& cells = lines[i];
    const size_t tab = cells.find('\t');
    // Without a TAB, tab is npos and substr takes the whole line as the device; the radix keeps
    // its default.
    row.Device = cells.substr(0, tab);
    if (tab != std::string::npos) row.Radix = cells.substr(tab + 1);
    if (++i + 1 >= lines.size() || lines[i] != CommentStart) return false;
    ++i;
    bool first = true;
    while (i + 1 < lines.size() && lines[i] != CommentEnd) {
      // The break goes between lines and not after the last. The flag, rather than a test for an
      // empty comment, keeps a blank first line: "" and "A" give CR LF followed by "A".
      if (!first) row.Comment += CRLF;
      row.Comment += lines[i++];
      first = false;
    }
    if (i + 1 >= lines.size()) return false;  // no "*/"
    ++i;
    read.push_back(std::move(row));
  }
  // The caller's caption and rows are set only here, so a return of false leaves both untouched.
  caption = lines[1].substr(std::string(KeyFormTitle).size());
  rows = std::move(read);
  return true;
}

std::string SaveBitViewForm(const TBitViewData& data) {
  std::string out = std::string(TagBVForm) + CRLF + TagMRegData + CRLF;
  // Whole rows of 16 are written: 512 bytes make 32 lines.
  for (size_t row = 0; row < data.Bytes.size() / 16; ++row) {
    for (size_t k = 0; k < 16; ++k) {
      if (k) out += '\t';
      out += std::to_string(data.Bytes[row * 16 + k]);
    }
    out += CRLF;
  }
  return std::move(out) + TagMRegDataEnd + CRLF + TagBVFormEnd + CRLF;
}

bool ReadBitViewBlock(const std::string& block, TBitViewData& data) {
  // Expect waits for the opening tag, Between stands outside the data section, and Data takes
  // numbers. The only way to true is the closing tag met in Between; text that ends sooner falls
  // through to false.
  enum { Expect, Between, Data } state = Expect;
  size_t index = 0;
  for (const std::string& line : SplitTextLines(block)) {
    switch (state) {
      case Expect:
        if (line != TagBVForm) return false;
        state = Between;
        break;
      case Between:
        if (line == TagMRegData) {
          // A second data section would start again at the first byte and overwrite what the
          // earlier one set.
          index = 0;
          state = Data;
        } else {
          return line == TagBVFormEnd;
        }
        break;
      case Data:
        if (line == TagMRegDataEnd) {
          state = Between;
          break;
        }
        for (const std::string& field : SplitFields(line)) {
          // Values beyond the buffer are dropped without failing the block; reading goes on to the
          // end tags.
          if (index >= data.Bytes.size()) break;
          int32_t v = 0;
          if (!ParseInt32(field, v)) return false;
          // Only the low eight bits are kept: 300 is stored as 44 and -1 as 255.
          data.Bytes[index++] = uint8_t(v & 0xFF);
        }
        break;
    }
  }
  return false;
}

std::string SaveWordViewForm(const TWordViewData& data) {
  std::string out = std::string(TagWVForm) + CRLF + TagWVFormInfo + CRLF;
  out += KeyDataLength + std::to_string(data.DataLength) + CRLF;
  out += KeyDataFormat + std::to_string(data.DataFormat) + CRLF;
  out += std::string(TagWVFormInfoEnd) + CRLF + TagDRegData + CRLF;
  // Zero registers are left out and ReadWordViewBlock does not clear them, so its caller has to
  // pass data already zeroed to get the same contents back. A register of 65535 is written as -1,
  // which the reader's cast to uint16_t turns into 65535 again.
  for (size_t i = 0; i < data.Registers.size(); ++i)
    if (data.Registers[i] != 0) out += std::to_string(i) + "\t" + std::to_string(int16_t(data.Registers[i])) + CRLF;
  return std::move(out) + TagDRegDataEnd + CRLF + TagWVFormEnd + CRLF;
}

bool ReadWordViewBlock(const std::string& block, TWordViewData& data) {
  // Info and Registers are both entered from Between and return to it at their end tags, so the
  // reader takes the two sections in either order.
  enum { Expect, Between, Info, Registers } state = Expect;
  for (const std::string& line : SplitTextLines(block)) {
    switch (state) {
      case Expect:
        if (line != TagWVForm) return false;
        state = Between;
        break;
      case Between:
        if (line == TagWVFormInfo)
          state = Info;
        else if (line == TagDRegData)
          state = Registers;
        else
          return line == TagWVFormEnd;
        break;
      case Info: {
        if (line == TagWVFormInfoEnd) {
          state = Between;
          break;
        }
        const bool length = StartsWith(line, KeyDataLength);
        if (!length && !StartsWith(line, KeyDataFormat)) return false;
        int32_t v = 0;
        // Both keys are 11 characters long, which is why one offset serves for either; a key of
        // another length would need its own.
        if (!ParseInt32(std::string_view(line).substr(11), v)) return false;
        // A number out of range is passed over and the earlier setting stays, whereas text that is
        // no number fails the whole block.
        if (length && v >= 0 && v <= 1) data.DataLength = v;
        if (!length && v >= 0 && v <= 2) data.DataFormat = v;
        break;
      }
      case Registers: {
        if (line == TagDRegDataEnd) {
          state = Between;
          break;
        }
        const std::vector<std::string> fields = SplitFields(line);
        int32_t index = 0, value = 0;
        // Fields after the second are ignored. A line with fewer than two, or with one that does
        // not parse, ends the read, and registers set by earlier lines keep their new values.
        if (fields.size() < 2 || !ParseInt32(fields[0], index) || !ParseInt32(fields[1], value)) return false;
        if (index >= 0 && index < int32_t(data.Registers.size())) data.Registers[size_t(index)] = uint16_t(value);
        break;
      }
    }
  }
  return false;
}

std::string SaveMotionChartForm(const std::vector<std::string>& first, const std::vector<std::string>& second,
                                const std::vector<std::string>& third) {
  std::string out = std::string(TagMCForm) + CRLF;
  // The lines go out as they are, with no marks between the three lists, so the block alone does
  // not tell where one list ends.
  for (const auto* list : {&first, &second, &third})
    for (const std::string& line : *list) out += line + CRLF;
  return std::move(out) + TagMCFormEnd + CRLF;
}

std::string GuardBlock(const std::string& block, const char* openTag, const char* closeTag, const std::string& what,
                       std::vector<std::string>* notes, const char* titleKey) {
  std::string out;
  AppendGuardedBlock(out, block, openTag, closeTag, what, notes, titleKey);
  return out;
}

// A first pass only inspects the lines; a block that needs no change is appended as it stands, and
// any other is rewritten line by line. What `out` already holds is kept, and a null titleKey turns
// the title rule off.
void AppendGuardedBlock(std::string& out, const std::string& block, const char* openTag, const char* closeTag,
                        const std::string& what, std::vector<std::string>* notes, const char* titleKey) {
  // Most blocks are clean: one pass over their lines, then one copy.
  const std::string_view text = block, open = openTag, close = closeTag;
  const std::string_view title = titleKey ? std::string_view(titleKey) : std::string_view();
  // Stays true only when each line, the last included, ends in CR LF; a lone CR, a lone LF or a
  // missing final break forces the rewrite.
  bool crlf = true;
  bool opened = false, titled = false;
  size_t closings = 0;  // lines after the first equal to the closing tag
  std::string_view last;
  size_t index = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* e = FindLineBreak(p, end);
    const std::string_view line(p, size_t(e - p));
    if (index == 0) opened = line == open;
    if (index > 0 && line == close) ++closings;
    if (titleKey && index > 1 && StartsWith(line, title)) titled = true;
    last = line;
    ++index;
    if (e == end) {
      crlf = false;
    } else if (*e == '\r' && e + 1 < end && e[1] == '\n') {
      e += 2;
    } else {
      crlf = false;
      if (*e == '\r') ++e;
      if (e < end && *e == '\n') ++e;
    }
    p = e;
  }
  // At least two lines are required, so that a single line cannot serve as both opening and
  // closing tag.
  const bool closed = index >= 2 && last == close;
  // With the last line being the closing tag, a count of exactly 1 means that no inner line equals
  // it.
  if (crlf && opened && closed && closings == 1 && !titled) {
    out += block;
    return;
  }

  std::vector<std::string_view> lines;
  SplitLineViews(block, lines, crlf);
  auto marker = [&](size_t i) {
    const std::string_view line = lines[i];
    return line == closeTag || (titleKey && i > 1 && StartsWith(line, titleKey));
  };
  if (!opened) Note(notes, TranslateArgs("The %1 block had no opening line; one was added", {what}));
  if (!closed) Note(notes, TranslateArgs("The %1 block had no closing line; one was added", {what}));
  if (!opened) out += std::string(openTag) + CRLF;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The first line is exempt only as a real opening tag, and the last only as a real closing
    // tag. A block that is just the closing tag has neither: it gets a leading blank, and both
    // tags are added around it.
    const bool inner = (i > 0 || !opened) && (i + 1 < lines.size() || !closed);
    if (inner && marker(i)) {
      Note(notes, TranslateArgs("A line of the %1 block was written as \" %2\"", {what, std::string(lines[i])}));
      out += ' ';
    }
    out += lines[i];
    out += CRLF;
  }
  if (!closed) out += std::string(closeTag) + CRLF;
}
