#include "textcodec.h"

#include <unicode/ucsdet.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <QMimeData>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUtf8StringView>

#include "language.h"
#include "legacycodepage.h"
#include "textutils.h"

namespace {

QString Latin1(const std::string& bytes) { return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())); }

}  // namespace

QString ProjectTextToQString(const std::string& bytes, const std::string& codePage, std::string* usedCodePage) {
  if (usedCodePage) *usedCodePage = Latin1CodePage;
  // A byte-order mark (a file saved by another editor) stays in the text as
  // U+FEFF, so that the text still comes back as the same bytes.
  QStringDecoder decoder(codePage.c_str(), QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  if (!decoder.isValid()) return Latin1(bytes);
  const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
  const QString text = decoder.decode(view);
  if (decoder.hasError()) return Latin1(bytes);
  QStringEncoder encoder(codePage.c_str(), QStringEncoder::Flag::Stateless);
  const QByteArray back = encoder.encode(text);
  if (encoder.hasError() || back != QByteArray(view.data(), view.size())) return Latin1(bytes);
  if (usedCodePage) *usedCodePage = codePage;
  return text;
}

bool QStringToProjectText(const QString& text, const std::string& codePage, std::string& bytes) {
  bool ok = true;
  QByteArray out;
  if (codePage == Latin1CodePage) {
    for (const QChar c : text) {
      if (c.unicode() > 0xFF) ok = false;
    }
    out = text.toLatin1();  // '?' for the characters Latin-1 lacks
  } else {
    QStringEncoder encoder(codePage.c_str(), QStringEncoder::Flag::Stateless);
    if (!encoder.isValid()) {
      out = text.toLatin1();
      ok = false;
    } else {
      out = encoder.encode(text);
      ok = !encoder.hasError();
    }
  }
  bytes.assign(out.constData(), size_t(out.size()));
  return ok;
}

// ---------------------------------------------------------------- text files

namespace {

constexpr const char* Utf8Page = "UTF-8";
constexpr const char* Utf16LePage = "UTF-16LE";
constexpr const char* Utf16BePage = "UTF-16BE";
constexpr const char* GbkPage = "GBK";
constexpr const char* Big5Page = "Big5";
constexpr const char* WesternPage = "windows-1252";
// The pages of Central and Eastern Europe, whose files machine builders
// bring too: their bytes read as text of the pages above as well, and
// theirs.
constexpr const char* EuropeanPages[] = {"ISO-8859-2", "windows-1250", "windows-1251", "KOI8-R"};

// How a page's characters are judged to look like text of its language.
enum class TLooks { Damaged, Named, Ascii, Gbk, Big5, Letters, Unknown };

// A code page the bytes may be in.
struct TPage {
  std::string Name;  // as the decoders know it
  TLooks Looks = TLooks::Unknown;
  int Confidence = 0;  // the detector's, 0 to 100
  // Named by the file itself (a byte-order mark): its bytes are text of
  // UTF, whatever they hold, or the file is damaged.
  bool Named = false;
  bool SingleByte = false;
};

bool IsUtf16(const TPage& page) { return page.Name == Utf16LePage || page.Name == Utf16BePage; }

// A character text holds. A file of UTF (named by its mark, or UTF-8,
// which other bytes seldom are) holds no NUL. A file whose page was found
// from its bytes holds no control characters but TAB, the line ends, the
// form feed and the end mark 0x1A that old editors append: bytes of no text
// decode to them in every single-byte page. Nor characters of private use
// (the user-defined areas of the Chinese pages), which bytes of another
// page read in one of them make.
bool IsTextChar(char16_t c, bool utf) {
  if (utf) return c != 0;
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1A;
  return c != 0x7F && (c < 0x80 || c > 0x9F) && (c < 0xE000 || c > 0xF8FF);
}

bool IsUtf8(std::string_view bytes) { return QUtf8StringView(bytes.data(), qsizetype(bytes.size())).isValidUtf8(); }

// UTF-16 whole: two bytes a unit, and every surrogate one of a pair (the
// decoder passes a unit short or a lone surrogate on, as a character lost
// or replaced).
bool IsWholeUtf16(std::string_view bytes, bool littleEndian) {
  if (bytes.size() % 2) return false;
  bool afterHigh = false;
  for (size_t i = 0; i < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
    const unsigned unit = littleEndian ? unsigned(second) << 8 | first : unsigned(first) << 8 | second;
    const bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (afterHigh != low) return false;
    afterHigh = high;
  }
  return !afterHigh;
}

// The text of bytes in a page, when they decode whole into text and (for a
// page other than UTF) come back as the same bytes.
std::optional<QString> DecodedText(std::string_view bytes, const TPage& page) {
  if (IsUtf16(page) && !IsWholeUtf16(bytes, page.Name == Utf16LePage)) return std::nullopt;
  QStringDecoder decoder(page.Name.c_str(), QStringDecoder::Flag::Stateless);
  if (!decoder.isValid()) return std::nullopt;
  const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
  QString text = decoder.decode(view);
  if (decoder.hasError()) return std::nullopt;
  const bool utf = page.Named || page.Name == Utf8Page;
  for (const QChar c : text)
    if (!IsTextChar(c.unicode(), utf)) return std::nullopt;
  if (!utf && !IsUtf16(page)) {
    QStringEncoder encoder(page.Name.c_str(), QStringEncoder::Flag::Stateless);
    const QByteArray back = encoder.encode(text);
    if (encoder.hasError() || QByteArrayView(back) != view) return std::nullopt;
  }
  return text;
}

// The lines of the bytes in a page, each with its line end: split at LF,
// which UTF-16 writes as a unit of two bytes.
std::vector<std::string_view> LinesIn(std::string_view bytes, const TPage& page) {
  std::vector<std::string_view> lines;
  const bool le = page.Name == Utf16LePage, be = page.Name == Utf16BePage;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size();) {
    size_t end = 0;
    if (le || be) {
      if (i + 1 < bytes.size() && bytes[i + (le ? 0 : 1)] == '\n' && bytes[i + (le ? 1 : 0)] == 0) end = i + 2;
      i += 2;
    } else {
      if (bytes[i] == '\n') end = i + 1;
      ++i;
    }
    if (end) {
      lines.push_back(bytes.substr(start, end - start));
      start = end;
    }
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// What a line that is no text shows: its characters in the page up to the
// first that is none (a control character or a lone surrogate shown is
// none either), without its line end.
std::string ShownPrefix(std::string_view line, const TPage& page) {
  QStringDecoder decoder(page.Name.c_str(), QStringDecoder::Flag::Stateless);
  QString shown = decoder.decode(QByteArrayView(line.data(), qsizetype(line.size())));
  qsizetype end = 0;
  while (end < shown.size() && shown[end] != QChar::ReplacementCharacter && IsTextChar(shown[end].unicode(), false)) {
    if (shown[end].isHighSurrogate() && end + 1 < shown.size() && shown[end + 1].isLowSurrogate())
      end += 2;
    else if (shown[end].isSurrogate())
      break;
    else
      ++end;
  }
  shown.truncate(end);
  while (shown.endsWith(u'\n') || shown.endsWith(u'\r')) shown.chop(1);
  return shown.toStdString() + "...";
}

// The sequences of UTF-8 in bytes that are not ASCII: whole ones, and
// bytes beyond ASCII that start none.
void CountUtf8Sequences(std::string_view bytes, int& whole, int& broken) {
  whole = broken = 0;
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    const size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (length && i + length <= bytes.size() && IsUtf8(bytes.substr(i, length))) {
      ++whole;
      i += length;
    } else {
      ++broken;
      ++i;
    }
  }
}

// ---- how much decoded characters look like text of the page's language:
// from 0 (nothing does) to 100 (every character beyond ASCII does)

// The two-byte characters of a Chinese page, each weighed by the share of
// text its part of the page holds: the common characters most (level 1 of
// GB2312, the frequent characters of Big5), the rarer ones less,
// punctuation and full-width forms a little less than common characters;
// kana, Greek, box drawing, the extensions and the user-defined areas
// hardly or not at all. The bytes of one Chinese page read in the other
// fall mostly outside the common part.
// A part of a Chinese page (two-byte codes, lead byte high) and its weight.
struct TPagePart {
  unsigned First, Last;
  double Weight;
};
constexpr TPagePart Big5Parts[] = {{0xA440, 0xC67E, 1.0}, {0xC940, 0xF9D5, 0.5}, {0xA140, 0xA3BF, 0.8}};
// GB2312's parts of GBK: their second bytes from 0xA1 on.
constexpr TPagePart GbkParts[] = {
    {0xB0A1, 0xD7FE, 1.0}, {0xD8A1, 0xF7FE, 0.5}, {0xA1A1, 0xA3FE, 0.8}, {0xA4A1, 0xA9FE, 0.2}};

int ChineseLooks(std::string_view bytes, bool big5) {
  double sum = 0;
  int count = 0;
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    ++count;
    if (i + 1 >= bytes.size()) break;
    const auto trail = static_cast<unsigned char>(bytes[i + 1]);
    const unsigned code = unsigned(lead) << 8 | trail;
    i += 2;
    if (!big5 && trail < 0xA1) continue;
    for (const TPagePart& part : big5 ? std::span<const TPagePart>(Big5Parts) : std::span<const TPagePart>(GbkParts))
      if (code >= part.First && code <= part.Last) sum += part.Weight;
  }
  return count ? int(100 * sum / count) : 0;
}

bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Calls `look(first, end)` for each run of characters beyond ASCII (the
// UTF-16 units from first to end).
template <class Look>
void ForEachRunBeyondAscii(const QString& text, Look look) {
  for (qsizetype i = 0; i < text.size();) {
    if (text[i].unicode() < 0x80) {
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < text.size() && text[end].unicode() >= 0x80) ++end;
    look(i, end);
    i = end;
  }
}

// The letters of a word in a case words have: all capitals, all small, or
// a capital first.
bool HasWordCase(const QString& word) {
  bool small = false, capitalAfterFirst = false;
  for (qsizetype k = 0; k < word.size(); ++k) {
    small = small || word[k].isLower();
    capitalAfterFirst = capitalAfterFirst || (k > 0 && word[k].isUpper());
  }
  return !(small && capitalAfterFirst);
}

// The letters beyond ASCII of the alphabets of the languages written in
// Latin letters in the single-byte pages, small.
const std::vector<QString>& LatinAlphabets() {
  static const std::vector<QString> alphabets = {
      QString::fromUtf8("àâæçéèêëîïôœùûüÿ"),  // French
      QString::fromUtf8("äöüß"),              // German
      QString::fromUtf8("áéíóúñü"),           // Spanish
      QString::fromUtf8("áâãàçéêíóôõúü"),     // Portuguese
      QString::fromUtf8("àèéìíîòóùú"),        // Italian
      QString::fromUtf8("àçèéíïòóúü"),        // Catalan
      QString::fromUtf8("áéíóúäëïöüè"),       // Dutch
      QString::fromUtf8("æøåéäö"),            // Danish, Norwegian, Swedish, Finnish
      QString::fromUtf8("áðéíóúýþæö"),        // Icelandic
      QString::fromUtf8("ąćęłńóśźż"),         // Polish
      QString::fromUtf8("áčďéěíňóřšťúůýž"),   // Czech
      QString::fromUtf8("áäčďéíĺľňóôŕšťúýž"),  // Slovak
      QString::fromUtf8("áéíóöőúüű"),         // Hungarian
      QString::fromUtf8("čćđšž"),             // Slovenian, Croatian
      QString::fromUtf8("ăâîșțşţ"),           // Romanian
      QString::fromUtf8("çë"),                // Albanian
      QString::fromUtf8("çğıöşü"),            // Turkish
      QString::fromUtf8("äöõüšž"),            // Estonian
  };
  return alphabets;
}

// True when the letters are all of one language's alphabet.
bool OfOneAlphabet(const QString& letters) {
  return std::any_of(LatinAlphabets().begin(), LatinAlphabets().end(), [&](const QString& alphabet) {
    return std::all_of(letters.begin(), letters.end(), [&](QChar c) { return alphabet.contains(c); });
  });
}

// The characters beyond ASCII of a single-byte page: the letters of a word
// of one script. Latin letters beyond ASCII stand one or two in a word of
// ASCII letters ("Größe", "Wyłącznik"); the letters of another script make
// words of their own ("тест вода"), in a case words have. A sign such as
// °, µ, € stands alone, not inside a word ("20°C", "5µm"). The bytes of a
// text of another page make longer runs of Latin letters, letters of
// another script glued to ASCII ones or of mixed case, or signs among
// letters: such a run counts nothing. Latin letters of no one language's
// alphabet together ("Arręt activé": Polish and French) count half.
int LettersLooks(const QString& text) {
  static const QString Signs = QString::fromUtf8("¡¿«»°ºª€£¥§©®±·–—‘’‚“”„…•²³µ×÷¼½¾™¢");
  double sum = 0;
  int count = 0;
  QString latin;  // the Latin letters beyond ASCII counted, small
  ForEachRunBeyondAscii(text, [&](qsizetype first, qsizetype end) {
    const qsizetype run = end - first;
    count += int(run);
    const bool letterBefore = first > 0 && IsAsciiLetter(text[first - 1]);
    const bool letterAfter = end < text.size() && IsAsciiLetter(text[end]);
    if (run == 1 && Signs.contains(text[first])) {
      if (!(letterBefore && letterAfter)) sum += 1.0;
      return;
    }
    QChar::Script script = QChar::Script_Unknown;
    for (qsizetype k = first; k < end; ++k) {
      if (!text[k].isLetter()) return;
      if (script != QChar::Script_Unknown && text[k].script() != script) return;
      script = text[k].script();
    }
    if (script == QChar::Script_Latin) {
      if (run > 2) return;
      sum += run * (letterBefore || letterAfter ? 1.0 : run == 1 ? 0.7 : 0.3);
      for (qsizetype k = first; k < end; ++k)
        if (const QChar small = text[k].toLower(); !latin.contains(small)) latin += small;
      return;
    }
    if (!letterBefore && !letterAfter && HasWordCase(text.mid(first, run))) sum += double(run);
  });
  if (!OfOneAlphabet(latin)) sum /= 2;
  return count ? int(100 * sum / count) : 0;
}

// UTF-16 without a mark: the share of ASCII characters (a program's text
// is mostly of them, and the units of other bytes read as UTF-16 hardly
// ever are).
int AsciiLooks(const QString& text) {
  if (text.isEmpty()) return 0;
  qsizetype ascii = 0;
  for (const QChar c : text) ascii += c.unicode() < 0x80;
  return int(100 * ascii / text.size());
}

int Looks(const TPage& page, std::string_view bytes, const QString& text) {
  switch (page.Looks) {
    case TLooks::Damaged:
      return 100;
    case TLooks::Ascii:
      return AsciiLooks(text);
    case TLooks::Gbk:
      return ChineseLooks(bytes, false);
    case TLooks::Big5:
      return ChineseLooks(bytes, true);
    case TLooks::Letters:
      return LettersLooks(text);
    case TLooks::Named:
    case TLooks::Unknown:
      break;
  }
  return 0;
}

// The confidence the detector gives a page it has no sign of (10 to UTF-16
// and to a few Chinese characters, whatever the bytes).
constexpr int DetectorFloor = 10;
// A page the detector names without one of NewArvane's languages behind it
// is taken only when the detector is this sure of it.
constexpr int SureConfidence = 50;
// The detector's confidence in a single-byte page comes from the sequences
// of letters: it counts in full from this many bytes beyond ASCII on (a few
// Chinese characters make it name a Western page).
constexpr int SingleByteEvidence = 4;
// What a reading of the bytes ranks at least to be one the text may be.
constexpr int LeastRank = 40;
// How far the best reading ranks above every other one the text may be
// for its bytes to settle the page: less, and the text may be either.
constexpr int SettledMargin = 30;
// The detector reads this much of a file: enough to decide. A file whose
// first byte beyond ASCII lies further is read from that byte's line.
constexpr size_t DetectedBytes = 256 * 1024;

// How much the detector's confidence in the page counts.
int Evidence(const TPage& page, std::string_view bytes) {
  const int beyond = std::max(page.Confidence - DetectorFloor, 0);
  if (!page.SingleByte) return beyond;
  const auto high = std::count_if(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; });
  return int(beyond * std::min<double>(1.0, double(high) / SingleByteEvidence));
}

bool IsSingleBytePage(const std::string& name) {
  return name.rfind("ISO-8859", 0) == 0 || name.rfind("windows-125", 0) == 0 || name.rfind("KOI8", 0) == 0;
}

// The pages the bytes may be in, with the detector's confidence: those of
// NewArvane's languages, the hint's first, the European ones, then UTF-16
// without a mark and the other pages the detector is sure of. A file
// nearly of UTF-8 (a UTF-8 file damaged) has UTF-8 first, ranked to be
// refused, never read.
std::vector<TPage> CandidatePages(std::string_view bytes, const std::string& hint) {
  std::vector<TPage> pages;
  std::vector<std::string> own = {WesternPage, GbkPage, Big5Page};
  std::stable_partition(own.begin(), own.end(), [&](const std::string& p) { return p == hint; });
  for (const std::string& name : own) {
    const TLooks looks = name == GbkPage ? TLooks::Gbk : name == Big5Page ? TLooks::Big5 : TLooks::Letters;
    pages.push_back({name, looks, 0, false, name == WesternPage});
  }
  for (const char* name : EuropeanPages) pages.push_back({name, TLooks::Letters, 0, false, true});
  // Whole sequences of UTF-8 in nearly all the bytes beyond ASCII: a
  // UTF-8 file damaged (Chinese and Western text make few).
  int whole = 0, broken = 0;
  CountUtf8Sequences(bytes, whole, broken);
  if (whole >= 4 && whole >= 10 * broken) pages.insert(pages.begin(), {Utf8Page, TLooks::Damaged, 100, false, false});
  auto find = [&](const std::string& name) {
    return std::find_if(pages.begin(), pages.end(), [&](const TPage& p) { return p.Name == name; });
  };

  UErrorCode status = U_ZERO_ERROR;
  UCharsetDetector* detector = ucsdet_open(&status);
  if (U_FAILURE(status)) return pages;
  // From the line of the first byte beyond ASCII, where that lies past
  // what the detector reads (at an even byte, where UTF-16's units start).
  size_t from = 0;
  if (const size_t high = size_t(std::find_if(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; }) -
                                 bytes.begin());
      high < bytes.size() && high >= DetectedBytes) {
    from = bytes.rfind('\n', high);
    from = from == std::string_view::npos ? 0 : (from + 1) / 2 * 2;
  }
  const std::string_view detected = bytes.substr(from, DetectedBytes);
  ucsdet_setText(detector, detected.data(), int32_t(detected.size()), &status);
  int32_t found = 0;
  const UCharsetMatch** matches = ucsdet_detectAll(detector, &found, &status);
  for (int32_t i = 0; U_SUCCESS(status) && i < found; ++i) {
    std::string name = ucsdet_getName(matches[i], &status);
    const int confidence = ucsdet_getConfidence(matches[i], &status);
    if (U_FAILURE(status)) break;
    if (name == "ISO-8859-1") name = WesternPage;
    if (name == "GB18030") name = GbkPage;
    if (auto page = find(name); page != pages.end()) {
      if (page->Looks != TLooks::Damaged) page->Confidence = std::max(page->Confidence, confidence);
    } else if (name == Utf16LePage || name == Utf16BePage) {
      // Without a mark, UTF-16 shows by its ASCII characters, whose other
      // byte is 0 (a byte no other page reads as text).
      if (confidence > DetectorFloor && bytes.find('\0') != std::string_view::npos)
        pages.push_back({name, TLooks::Ascii, confidence, false, false});
    } else if (confidence >= SureConfidence && name != Utf8Page && name.rfind("UTF-32", 0) != 0 &&
               name.rfind("IBM", 0) != 0 && name.rfind("ISO-2022", 0) != 0) {
      const bool singleByte = IsSingleBytePage(name);
      pages.push_back({name, singleByte ? TLooks::Letters : TLooks::Unknown, confidence, false, singleByte});
    }
  }
  ucsdet_close(detector);
  return pages;
}

std::string PageNames(const std::vector<TPage>& pages) {
  std::vector<std::string> names;
  for (const TPage& page : pages)
    if (std::find(names.begin(), names.end(), page.Name) == names.end()) names.push_back(page.Name);
  return JoinTexts(names, ", ");
}

// The first line that is no text of the page.
TTextFileFault DamagedLine(std::string_view bytes, const TPage& page) {
  TTextFileFault fault;
  const std::vector<std::string_view> lines = LinesIn(bytes, page);
  for (size_t i = 0; i < lines.size(); ++i)
    if (!DecodedText(lines[i], page)) {
      fault.Line = int(i) + 1;
      fault.LineText = ShownPrefix(lines[i], page);
      break;
    }
  fault.Why = TranslateArgs("The line is no text of %1, the code page of the rest of the file: the file was damaged",
                            {page.Name});
  return fault;
}

// The first line that is text in none of the pages; when each line is text
// of one of them, but none holds them all, the line where the last of them
// failed.
TTextFileFault LineOfNoPage(std::string_view bytes, std::vector<TPage> pages) {
  if (pages.empty() || pages.front().Name != Utf8Page) pages.insert(pages.begin(), {Utf8Page, TLooks::Named});
  std::vector<int> firstFailure(pages.size(), 0);
  int lineOfNone = 0;
  const std::vector<std::string_view> lines = LinesIn(bytes, pages.front());
  for (size_t n = 0; n < lines.size() && !lineOfNone; ++n) {
    bool none = true;
    for (size_t p = 0; p < pages.size(); ++p) {
      if (IsUtf16(pages[p])) continue;  // its lines end elsewhere
      if (DecodedText(lines[n], pages[p]))
        none = false;
      else if (!firstFailure[p])
        firstFailure[p] = int(n) + 1;
    }
    if (none) lineOfNone = int(n) + 1;
  }
  if (!lineOfNone) lineOfNone = std::max(1, *std::max_element(firstFailure.begin(), firstFailure.end()));
  TTextFileFault fault;
  fault.Line = lineOfNone;
  if (size_t(lineOfNone) <= lines.size()) fault.LineText = ShownPrefix(lines[size_t(lineOfNone) - 1], pages.front());
  fault.Why = TranslateArgs(
      "The line is text in none of the code pages %1: the file holds no text, or text of a code page "
      "NewArvane does not read",
      {PageNames(pages)});
  return fault;
}

// A text the bytes read as: in its pages (first the one named), ranked.
struct TReading {
  std::vector<const TPage*> Pages;
  QString Text;
  int Rank = 0;
};

// The texts the bytes read as whole, in a page they may be in (ranked at
// least LeastRank): the best first. Pages that read them as the same
// text make one reading.
std::vector<TReading> Readings(std::string_view bytes, const std::vector<TPage>& pages) {
  std::vector<TReading> readings;
  for (const TPage& page : pages) {
    std::optional<QString> text;
    if (page.Looks == TLooks::Damaged)
      text = QString();  // ranked, never read
    else if (!(text = DecodedText(bytes, page)))
      continue;
    const int looks = Looks(page, bytes, *text);
    // UTF-16 without a mark is a program's text, mostly of ASCII
    // characters, or none.
    if (page.Looks == TLooks::Ascii && looks < 50) continue;
    // Bytes that read as text of a page by chance make characters of no
    // language.
    const int rank = Evidence(page, bytes) + looks;
    if (rank < LeastRank) continue;
    auto same = std::find_if(readings.begin(), readings.end(), [&](const TReading& r) {
      return page.Looks != TLooks::Damaged && r.Pages.front()->Looks != TLooks::Damaged && r.Text == *text;
    });
    if (same == readings.end()) {
      readings.push_back({{&page}, std::move(*text), rank});
    } else {
      same->Pages.push_back(&page);
      same->Rank = std::max(same->Rank, rank);
    }
  }
  std::stable_sort(readings.begin(), readings.end(),
                   [](const TReading& a, const TReading& b) { return a.Rank > b.Rank; });
  return readings;
}

QStringList TextLines(const QString& text) {
  QStringList lines = text.split(u'\n');
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  return lines;
}

// The readings the text may be, each with the first line where they differ.
std::vector<TCodePageReading> Choices(const std::vector<TReading>& readings) {
  std::vector<QStringList> lines;
  for (const TReading& reading : readings) lines.push_back(TextLines(reading.Text));
  qsizetype line = 0;
  for (bool same = true; same; ++line) {
    for (const QStringList& other : lines)
      same = same && line < other.size() && line < lines.front().size() && other[line] == lines.front()[line];
    if (!same) break;
  }
  std::vector<TCodePageReading> choices;
  for (size_t i = 0; i < readings.size(); ++i)
    choices.push_back({readings[i].Pages.front()->Name, readings[i].Text.toStdString(), int(line) + 1,
                       line < lines[i].size() ? lines[i][line].toStdString() : std::string()});
  return choices;
}

// The fault of a text none of whose readings was chosen: the first line
// where they differ, up to where they do, and the pages.
TTextFileFault Unchosen(const std::vector<TCodePageReading>& choices) {
  TTextFileFault fault;
  fault.Line = choices.front().Line;
  QString common = QString::fromStdString(choices.front().LineText);
  for (const TCodePageReading& choice : choices) {
    const QString line = QString::fromStdString(choice.LineText);
    qsizetype n = 0;
    while (n < common.size() && n < line.size() && common[n] == line[n]) ++n;
    common.truncate(n);
  }
  fault.LineText = common.toStdString() + "...";
  std::vector<std::string> names;
  for (const TCodePageReading& choice : choices) names.push_back(choice.Page);
  fault.Why = TranslateArgs(
      "The bytes do not settle the code page the text was written in (it may be %1), and none was chosen",
      {JoinTexts(names, ", ")});
  return fault;
}

TCodePageChooser* g_chooser = nullptr;

}  // namespace

void SetCodePageChooser(TCodePageChooser* chooser) { g_chooser = chooser; }
TCodePageChooser* CodePageChooser() { return g_chooser; }

bool TextFileToUtf8(const std::string& bytes, std::string& utf8, TTextFileFault* fault) {
  const TLanguage* language = CurrentLanguage();
  const std::string name = language && !language->currentLanguage.empty() ? language->currentLanguage : "English";
  return TextFileToUtf8(bytes, LegacyCodePage(name), utf8, fault);
}

bool TextFileToUtf8(const std::string& bytes, const std::string& hintCodePage, std::string& utf8,
                    TTextFileFault* fault) {
  const std::string_view all(bytes);
  // A byte-order mark names the page.
  for (const auto& [mark, name] : {std::pair<std::string_view, const char*>{"\xEF\xBB\xBF", Utf8Page},
                                   {"\xFF\xFE", Utf16LePage},
                                   {"\xFE\xFF", Utf16BePage}}) {
    if (all.substr(0, mark.size()) != mark) continue;
    const TPage page{name, TLooks::Named, 100, true, false};
    const std::string_view body = all.substr(mark.size());
    if (const std::optional<QString> text = DecodedText(body, page)) {
      utf8 = text->toStdString();
      return true;
    }
    if (fault) *fault = DamagedLine(body, page);
    return false;
  }
  // UTF-8 (ASCII among it) is read as UTF-8, whatever characters it holds.
  if (all.find('\0') == std::string_view::npos && IsUtf8(all)) {
    utf8 = bytes;
    return true;
  }
  const std::vector<TPage> pages = CandidatePages(all, hintCodePage);
  std::vector<TReading> readings = Readings(all, pages);
  if (readings.empty()) {
    if (fault) *fault = LineOfNoPage(all, pages);
    return false;
  }
  if (readings.front().Pages.front()->Looks == TLooks::Damaged) {
    if (fault) *fault = DamagedLine(all, *readings.front().Pages.front());
    return false;
  }
  // The readings the text may be: those near the best one.
  const int best = readings.front().Rank;
  std::erase_if(readings, [&](const TReading& r) {
    return r.Pages.front()->Looks == TLooks::Damaged || best - r.Rank >= SettledMargin;
  });
  if (readings.size() == 1) {
    utf8 = readings.front().Text.toStdString();
    return true;
  }
  // Not settled: the person chooses, the page of the language in use first.
  std::stable_partition(readings.begin(), readings.end(), [&](const TReading& r) {
    return std::any_of(r.Pages.begin(), r.Pages.end(), [&](const TPage* p) { return p->Name == hintCodePage; });
  });
  const std::vector<TCodePageReading> choices = Choices(readings);
  if (g_chooser) {
    if (const std::optional<size_t> chosen = g_chooser->Choose(choices); chosen && *chosen < choices.size()) {
      utf8 = choices[*chosen].Text;
      return true;
    }
  }
  if (fault) *fault = Unchosen(choices);
  return false;
}

bool ClipboardTextToUtf8(const QMimeData& data, std::string& utf8, TTextFileFault* fault) {
  const QString plain = QStringLiteral("text/plain");
  if (data.hasFormat(plain)) {
    const QByteArray bytes = data.data(plain);
    return TextFileToUtf8(std::string(bytes.constData(), size_t(bytes.size())), utf8, fault);
  }
  utf8 = data.hasText() ? data.text().toStdString() : std::string();
  return true;
}
