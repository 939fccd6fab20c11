/*
 * Source text goes through a model's encoder and comes back as 16-bit words that a test can
 * compare with a literal list. There are two ways in: CompileText runs the whole Encode path with
 * a recording sink and a statement trace attached, while DispatchOnly hands one statement straight
 * to the dispatch through TEncoderProbe. Both build a new encoder per call, so no state passes
 * from one case to the next, and both turn the encoder's hex text into words with CodeWords.
 * CheckStatementCases runs a table of statements through CompileText for each model a row lists.
 */
#pragma once
// Helpers for the compiler tests: a recording error sink and compilation of
// single statements to words.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "arvaneencode.h"
#include "arvaneencode_k7ac.h"
#include "arvaneencode_k7b.h"
#include "errorsink.h"
#include "language.h"

struct TRecordingSink : TErrorSink {
  std::vector<std::pair<uint16_t, int32_t>> errors;
  std::vector<std::pair<std::string, int32_t>> texts;
  std::vector<int32_t> progress;
  int reported = 0;
  void AddError(uint16_t code, int32_t line) override { errors.emplace_back(code, line); }
  // Stored with the arguments already filled in, so tests compare the finished message.
  void AddErrorText(const std::string& text, const std::vector<std::string>& args, int32_t line) override {
    texts.emplace_back(TranslateArgs(text, args), line);
  }
  void ErrorsReported() override { ++reported; }
  void LineProgress(int32_t linesDone) override { progress.push_back(linesDone); }
  // Lines of the errors reported by code only; those reported as text are in `texts`.
  std::vector<int32_t> ErrorLines() const {
    std::vector<int32_t> l;
    for (const auto& e : errors) l.push_back(e.second);
    return l;
  }
};

inline std::unique_ptr<TArvaneEncode> MakeEncoder(TArvaneModel m) {
  switch (m) {
    case TArvaneModel::K7B:
      return std::make_unique<TArvaneEncode_K7B>();
    case TArvaneModel::K7AC:
      return std::make_unique<TArvaneEncode_K7AC>();
    default:
      return std::make_unique<TArvaneEncode>();
  }
}

inline const char* ModelName(TArvaneModel m) {
  return m == TArvaneModel::K7A ? "K7A" : m == TArvaneModel::K7B ? "K7B" : "K7AC";
}

// Four hex digits make one word, first digit highest: "00010002" gives 1 and 2. A tail shorter
// than four digits is dropped, and std::stoul throws on a group that does not start as a number.
inline std::vector<uint16_t> CodeWords(const std::string& code) {
  std::vector<uint16_t> w;
  for (size_t i = 0; i + 4 <= code.size(); i += 4)
    w.push_back(static_cast<uint16_t>(std::stoul(code.substr(i, 4), nullptr, 16)));
  return w;
}

struct TCompiled {
  bool failed = false;
  std::vector<uint16_t> words;
  std::vector<std::string> statements;  // handed to the dispatch
  int errors = 0;
};

// Compiles one text (a ";" is appended when it has none) with a fresh compiler.
inline TCompiled CompileText(TArvaneModel m, std::string text) {
  // "LD X0" becomes "LD X0;" and empty text becomes ";", while text ending in a newline stays as
  // it is.
  if (text.empty() || (text.back() != ';' && text.back() != '\n')) text += ';';
  auto enc = MakeEncoder(m);
  TRecordingSink sink;
  TCompiled r;
  enc->SetErrorSink(&sink);
  enc->SetStatementTrace(&r.statements);
  // Encode returns true on failure. The words are copied either way, so check `failed` before
  // relying on them.
  r.failed = enc->Encode(text);
  r.words = CodeWords(enc->GetCode());
  r.errors = static_cast<int>(sink.errors.size() + sink.texts.size());
  return r;
}

using W = std::vector<uint16_t>;
constexpr TArvaneModel K7A = TArvaneModel::K7A;
constexpr TArvaneModel K7B = TArvaneModel::K7B;
constexpr TArvaneModel K7AC = TArvaneModel::K7AC;

// Reaches the operand layer and the dispatch directly, past the lexer.
template <class Base>
struct TEncoderProbe : Base {
  using TArvaneEncode::ApplyIndex;
  using TArvaneEncode::is32Instruction;
  using TArvaneEncode::opt;
  using TArvaneEncode::ParseOperand;

  std::vector<uint16_t> Words() const { return std::vector<uint16_t>(this->words, this->words + this->wordCount); }
  // Parses one token (after `setup` set the options); empty on failure.
  template <class F>
  std::vector<uint16_t> Parse(const std::string& token, F setup) {
    // Count and options are reset first, so one probe can parse several tokens without carrying
    // anything over.
    this->wordCount = 0;
    this->opt = {};
    setup(this->opt);
    if (ParseOperand(token)) return {};
    return Words();
  }
  // Compiles one statement exactly as written; empty on failure.
  std::vector<uint16_t> Dispatch(const std::string& statement) {
    // Encode is not run here, so the state the dispatch works on is set by hand; clearing `code`
    // keeps an earlier statement's words out of the result.
    this->code.clear();
    this->stopFlag = this->errorFlag = false;
    this->lineNo = 1;
    this->DispatchStatement(statement);
    return CodeWords(this->code);
  }
};

inline std::vector<uint16_t> DispatchOnly(TArvaneModel m, const std::string& statement) {
  switch (m) {
    case TArvaneModel::K7B: {
      TEncoderProbe<TArvaneEncode_K7B> p;
      return p.Dispatch(statement);
    }
    case TArvaneModel::K7AC: {
      TEncoderProbe<TArvaneEncode_K7AC> p;
      return p.Dispatch(statement);
    }
    default: {
      TEncoderProbe<TArvaneEncode> p;
      return p.Dispatch(statement);
    }
  }
}

// The statement-level table shape of the operand tests.
struct TStatementCase {
  std::vector<TArvaneModel> models;
  const char* statement;
  std::vector<uint16_t> words;  // empty: the statement fails
};

inline void CheckStatementCases(const TStatementCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const TStatementCase& c = cases[i];
    for (TArvaneModel m : c.models) {
      TCompiled r = CompileText(m, c.statement);
      // A row without words checks only that compilation failed, so a statement that compiles to
      // no words cannot be expressed in this table.
      if (c.words.empty()) {
        EXPECT_TRUE(r.failed) << ModelName(m) << " " << c.statement;
      } else {
        EXPECT_FALSE(r.failed) << ModelName(m) << " " << c.statement;
        EXPECT_EQ(r.words, c.words) << ModelName(m) << " " << c.statement;
      }
    }
  }
}
