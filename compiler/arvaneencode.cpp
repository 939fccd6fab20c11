#include "arvaneencode.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "errorsink.h"
#include "language.h"

namespace {

// The characters the statement driver acts on: dropped ones (0xFF, CR) and
// statement ends (";", LF).
struct TDriverChars {
  bool special[256];
  constexpr TDriverChars() : special() {
    special[0xFF] = special[static_cast<unsigned char>('\r')] = true;
    special[static_cast<unsigned char>(';')] = special[static_cast<unsigned char>('\n')] = true;
  }
};
constexpr TDriverChars DriverChars;

// Four upper-case hex digits per word.
void AppendHex4(std::string& out, const uint16_t* words, int count) {
  static const char digits[] = "0123456789ABCDEF";
  char text[4 * 32];
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const uint16_t w = words[i];
    text[n++] = digits[(w >> 12) & 0xF];
    text[n++] = digits[(w >> 8) & 0xF];
    text[n++] = digits[(w >> 4) & 0xF];
    text[n++] = digits[w & 0xF];
  }
  out.append(text, size_t(n));
}

}  // namespace

TArvaneEncode::TArvaneEncode() : TArvaneEncode(TArvaneModel::K7A) {}

TArvaneEncode::TArvaneEncode(TArvaneModel m) : model(m) {}

TLineNoTable& TArvaneEncode::GetLineNoTable() { return lineTable_; }

const std::vector<TProgStartTagInfo>& TArvaneEncode::GetProgStartTags() const { return progStartTags_; }

bool TArvaneEncode::CheckText(const std::string& ilText) {
  // The line table and the start tags are shared with the decoder and read
  // after a compilation: the check compiles into the spare buffers, and the
  // last compilation's come back untouched (nothing of them copied).
  code.swap(spareCode_);
  std::swap(ModelLineTable(), spareLineTable_);
  ModelTags().swap(spareTags_);
  TErrorSink* const savedSink = errorSink;
  errorSink = nullptr;
  const bool failed = Encode(ilText);
  errorSink = savedSink;
  code.swap(spareCode_);
  std::swap(ModelLineTable(), spareLineTable_);
  ModelTags().swap(spareTags_);
  return !failed;
}

bool TArvaneEncode::Encode(const std::string& ilText) {
  // The code text and the line table keep their room from one compilation to
  // the next; a program of more than a few lines gets room for the whole code
  // memory once, so that no later compilation allocates them anew.
  code.clear();
  ModelLineTable().Clear();
  if (ilText.size() >= ReserveAboveChars && code.capacity() < size_t(MaxCodeWords) * 4) {
    code.reserve(size_t(MaxCodeWords) * 4);
    ModelLineTable().Reserve(MaxCodeWords);
  }
  ModelTags().clear();
  wordTotal = 0;
  errorFlag = false;
  stopFlag = false;
  anyErrorReported = false;
  lineNo = 1;
  linesDone = 0;
  labelFlag = false;
  mCodeStatement = false;
  is32Instruction = false;
  modalMotion = '5';
  opt = TParseOptions{};

  try {
    char statement[StatementCapacity + 1];
    int length = 0;
    bool tooLong = false;
    const char* const text = ilText.data();
    const size_t size = ilText.size();
    for (size_t i = 0; i < size;) {
      // The statement's characters up to the next one the driver looks at
      // (0xFF, CR, ";", LF) go into the statement buffer at once.
      size_t run = i;
      while (run < size && !DriverChars.special[static_cast<unsigned char>(text[run])]) ++run;
      if (run > i) {
        const size_t take = std::min(run - i, size_t(StatementCapacity - length));
        std::memcpy(statement + length, text + i, take);
        length += static_cast<int>(take);
        if (take < run - i) tooLong = true;
        i = run;
        if (i == size) break;
      }
      const char ch = text[i++];
      const unsigned char c = static_cast<unsigned char>(ch);
      if (c == 0xFF || c == '\r') continue;
      if (length < StatementCapacity)
        statement[length++] = ch;
      else
        tooLong = true;
      if (c == ';' || c == '\n') {
        statementErrorReported = false;
        if (tooLong) {
          // Longer than the statement buffer: refused whole, never wrapped.
          EmitInstruction(ErrSyntax);
          ModelLineTable().Add(lineNo, 0);
        } else if (length > 1) {  // a terminator alone (the line end after ";") is no statement
          statement[length - 1] = ';';
          statement[length] = '\0';
          LexStatement(statement, length);
        }
        length = 0;
        tooLong = false;
      }
      if (c == '\n') {
        if (stopFlag) break;
        ++linesDone;
        if (errorSink) errorSink->LineProgress(linesDone);
        ++lineNo;
      }
    }
  } catch (const std::bad_alloc&) {
    // Out of memory while building the code: nothing of it may be used.
    code.clear();
    errorFlag = true;
    if (errorSink) {
      errorSink->AddErrorText("Encode Error", {}, lineNo);
      anyErrorReported = true;
    }
  }

  if (anyErrorReported && errorSink) errorSink->ErrorsReported();
  lineNo = 0;
  return errorFlag;
}

bool TArvaneEncode::EmitInstruction(int error) {
  // The size check counts the instruction being emitted.
  if (error == 0 && static_cast<int>(code.size() / 4) + wordCount > MaxCodeWords) error = ErrCodeSize;

  if (error == 0) {
    AppendHex4(code, words, wordCount);
    wordTotal += wordCount;
    if (labelFlag && wordCount >= 3) RecordProgStartTag(words[2]);
    labelFlag = false;
    syntaxDetail_.clear();
    return true;
  }

  labelFlag = false;
  errorFlag = true;
  // K7A and K7B stop at the end of the line; K7AC goes on, except when the
  // code is full (every further instruction would fail the same way).
  if (model != TArvaneModel::K7AC || error == ErrCodeSize) stopFlag = true;
  // A statement the lexer turns into several (a G-code line's motion, dwell
  // and M-code) is listed once, with its first error.
  if (errorSink && !statementErrorReported) {
    if (error == ErrCodeSize)
      // The steps with this line's instruction and the end word.
      errorSink->AddErrorText(
          TrNoop("Code size is out of memory!! With this line the program takes %1 steps; QZ "
                 "has room for %2."),
          {std::to_string(code.size() / 4 + size_t(wordCount) + 1), std::to_string(ProgramRoomSteps)}, lineNo);
    else if (!syntaxDetail_.empty())
      errorSink->AddErrorDetail(SyntaxErrorCode, lineNo, syntaxDetail_, syntaxDetailArgs_);
    else
      errorSink->AddError(SyntaxErrorCode, lineNo);
    anyErrorReported = true;
    statementErrorReported = true;
  }
  syntaxDetail_.clear();
  return false;
}

void TArvaneEncode::RecordProgStartTag(uint16_t valueWord) {
  if (valueWord >= 10024 && valueWord <= 10480) {
    TProgStartTagInfo tag;
    tag.tag = static_cast<uint16_t>(valueWord + 0x8000);
    tag.wordOffset = static_cast<uint16_t>(wordTotal);
    ModelTags().push_back(tag);
  }
  labelFlag = false;
}

bool TArvaneEncode::IsProgramEndDevice(const std::string& text) const {
  if (text.size() < 2 || text[0] != 'M') return false;
  uint64_t value = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > 0x7FFFFFFF) return false;  // too large to be a device number
  }
  return value == 2 || value == 102;
}

bool TArvaneEncode::AppendWord(uint32_t word) {
  if (wordCount >= static_cast<int>(sizeof(words) / sizeof(words[0]))) return false;
  words[wordCount++] = static_cast<uint16_t>(word);
  return true;
}
