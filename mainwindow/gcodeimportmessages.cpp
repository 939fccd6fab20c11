/*
 * Turns the result of a G-code import into translated text for the user. A file that brings
 * nothing in gets one of the messages for inches, refused lines or no usable line; a finished
 * import gets the closing message, built paragraph by paragraph from counts and flags. Each note
 * also has a text of its own, for which a left-out line takes its reason from ReasonText.
 * ListGCodeNotes hands these to the error list as closures, so they are composed again when the
 * language changes. The functions only read the import and keep no state.
 */
#include "gcodeimportmessages.h"

#include <QString>
#include <algorithm>

#include "errorlist.h"
#include "language.h"

namespace {

using TKind = TGCodeNote::TKind;
using TReason = TGCodeNote::TReason;

// Why a line was left out, as the end of a sentence.
std::string ReasonText(const TGCodeNote& note) {
  // The result is put into the middle of GCodeNoteText's sentence, so each text starts in lower
  // case and ends without a full stop. What note.words holds depends on the reason: a code, a
  // word, a distance or a feed.
  switch (note.reason) {
    case TReason::NoSuchCode:
      return TranslateArgs("the controller has no %1", {note.words});
    case TReason::NoSuchWord:
      return TranslateArgs("the controller takes no %1", {note.words});
    case TReason::NoMotionCode:
      return Translate("no motion code (G0 to G3) is in force before it");
    case TReason::CircleStart:
      return Translate("its full circle starts where no line before it has set the axes");
    case TReason::ArcPlane:
      return Translate("the controller draws arcs in the X-Y plane only, without a Z move");
    case TReason::ArcPlaneXZ:
      return Translate("the controller draws arcs in the X-Z plane only");
    case TReason::ArcOtherPlane:
      return TranslateArgs("its arc lies in the plane of %1, not in the plane in force", {note.words});
    case TReason::ArcOffCircle:
      // Here note.words is the distance in mm between the arc's end and the circle.
      return TranslateArgs("its arc ends %1 mm off the circle through its start, more than the controller allows",
                           {note.words});
    case TReason::ArcNoCentre:
      return Translate("its arc has no centre in its plane (I, J, K) and no radius (R)");
    case TReason::ArcZeroRadius:
      return TranslateArgs("its arc's centre (%1) lies on its start at the controller's 0.001 mm: no circle to draw",
                           {note.words});
    case TReason::OutOfRange:
      // The limits are a signed 32-bit count of thousandths: 2147483647 times 0.001 is
      // 2147483.647.
      return TranslateArgs("%1 lies beyond the controller's range (-2147483.648 to 2147483.647)", {note.words});
    case TReason::MSettings:
      return TranslateArgs("its axis words are settings of %1, no move", {note.words});
    case TReason::NoYAxis:
      return TranslateArgs("the controller has no Y axis (%1)", {note.words});
    case TReason::NoDwellTime:
      return Translate("its dwell has no time");
    case TReason::NoFeed:
      return Translate("no feed (F) is in force for its move");
    case TReason::FeedRange:
      // For this reason note.written carries the highest feed allowed, not a feed written to the
      // program as it does for a FeedRounded note.
      return TranslateArgs("its feed %1 (mm/min) is none the controller runs: above 0 and at most %2 mm/min",
                           {note.words, note.written});
    case TReason::FeedMode:
      return TranslateArgs(
          "its feed counts as %1 says (G93 inverse time, G95 per revolution); the controller's feeds count per "
          "minute only",
          {note.words});
    case TReason::ArcRadiusNoEnd:
      return Translate("its R arc has no end point");
    case TReason::ArcRadiusClosed:
      // With start and end in one point, any number of circles of that radius pass through it, so
      // R alone does not fix a centre.
      return Translate("its R arc ends where it starts, which R cannot draw");
    case TReason::ArcRadiusShort:
      // Two points on a circle are at most one diameter apart: with R5 an end 12 mm from the start
      // cannot be reached, as 10 mm is the limit.
      return TranslateArgs("its R arc ends %1 mm from its start, more than twice its radius", {note.words});
    case TReason::ArcCentreRadius:
      return Translate("its arc has both a centre (I, J, K) and a radius (R)");
    case TReason::DwellRange:
      return TranslateArgs(
          "its dwell %1 lies beyond the controller's range (X0 to X999999.99 seconds, P0 to P999999999 ms)",
          {note.words});
    case TReason::NotCompiled:
      return Translate("the controller's program does not take it as written");
    // These two have no wording of their own and leave the switch for the general sentence below,
    // as would a reason without a case.
    case TReason::NotGCode:
    case TReason::None:
      break;
  }
  return Translate("it is no G-code the import can read");
}

}  // namespace

std::string GCodeInchMessage(const TGCodeImport& imported) {
  // Only inchLine is read, so it must hold the line of the G20 when this is called.
  return TranslateArgs(
      "The G-code file gives its distances in inches (G20 on line %1); the controller's program takes millimetres. "
      "Nothing was imported.",
      {std::to_string(imported.inchLine)});
}

std::string GCodeRefusedMessage(const TGCodeImport& imported) {
  const int count = imported.LinesOf(TKind::Refused);
  // The import must hold at least one note, and its first note must be the first refused line:
  // front() is taken without a look at its kind, and its line and text are quoted in both
  // wordings.
  const TGCodeNote& first = imported.notes.front();
  // One line and several lines are separate whole sentences, so that a translation can word each
  // freely. The same split is used throughout the messages below.
  if (count == 1)
    return TranslateArgs(
        "The G-code file uses parameters, expressions or program flow (#, [ ], O-words, GOTO, M98, M99) on line %1, "
        "\"%2\": the controller's program takes none of them. Nothing was imported.",
        {std::to_string(first.line), first.text});
  return TranslateArgs(
      "The G-code file uses parameters, expressions or program flow (#, [ ], O-words, GOTO, M98, M99) on %1 lines, "
      "the first on line %2, \"%3\": the controller's program takes none of them. Nothing was imported. The error "
      "list names each line.",
      {std::to_string(count), std::to_string(first.line), first.text});
}

std::string GCodeNothingImportedMessage(const TGCodeImport& imported) {
  // Tells a file without any program line from one whose lines were all left out. Only the second
  // has notes to look up, so only its message points to the error list.
  if (imported.LinesOf(TKind::LeftOut) == 0)
    return Translate("The G-code file holds no line of a program. Nothing was imported.");
  return Translate(
      "No line of the G-code file is one the controller's program takes. Nothing was imported. The error list "
      "names each line left out.");
}

// Each part appends its paragraph to `text`, putting a blank line before it only when something is
// already there. Whichever parts apply, the message therefore never starts with a blank line, and
// it stays empty when none does.
std::string GCodeClosingMessage(const TGCodeImport& imported) {
  const int leftOut = imported.LinesOf(TKind::LeftOut);
  const int thousandths = imported.LinesOf(TKind::Thousandths);
  const int otherwise = imported.LinesOf(TKind::FeedRounded);
  std::string text;
  if (leftOut == 1)
    text = Translate(
        "One line of the G-code file was left out of the program, or words of it: the controller's program does not "
        "take them.");
  else if (leftOut > 1)
    text = TranslateArgs(
        "%1 lines of the G-code file were left out of the program, or words of them: the controller's program does "
        "not take them.",
        {std::to_string(leftOut)});
  if (thousandths > 0) {
    if (!text.empty()) text += "\n\n";
    text += thousandths == 1
                ? Translate(
                      "One line of the G-code file writes a position, centre or radius without a decimal point: the "
                      "controller counts such a number in thousandths (X10 is 0.010, X10. is 10). Add the points "
                      "where the file means whole units.")
                : TranslateArgs(
                      "%1 lines of the G-code file write positions, centres or a radius without a decimal point: the "
                      "controller counts such a number in thousandths (X10 is 0.010, X10. is 10). Add the points "
                      "where the file means whole units.",
                      {std::to_string(thousandths)});
  }
  if (otherwise > 0) {
    if (!text.empty()) text += "\n\n";
    text += otherwise == 1
                ? Translate(
                      "One line of the G-code file runs otherwise than it is written: a feed rounded to the "
                      "controller's whole cm/min, or an R arc drawn from another start.")
                : TranslateArgs(
                      "%1 lines of the G-code file run otherwise than they are written: feeds rounded to the "
                      "controller's whole cm/min, or R arcs drawn from another start.",
                      {std::to_string(otherwise)});
  }
  // Taken here on purpose in the sequence: only the three counts above make the closing sentence
  // about the error list appear. Moved further down, it would also be set by the stop and axis
  // paragraphs, which describe the program and not noted lines.
  const bool noted = !text.empty();
  const auto yNote = std::find_if(imported.notes.begin(), imported.notes.end(),
                                  [](const TGCodeNote& n) { return n.kind == TKind::YWordsLeftOut; });
  if (yNote != imported.notes.end()) {
    if (!text.empty()) text += "\n\n";
    text += yNote->count == 1
                ? TranslateArgs(
                      "The controller has no Y axis: G-code line %1 writes a Y word that keeps Y at 0, which was left "
                      "out; the rest of the line is kept.",
                      {std::to_string(yNote->line)})
                : TranslateArgs(
                      "The controller has no Y axis: %1 lines of the G-code file, from line %2, write a Y word that "
                      "keeps Y at 0, which was left out of each; the rest of the lines is kept. The error list names "
                      "them in one entry.",
                      {std::to_string(yNote->count), std::to_string(yNote->line)});
  }
  // The placeholders differ between the wordings: for one stop %1 is its line and %2 the input,
  // for several %1 is the number of stops, %2 the first line and %3 the input.
  if (!imported.stopLines.empty()) {
    if (!text.empty()) text += "\n\n";
    const std::string input = GCodeContinueInput;
    text += imported.stopLines.size() == 1
                ? TranslateArgs(
                      "G-code line %1 stops the program (M0, M1): the motion program waits there until input %2 "
                      "switches on. The import's O100 holds it there and takes every other M code at once.",
                      {std::to_string(imported.stopLines.front()), input})
                : TranslateArgs(
                      "%1 lines of the G-code file stop the program (M0, M1), the first line %2: the motion program "
                      "waits at each until input %3 switches on. The import's O100 holds it there and takes every "
                      "other M code at once.",
                      {std::to_string(imported.stopLines.size()), std::to_string(imported.stopLines.front()), input});
  }
  // This reminder depends on the moves alone, so an import without a single note still shows it.
  if (imported.moves) {
    if (!text.empty()) text += "\n\n";
    text += Translate(
        "Positions are written in mm as the file gives them, feeds in the controller's cm/min (F400, 400 mm/min, as "
        "F40). They hold only with every axis in mechanical units of mm at the scale 0.001 (Parameter dialog); the "
        "import does not set the axes: set them so before the program runs.");
  }
  // Comes last, whatever paragraphs were put in between, but only if a count above was not zero.
  if (noted) text += "\n\n" + Translate("The error list names each line with its number and text.");
  return text;
}

// The arguments are matched to %1, %2 and so on by position, so a changed sentence and its
// argument list must be kept in step. `il` is the line in the IL program, `line` the one in the
// G-code file.
std::string GCodeNoteText(const TGCodeNote& note) {
  const std::string il = std::to_string(note.ilLine), line = std::to_string(note.line);
  switch (note.kind) {
    case TKind::Refused:
      // The only text without an IL line: a refused file brings no program in that it could point
      // to.
      return TranslateArgs("G-code line %1 uses parameters, expressions or program flow: %2", {line, note.text});
    case TKind::LeftOut:
      // ReasonText is already translated when it goes in as %3, so sentence and reason are in the
      // same language.
      return TranslateArgs("Note at line (%1): G-code line %2 was left out, %3: %4",
                           {il, line, ReasonText(note), note.text});
    case TKind::WordsLeftOut:
      return TranslateArgs("Note at line (%1): G-code line %2, words left out (%3): %4",
                           {il, line, note.words, note.text});
    case TKind::Thousandths:
      return TranslateArgs(
          "Note at line (%1): G-code line %2 writes %3 without a decimal point, counted in thousandths: %4",
          {il, line, note.words, note.text});
    case TKind::FeedRounded:
      // 1 cm/min is 10 mm/min: a feed of 405 mm/min would be 40.5 cm/min, which is not whole.
      // note.words holds the feed of the file, note.written the one in the program.
      return TranslateArgs(
          "Note at line (%1): G-code line %2 writes the feed %3 (mm/min), which the controller's whole cm/min cannot "
          "hold: written as %4 (cm/min): %5",
          {il, line, note.words, note.written, note.text});
    case TKind::ArcMovedStart:
      return TranslateArgs(
          "Note at line (%1): G-code line %2 draws its R arc from another start than the file's, as a move before "
          "it was left out: %3",
          {il, line, note.text});
    case TKind::YWordsLeftOut:
      if (note.count == 1)
        return TranslateArgs(
            "Note at line (%1): G-code line %2 writes %3, which keeps Y at 0 and moves nothing on a controller without "
            "a Y axis: the word was left out, the rest of the line kept: %4",
            {il, line, note.words, note.text});
      return TranslateArgs(
          "Note at line (%1): G-code line %2 and %3 lines after it write a Y word that keeps Y at 0 (%4), which moves "
          "nothing on a controller without a Y axis: the Y words were left out, the rest of each line kept: %5",
          {il, line, std::to_string(note.count - 1), note.words, note.text});
  }
  // Reached only by a kind without a case, which gives an empty entry; a new kind needs its text
  // above.
  return std::string();
}

void ListGCodeNotes(TErrorList& list, const TGCodeImport& imported) {
  // The closure holds its own copy of the note, as the list calls it again on Retranslate, when
  // `imported` may be gone. Entries are added behind those already listed, in the order of the
  // notes. AddEntry is called directly, so no G-code line is appended; the note's text names it
  // already.
  for (const TGCodeNote& note : imported.notes)
    list.AddEntry([note] { return QString::fromStdString(GCodeNoteText(note)); }, note.ilLine);
}

std::string GCodeFileLineText(int fileLine) { return TranslateArgs("(G-code line %1)", {std::to_string(fileLine)}); }
