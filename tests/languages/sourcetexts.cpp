/*
 * Finds the texts that reach a translating function by reading C++ as a flat list of tokens,
 * matched by bare names and brackets alone. ScanSources loads the files and hands them to
 * ScanSourceTexts, which runs one FileScan per file over a shared ScanState. A FileScan tokenizes
 * its text, follows the braces with a stack of frames and records what the call arguments hold.
 * Finish has to come after the last file, since a function, constant or base class may stand in a
 * later file than its use; it works out which parameters translate or draw their text and fills
 * the result.
 */
#include "sourcetexts.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Character literals and comments have no kind here because Tokenize leaves no token for them.
enum class TokKind { Ident, String, Number, Punct };

struct Token {
  TokKind kind;
  std::string text;  // a string literal's value, escapes resolved
  // For joined literals this is the line of the first piece.
  int line;
};

bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The value of an ordinary string literal's body.
std::string Unescape(const std::string& body) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it stands.
    if (body[i] != '\\' || i + 1 == body.size()) {
      out += body[i];
      continue;
    }
    const char c = body[++i];
    switch (c) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7': {
        // For `\101` the value goes 1, 8, 65 and gives 'A'. The loop leaves i one past the last
        // digit, so --i is needed for the outer ++i to land on the next unread character.
        int v = 0, n = 0;
        while (n < 3 && i < body.size() && body[i] >= '0' && body[i] <= '7') v = v * 8 + (body[i++] - '0'), ++n;
        --i;
        out += static_cast<char>(v);
        break;
      }
      case 'x': {
        // Takes as many hex digits as follow, where the octal case stops at three; `\x41` gives 4
        // * 16 + 1 = 65. Here i stays on the last digit used, so no step back is needed.
        int v = 0;
        while (i + 1 < body.size() && std::isxdigit(static_cast<unsigned char>(body[i + 1]))) {
          const char h = body[++i];
          v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : std::tolower(h) - 'a' + 10);
        }
        out += static_cast<char>(v);
        break;
      }
      default:
        out += c;  // \\ \" \' \?
    }
  }
  return out;
}

// C++ tokens without comments; adjacent string literals are one token.
std::vector<Token> Tokenize(const std::string& s) {
  std::vector<Token> tokens;
  int line = 1;
  size_t i = 0;
  // White space and comments leave no token, so the earlier piece of a literal split over lines is
  // still at the back. Joining them lets Literal ask for exactly one token.
  auto addString = [&](std::string value, int at) {
    if (!tokens.empty() && tokens.back().kind == TokKind::String)
      tokens.back().text += value;
    else
      tokens.push_back({TokKind::String, std::move(value), at});
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') {
      ++line, ++i;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      // An unclosed comment runs to the end of the text. Its line ends are counted here because
      // the jump passes over the '\n' branch above.
      const size_t end = s.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? s.size() : end + 2;
      line += static_cast<int>(std::count(s.begin() + i, s.begin() + stop, '\n'));
      i = stop;
      continue;
    }
    if (IdentStart(c)) {
      size_t j = i;
      while (j < s.size() && IdentChar(s[j])) ++j;
      const std::string word = s.substr(i, j - i);
      // Raw literals are told apart before the quote is read: their bodies may hold quotes,
      // backslashes and line ends that the ordinary literal branch would misread.
      const bool raw = !word.empty() && word.back() == 'R' && word.size() <= 3 && j < s.size() && s[j] == '"' &&
                       (word == "R" || word == "u8R" || word == "LR" || word == "uR" || word == "UR");
      if (raw) {
        const size_t open = s.find('(', j);
        // In `R"x(body)x"` j is the quote, open the bracket and delim `)x"`, so a `)"` within the
        // body does not end it. The body goes to addString without Unescape, as raw text has no
        // escapes.
        const std::string delim = ")" + s.substr(j + 1, open - j - 1) + "\"";
        const size_t close = s.find(delim, open);
        const size_t stop = close == std::string::npos ? s.size() : close;
        const int at = line;
        line += static_cast<int>(std::count(s.begin() + j, s.begin() + stop, '\n'));
        addString(s.substr(open + 1, stop - open - 1), at);
        i = close == std::string::npos ? s.size() : close + delim.size();
        continue;
      }
      if (j < s.size() && s[j] == '"' && (word == "u8" || word == "L" || word == "u" || word == "U")) {
        i = j;  // the literal follows
        continue;
      }
      tokens.push_back({TokKind::Ident, word, line});
      i = j;
      continue;
    }
    if (c == '"' || c == '\'') {
      // A backslash takes the next character with it, so `\"` does not end the literal. A
      // character literal moves i but adds no token; a '(' or '{' inside one would otherwise upset
      // the bracket counting.
      size_t j = i + 1;
      while (j < s.size() && s[j] != c && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
      if (c == '"') addString(Unescape(s.substr(i + 1, j - i - 1)), line);
      i = j + 1;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      // The quote is accepted as a digit separator; left out, the one in `1'000` would open a
      // character literal.
      size_t j = i;
      while (j < s.size() && (IdentChar(s[j]) || s[j] == '.' || s[j] == '\'')) ++j;
      tokens.push_back({TokKind::Number, s.substr(i, j - i), line});
      i = j;
      continue;
    }
    static const char* const twoChar[] = {"::", "->", "==", "!=", "<=", ">=", "&&", "||", "+=", "<<", ">>"};
    // Pairs have to stay whole for the searches by punctuator: a "::" split in two would pass for
    // the ":" of a choice, and "==" for the "=" of a constant or a default value.
    std::string p(1, c);
    for (const char* t : twoChar)
      if (s.compare(i, 2, t) == 0) p = t;
    tokens.push_back({TokKind::Punct, p, line});
    i += p.size();
  }
  return tokens;
}

bool IsPunct(const Token& t, const char* p) { return t.kind == TokKind::Punct && t.text == p; }

using Range = std::pair<size_t, size_t>;  // [first, last)

// Position of the bracket closing the one at `open`, or tokens.size().
size_t Closing(const std::vector<Token>& t, size_t open) {
  // One depth serves all three kinds of bracket, which relies on the source being balanced. An
  // unclosed bracket gives t.size(), so callers can use the result as an end without a special
  // case.
  int depth = 0;
  for (size_t i = open; i < t.size(); ++i) {
    if (IsPunct(t[i], "(") || IsPunct(t[i], "[") || IsPunct(t[i], "{")) ++depth;
    if (IsPunct(t[i], ")") || IsPunct(t[i], "]") || IsPunct(t[i], "}"))
      if (--depth == 0) return i;
  }
  return t.size();
}

// First token in the range, at bracket depth 0, that is the punctuator p.
size_t TopLevel(const std::vector<Token>& t, Range r, const char* p) {
  // The depth is updated before the comparison, so a comma within `f(a, b)` is passed over.
  // Finding nothing gives r.second, which makes the last argument of a list end where the range
  // ends.
  int depth = 0;
  for (size_t i = r.first; i < r.second; ++i) {
    if (IsPunct(t[i], "(") || IsPunct(t[i], "[") || IsPunct(t[i], "{")) ++depth;
    if (IsPunct(t[i], ")") || IsPunct(t[i], "]") || IsPunct(t[i], "}")) --depth;
    if (depth == 0 && IsPunct(t[i], p)) return i;
  }
  return r.second;
}

// Finish starts its set of translators from these same four names; a name added to one list
// belongs in the other too.
bool IsTranslation(const std::string& w) {
  return w == "Translate" || w == "Tr" || w == "TrNoop" || w == "TranslateArgs";
}

// Words that may stand before "(" without being a call. Run records no arguments for them, and
// FrameAt does not take `if (x) {` for a function's body.
bool IsKeyword(const std::string& w) {
  static const std::set<std::string> words = {"if",     "while",   "for",      "switch",   "catch",        "return",
                                              "sizeof", "alignof", "decltype", "noexcept", "static_assert"};
  return words.count(w) > 0;
}

// What an argument holds: texts (literals, either branch of a choice),
// named constants, parameters of the function around it, or a key built
// from a literal and something else.
struct ArgInfo {
  std::vector<std::string> texts;
  std::vector<std::string> names;
  std::vector<int> params;
  bool built = false;
  bool untranslatedWord = false;  // a literal with a word outside Translate and Tr
};

// The function a block belongs to: its name and parameter names.
struct Frame {
  std::string function;
  // The index is the parameter's position. An empty string holds the place of one that cannot be
  // referred to, so the positions after it stay right.
  std::vector<std::string> params;
};

// One argument of one call, kept until Finish knows which callees translate. The position counts
// from 0, and the callee of a lambda carries the file's place in front.
struct CallArg {
  std::string callee;  // "Name#position"
  ArgInfo arg;
  std::string function;  // the caller, "" outside a named function
  std::string where, spelled;
};

// The class name is the name of the function around the statement, which in a constructor is the
// class itself.
struct SelfName {
  std::string name, where, className;
};

// Shared by the scans of all files. Classes and constants are keyed by their unqualified names, so
// equal names from different files are merged.
struct ScanState {
  std::vector<CallArg> calls;
  std::vector<SelfName> selfNames;
  std::map<std::string, std::set<std::string>> bases;      // class -> its base classes
  std::map<std::string, std::set<std::string>> constants;  // name -> texts
  TSourceTexts out;
};

// Walks one file's tokens once, from front to back. Calls are classified against the frame on top
// of the stack at that moment, so the arguments have to be read during the walk and not
// afterwards.
class FileScan {
public:
  FileScan(const std::string& text, const std::string& where, ScanState& state)
      : t_(Tokenize(text)), where_(where), state_(state) {}

  void Run() {
    // The nameless frame of the file level. It is never popped, so frames_.back() stays valid even
    // after a surplus '}'.
    frames_.push_back({});
    for (size_t i = 0; i < t_.size(); ++i) {
      const Token& k = t_[i];
      if (IsPunct(k, "{")) {
        // Every '{' pushes a frame, a plain block or a list of values too, so that the '}' that
        // closes it pops the right one.
        frames_.push_back(FrameAt(i));
        continue;
      }
      if (IsPunct(k, "}")) {
        if (frames_.size() > 1) frames_.pop_back();
        continue;
      }
      if (k.kind != TokKind::Ident) continue;
      if ((k.text == "class" || k.text == "struct") && i + 2 < t_.size() && t_[i + 1].kind == TokKind::Ident) {
        Bases(i + 1);
        continue;
      }
      if (i + 1 >= t_.size() || !IsPunct(t_[i + 1], "(")) {
        Constant(i);
        continue;
      }
      // The walk goes on token by token after this, so a call nested in the arguments gets its
      // turn as well: `Message(Tr("x"))` is recorded for Message and for Tr.
      const size_t close = Closing(t_, i + 1);
      if (k.text == "TrCode") Code({i + 2, close});
      if (k.text == "setObjectName") SelfName(i, {i + 2, close}, close);
      if (IsKeyword(k.text)) continue;
      // Each argument of the call.
      size_t first = i + 2;
      for (int position = 0; first < close; ++position) {
        const size_t comma = TopLevel(t_, {first, close}, ",");
        const Range r{first, comma};
        ArgInfo info = Classify(r);
        // Arguments that tell Finish nothing, such as numbers or `a.b()`, are not kept.
        if (!info.texts.empty() || !info.names.empty() || !info.params.empty() || info.built || info.untranslatedWord)
          state_.calls.push_back({Callee(k.text) + "#" + std::to_string(position), std::move(info),
                                  frames_.back().function, Where(t_[first < t_.size() ? first : i]), Spelled(r)});
        first = comma + 1;
      }
    }
  }

private:
  std::string Where(const Token& t) const { return where_ + ":" + std::to_string(t.line); }

  // A lambda's name is the file's own: two files may both have an `item`.
  std::string LambdaName(const std::string& variable) const { return where_ + "::" + variable; }

  std::string Spelled(Range r) const {
    std::string s;
    for (size_t i = r.first; i < r.second && i < t_.size(); ++i)
      s += (t_[i].kind == TokKind::String ? "\"" + t_[i].text + "\"" : t_[i].text) + " ";
    return s;
  }

  // The position of the bracket opening the one closing at `close`.
  size_t Opening(size_t close) const {
    // Counts down from `close` to 0 inclusive; the test-then-decrement form avoids running an
    // unsigned index below zero. The result 0 also means not found, which callers can treat alike,
    // since a bracket at index 0 has no name before it.
    int depth = 0;
    for (size_t i = close + 1; i-- > 0;) {
      if (IsPunct(t_[i], ")") || IsPunct(t_[i], "]") || IsPunct(t_[i], "}")) ++depth;
      if (IsPunct(t_[i], "(") || IsPunct(t_[i], "[") || IsPunct(t_[i], "{"))
        if (--depth == 0) return i;
    }
    return 0;
  }

  // The name a call reaches: a lambda of this file kept in a variable, or a function.
  std::string Callee(const std::string& name) const { return lambdas_.count(name) ? LambdaName(name) : name; }

  // The frame a '{' opens: a function's body, a lambda's, or a block of the
  // frame around it.
  Frame FrameAt(size_t brace) {
    // A copy, because the parameters may be blanked below for a lambda while the frame on the
    // stack must keep its own.
    Frame around = frames_.back();
    size_t j = brace;
    auto skipQualifiers = [&] {
      while (j > 0 && t_[j - 1].kind == TokKind::Ident &&
             (t_[j - 1].text == "const" || t_[j - 1].text == "override" || t_[j - 1].text == "noexcept" ||
              t_[j - 1].text == "final" || t_[j - 1].text == "mutable"))
        --j;
    };
    skipQualifiers();
    // Without a parameter list before it, the '{' of a namespace, class, `else` or list of values
    // keeps the surrounding function and its parameters.
    if (j == 0 || !IsPunct(t_[j - 1], ")")) return around;
    size_t open = Opening(j - 1);
    // A constructor's initializers: `) : a_(x), b_{y} {` - back to its parameters.
    while (open >= 2 && t_[open - 1].kind == TokKind::Ident &&
           (IsPunct(t_[open - 2], ",") || IsPunct(t_[open - 2], ":"))) {
      size_t k = open - 2;
      while (k > 0 && IsPunct(t_[k], ",")) {
        // the initializer before the comma: name(...) or name{...}
        if (k < 2 || !(IsPunct(t_[k - 1], ")") || IsPunct(t_[k - 1], "}"))) return around;
        const size_t o = Opening(k - 1);
        if (o == 0) return around;
        k = o - 2;  // the token before the initializer's name
      }
      if (!IsPunct(t_[k], ":") || k == 0 || !IsPunct(t_[k - 1], ")")) return around;
      open = Opening(k - 1);
    }
    if (open == 0) return around;
    // The token before the parameter list decides: "]" ends a lambda's capture, a name that is no
    // keyword is a function, and anything else is a block of the frame around.
    const Token& name = t_[open - 1];
    const bool lambda = IsPunct(name, "]");
    if (!lambda && (name.kind != TokKind::Ident || IsKeyword(name.text))) return around;
    std::vector<std::string> params;
    for (size_t first = open + 1; first < j - 1;) {
      // The last identifier before a default value is taken as the name: `int code, const char*
      // why = nullptr` gives "code" at 0 and "why" at 1. The position is what links a parameter to
      // the argument of a call.
      const size_t comma = TopLevel(t_, {first, j - 1}, ",");
      const size_t end = std::min(comma, TopLevel(t_, {first, comma}, "="));
      std::string param;
      for (size_t p = first; p < end; ++p)
        if (t_[p].kind == TokKind::Ident) param = t_[p].text;
      params.push_back(param == "void" ? std::string() : param);
      first = comma + 1;
    }
    if (!lambda) return {name.text, params};
    // A lambda kept in a variable (`auto item = [&](const char* text) {`) is
    // called by that name.
    const size_t capture = Opening(open - 1);
    if (capture >= 2 && IsPunct(t_[capture - 1], "=") && t_[capture - 2].kind == TokKind::Ident) {
      // Noted before the body is walked, so calls in the body and after it resolve to the lambda.
      // Its frame lists its own parameters only, not those of the function around it.
      lambdas_.insert(t_[capture - 2].text);
      return {LambdaName(t_[capture - 2].text), params};
    }
    // Otherwise it sees the parameters around it, less those its own hide.
    for (std::string& p : around.params)
      if (std::find(params.begin(), params.end(), p) != params.end()) p.clear();
    // Hidden names were blanked rather than erased; erasing would shift the positions of the
    // parameters after them.
    return around;
  }

  // Strips the conversions wrapping the whole range (QStringLiteral("x"),
  // QString::fromStdString(text)) and, with `translations`, the calls of
  // Translate and Tr.
  Range Unwrap(Range r, bool translations = false) const {
    static const std::set<std::string> conversions = {"QString",       "QStringLiteral", "QLatin1String", "string",
                                                      "fromStdString", "fromUtf8",       "fromLatin1",    "Q"};
    // Peels one layer per round: `QString::fromStdString(Translate("x"))` becomes `Translate("x")`
    // and then, with `translations`, `"x"`. The shortest call with an argument has the three
    // tokens behind its name's first one removed down to name, bracket and close.
    while (r.second - r.first >= 3 && IsPunct(t_[r.second - 1], ")")) {
      size_t open = r.first;
      while (open < r.second && !IsPunct(t_[open], "(")) {
        if (t_[open].kind != TokKind::Ident && !IsPunct(t_[open], "::")) return r;
        ++open;
      }
      // The first bracket must close at the very end. In `QString("a") + QString("b")` it closes
      // earlier, and stripping would leave a broken range.
      if (open == r.first || open == r.second || Closing(t_, open) != r.second - 1) return r;
      const std::string& callee = t_[open - 1].text;
      if (!conversions.count(callee) && !(translations && IsTranslation(callee))) return r;
      r = {open + 1, r.second - 1};
    }
    return r;
  }

  // A literal holding a word (two lower-case letters in a row) that no
  // call of Translate or Tr inside the range encloses.
  bool UntranslatedWord(Range r) const {
    // Used as a stack: an entry is dropped once i has passed its bracket, so a literal counts as
    // translated while the stack holds something.
    std::vector<size_t> translated;  // closing brackets of Translate( / Tr( calls
    for (size_t i = r.first; i < r.second; ++i) {
      while (!translated.empty() && i > translated.back()) translated.pop_back();
      if (t_[i].kind == TokKind::Ident && IsTranslation(t_[i].text) && i + 1 < r.second && IsPunct(t_[i + 1], "("))
        translated.push_back(Closing(t_, i + 1));
      if (t_[i].kind != TokKind::String || !translated.empty()) continue;
      const std::string& s = t_[i].text;
      // "Zero" qualifies through "er", while "DOG", "Ox" and "%1" do not. Writing c + 1 < size
      // keeps an empty text from wrapping the unsigned bound.
      for (size_t c = 0; c + 1 < s.size(); ++c)
        if (std::islower(static_cast<unsigned char>(s[c])) && std::islower(static_cast<unsigned char>(s[c + 1])))
          return true;
    }
    return false;
  }

  // True when exactly one literal is left after conversions and translating calls are stripped;
  // otherwise `text` is left unchanged.
  bool Literal(Range r, std::string& text) const {
    r = Unwrap(r, true);
    if (r.second - r.first != 1 || t_[r.first].kind != TokKind::String) return false;
    text = t_[r.first].text;
    return true;
  }

  ArgInfo Classify(Range r) const {
    ArgInfo info;
    if (r.first >= r.second) return info;
    // Taken over the whole argument before its shape is known, so a word deep inside, as in
    // `QStringLiteral("%1").arg(on ? "Rise" : "Fall")`, is seen. That is why the branches below do
    // not merge this flag.
    info.untranslatedWord = UntranslatedWord(r);
    const size_t question = TopLevel(t_, r, "?");
    if (question < r.second) {
      // `a ? "x" : b ? "y" : "z"` gives "x" and then, by recursion into the second branch, "y" and
      // "z". Without a colon, min() makes the second range empty, and Classify returns nothing for
      // it.
      const Range rest{question + 1, r.second};
      const size_t colon = TopLevel(t_, rest, ":");
      for (const Range& branch : {Range{rest.first, colon}, Range{std::min(colon + 1, r.second), r.second}}) {
        ArgInfo b = Classify(branch);
        info.texts.insert(info.texts.end(), b.texts.begin(), b.texts.end());
        info.names.insert(info.names.end(), b.names.begin(), b.names.end());
        info.params.insert(info.params.end(), b.params.begin(), b.params.end());
        info.built = info.built || b.built;
      }
      return info;
    }
    std::string text;
    if (Literal(r, text)) {
      info.texts.push_back(text);
      return info;
    }
    // Translating calls are not stripped here. In `ShowMessage(Translate(text))` the parameter
    // belongs to Translate; crediting it to ShowMessage as well would blur which function
    // translates.
    const Range u = Unwrap(r);
    // Name, Scope::Name, name.c_str() or Names[i]
    size_t last = u.first;
    while (last + 2 < u.second && IsPunct(t_[last + 1], "::")) last += 2;
    const bool cStr = last + 4 == u.second && IsPunct(t_[last + 1], ".") && t_[last + 2].text == "c_str";
    // The index is not evaluated: `Columns[1]` stands for the whole table, and Finish counts all
    // its texts as used.
    const bool indexed = last + 1 < u.second && IsPunct(t_[last + 1], "[") && Closing(t_, last + 1) + 1 == u.second;
    if ((last + 1 == u.second || cStr || indexed) && t_[last].kind == TokKind::Ident) {
      const std::string& name = t_[last].text;
      // A parameter counts only when written without a scope, and it wins over a constant of the
      // same name. Other names need a capital first letter, the same condition Constant sets.
      const auto& params = frames_.back().params;
      const auto p = std::find(params.begin(), params.end(), name);
      if (last == u.first && p != params.end())
        info.params.push_back(static_cast<int>(p - params.begin()));
      else if (std::isupper(static_cast<unsigned char>(name[0])))
        info.names.push_back(name);
      return info;
    }
    // `Translate("Program") + " " + name` is not built, since its one word is translated;
    // `"Program " + name` is.
    info.built = TopLevel(t_, r, "+") < r.second && UntranslatedWord(r);
    return info;
  }

  // Asks for a single number token, which passes over TrCode's own declaration and codes given by
  // name. Base 0 reads the prefix, so `0xC401` becomes 50177; the cast keeps the low 16 bits.
  void Code(Range r) {
    if (r.second - r.first != 1 || t_[r.first].kind != TokKind::Number) return;
    state_.out.codes.insert(static_cast<uint16_t>(std::stoul(t_[r.first].text, nullptr, 0)));
  }

  // `setObjectName("Name");` as a statement of its own: a window naming itself.
  void SelfName(size_t at, Range r, size_t close) {
    // The call must begin a statement. In `button->setObjectName("x")` the token before it is
    // "->", so the name given to a control is left out.
    if (at > 0 && !IsPunct(t_[at - 1], ";") && !IsPunct(t_[at - 1], "{") && !IsPunct(t_[at - 1], "}")) return;
    if (close + 1 >= t_.size() || !IsPunct(t_[close + 1], ";")) return;
    std::string name;
    if (Literal(r, name)) state_.selfNames.push_back({name, Where(t_[at]), frames_.back().function});
  }

  // class Name [final] : public Base, private Other { ...
  void Bases(size_t at) {
    size_t j = at + 1;
    if (j < t_.size() && t_[j].text == "final") ++j;
    if (j >= t_.size() || !IsPunct(t_[j], ":")) return;
    std::string last;
    // The last identifier before "," or "{" is the base, which drops `public` and any scope:
    // `public ns::Base {` gives "Base". Clearing `last` keeps one base from being entered for the
    // next.
    for (++j; j < t_.size() && !IsPunct(t_[j], "{") && !IsPunct(t_[j], ";"); ++j) {
      if (t_[j].kind == TokKind::Ident) last = t_[j].text;
      if (IsPunct(t_[j], ",") || (j + 1 < t_.size() && IsPunct(t_[j + 1], "{"))) {
        if (!last.empty()) state_.bases[t_[at].text].insert(last);
        last.clear();
      }
    }
  }

  // Name = "text"; Name[] = "text"; Name = TrNoop("text"); and lists
  // Names[] = {"a", "b"}; in a const or constexpr declaration.
  void Constant(size_t i) {
    const std::string& name = t_[i].text;
    if (!std::isupper(static_cast<unsigned char>(name[0]))) return;
    size_t j = i + 1;
    if (j < t_.size() && IsPunct(t_[j], "[")) j = Closing(t_, j) + 1;
    if (j >= t_.size() || !IsPunct(t_[j], "=")) return;
    bool isConst = false;
    // Looks back to the start of the declaration. An assignment to an ordinary variable has no
    // const there and must not count as a constant.
    for (size_t b = i; b-- > 0;) {
      if (IsPunct(t_[b], ";") || IsPunct(t_[b], "{") || IsPunct(t_[b], "}")) break;
      isConst = isConst || t_[b].text == "const" || t_[b].text == "constexpr";
    }
    if (!isConst) return;
    std::vector<std::string> texts;
    if (j + 1 < t_.size() && IsPunct(t_[j + 1], "{")) {
      // A flat list of texts; a list of records is left alone.
      const size_t close = Closing(t_, j + 1);
      // A comma after the last text ends the loop, as first then equals close. One element that is
      // no literal drops the whole list, because nothing is stored before the end.
      for (size_t first = j + 2; first < close;) {
        const size_t comma = TopLevel(t_, {first, close}, ",");
        std::string text;
        if (!Literal({first, comma}, text)) return;
        texts.push_back(text);
        first = comma + 1;
      }
    } else {
      size_t end = j + 1;
      while (end < t_.size() && !IsPunct(t_[end], ";") && !IsPunct(t_[end], ",")) ++end;
      std::string text;
      if (!Literal({j + 1, end}, text)) return;
      texts.push_back(text);
    }
    // Adds to what is there: a name defined in two files stands for the texts of both.
    state_.constants[name].insert(texts.begin(), texts.end());
  }

  std::vector<Token> t_;
  std::string where_;
  ScanState& state_;
  // The top is the innermost open brace at Run's position, the bottom the file level.
  std::vector<Frame> frames_;
  std::set<std::string> lambdas_;  // variables of this file holding a lambda
};

// Whether a class derives, through the classes of the sources, from a Qt
// class that is no widget (QObject, QThread, QTcpServer ...).
bool IsPlainObject(const ScanState& state, const std::string& cls, int depth = 0) {
  static const std::set<std::string> plain = {"QObject", "QThread", "QTcpServer", "QTcpSocket", "QTimer", "QIODevice"};
  auto it = state.bases.find(cls);
  // A class not found in the sources counts as no plain object, so its name is kept. The depth
  // limit ends the recursion when unqualified names form a circle, as in `class A : public ns::A`.
  if (it == state.bases.end() || depth > 20) return false;
  for (const std::string& base : it->second)
    if (plain.count(base) || IsPlainObject(state, base, depth + 1)) return true;
  return false;
}

// The order matters: the translators must be complete before messages are collected and before
// untranslated texts are told from translated ones. Of several places with the same window name,
// emplace keeps the first.
TSourceTexts Finish(ScanState& state) {
  TSourceTexts& out = state.out;
  for (const SelfName& n : state.selfNames)
    if (!IsPlainObject(state, n.className)) out.selfNames.emplace(n.name, n.where);
  // The translating parameters: Translate, Tr and TrNoop, and every
  // parameter that reaches one of them, to a fixed point.
  out.translators = {"Translate#0", "Tr#0", "TrNoop#0", "TranslateArgs#0"};
  // If Message passes its text to Translate, Message#0 joins the set; if Refuse passes `why` to
  // Message, Refuse#1 follows. A caller recorded before its callee needs another pass, and the
  // loop ends because the set only grows and the parameters are finite in number.
  for (bool grew = true; grew;) {
    grew = false;
    for (const CallArg& c : state.calls) {
      if (c.function.empty() || !out.translators.count(c.callee)) continue;
      // The insertion stands left of `||` so that it still runs once grew is true.
      for (int p : c.arg.params) grew = out.translators.insert(c.function + "#" + std::to_string(p)).second || grew;
    }
  }
  for (const CallArg& c : state.calls) {
    if (!out.translators.count(c.callee)) continue;
    for (const std::string& text : c.arg.texts) out.messages[text].push_back(c.where);
    for (const std::string& name : c.arg.names) {
      auto k = state.constants.find(name);
      if (k != state.constants.end())
        for (const std::string& text : k->second) out.messages[text].push_back(c.where);
    }
    if (c.arg.built) out.builtKeys.push_back(c.where + ": " + c.callee + ": " + c.spelled);
  }
  // Texts handed to a message box or a message function that does not
  // translate them.
  static const std::regex sink("(.*[Mm]essages?_?|Show.*|warning|information|critical|question|Ask.*)#[0-9]+");
  // The pattern has to match the whole callee with its position, such as "warning#2". A message
  // function that translates its parameter is exempt, since a plain literal is right there.
  for (const CallArg& c : state.calls)
    if (c.arg.untranslatedWord && !out.translators.count(c.callee) && std::regex_match(c.callee, sink))
      out.untranslated.push_back(c.where + ": " + c.callee + ": " + c.spelled);
  // Texts drawn in pictures: QPainter's text calls and every parameter that
  // reaches one of them, to a fixed point; texts preset in fields.
  std::set<std::string> shown = {"drawText#1", "drawText#2", "drawText#5", "drawStaticText#1", "drawStaticText#2"};
  // drawText takes its text after a point (1), after a rectangle and flags (2) or after four
  // coordinates and flags (5). A helper `TextAt(p, x, y, text)` that passes its text on joins as
  // TextAt#3.
  for (bool grew = true; grew;) {
    grew = false;
    for (const CallArg& c : state.calls) {
      if (c.function.empty() || !shown.count(c.callee)) continue;
      for (int p : c.arg.params) grew = shown.insert(c.function + "#" + std::to_string(p)).second || grew;
    }
  }
  // Added after the fixed point, so a function that merely passes its parameter to one of these is
  // not counted as showing text itself.
  for (const char* preset :
       {"QLineEdit#0", "QPlainTextEdit#0", "QTextEdit#0", "setPlainText#0", "setPlaceholderText#0"})
    shown.insert(preset);
  for (const CallArg& c : state.calls)
    if (c.arg.untranslatedWord && !out.translators.count(c.callee) && shown.count(c.callee))
      out.untranslatedShown.push_back(c.where + ": " + c.callee + ": " + c.spelled);
  return out;
}

}  // namespace

TSourceTexts ScanSourceTexts(const std::vector<std::pair<std::string, std::string>>& files) {
  ScanState state;
  for (const auto& [where, text] : files) FileScan(text, where, state).Run();
  return Finish(state);
}

// The name filters apply to the first level only: files lying directly in `root` are not read, and
// below an accepted folder no subfolder is left out. A root that does not exist makes the iterator
// throw.
TSourceTexts ScanSources(const fs::path& root, const std::set<std::string>& skipFolders) {
  std::vector<fs::path> paths;
  for (const auto& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || name.empty() || name[0] == '.' || skipFolders.count(name)) continue;
    for (const auto& e : fs::recursive_directory_iterator(top.path())) {
      const std::string ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) paths.push_back(e.path());
    }
  }
  // Directory order is unspecified; sorting gives the places in the result the same order on every
  // run.
  std::sort(paths.begin(), paths.end());
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::path& f : paths) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Generic form, so places read "folder/file.cpp" with forward slashes on every platform.
    files.emplace_back(fs::relative(f, root).generic_string(), text.str());
  }
  return ScanSourceTexts(files);
}
