#pragma once
// The IL editor's search dialog (search text, replacement, options,
// direction, each text with its history) and the prompt before each
// replacement of a replace pass.
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TTextSearchDialog : public QDialog {
  Q_OBJECT
public:
  explicit TTextSearchDialog(QWidget* parent = nullptr);
  ~TTextSearchDialog() override;

  QLabel* Label1 = nullptr;
  QComboBox* cbSearchText = nullptr;
  QLabel* Label_Rep = nullptr;
  QComboBox* cbReplaceText = nullptr;
  QGroupBox* gbSearchOptions = nullptr;
  QCheckBox* cbSearchCaseSensitive = nullptr;
  QCheckBox* cbSearchWholeWords = nullptr;
  QCheckBox* cbSearchFromCursor = nullptr;
  QCheckBox* cbSearchSelectedOnly = nullptr;
  QCheckBox* cbRegularExpression = nullptr;
  QGroupBox* rgSearchDirection = nullptr;
  QRadioButton* rbForward = nullptr;
  QRadioButton* rbBackward = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

  // Item of the direction group: 0 forward, 1 backward.
  int SearchDirection() const;
  void SetSearchDirection(int item);
  // A history text (CR LF between entries, newest first) into and out of a
  // combo's drop-down list; out: the first 10 entries.
  QString ReadSearchHistory() const;
  void WriteSearchHistory(const QString& history);
  QString ReadReplaceHistory() const;
  void WriteReplaceHistory(const QString& history);
  // Shows only the search text (a plain find).
  void SetFindOnly(bool findOnly);

  // OK with a search text: the text goes to the top of its history (and the
  // replacement to the top of its own).
  void accept() override;

protected:
  void showEvent(QShowEvent* event) override;
};

class TConfirmReplaceDialog : public QDialog {
  Q_OBJECT
public:
  // Results of exec().
  enum TAnswer { Cancel = 0, Yes = 1, No = 2, YesToAll = 3 };

  explicit TConfirmReplaceDialog(QWidget* parent = nullptr);
  ~TConfirmReplaceDialog() override;

  QLabel* lblConfirmation = nullptr;
  QLabel* Image1 = nullptr;
  QPushButton* btnReplace = nullptr;
  QPushButton* btnSkip = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnReplaceAll = nullptr;

  // The question for a hit of `text` and the dialog's place next to the hit's
  // line (x, y1 - y2 on the screen) inside the editor's rectangle.
  void SetupPrompt(const QRect& editorRect, int x, int y1, int y2, const QString& text);
  // The dialog's top-left corner: centred over the rectangle when it is at
  // least as wide, else at x kept inside the rectangle's right edge; above
  // the line when the line ends in the lower third of the rectangle, else
  // below it, 4 pixels away.
  static QPoint PromptPlace(const QRect& editorRect, const QSize& dialogSize, int x, int y1, int y2);

protected:
  // The place is taken again once the window's frame is known.
  void showEvent(QShowEvent* event) override;

private:
  QRect promptRect_;
  int promptX_ = 0, promptY1_ = 0, promptY2_ = 0;
};
