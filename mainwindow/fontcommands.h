#pragma once
// The "Font and Colors" tool bar and the Format menu: the IL editor's font
// and colour, and its protection against edits.
#include "commandgroup.h"

class QComboBox;
class QMainWindow;
class TChildWindows;
class TCommandBars;
class TSynEditorForm;

class TFontCommands : public TCommandGroup {
  Q_OBJECT
public:
  TFontCommands(TCommandBars& bars, TChildWindows& children, QMainWindow& window);

  QList<QAction*> Items() const override { return {dxBarButtonFont, dxBarButtonProtected}; }

  void dxBarComboFontNameChange();
  void dxBarComboFontSizeChange();
  void dxBarComboFontColorChange();
  void dxBarButtonFontClick();
  void dxBarButtonProtectedClick();

  // While set, the name and size combos change nothing (their lists are
  // being filled).
  bool FontUpdating = false;

  QComboBox* dxBarComboFontName;
  QComboBox* dxBarComboFontSize;
  QComboBox* dxBarComboFontColor;
  QAction* dxBarButtonFont;
  QAction* dxBarButtonProtected;

private:
  // The IL editor, made when none is open.
  TSynEditorForm* FontTarget();

  TChildWindows& children_;
  QMainWindow& window_;
};
