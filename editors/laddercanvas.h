#pragma once
// The drawing surface of the ladder painters: a QPainter (a window's viewport
// or a printed page) with the pen, brush and font state and the drawing rules
// the ladder's shapes are written in.
//
// - A line from a to b leaves out the end point b.
// - A filled rectangle (left, top, right, bottom) leaves out its right column
//   and bottom row.
// - Text is placed by the top of its line box, not by its baseline; clipped
//   text is cut at a rectangle (right and bottom excluded).
// - Arcs run counter-clockwise from the ray through a start point to the ray
//   through an end point, on the ellipse inside a rectangle.
// Text is drawn without a background. Nothing is antialiased, text neither,
// so shapes and glyphs come out in their exact colours.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <string>

class QPainter;

// The colours the ladder is drawn in (the system's named colours by value).
namespace LadderColor {
inline const QColor Black{0, 0, 0};
inline const QColor Silver{192, 192, 192};
inline const QColor Gray{128, 128, 128};
inline const QColor Yellow{255, 255, 0};
inline const QColor Olive{128, 128, 0};
inline const QColor Red{255, 0, 0};
inline const QColor Lime{0, 255, 0};
// The window background: the palette's base colour.
QColor Window();
}  // namespace LadderColor

class TLadderCanvas {
public:
  // The canvas draws on the painter, which must stay active while the canvas
  // is used; it starts with a black solid pen, a window brush and `font`.
  //
  // A page canvas (pageDpi > 0) draws in pixels of a screen of pageDpi dots
  // per inch whatever the device and its transform: point sizes become
  // pixel sizes at that resolution (a 600-dpi printer would otherwise grow
  // every text against the cells), and arcs are drawn with a pen that scales
  // with the page.
  TLadderCanvas(QPainter& painter, const QFont& font, int pageDpi = 0);

  QPainter& Painter() { return painter_; }

  // Pen: colour, dotted or solid, width (pixels).
  QColor penColor = LadderColor::Black;
  bool penDotted = false;
  int penWidth = 1;
  // Brush colour of FillRect.
  QColor brushColor;
  // Font colour of the texts.
  QColor fontColor = LadderColor::Black;

  void SetFontSize(int points);
  int FontSize() const { return points_; }
  void SetFontName(const std::string& name);
  const QFont& Font() const { return font_; }

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Line(int x1, int y1, int x2, int y2) {
    MoveTo(x1, y1);
    LineTo(x2, y2);
  }
  void FillRect(int left, int top, int right, int bottom);
  void FillRect(int left, int top, int right, int bottom, const QColor& colour);
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  // Text with its top at y.
  void TextOut(int x, int y, const std::string& text);
  // Text with its top at y, clipped to (left, top) - (right, bottom).
  void TextRect(int left, int top, int right, int bottom, int x, int y, const std::string& text);
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;

  // Saves / puts back the pen, brush and font colours.
  void SaveColours();
  void RestoreColours();

private:
  void Plot(int x, int y);
  void ApplyFontSize();

  QPainter& painter_;
  int pageDpi_ = 0;
  int points_ = 0;
  QFont font_;
  QFontMetrics metrics_;
  int penX_ = 0;
  int penY_ = 0;
  QColor savedPen_, savedBrush_, savedFont_;
};
