#pragma once
// G-code text turned into the IL program of a new project: a fixed program
// frame (O100, the Z-axis subroutine P255, the start of OX0), "G90", then
// the motion of every G-code line in the form the model's compiler takes,
// then "M2" unless the file ends its program itself.
//
// Each line is read as G-code reads it: upper case, blanks and comments
// ("( ... )", ";" to the end of the line) removed, "%" ending the line, line
// numbers and program numbers dropped. A line keeps its motion (G0 to G3, a
// dwell G4), distance mode (G90, G91), plane (G17 to G19), positions,
// centres, radius, feed and M code; what the controller has no such for is
// left out and noted:
// - a G or M code it does not have (G28, G81, G38.2, G64, M52 P1 ...): the
//   whole line, and the further moves of such a motion code;
// - a word it does not take (S, T, E, A ...): the word;
// - a move it cannot make (an arc out of the model's plane or off its circle,
//   an arc without centre or radius, a position beyond the controller's
//   range, a modal line before any motion code, a full circle from an
//   unknown point);
// - a line whose axis words are an M code's settings (M205 X20 Y20);
// - a feed move with no feed the controller runs as written: none given
//   yet, F0, a feed beyond the model's range, or a feed mode other than
//   per minute (G93, G95) in force;
// - an R arc without end point, with start = end, with a chord longer than
//   2R, or with a centre too; a dwell beyond the controller's range;
// - any other line the model's compiler would refuse.
// What a line sets for the lines behind it (its distance mode, plane, feed
// mode, motion code and feed) stays in force also where its motion is left
// out: the lines behind it run as the file says. A line that writes two
// feeds leaves none in force.
// On a model without a Y axis (K7AC) a Y word that keeps Y at 0 moves
// nothing: it goes from its line, the move is kept, and one note names all
// such lines.
// A program stop (M0, M1) holds the motion program until the input
// GCodeContinueInput switches on: the frame's O100 then takes every other M
// code at once and these when that input comes on.
// A feed (mm/min) is written in the controller's cm/min: F400 as F40.
// A file in inches (G20), or with parameters, expressions or program flow
// (#, [ ], O-words, GOTO, M98, M99), is refused whole.
#include <string>
#include <string_view>
#include <vector>

// The controller model an import writes for: its axes and arc planes.
enum class TGCodeModel { K7A, K7B, K7AC };

// The model of a project's model index (0 K7A, 1 K7B, 2 K7AC; K7A for any other).
TGCodeModel GCodeModelOf(int modelIndex);

// The input that lets a motion program held at a program stop (M0, M1) go on.
inline constexpr const char* GCodeContinueInput = "X0";

// The lines the IL program of an import begins with; with `programStops`
// its O100 holds the motion program at M0 and M1 until GCodeContinueInput
// switches on.
const std::vector<std::string>& GCodeHeaderLines(bool programStops = false);

// What the import says about one line of the file.
struct TGCodeNote {
  enum class TKind {
    Refused,        // parameters, expressions or program flow: the file is refused
    LeftOut,        // the line's motion is not in the program
    WordsLeftOut,   // words of the line are not in the program
    Thousandths,    // positions, centres, radii without a decimal point, which count in thousandths
    FeedRounded,    // `words`: a feed (mm/min) the controller's cm/min cannot hold; `written`: as written
    ArcMovedStart,  // an R arc drawn from another start than the file's: a move before it was left out
    YWordsLeftOut,  // K7AC: `words`, a Y word that keeps Y at 0, left out of `count` lines from this one
  };
  // Why a line was left out.
  enum class TReason {
    None,
    NoSuchCode,       // `words`: the G or M code the controller has no such for
    NoSuchWord,       // `words`: a parameter word of a code it has no such for (P, Q, L)
    NoMotionCode,     // axis words before any motion code
    CircleStart,      // a full circle whose point is not known
    ArcPlane,         // an arc the model does not draw (K7A: other than X-Y, with a Z move)
    ArcPlaneXZ,       // an arc out of the X-Z plane (K7AC)
    ArcOtherPlane,    // `words`: the plane ("G18") whose arc it is, not the plane in force
    ArcOffCircle,     // `words`: how far (mm) its end lies off the circle through its start
    ArcNoCentre,      // an arc without centre words in its plane and without a radius
    ArcZeroRadius,    // `words`: centre words that put the centre on its start at the controller's 0.001 mm
    OutOfRange,       // `words`: a position, centre or radius beyond the controller's 32-bit range
    MSettings,        // `words`: the M code whose settings the line's axis words are
    NoYAxis,          // a Y or J word for a model without a Y axis (K7AC)
    NoDwellTime,      // a dwell without its time
    NotGCode,         // something no G-code line holds
    NoFeed,           // a feed move (G1 to G3) before any feed (F)
    FeedRange,        // `words`: the feed in force (F0, F-5, F99999999) is none the controller's program takes
    FeedMode,         // `words`: the feed mode in force (G93 inverse time, G95 per revolution)
    ArcRadiusNoEnd,   // an R arc without an end point in its plane
    ArcRadiusClosed,  // an R arc that ends where it starts
    ArcRadiusShort,   // `words`: the chord (mm) of an R arc longer than twice its radius
    ArcCentreRadius,  // an arc with both a centre in its plane and a radius
    DwellRange,       // `words`: a dwell's time beyond the controller's range
    NotCompiled,      // the model's compiler takes no such line
  };
  TKind kind = TKind::LeftOut;
  TReason reason = TReason::None;
  int line = 0;         // the file's line, from 1
  std::string text;     // the line as the file writes it
  std::string words;    // the words concerned, as written ("G28", "S1000 T1", "X10 Y5")
  std::string written;  // FeedRounded: the feed as the program writes it ("F123"); FeedRange: the fastest (mm/min)
  int ilLine = 0;       // the IL line (from 1) it points at: the line's own or the next one; 0 none
  int count = 0;        // YWordsLeftOut: the lines it names, this one first
  bool operator==(const TGCodeNote&) const = default;
};

// What an import makes of a G-code file.
struct TGCodeImport {
  // The IL program; empty when the file is refused.
  std::vector<std::string> il;
  // The file's line (from 1) of each IL line; 0 for the lines the import adds.
  std::vector<int> fileLines;
  // The line of a G20: the file gives its distances in inches, which the
  // program would take as millimetres, so it is refused. 0 when none.
  int inchLine = 0;
  // In the file's line order: the lines refused, or the lines and words
  // left out and the numbers counted in thousandths.
  std::vector<TGCodeNote> notes;
  // The program writes a feed (in the controller's cm/min).
  bool feeds = false;
  // The program writes a move.
  bool moves = false;
  // The file's lines whose program stop (M0, M1) the program keeps; its
  // O100 then holds the motion program there until GCodeContinueInput
  // switches on.
  std::vector<int> stopLines;

  // How many lines have a note of a kind; LeftOut counts the lines left out
  // whole or in part, FeedRounded the other lines that run otherwise than
  // written (a rounded feed, an R arc from a moved start): each line counts
  // in one of the two at most.
  int LinesOf(TGCodeNote::TKind kind) const;
};

// The import of these G-code lines for a model.
TGCodeImport ImportGCode(const std::vector<std::string>& gcodeLines, TGCodeModel model = TGCodeModel::K7A);

// The IL program of ImportGCode.
std::vector<std::string> GCodeToILLines(const std::vector<std::string>& gcodeLines,
                                        TGCodeModel model = TGCodeModel::K7A);

// The G-code file's lines of the IL text an import wrote, kept while its
// project is open, so that a compile error can name the file's line too.
class TGCodeLineMap {
public:
  void Set(const TGCodeImport& imported);
  void Clear();
  bool Empty() const { return il_.empty(); }
  // The file's line of each line of `ilText` (from 0), 0 for a line the
  // import did not write. The lines before the first line changed since the
  // import, and those after the last one, keep theirs.
  std::vector<int> FileLinesOf(std::string_view ilText) const;

private:
  std::vector<std::string> il_;
  std::vector<int> fileLines_;
};
