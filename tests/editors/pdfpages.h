#pragma once
// Printed pages read back: the program's printer pointed at a PDF file, and
// the file's pages through poppler's tools (pdfinfo, pdftotext, pdftoppm).
#include <gtest/gtest.h>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <vector>

#include "printersetup.h"

// The printer writes a PDF file into a fresh folder, portrait A4.
class TPdfPrinter {
public:
  QTemporaryDir dir;
  QString path;
  explicit TPdfPrinter(const char* name = "out.pdf") : path(dir.filePath(name)) {
    QPrinter& printer = CurrentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
  }
};

// A poppler tool's standard output; it must end well.
inline QString RunPoppler(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
  EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << " " << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline int PdfPages(const QString& path) {
  const QString info = RunPoppler("pdfinfo", {path});
  for (const QString& line : info.split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

inline QString PdfText(const QString& path, int page = 0) {
  QStringList args{"-raw"};
  if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
  return RunPoppler("pdftotext", args << path << "-");
}

// A word of a printed page and its box, in points from the page's top left.
struct TPdfWord {
  QString text;
  double xMin, yMin, xMax, yMax;
};

inline std::vector<TPdfWord> PdfWords(const QString& path, int page) {
  const QString html =
      RunPoppler("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), path, "-"});
  static const QRegularExpression word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  std::vector<TPdfWord> words;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                     m.captured(4).toDouble()});
  }
  return words;
}

// A page of the PDF file as a printout looks, in grey, at `dpi`.
inline QImage PdfPageImage(const QString& path, int page, int dpi) {
  QTemporaryDir dir;
  const QString prefix = dir.filePath("page");
  RunPoppler("pdftoppm", {"-r", QString::number(dpi), "-gray", "-png", "-singlefile", "-f", QString::number(page), "-l",
                          QString::number(page), path, prefix});
  return QImage(prefix + ".png").convertToFormat(QImage::Format_Grayscale8);
}
