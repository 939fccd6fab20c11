#pragma once
// The main window's status bar: eleven panels, each a picture and a text,
// the panels of the active child window (0-3), and the insert mode the
// editors share, which panel 1 shows.
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QStatusBar;
class TChildWindows;

// The status bar's image list (indexes the panels show).
namespace StatusImage {
constexpr int Insert = 0;
constexpr int Modified = 1;
constexpr int Position = 2;
constexpr int NoMode = 3;
constexpr int NotModified = 4;
constexpr int NoPosition = 5;
constexpr int Monitoring = 6;
constexpr int NotMonitoring = 7;
constexpr int Count = 8;
}  // namespace StatusImage

class TStatusPanels {
public:
  static constexpr int PanelCount = 11;

  TStatusPanels(QStatusBar& bar, TChildWindows& children);
  TStatusPanels(const TStatusPanels&) = delete;
  TStatusPanels& operator=(const TStatusPanels&) = delete;

  QStatusBar& Bar() const { return bar_; }
  void SetText(int panel, const QString& text);
  // The panel shows the text in the language followed by `value` as it is,
  // and again in the new language after every change of language.
  void SetLanguageText(int panel, const char* text, const QString& value);
  // The texts set with SetLanguageText shown again in the current language.
  void Retranslate();
  QString Text(int panel) const;
  // The text's colour (0xRRGGBB; 0 the default).
  void SetTextColor(int panel, uint32_t rgb);
  void SetImage(int panel, int image);
  int Image(int panel) const;  // -1 when none
  // The status bar's height after the panels' font changed.
  void Fit();

  // Panels 0-3 for the active child (kind 4, show true), emptied (kind 4,
  // show false); other kinds change nothing. Panel 2 shows "Modified"
  // whenever the project holds changes its file lacks (the save question
  // would ask), whichever window is in front, and in an editor while the
  // editor itself is modified.
  void UpdateStatusBar(int kind, bool show);
  void Refresh() { UpdateStatusBar(4, true); }
  // Whether the save question would ask now (none: only the editors' own
  // changes show).
  void SetProjectModifiedQuery(std::function<bool()> query) { projectModified_ = std::move(query); }

  // The insert (true) or overwrite mode of the editors.
  bool InsertMode() const { return insertMode_; }
  void SetInsertMode(bool insert) { insertMode_ = insert; }

private:
  QStatusBar& bar_;
  TChildWindows& children_;
  std::array<QLabel*, PanelCount> texts_{};
  std::array<QLabel*, PanelCount> images_{};
  std::array<int, PanelCount> imageIndex_{};
  // What SetLanguageText gave each panel (none: the text is shown as set).
  struct TLanguageText {
    std::string text;
    QString value;
  };
  std::array<std::optional<TLanguageText>, PanelCount> languageTexts_{};
  bool insertMode_ = true;
  std::function<bool()> projectModified_;
};
