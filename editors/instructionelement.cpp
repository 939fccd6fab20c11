/*
 * Turns one instruction line into a ladder element by looking at its first word. That word first
 * picks a contact family and insert position, then ContactOf picks the kind of contact; words
 * outside the families become a coil or an application box. The result starts blank on every call,
 * so nothing carries over from an earlier line.
 */
#include "instructionelement.h"

#include "devicewords.h"

namespace {

bool Contains(const std::string& word, const char* part) { return word.find(part) != std::string::npos; }

bool HasCompareSign(const std::string& word) { return word.find_first_of("=><&|^") != std::string::npos; }

// The contact kinds of the LD, AND and OR families; `plainLength` is the
// length of the bare mnemonic.
enum class TContact { NC, Rising, Falling, Plain, Compare, Blank };

// Letters are tested before length and signs, so their order decides: with plainLength 2, "LDI" is
// NC by its I, "LD" is Plain by its length, and "LD=" reaches the sign test and is Compare.
TContact ContactOf(const std::string& word, size_t plainLength) {
  if (Contains(word, "I")) return TContact::NC;
  if (Contains(word, "P")) return TContact::Rising;
  if (Contains(word, "F")) return TContact::Falling;
  if (word.size() == plainLength) return TContact::Plain;
  if (HasCompareSign(word)) return TContact::Compare;
  return TContact::Blank;
}

std::string WordAt(const std::vector<std::string>& words, size_t i) { return i < words.size() ? words[i] : "???"; }

}  // namespace

bool BuildInstructionElement(const std::string& text, bool insertAfter, bool forWizard, TInstructionElement& out) {
  out = TInstructionElement{};
  ParseDeviceName(text, out.words);
  const std::vector<std::string>& w = out.words;
  if (w.empty()) return false;
  const std::string& W = w.front();
  const int seriesCode = insertAfter ? InsertRight : InsertLeft;
  const int outputCode = insertAfter ? InsertParallel : InsertAbove;

  bool contactFamily = true;
  TContact contact = TContact::Blank;
  // The first match wins, so a word holding LD never reaches the AND and OR tests.
  if (Contains(W, "LD")) {
    contact = ContactOf(W, 2);
    out.insertCode = seriesCode;
  } else if (Contains(W, "ANI")) {
    contact = TContact::NC;
    out.insertCode = seriesCode;
  } else if (W.rfind("AND", 0) == 0 || Contains(W, "DAND")) {
    contact = ContactOf(W, 3);
    out.insertCode = seriesCode;
  } else if (W.rfind("OR", 0) == 0 || Contains(W, "DOR")) {
    contact = ContactOf(W, 2);
    out.insertCode = InsertParallel;
  } else {
    contactFamily = false;
  }

  TLDNode& e = out.element;
  if (contactFamily) {
    switch (contact) {
      case TContact::NC:
        e.type = CellType::ContactNC;
        break;
      case TContact::Rising:
        e.type = CellType::ContactRising;
        break;
      case TContact::Falling:
        e.type = CellType::ContactFalling;
        break;
      case TContact::Plain:
        e.type = CellType::Contact;
        break;
      case TContact::Compare: {
        std::vector<TLDNode> cells(3);
        for (size_t i = 0; i < 3; ++i) cells[i].operand = WordAt(w, i);
        e.SetInputApiCells(cells);
        e.SetInputApiTypes();
        return true;
      }
      case TContact::Blank:
        // The element stays as constructed; only insertCode and the words are set.
        return true;
    }
    e.operand = WordAt(w, 1);
    out.hasDevice = true;
    out.device = e.operand;
    return true;
  }

  out.insertCode = outputCode;
  if (Contains(W, "OUT")) {
    e.type = CellType::Coil;
    e.operand = WordAt(w, 1);
    out.hasDevice = true;
    out.device = e.operand;
    return true;
  }
  std::vector<TLDNode> cells(w.size());
  for (size_t i = 0; i < w.size(); ++i) cells[i].operand = w[i];
  e.SetOutputApiCells(cells);
  e.SetOutputApiTypes();
  // The dialog's box goes through its joined text, which replaces the one-cell-per-word layout, so
  // the types are set again.
  if (!forWizard) {
    std::string joined;
    e.GetApiText(joined);
    e.SetOutputApiText(joined);
    e.SetOutputApiTypes();
  }
  return true;
}
