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

// How a page's characters are judged to look like text of its language.
enum class TLooks { Damaged, Utf8, Ascii, Gbk, Big5, Latin, Unknown };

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
// decode to them in every single-byte page.
bool IsTextChar(char16_t c, bool utf) {
  if (utf) return c != 0;
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1A;
  return c != 0x7F && (c < 0x80 || c > 0x9F);
}

bool IsUtf8(std::string_view bytes) { return QUtf8StringView(bytes.data(), qsizetype(bytes.size())).isValidUtf8(); }

// The text of bytes in a page, when they decode whole into text and (for a
// page other than UTF) come back as the same bytes.
std::optional<QString> DecodedText(std::string_view bytes, const TPage& page) {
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
// first that is none (a control character shown is none either), without
// its line end.
std::string ShownPrefix(std::string_view line, const TPage& page) {
  QStringDecoder decoder(page.Name.c_str(), QStringDecoder::Flag::Stateless);
  QString shown = decoder.decode(QByteArrayView(line.data(), qsizetype(line.size())));
  qsizetype end = 0;
  while (end < shown.size() && shown[end] != QChar::ReplacementCharacter && IsTextChar(shown[end].unicode(), false))
    ++end;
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

// Letters beyond ASCII in a Latin page: a Western word holds one or two of
// them beside ASCII letters ("Größe", "élevée", "Señal"), and a sign such
// as ¿, °, € stands alone, not inside a word. The bytes of Chinese text make
// runs of them, or signs between letters.
int LatinLooks(const QString& text) {
  static const QString Signs = QString::fromUtf8("¡¿«»°ºª€£¥§©®±·–—‘’‚“”„…•²³µ×÷¼½¾™¢");
  double sum = 0;
  int count = 0;
  ForEachRunBeyondAscii(text, [&](qsizetype first, qsizetype end) {
    const qsizetype run = end - first;
    const bool letterBefore = first > 0 && IsAsciiLetter(text[first - 1]);
    const bool letterAfter = end < text.size() && IsAsciiLetter(text[end]);
    for (qsizetype k = first; k < end; ++k) {
      ++count;
      if (run > 2) continue;
      if (text[k].isLetter())
        sum += letterBefore || letterAfter ? 1.0 : run == 1 ? 0.7 : 0.3;
      else if (run == 1 && Signs.contains(text[k]) && !(letterBefore && letterAfter))
        sum += 1.0;
    }
  });
  return count ? int(100 * sum / count) : 0;
}

// UTF-8: the characters beyond ASCII are letters, digits, punctuation or
// signs, a combining mark follows a letter, and a run of them keeps to one
// script. The bytes of a few Chinese characters that happen to be UTF-8
// make combining marks and letters of scripts side by side.
int Utf8Looks(const QString& text) {
  double sum = 0;
  int count = 0;
  ForEachRunBeyondAscii(text, [&](qsizetype first, qsizetype end) {
    std::vector<char32_t> run;
    for (qsizetype k = first; k < end; ++k) {
      const bool pair = text[k].isHighSurrogate() && k + 1 < end && text[k + 1].isLowSurrogate();
      run.push_back(pair ? QChar::surrogateToUcs4(text[k], text[k + 1]) : text[k].unicode());
      k += pair;
    }
    QChar::Script script = QChar::Script_Unknown;
    bool oneScript = true;
    for (const char32_t c : run)
      if (const QChar::Script s = QChar::script(c); s > QChar::Script_Common) {
        if (script != QChar::Script_Unknown && s != script) oneScript = false;
        script = s;
      }
    for (size_t k = 0; k < run.size(); ++k) {
      ++count;
      const QChar::Category category = QChar::category(run[k]);
      const bool mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
                        category == QChar::Mark_Enclosing;
      const bool none = category == QChar::Other_NotAssigned || category == QChar::Other_PrivateUse ||
                        category == QChar::Other_Control || category == QChar::Other_Surrogate;
      const bool afterLetter = k > 0 ? QChar::isLetter(run[k - 1]) : first > 0 && text[first - 1].isLetter();
      if (none || (mark && !afterLetter)) continue;
      sum += oneScript ? 1.0 : 0.3;
    }
  });
  return count ? int(100 * sum / count) : 100;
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
    case TLooks::Utf8:
      return Utf8Looks(text);
    case TLooks::Ascii:
      return AsciiLooks(text);
    case TLooks::Gbk:
      return ChineseLooks(bytes, false);
    case TLooks::Big5:
      return ChineseLooks(bytes, true);
    case TLooks::Latin:
      return LatinLooks(text);
    case TLooks::Unknown:
      break;
  }
  return 0;
}

// The weight of the language in use where pages overlap: enough to decide
// between two pages the bytes look alike in, never against a clear
// difference.
constexpr int HintWeight = 15;
// The confidence the detector gives a page it has no sign of (10 to UTF-16
// and to a few Chinese characters, whatever the bytes).
constexpr int DetectorFloor = 10;
// A page the detector names without one of NewArvane's languages behind it
// is taken only when the detector is this sure of it.
constexpr int SureConfidence = 50;
// The detector's confidence in a single-byte page comes from the sequences
// of letters: it counts in full from this many bytes beyond ASCII on.
constexpr int SingleByteEvidence = 10;
// What a page whose bytes are text ranks at least, without the hint.
constexpr int LeastRank = 40;
// The detector reads this much of a file: enough to decide.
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
// NewArvane's languages, the hint's first, then UTF-16 without a mark and
// the other pages the detector is sure of. UTF-8 stands first when the
// bytes are UTF-8, or nearly so (a UTF-8 file damaged, ranked to be
// refused, never read).
std::vector<TPage> CandidatePages(std::string_view bytes, bool utf8, const std::string& hint) {
  std::vector<TPage> pages;
  std::vector<std::string> own = {WesternPage, GbkPage, Big5Page};
  std::stable_partition(own.begin(), own.end(), [&](const std::string& p) { return p == hint; });
  for (const std::string& name : own) {
    const TLooks looks = name == GbkPage ? TLooks::Gbk : name == Big5Page ? TLooks::Big5 : TLooks::Latin;
    pages.push_back({name, looks, 0, false, name == WesternPage});
  }
  if (utf8) {
    pages.insert(pages.begin(), {Utf8Page, TLooks::Utf8, 0, false, false});
  } else {
    // Whole sequences of UTF-8 in nearly all the bytes beyond ASCII: a
    // UTF-8 file damaged (Chinese and Western text make few).
    int whole = 0, broken = 0;
    CountUtf8Sequences(bytes, whole, broken);
    if (whole >= 4 && whole >= 10 * broken) pages.insert(pages.begin(), {Utf8Page, TLooks::Damaged, 100, false, false});
  }
  auto find = [&](const std::string& name) {
    return std::find_if(pages.begin(), pages.end(), [&](const TPage& p) { return p.Name == name; });
  };

  UErrorCode status = U_ZERO_ERROR;
  UCharsetDetector* detector = ucsdet_open(&status);
  if (U_FAILURE(status)) return pages;
  ucsdet_setText(detector, bytes.data(), int32_t(std::min(bytes.size(), DetectedBytes)), &status);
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
      pages.push_back({name, TLooks::Unknown, confidence, false, IsSingleBytePage(name)});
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
  if (pages.empty() || pages.front().Name != Utf8Page) pages.insert(pages.begin(), {Utf8Page, TLooks::Utf8});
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

}  // namespace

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
    const TPage page{name, TLooks::Utf8, 100, true, false};
    const std::string_view body = all.substr(mark.size());
    if (const std::optional<QString> text = DecodedText(body, page)) {
      utf8 = text->toStdString();
      return true;
    }
    if (fault) *fault = DamagedLine(body, page);
    return false;
  }
  // ASCII is text of every page. UTF-8 is ranked with the others: the
  // bytes of a few Chinese characters may be UTF-8 too.
  const bool isUtf8 = all.find('\0') == std::string_view::npos && IsUtf8(all);
  if (isUtf8 && std::all_of(all.begin(), all.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    utf8 = bytes;
    return true;
  }
  // The page the bytes read whole in that ranks highest.
  const std::vector<TPage> pages = CandidatePages(all, isUtf8, hintCodePage);
  const TPage* best = nullptr;
  int bestRank = -1;
  QString bestText;
  for (const TPage& page : pages) {
    std::optional<QString> text;
    if (page.Looks == TLooks::Damaged)
      text = QString();  // ranked, never read
    else if (!(text = DecodedText(all, page)))
      continue;
    const int looks = Looks(page, all, *text);
    // UTF-16 without a mark is a program's text, mostly of ASCII
    // characters, or none.
    if (page.Looks == TLooks::Ascii && looks < 50) continue;
    // Bytes that read as text of a page by chance make characters of no
    // language.
    if (Evidence(page, all) + looks < LeastRank) continue;
    const int rank = Evidence(page, all) + looks + (page.Name == hintCodePage ? HintWeight : 0);
    if (rank > bestRank) {
      best = &page;
      bestRank = rank;
      bestText = std::move(*text);
    }
  }
  if (best && best->Looks != TLooks::Damaged) {
    utf8 = bestText.toStdString();
    return true;
  }
  if (fault) *fault = best ? DamagedLine(all, *best) : LineOfNoPage(all, pages);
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
