#include "gcodeimport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "arvaneencode.h"
#include "arvaneencode_k7ac.h"
#include "arvaneencode_k7b.h"
#include "gcodelinereader.h"
#include "projecttext.h"

namespace {

using TKind = TGCodeNote::TKind;
using TReason = TGCodeNote::TReason;

// G codes by their number in tenths (G38.2 is 382).
bool IsSettledCode(int g) {
  // Modes the controller is always in: millimetres, no cutter or tool-length
  // compensation, the first work coordinates, feed per minute.
  return g == 210 || g == 400 || g == 490 || g == 540 || g == 940;
}
bool IsOtherMotionCode(int g) {
  // Motion codes of splines, threads, probes and canned cycles: their moves,
  // also those of the modal lines behind them, are the controller's to lack.
  return (g >= 50 && g <= 53) || g == 330 || g == 331 || (g >= 380 && g <= 385) || g == 730 || g == 740 || g == 760 ||
         (g >= 810 && g <= 890);
}

// The IL text of a motion code as the file writes it ("G1", "G01"); other
// spellings ("G001", "G1.0") as "G01".
std::string MotionText(const TGCodeLineWord& w, int code) {
  const bool plain = w.value.find_first_not_of("0123456789") == std::string::npos;
  if (plain && (w.value.size() == 1 || (w.value.size() == 2 && w.value[0] == '0'))) return "G" + w.value;
  return "G0" + std::to_string(code);
}

// A number as the IL writes it in thousandths: 10000 "10.", -1500 "-1.5", 0 "0".
std::string ThousandthsText(long long v) {
  if (v == 0) return "0";
  std::string out = v < 0 ? "-" : "";
  const unsigned long long a = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  out += std::to_string(a / 1000) + ".";
  std::string frac = std::to_string(a % 1000 + 1000).substr(1);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  return out + frac;
}

bool HasPoint(const std::string& value) { return value.find('.') != std::string::npos; }
bool IsZero(const std::string& value) { return value.find_first_of("123456789") == std::string::npos; }

// The controller's positions, centres and radii: 32-bit thousandths.
constexpr long long MaxThousandths = 2147483647;
bool InRange(long long v) { return v >= -MaxThousandths - 1 && v <= MaxThousandths; }

// How far (in thousandths) an arc's end may lie off the circle through its
// start. The controller refuses an arc whose end misses its circle by more
// than one 10 ms step at the bias speed (10 pulses with its power-on
// parameters, 0.005 mm at their 2 pulses a um); the import keeps a margin
// for the controller's own rounding of the radius and the end point.
constexpr long long ArcAllowance = 4;

// A feed of the file (mm/min, with or without a point: F400, F400., F400.0
// are all 400 mm/min) in the controller's cm/min, rounded to the nearest
// whole cm/min and at least 1 for a feed above 0. `rounded`: the controller
// runs it otherwise than written.
struct TFeed {
  std::string text;  // "F40"
  bool rounded = false;
  unsigned long long cm = 0;  // the whole cm/min written
  bool negative = false;
};
TFeed FeedOf(const TGCodeLineWord& w) {
  const bool negative = !w.value.empty() && w.value[0] == '-';
  unsigned long long whole = 0;
  bool point = false, fraction = false;
  for (char c : w.value) {
    if (c == '.') {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (!point)
        whole = std::min<unsigned long long>(whole * 10 + static_cast<unsigned>(c - '0'), 1'000'000'000'000'000ULL);
      else if (c != '0')
        fraction = true;
    }
  }
  unsigned long long cm = whole / 10;
  const unsigned long long rest = whole % 10;
  TFeed feed;
  feed.rounded = rest != 0 || fraction;
  if (rest >= 5) ++cm;
  if (cm == 0 && feed.rounded) cm = 1;  // the slowest feed the controller counts
  feed.text = std::string("F") + (negative && cm ? "-" : "") + std::to_string(cm);
  feed.cm = cm;
  feed.negative = negative && cm;
  return feed;
}

// The fastest feed (cm/min) each model's program takes: the K7A's seven
// digits, the K7B's 32-bit constant, the K7AC's 500000.
unsigned long long MaxFeedOf(TGCodeModel model) {
  return model == TGCodeModel::K7B ? 2147483647ULL : model == TGCodeModel::K7AC ? 500000ULL : 9999999ULL;
}

// The M codes the controller's program takes: M0 to M32767.
constexpr int MCodeLimitTenths = 327680;

// A dwell's time in the controller's range: seconds (X) below 1000000, with
// two decimals kept; milliseconds (P) below 1000000000, the last digit
// dropped; never negative.
bool DwellInRange(char letter, const std::string& value) {
  if (value.empty() || value[0] == '-') return IsZero(value);
  const long double v = std::strtold(value.c_str(), nullptr);
  return letter == 'P' ? v < 1e9L : v < 1e6L;
}

// G codes by their number in tenths that the import reads.
bool IsKnownGCode(int g) {
  return g == 0 || g == 10 || g == 20 || g == 30 || g == 40 || g == 170 || g == 180 || g == 190 || g == 900 ||
         g == 910 || g == 800 || IsSettledCode(g);
}

// The M codes whose X, Y, Z words are settings, not a move: a printer's
// steppers (M17, M18, M84), steps per unit (M92), and every M code from M100
// on (M201 accelerations, M203 speeds, M205 jerks, M206 offsets, M851 probe
// offsets ...). The machining codes M0 to M99 go with a move.
bool IsSettingsMCode(int tenths) {
  const int m = tenths / 10;
  return m == 17 || m == 18 || m == 84 || m == 92 || m >= 100;
}

// The axis letters of a plane (G17 X-Y, G18 Z-X, G19 Y-Z), the third axis,
// and the centre letter of an axis (I of X, J of Y, K of Z).
std::pair<char, char> AxesOf(int plane) {
  return plane == 18 ? std::pair{'Z', 'X'} : plane == 19 ? std::pair{'Y', 'Z'} : std::pair{'X', 'Y'};
}
char ThirdAxisOf(int plane) { return plane == 18 ? 'Y' : plane == 19 ? 'X' : 'Z'; }
char CentreOf(char axis) { return static_cast<char>(axis - 'X' + 'I'); }

// What one line of the file gave: its notes, and where its IL lines begin.
struct TLineRecord {
  TReason leftOut = TReason::None;  // the line's motion left out, and why
  std::string leftOutWords;         // the code or words that made it so
  std::string leftOutLimit;         // FeedRange: the fastest feed (mm/min) the model's program takes
  std::vector<std::string> wordsLeftOut;
  std::vector<std::string> thousandths;
  std::string feedWords, feedWritten;  // a feed rounded to the controller's cm/min
  bool movedStart = false;             // an R arc drawn from another start than the file's
  size_t ilAt = 0;                     // the IL line (from 0) of its first line, or the next one written
  std::string text;                    // the line as the file writes it
};

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

class TTranslator {
public:
  explicit TTranslator(TGCodeModel model)
      : model_(model),
        compiler_(CompilerOf(model)),
        il_(GCodeHeaderLines()),
        plane_(model == TGCodeModel::K7AC ? 18 : 17) {
    fileLines_.assign(il_.size(), 0);
    // The motion program starts absolute, whatever the last run left.
    Emit("G90", 0);
  }

  void Line(int lineNo, const TGCodeLineText& line) {
    lineNo_ = lineNo;
    TLineRecord& rec = records_[lineNo];
    rec.ilAt = il_.size();
    rec.text = line.text;
    for (bool& axis : lineAxes_) axis = false;
    for (const TGCodeLineWord& w : line.words)
      if (w.letter >= 'X' && w.letter <= 'Z') lineAxes_[AxisIndex(w.letter)] = true;
    if (!line.notGCode) {
      Translate(line.words, false);
      return;
    }
    // A line that is no G-code is left out; the modes and the feed it
    // writes in words of their own still count for the lines behind it, and
    // one of a G code the controller has no such for is named by its code
    // (G28 X, whose X has no number).
    std::vector<TGCodeLineWord> numbered;
    for (const TGCodeLineWord& w : line.words)
      if (w.Numeric()) numbered.push_back(w);
    Translate(numbered, true);
  }

  TGCodeImport Finish() {
    if (!pending_.empty()) records_[pendingLine_].wordsLeftOut.push_back(pending_);
    // A file that ends its program itself (M2, M02) gets no second end. Its
    // M30 (end and rewind) stays, for the ladder logic that watches the M
    // codes, and M2 ends the axis program behind it.
    if (!IsEnd(il_.back())) Emit("M2", 0);
    if (!stopLines_.empty()) HoldAtProgramStops();
    TGCodeImport result;
    size_t yNote = 0;
    for (auto& [line, rec] : records_) {
      TGCodeNote note;
      note.line = line;
      note.text = rec.text;
      note.ilLine = static_cast<int>(std::min(rec.ilAt, il_.size() - 1)) + 1;
      if (rec.leftOut != TReason::None) {
        // A line left out whole: nothing of its own runs. Its feed may run
        // on the moves behind it, rounded.
        note.kind = TKind::LeftOut;
        note.reason = rec.leftOut;
        note.words = rec.leftOutWords;
        note.written = rec.leftOutLimit;
        result.notes.push_back(note);
        if (!rec.feedWords.empty()) {
          note.kind = TKind::FeedRounded;
          note.reason = TReason::None;
          note.words = rec.feedWords;
          note.written = rec.feedWritten;
          result.notes.push_back(note);
        }
        continue;
      }
      if (!rec.wordsLeftOut.empty()) {
        note.kind = TKind::WordsLeftOut;
        note.words = Joined(rec.wordsLeftOut);
        result.notes.push_back(note);
      }
      if (!rec.thousandths.empty()) {
        note.kind = TKind::Thousandths;
        note.words = Joined(rec.thousandths);
        result.notes.push_back(note);
      }
      if (!rec.feedWords.empty()) {
        note.kind = TKind::FeedRounded;
        note.words = rec.feedWords;
        note.written = rec.feedWritten;
        result.notes.push_back(note);
        note.written.clear();
      }
      if (rec.movedStart) {
        note.kind = TKind::ArcMovedStart;
        note.words.clear();
        result.notes.push_back(note);
      }
      if (!yLines_.empty() && yNote == 0 && yLines_.front().first == line) {
        // The Y words that keep Y at 0, named once at the first of them.
        note.kind = TKind::YWordsLeftOut;
        note.words = yLines_.front().second;
        note.count = static_cast<int>(yLines_.size());
        result.notes.push_back(note);
        yNote = 1;
      }
    }
    result.feeds = feeds_;
    result.moves = moves_;
    result.stopLines = stopLines_;
    result.il = std::move(il_);
    result.fileLines = std::move(fileLines_);
    return result;
  }

private:
  // What a move writes into the program's state once its line is in the
  // program: the positions of its axes, the feed it runs at and the notes
  // of its numbers.
  struct TMoveCommit {
    std::vector<TGCodeLineWord> numbers;  // positions, centres and radius as written
    std::optional<TGCodeLineWord> feed;   // the feed the move writes
    int feedLine = 0;                     // the file's line of that feed
    bool movedStart = false;              // an R arc from a start a move left out has moved
    std::string yWord;                    // K7AC: a Y word that keeps Y at 0, gone from the line
  };

  // The frame of a program with stops: its O100 holds them.
  void HoldAtProgramStops() {
    const std::vector<std::string>& plain = GCodeHeaderLines();
    std::vector<std::string> il = GCodeHeaderLines(true);
    const size_t added = il.size() - plain.size();
    il.insert(il.end(), il_.begin() + static_cast<long>(plain.size()), il_.end());
    il_ = std::move(il);
    fileLines_.insert(fileLines_.begin(), added, 0);
    for (auto& [line, rec] : records_) rec.ilAt += added;
  }

  static std::unique_ptr<TArvaneEncode> CompilerOf(TGCodeModel model) {
    if (model == TGCodeModel::K7B) return std::make_unique<TArvaneEncode_K7B>();
    if (model == TGCodeModel::K7AC) return std::make_unique<TArvaneEncode_K7AC>();
    return std::make_unique<TArvaneEncode>();
  }

  static bool IsEnd(const std::string& il) {
    if (il.size() < 2 || il.size() > 10 || il[0] != 'M' || il.find_first_not_of("0123456789", 1) != std::string::npos)
      return false;
    return std::stol(il.substr(1)) == 2;
  }
  // M0 (program stop) and M1 (optional stop), as the program writes them.
  static bool IsStop(const std::string& m) {
    const int tenths = TGCodeLineWord{'M', m.substr(1)}.CodeTenths();
    return tenths == 0 || tenths == 10;
  }

  void Emit(const std::string& text, int line) {
    il_.push_back(text);
    fileLines_.push_back(line);
  }
  // A line of the file's into the program when the model's compiler takes
  // it: every line the import keeps compiles.
  bool EmitCompiled(const std::string& text) {
    if (!compiler_->CheckText(text + ";")) return false;
    Emit(text, lineNo_);
    return true;
  }

  void LeaveOut(TReason reason, const std::string& words) {
    TLineRecord& rec = records_[lineNo_];
    rec.leftOut = reason;
    rec.leftOutWords = words;
    // The axes the file moves on this line are, from here on, elsewhere
    // than the file has them (settings and dwells move nothing).
    if (reason != TReason::MSettings && reason != TReason::NoDwellTime && reason != TReason::DwellRange)
      for (int i = 0; i < 3; ++i) offPath_[i] = offPath_[i] || lineAxes_[i];
  }

  // The feed word written into a move: in cm/min.
  static std::string FeedText(const TGCodeLineWord& w) { return FeedOf(w).text; }

  static int AxisIndex(char letter) { return letter - 'X'; }

  void Translate(const std::vector<TGCodeLineWord>& words, bool notGCode) {
    std::optional<TGCodeLineWord> motion, dwell;
    int motionCode = -1, distance = 0, plane = 0, feedMode = 0;
    std::string feedModeText;
    bool cancelOther = false;
    std::string unknown, otherMotion;
    std::vector<std::string> userM, params;
    std::string end;
    std::map<char, TGCodeLineWord> values;  // X Y Z I J K R F P of the line
    std::vector<TGCodeLineWord> others;     // S T E A B C U V W D H
    bool twice = false, twoFeeds = false;   // a letter written twice: no G-code
    bool otherG = false;                    // a G code the import does not read
    for (const TGCodeLineWord& w : words) {
      switch (w.letter) {
        case 'G': {
          const int g = w.CodeTenths();
          otherG = otherG || (g >= 0 && !IsKnownGCode(g));
          if (g == 0 || g == 10 || g == 20 || g == 30) {
            motion = w;
            motionCode = g / 10;
          } else if (g == 40) {
            dwell = w;
          } else if (g == 170 || g == 180 || g == 190) {
            plane = g / 10;
          } else if (g == 900 || g == 910) {
            distance = g / 10;
          } else if (g == 800) {
            cancelOther = true;
          } else if (g == 930 || g == 940 || g == 950) {
            // The feed mode: only feed per minute (G94) is the controller's.
            feedMode = g / 10;
            feedModeText = w.Text();
            if (g != 940 && unknown.empty()) unknown = w.Text();
          } else if (!IsSettledCode(g)) {
            if (unknown.empty()) unknown = w.Text();
            if (IsOtherMotionCode(g)) otherMotion = w.Text();
          }
          break;
        }
        case 'M': {
          const int m = w.CodeTenths();
          if (m < 0 || m % 10 != 0 || m == 1020 || m >= MCodeLimitTenths)
            unknown = unknown.empty() ? w.Text() : unknown;
          else if (m == 20)
            end = w.CodeText();
          else
            userM.push_back(w.CodeText());
          break;
        }
        case 'N':
        case 'O':
          break;  // line and program numbers
        case 'X':
        case 'Y':
        case 'Z':
        case 'I':
        case 'J':
        case 'K':
        case 'R':
        case 'F':
        case 'P':
          if (values.count(w.letter)) {
            twice = true;
            twoFeeds = twoFeeds || w.letter == 'F';
            break;
          }
          values[w.letter] = w;
          break;
        case 'Q':
        case 'L':
          params.push_back(w.Text());
          break;
        default:
          others.push_back(w);
          break;
      }
    }

    // What the line sets for the lines behind it stays in force whatever
    // becomes of its motion: the feed mode, the distance mode, the plane,
    // the motion code and the feed.
    if (feedMode) {
      feedMode_ = feedMode;
      feedModeText_ = feedModeText;
    }
    std::string head;
    if (distance) {
      absolute_ = distance == 90;
      head += distance == 90 ? "G90" : "G91";
    }
    if (plane) {
      plane_ = plane;
      if (model_ == TGCodeModel::K7B) head += "G" + std::to_string(plane);
    }
    if (motion) SetModal(*motion, motionCode);
    if (cancelOther) otherMotion_.clear();
    if (!otherMotion.empty()) otherMotion_ = otherMotion;
    std::optional<TGCodeLineWord> lineFeed;
    if (twoFeeds) {
      // Which of its feeds the file means is not known: none is in force.
      feedWord_.reset();
      pending_.clear();
      values.erase('F');
    } else if (values.count('F')) {
      lineFeed = values['F'];
    }

    TReason reason = TReason::None;
    std::string reasonWords;
    std::vector<std::string> leftWords;
    std::string body;
    std::optional<TMoveCommit> move;
    std::string yWord;  // K7AC: a Y word that keeps Y at 0, gone from the line
    const bool axisWords = values.count('X') || values.count('Y') || values.count('Z');
    const bool moves = axisWords || values.count('I') || values.count('J') || values.count('K') || values.count('R');
    auto settingsM = [&]() -> std::string {
      for (const std::string& m : userM)
        if (IsSettingsMCode(TGCodeLineWord{'M', m.substr(1)}.CodeTenths())) return m;
      return std::string();
    };
    // The words of the line's own order whose letters are among `letters`.
    auto wordsOf = [&](const std::string& letters) {
      std::vector<std::string> out;
      for (const TGCodeLineWord& w : words)
        if (letters.find(w.letter) != std::string::npos) out.push_back(w.Text());
      return Joined(out);
    };
    if (twice || (notGCode && !otherG)) {
      reason = TReason::NotGCode;
    } else if (!unknown.empty()) {
      reason = TReason::NoSuchCode;
      reasonWords = unknown;
    } else if (moves && !motion && !dwell && !settingsM().empty() && axisWords) {
      // Axis words behind a printer's or machine's settings code, without a
      // motion code on the line (M205 X20 Y20, M201 X500 Y500 Z100):
      // settings, no move.
      reason = TReason::MSettings;
      reasonWords = settingsM();
    } else if (moves && !motion && !dwell && !settingsM().empty()) {
      // Centre and radius words of such a code are its parameters (M301 P1
      // I2, M700 P0 I20 L5): a code the controller has no such for.
      reason = TReason::NoSuchCode;
      reasonWords = settingsM() + " " + wordsOf("PQLIJKR");
    } else if (!otherMotion_.empty() && !motion && !dwell && (moves || values.count('P') || !params.empty())) {
      // A modal line of a motion code the controller has no such for
      // (another hole of a drilling cycle, a point of a spline).
      reason = TReason::NoSuchCode;
      reasonWords = otherMotion_;
    } else if (!params.empty() || (!dwell && values.count('P'))) {
      // P, Q and L are parameters of codes the controller has no such for
      // (an M code's, the turns of an arc, a cycle's), except a dwell's time.
      const std::string p = wordsOf(dwell ? "QL" : "PQL");
      reason = userM.empty() ? TReason::NoSuchWord : TReason::NoSuchCode;
      reasonWords = userM.empty() ? p : userM.front() + " " + p;
    } else if (dwell) {
      // The time in seconds (X, and S as a printer writes it, or P with a
      // point) or in milliseconds (P).
      std::string time, timeWord;
      if (values.count('P'))
        time = (HasPoint(values['P'].value) ? "X" : "P") + values['P'].value, timeWord = values['P'].Text();
      else if (values.count('X'))
        time = "X" + values['X'].value, timeWord = values['X'].Text();
      for (const TGCodeLineWord& w : others)
        if (w.letter == 'S' && time.empty())
          time = "X" + w.value, timeWord = w.Text();
        else
          leftWords.push_back(w.Text());
      if (time.empty()) {
        reason = TReason::NoDwellTime;
        reasonWords = dwell->Text();
      } else if (!DwellInRange(time[0], time.substr(1))) {
        reason = TReason::DwellRange;
        reasonWords = timeWord;
      } else {
        for (char l : std::string("YZIJKR"))
          if (values.count(l)) leftWords.push_back(values[l].Text());
        if (values.count('P') && values.count('X')) leftWords.push_back(values['X'].Text());
        body = (dwell->value == "4" || dwell->value == "04" ? dwell->Text() : std::string("G04")) + time;
      }
    } else {
      for (const TGCodeLineWord& w : others) leftWords.push_back(w.Text());
      if (moves && modal_ < 0) {
        reason = TReason::NoMotionCode;
      } else if (moves) {
        TMoveCommit commit;
        bool noMove = false;
        if (const std::optional<TReason> refused = MoveBody(values, leftWords, body, reasonWords, commit, noMove)) {
          reason = *refused;
        } else if (yWord = commit.yWord; noMove) {
          // Nothing of the move is left (a centre word on a line move): the
          // line is no move, its feed waits for the next one.
          body = motion ? MotionTextOnModel() : std::string();
        } else {
          move = std::move(commit);
        }
      } else if (motion) {
        body = MotionTextOnModel();
      }
    }

    auto keepHead = [&] {
      if (!head.empty()) EmitCompiled(head);
    };
    // A feed the line's move does not take waits for the next feed move.
    auto pendFeed = [&] {
      if (lineFeed && !(move && move->feed && move->feedLine == lineNo_)) Pend(*lineFeed);
    };
    if (reason != TReason::None) {
      keepHead();
      LeaveOut(reason, reasonWords);
      pendFeed();
      return;
    }
    std::string main = head + body;
    if (!userM.empty()) main += userM.front();
    if (!main.empty()) {
      if (!EmitCompiled(main)) {
        // The model's compiler takes no such line: left out, its modes kept.
        move.reset();
        keepHead();
        LeaveOut(TReason::NotCompiled, std::string());
        pendFeed();
        return;
      }
      if (move) Commit(*move);
      if (!userM.empty() && IsStop(userM.front())) stopLines_.push_back(lineNo_);
    }
    // One M code a line: the further ones, and a program end, on lines of their own.
    for (size_t i = 1; i < userM.size(); ++i) {
      if (!EmitCompiled(userM[i]))
        leftWords.push_back(userM[i]);
      else if (IsStop(userM[i]) && (stopLines_.empty() || stopLines_.back() != lineNo_))
        stopLines_.push_back(lineNo_);
    }
    if (!end.empty() && !EmitCompiled(end)) leftWords.push_back(end);
    if (!leftWords.empty()) {
      auto& list = records_[lineNo_].wordsLeftOut;
      list.insert(list.end(), leftWords.begin(), leftWords.end());
    }
    if (!yWord.empty()) yLines_.emplace_back(lineNo_, yWord);
    pendFeed();
  }

  static std::string YWords(std::map<char, TGCodeLineWord>& values) {
    std::vector<std::string> words;
    for (char l : {'Y', 'J'})
      if (values.count(l)) words.push_back(values[l].Text());
    return Joined(words);
  }

  void SetModal(const TGCodeLineWord& w, int code) {
    modal_ = code;
    modalText_ = MotionText(w, code);
    otherMotion_.clear();
  }

  void Pend(const TGCodeLineWord& feed) {
    feedWord_ = feed;
    pending_ = feed.Text();
    pendingWord_ = feed;
    pendingLine_ = lineNo_;
  }

  // A move whose line is in the program: its positions, its feed and the
  // notes of its numbers.
  void Commit(const TMoveCommit& c) {
    for (const TGCodeLineWord& w : c.numbers) {
      if (!HasPoint(w.value) && !IsZero(w.value)) records_[lineNo_].thousandths.push_back(w.Text());
      if (w.letter < 'X') continue;
      const long long v = w.Thousandths();
      std::optional<long long>& at = position_[AxisIndex(w.letter)];
      if (absolute_) {
        at = v;
        offPath_[AxisIndex(w.letter)] = false;
      } else if (at) {
        *at += v;
      } else {
        drift_[AxisIndex(w.letter)] += v;
      }
    }
    if (c.feed) {
      const TFeed feed = FeedOf(*c.feed);
      if (feed.rounded) {
        records_[c.feedLine].feedWords = c.feed->Text();
        records_[c.feedLine].feedWritten = feed.text;
      }
      feeds_ = true;
      feedWord_ = *c.feed;
      pending_.clear();
    }
    if (c.movedStart) records_[lineNo_].movedStart = true;
    moves_ = true;
  }

  // Whether an axis word leaves its axis where it is.
  bool Stays(char axis, const TGCodeLineWord& w) const {
    const long long v = w.Thousandths();
    if (!absolute_) return v == 0;
    const std::optional<long long>& at = position_[AxisIndex(axis)];
    return at && *at == v;
  }

  // How far (thousandths) the end of an arc of `plane` lies off the circle
  // through its start, by the line's words (a centre word not written is 0,
  // an axis not written stays); none where its start is not known, -1 where
  // its centre is its start.
  std::optional<long long> Miss(int plane, std::map<char, TGCodeLineWord>& values) const {
    const auto [p, q] = AxesOf(plane);
    long double start[2] = {0, 0}, end[2], centre[2];
    const char axes[2] = {p, q};
    for (int k = 0; k < 2; ++k) {
      const char l = axes[k];
      if (absolute_) {
        const std::optional<long long>& at = position_[AxisIndex(l)];
        if (!at) return std::nullopt;
        start[k] = static_cast<long double>(*at);
      }
      end[k] = start[k];
      if (values.count(l)) end[k] = static_cast<long double>(values[l].Thousandths()) + (absolute_ ? 0 : start[k]);
      centre[k] = start[k];
      if (values.count(CentreOf(l))) centre[k] += static_cast<long double>(values[CentreOf(l)].Thousandths());
    }
    const long double r0 = std::hypot(centre[0] - start[0], centre[1] - start[1]);
    const long double r1 = std::hypot(end[0] - centre[0], end[1] - centre[1]);
    if (r0 == 0) return -1;  // no circle at all
    return std::llround(std::min<long double>(std::fabs(r1 - r0), 1e15L));
  }

  // The plane other than the one in force whose arc the line's words draw:
  // it writes a centre word of that plane and none of its third axis, keeps
  // that axis where it is, and its end lies on its circle there (a lathe's
  // X-Z arc, G02 X67. Z-36. I16. K0, in G17). 0 if none.
  int OtherPlaneOf(std::map<char, TGCodeLineWord>& values) const {
    for (int plane : {17, 18, 19}) {
      if (plane == plane_) continue;
      const auto [p, q] = AxesOf(plane);
      const char third = ThirdAxisOf(plane);
      if (!values.count(CentreOf(p)) && !values.count(CentreOf(q))) continue;
      if (values.count(CentreOf(third)) || (values.count(third) && !Stays(third, values[third]))) continue;
      const std::optional<long long> miss = Miss(plane, values);
      if (miss && *miss >= 0 && *miss <= ArcAllowance) return plane;
    }
    return 0;
  }

  // The motion words of a move in the order the controller takes them
  // (axes, centres, radius, feed), or why the move is left out (and the
  // words that say so). `noMove`: nothing of the move is left. Nothing of
  // the translator's state changes: `commit` holds what the move sets once
  // its line is in the program.
  std::optional<TReason> MoveBody(std::map<char, TGCodeLineWord>& values, std::vector<std::string>& leftWords,
                                  std::string& body, std::string& reasonWords, TMoveCommit& commit, bool& noMove) {
    const bool arc = modal_ == 2 || modal_ == 3;
    if (model_ == TGCodeModel::K7AC && values.count('Y')) {
      // No Y axis: a Y word that keeps Y at 0 (a lathe file's Y0 on each
      // move) moves nothing and goes; one that moves Y leaves the line out.
      if (!IsZero(values['Y'].value)) {
        reasonWords = YWords(values);
        return TReason::NoYAxis;
      }
      commit.yWord = values['Y'].Text();
      values.erase('Y');
    }
    std::string words;
    if (!arc) {
      // Centres and radius belong to arcs.
      for (char l : std::string("IJKR"))
        if (values.count(l)) {
          leftWords.push_back(values[l].Text());
          values.erase(l);
        }
      if (!values.count('X') && !values.count('Y') && !values.count('Z')) {
        noMove = true;
        return std::nullopt;
      }
    } else {
      // The planes each model draws its arcs in: K7A X-Y, K7AC X-Z, K7B the
      // three; an arc is never made in another plane than the one in force.
      if (model_ == TGCodeModel::K7A && plane_ != 17) return TReason::ArcPlane;
      if (model_ == TGCodeModel::K7AC && plane_ != 18) return TReason::ArcPlaneXZ;
      const auto [a, b] = AxesOf(plane_);
      const char third = ThirdAxisOf(plane_);
      // K7A draws no helix: a Z word that keeps Z where it is goes, one that
      // moves it leaves the arc out.
      if (model_ == TGCodeModel::K7A && values.count('Z')) {
        if (!Stays('Z', values['Z'])) return TReason::ArcPlane;
        values.erase('Z');
      }
      if (values.count('R')) {
        if (const std::optional<TReason> refused = RadiusArc(a, b, values, reasonWords)) return refused;
      } else {
        const bool centre = values.count(CentreOf(a)) || values.count(CentreOf(b));
        const std::optional<long long> miss = centre ? Miss(plane_, values) : std::nullopt;
        if (!centre || (miss && (*miss < 0 || *miss > ArcAllowance))) {
          if (const int other = OtherPlaneOf(values)) {
            reasonWords = "G" + std::to_string(other);
            return TReason::ArcOtherPlane;
          }
          if (!centre) return TReason::ArcNoCentre;
          if (*miss < 0) {
            // Centre words that put the centre on the start at the
            // controller's 0.001 mm (I0.0005 J0): no circle to draw.
            std::vector<std::string> centreWords;
            for (char l : {'I', 'J', 'K'})
              if ((l == CentreOf(a) || l == CentreOf(b)) && values.count(l)) centreWords.push_back(values[l].Text());
            reasonWords = Joined(centreWords);
            return TReason::ArcZeroRadius;
          }
          reasonWords = ThousandthsText(*miss);
          if (reasonWords.find('.') == std::string::npos) reasonWords += ".";
          return TReason::ArcOffCircle;
        }
      }
      // A centre word of the axis outside the plane (K0 of a CAM program's
      // X-Y arc) goes; one that is not 0 is named.
      if (values.count(CentreOf(third))) {
        if (!IsZero(values[CentreOf(third)].value)) leftWords.push_back(values[CentreOf(third)].Text());
        values.erase(CentreOf(third));
      }
      // An R arc finds its centre from its start: one whose start a move
      // left out has moved is another arc than the file's.
      if (values.count('R') && (offPath_[AxisIndex(a)] || offPath_[AxisIndex(b)])) commit.movedStart = true;
      if (!values.count('R') && !values.count(a) && !values.count(b)) {
        // A full circle ends where it starts: its end point is written, as
        // the controller takes no arc without one.
        for (char l : {a, b}) {
          if (!absolute_) {
            values[l] = TGCodeLineWord{l, "0"};
            continue;
          }
          const std::optional<long long>& at = position_[AxisIndex(l)];
          if (!at) return TReason::CircleStart;
          values[l] = TGCodeLineWord{l, ThousandthsText(*at)};
        }
      }
    }
    // A feed move runs only at a feed the file gives, per minute, within
    // the model's range.
    if (modal_ != 0) {
      if (feedMode_ != 94) {
        reasonWords = feedModeText_;
        return TReason::FeedMode;
      }
      const std::optional<TGCodeLineWord> feed = values.count('F') ? values['F'] : feedWord_;
      if (!feed) return TReason::NoFeed;
      const TFeed f = FeedOf(*feed);
      if (f.negative || f.cm == 0 || f.cm > MaxFeedOf(model_)) {
        reasonWords = feed->Text();
        records_[lineNo_].leftOutLimit = std::to_string(MaxFeedOf(model_) * 10);
        return TReason::FeedRange;
      }
    }
    // Positions, centres and radius within the controller's range, also
    // where G91 adds the moves up.
    for (char l : std::string("XYZIJKR")) {
      if (!values.count(l)) continue;
      const long long v = values[l].Thousandths();
      bool inRange = InRange(v);
      if (inRange && !absolute_ && l >= 'X') {
        // From a start not known, the moves are added up from where it was.
        const std::optional<long long>& at = position_[AxisIndex(l)];
        inRange = InRange((at ? *at : drift_[AxisIndex(l)]) + v);
      }
      if (!inRange) {
        reasonWords = values[l].Text();
        return TReason::OutOfRange;
      }
    }
    for (char l : std::string("XYZIJKR")) {
      if (!values.count(l)) continue;
      words += values[l].Text();
      commit.numbers.push_back(values[l]);
    }
    // A rapid move takes no feed: the line's waits for the next feed move.
    if (modal_ != 0 && values.count('F')) {
      commit.feed = values['F'];
      commit.feedLine = lineNo_;
    } else if (modal_ != 0 && !pending_.empty()) {
      commit.feed = pendingWord_;
      commit.feedLine = pendingLine_;
    }
    if (commit.feed) words += FeedText(*commit.feed);
    body = MotionTextOnModel() + words;
    return std::nullopt;
  }

  // Why an R arc of the plane of `a` and `b` is left out, or none: the
  // controller finds its centre from its start, its end and its radius, so
  // it takes no centre beside R and needs an end other than its start no
  // farther off than twice the radius (else it draws a half circle of
  // another radius).
  std::optional<TReason> RadiusArc(char a, char b, std::map<char, TGCodeLineWord>& values, std::string& words) const {
    if (values.count(CentreOf(a)) || values.count(CentreOf(b))) return TReason::ArcCentreRadius;
    if (!values.count(a) && !values.count(b)) return TReason::ArcRadiusNoEnd;
    long double chord[2] = {0, 0};
    const char axes[2] = {a, b};
    for (int k = 0; k < 2; ++k) {
      if (!values.count(axes[k])) continue;
      const long long v = values[axes[k]].Thousandths();
      if (!absolute_) {
        chord[k] = static_cast<long double>(v);
        continue;
      }
      const std::optional<long long>& at = position_[AxisIndex(axes[k])];
      if (!at) return std::nullopt;  // its start is not known
      chord[k] = static_cast<long double>(v) - static_cast<long double>(*at);
    }
    const long double length = std::hypot(chord[0], chord[1]);
    if (length == 0) return TReason::ArcRadiusClosed;
    const long double radius = std::fabs(static_cast<long double>(values['R'].Thousandths()));
    if (length / 2 - radius > ArcAllowance) {
      words = ThousandthsText(std::llround(std::min<long double>(length, 1e15L)));
      if (words.find('.') == std::string::npos) words += ".";
      return TReason::ArcRadiusShort;
    }
    return std::nullopt;
  }

  // The K7AC draws its X-Z arcs as the K7A its X-Y arcs, X the first axis;
  // a file's G18 arc turns with Z the first axis (seen from +Y). The same
  // arc turns the other way round on the K7AC's axes.
  std::string MotionTextOnModel() const {
    if (model_ != TGCodeModel::K7AC || (modal_ != 2 && modal_ != 3)) return modalText_;
    std::string text = modalText_;
    const char from = modal_ == 2 ? '2' : '3';
    text.back() = text.back() == from ? (from == '2' ? '3' : '2') : text.back();
    return text;
  }

  const TGCodeModel model_;
  std::unique_ptr<TArvaneEncode> compiler_;  // the model's, which takes every line the import keeps
  std::vector<std::string> il_;
  std::vector<int> fileLines_;
  std::map<int, TLineRecord> records_;
  int lineNo_ = 0;

  int modal_ = -1;  // the motion code G0 to G3 in force, -1 before any
  std::string modalText_;
  std::string otherMotion_;  // a motion code the controller has no such for, while in force
  bool absolute_ = true;
  int plane_ = 17;
  std::optional<long long> position_[3];    // X, Y, Z in thousandths, where known
  bool lineAxes_[3] = {};                   // the axes the line being read writes
  bool offPath_[3] = {};                    // the axes a move left out has left off the file's path
  long long drift_[3] = {};                 // G91 moves added up while the axis's position is not known
  bool feeds_ = false;                      // a feed written
  bool moves_ = false;                      // a move written
  std::optional<TGCodeLineWord> feedWord_;  // the feed in force, as the file writes it
  int feedMode_ = 94;                       // G93, G94 or G95
  std::string feedModeText_;
  std::string pending_;  // a feed waiting for the next feed move
  TGCodeLineWord pendingWord_;
  int pendingLine_ = 0;
  std::vector<int> stopLines_;                       // the lines whose M0, M1 the program keeps
  std::vector<std::pair<int, std::string>> yLines_;  // K7AC: the lines whose Y word keeping Y at 0 went
};

// Parameters, expressions and program flow: nothing of them is the
// controller's, and a program without them runs otherwise than written.
bool IsFlow(const TGCodeLineText& line) {
  if (line.flow) return true;
  for (const TGCodeLineWord& w : line.words) {
    const int n = w.CodeTenths();
    if ((w.letter == 'M' && (n == 980 || n == 990)) || (w.letter == 'G' && (n == 650 || n == 660 || n == 661)))
      return true;
  }
  return false;
}

bool IsInches(const TGCodeLineText& line) {
  for (const TGCodeLineWord& w : line.words)
    if (w.letter == 'G' && w.CodeTenths() == 200) return true;
  return false;
}

}  // namespace

TGCodeModel GCodeModelOf(int modelIndex) {
  return modelIndex == 1 ? TGCodeModel::K7B : modelIndex == 2 ? TGCodeModel::K7AC : TGCodeModel::K7A;
}

const std::vector<std::string>& GCodeHeaderLines(bool programStops) {
  static const std::vector<std::string> lines = {
      "O100",
      "LD m1002",
      "MOV k0 d1846",
      "MOV h1000 d1846 /*start Ox */",
      "/* add machine initial parameter here*/",
      "",
      "/* if M code ON then clear it*/",
      "/* user can use D1703 M code value, M1794 M code ON bit for specified purpose*/",
      "LDP m1794",
      "RST m1744",
      "SET m1744 /* M code off control bit */",
      "M102",
      "",
      "P255",
      "BRET",
      "/* add Z axis operation here",
      "D1328(32bits) as Z axis travel distance",
      "D1330(32bits) as Z axis travel velocity*/",
      "SRET",
      "",
      "OX0",
  };
  // M0 and M1 are not cleared at once: the motion program waits at them
  // until the continue input switches on.
  static const std::vector<std::string> held = [] {
    const std::string input = std::string(GCodeContinueInput);
    std::vector<std::string> out(lines.begin(), lines.begin() + 9);  // to "LDP m1794"
    out.insert(out.end(),
               {
                   "AND> d1703 k1 /* M0, M1 wait below */",
                   "RST m1744",
                   "SET m1744 /* M code off control bit */",
                   "/* M0, M1 (program stop): the motion program waits until input " + input + " switches on*/",
                   "LD m1794",
                   "AND<= d1703 k1",
                   "ANDP " + std::string(1, char(input[0] - 'A' + 'a')) + input.substr(1),
                   "SET m1744",
               });
    out.insert(out.end(), lines.begin() + 11, lines.end());  // from "M102"
    return out;
  }();
  return programStops ? held : lines;
}

int TGCodeImport::LinesOf(TGCodeNote::TKind kind) const {
  // The lines left out in whole or in part count only as such.
  std::set<int> leftOut;
  for (const TGCodeNote& n : notes)
    if (n.kind == TKind::LeftOut || n.kind == TKind::WordsLeftOut) leftOut.insert(n.line);
  std::set<int> lines;
  for (const TGCodeNote& n : notes) {
    const bool otherwise = n.kind == TKind::FeedRounded || n.kind == TKind::ArcMovedStart;
    if (kind == TKind::FeedRounded && otherwise && !leftOut.count(n.line))
      lines.insert(n.line);
    else if (kind == TKind::LeftOut && leftOut.count(n.line))
      lines.insert(n.line);
    else if (kind != TKind::FeedRounded && kind != TKind::LeftOut && n.kind == kind)
      lines.insert(n.line);
  }
  return static_cast<int>(lines.size());
}

TGCodeImport ImportGCode(const std::vector<std::string>& gcodeLines, TGCodeModel model) {
  std::vector<TGCodeLineText> lines;
  lines.reserve(gcodeLines.size());
  for (size_t i = 0; i < gcodeLines.size(); ++i) {
    std::string_view text = gcodeLines[i];
    if (i == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte-order mark
    lines.push_back(ReadGCodeLine(text));
  }
  TGCodeImport result;
  // A file in inches, or one that computes or jumps, is refused whole.
  for (size_t i = 0; i < lines.size(); ++i) {
    const int lineNo = static_cast<int>(i) + 1;
    if (IsInches(lines[i]) && !result.inchLine) result.inchLine = lineNo;
    if (IsFlow(lines[i])) {
      TGCodeNote note;
      note.kind = TKind::Refused;
      note.line = lineNo;
      note.text = lines[i].text;
      result.notes.push_back(note);
    }
  }
  if (result.inchLine) {
    result.notes.clear();
    return result;
  }
  if (!result.notes.empty()) return result;

  TTranslator translator(model);
  for (size_t i = 0; i < lines.size(); ++i) translator.Line(static_cast<int>(i) + 1, lines[i]);
  return translator.Finish();
}

std::vector<std::string> GCodeToILLines(const std::vector<std::string>& gcodeLines, TGCodeModel model) {
  return ImportGCode(gcodeLines, model).il;
}

void TGCodeLineMap::Set(const TGCodeImport& imported) {
  il_ = imported.il;
  fileLines_ = imported.fileLines;
}

void TGCodeLineMap::Clear() {
  il_.clear();
  fileLines_.clear();
}

std::vector<int> TGCodeLineMap::FileLinesOf(std::string_view ilText) const {
  std::vector<std::string_view> lines;
  ForEachTextLine(ilText, [&lines](std::string_view line) { lines.push_back(line); });
  std::vector<int> result(lines.size(), 0);
  const size_t n = lines.size(), m = il_.size();
  size_t prefix = 0;
  while (prefix < n && prefix < m && lines[prefix] == il_[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < n - prefix && suffix < m - prefix && lines[n - 1 - suffix] == il_[m - 1 - suffix]) ++suffix;
  for (size_t i = 0; i < prefix; ++i) result[i] = fileLines_[i];
  for (size_t k = 0; k < suffix; ++k) result[n - 1 - k] = fileLines_[m - 1 - k];
  return result;
}
