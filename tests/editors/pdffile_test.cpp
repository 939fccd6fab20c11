// The check a print makes of its PDF file before it takes the place asked
// for: a file Qt's PDF writer wrote whole passes; every way a write that
// failed leaves it (cut anywhere, a block lost in the middle, its end mark
// or cross-reference table damaged) is told from it.
#include <gtest/gtest.h>

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "pdffile.h"
#include "pdfpages.h"

namespace {

// Three pages of text printed by Qt's PDF writer (what a print writes).
std::string PrintedPdf() {
  static const std::string bytes = [] {
    QTemporaryDir dir;
    const QString path = dir.filePath("pages.pdf");
    {
      QPdfWriter writer(path);
      writer.setPageSize(QPageSize(QPageSize::A4));
      QPainter painter(&writer);
      for (int page = 0; page < 3; ++page) {
        if (page) writer.newPage();
        for (int line = 0; line < 40; ++line)
          painter.drawText(200, 200 + line * 250,
                           QStringLiteral("Page %1 line %2: LD X%2 OUT Y%2").arg(page).arg(line));
      }
    }
    EXPECT_EQ(PdfPages(path), 3);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
  }();
  return bytes;
}

struct Damage {
  const char* name;
  std::function<std::string(const std::string&)> apply;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

const Damage Damages[] = {
    {"CutAfterItsHeader", [](const std::string& pdf) { return pdf.substr(0, 16); }},
    {"CutAtAQuarter", [](const std::string& pdf) { return pdf.substr(0, pdf.size() / 4); }},
    {"CutInTheMiddle", [](const std::string& pdf) { return pdf.substr(0, pdf.size() / 2); }},
    {"CutInItsTable", [](const std::string& pdf) { return pdf.substr(0, pdf.rfind("trailer")); }},
    {"CutBeforeItsEndMark", [](const std::string& pdf) { return pdf.substr(0, pdf.rfind("%%EOF")); }},
    {"ItsLastBytesLost", [](const std::string& pdf) { return pdf.substr(0, pdf.size() - 3); }},
    {"ABlockLostInTheMiddle",
     [](const std::string& pdf) { return pdf.substr(0, pdf.size() / 3) + pdf.substr(pdf.size() / 3 + 4096); }},
    {"AByteLostInTheFirstObject", [](const std::string& pdf) { return pdf.substr(0, 20) + pdf.substr(21); }},
    {"ItsTableOffsetWrong",
     [](const std::string& pdf) {
       std::string damaged = pdf;
       const size_t at = damaged.rfind("startxref") + 10;
       damaged[at] = damaged[at] == '1' ? '2' : '1';
       return damaged;
     }},
    {"NoFileAtAll", [](const std::string&) { return std::string(); }},
};

class PdfFileCheck : public ::testing::TestWithParam<Damage> {};

}  // namespace

TEST(PdfFileCheck, AFileQtWroteWholeIsWhole) {
  const std::string pdf = PrintedPdf();
  ASSERT_GT(pdf.size(), 8192u);
  EXPECT_TRUE(PdfFileIsWhole(pdf));
  // Blank lines after the end mark are part of a whole file.
  EXPECT_TRUE(PdfFileIsWhole(pdf + "\r\n"));
}

TEST_P(PdfFileCheck, ADamagedFileIsNotWhole) {
  const std::string damaged = GetParam().apply(PrintedPdf());
  ASSERT_NE(damaged, PrintedPdf());
  EXPECT_FALSE(PdfFileIsWhole(damaged));
}

INSTANTIATE_TEST_SUITE_P(Damages, PdfFileCheck, ::testing::ValuesIn(Damages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });
