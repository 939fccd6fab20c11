#pragma once
// Window texts and fonts from the current language's Data file.
//
// ApplyFormTexts(language, window) looks up, in the window's section
// (its object name; windows of class TForm1, TForm_MotionChart and
// TForm_DevNameGoto always use "Form1", "Form_MotionChart" and
// "Form_DevNameGoto"), the key "<section>.Caption" for the window title and
// "<section>.<objectName><suffix>" for each named child (a window marked with
// KeepCaption keeps its title):
//
//   QAction                ".Caption" text (a tool tip that repeats it follows
//                          it), ".Hint" tool tip and status tip
//   any named widget       ".Hint" its tool tip, when it has one
//   QMenu                  ".Caption" title
//   QToolBar               ".Caption" title
//   QDockWidget            ".Caption" title                          (font)
//   QAbstractButton        ".Caption" text                           (font)
//   QLabel                 ".Caption" text                           (font)
//   QComboBox              ".Caption" (ignored), ".Text" edit text of an
//                          editable combo, ".Items[i]" item i; the current
//                          index and an editable combo's text are
//                          kept                                      (font)
//   QListWidget            ".Items[i]" item i
//   QGroupBox              ".Caption" title, ".Items[i]" the i-th radio
//                          button directly inside it                 (font)
//   QTabWidget, QTabBar    ".Items[i]" tab i
//   page of a QTabWidget   ".Caption" its tab's text
//   QTreeWidget            ".Items[i].Caption" header of column i, or
//                          "<section>.<name>.Caption" for a column named by
//                          the tree's "columnNames" property (QStringList),
//                          ".Text" text of the first top-level item
//   QTableWidget           ".Items[i].Caption" horizontal header i
//   other item views       ".Items[i].Caption" horizontal header i through the
//                          model's setHeaderData, for a view marked with
//                          TakeHeaderTexts
//   QStatusBar             ".Items[i]" text of the i-th QLabel panel
//   QChartView             ".LeftAxis.Caption", ".BottomAxis.Caption" titles
//
// (font): the widget gets the language's font face and size whether or not a
// text was found. The window gets them too unless its tag is 1 or 2 (the IL
// and ladder editors keep their font). An object whose tag is -1 is left
// untouched. Windows nested inside (MDI children, dialogs) are not entered:
// each window applies its own texts. With no Data file loaded nothing changes.
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QAbstractItemView;
class QObject;
class QWidget;
class TLanguage;

void ApplyFormTexts(const TLanguage& language, QWidget* window);

// A text a window takes from the Data file: its section, its whole key
// ("<section>.<name><suffix>") and the text the window shows there now (its
// design text on a window just built; empty where the control shows none,
// and for an action's ".Hint" when it has no tool tip of its own).
struct TFormTextKey {
  std::string section, key, shown;
};
// Every key ApplyFormTexts looks up on the window, in the same walk, the
// window left unchanged: the texts each language file has to give.
std::vector<TFormTextKey> FormTextKeys(QWidget* window);

// Makes a widget's current face and size its own, so that a font set on
// its window no longer reaches it.
void PinFont(QWidget* w);

// The tag of an object (its "tag" property; 0 when unset).
int ObjectTag(const QObject* object);
void SetObjectTag(QObject* object, int tag);

// The record a window shows (for a monitor table, its record's block-text
// object): windows are found by it. Null when none is set.
const void* ChildRecord(const QObject* object);
void SetChildRecord(QObject* object, const void* record);

// The Data file section of a window.
QString FormSection(const QWidget* window);

// An item view (not a QTreeWidget or QTableWidget) whose column headers are
// window texts.
void TakeHeaderTexts(QAbstractItemView* view);

// A window whose title the program sets (a project's, a table's or a
// chart's name) keeps it: ApplyFormTexts does not look up its ".Caption".
void KeepCaption(QWidget* window);
bool CaptionKept(const QWidget* window);

// A window title made of a text of the program and a name ("Ladder - %1"
// and "O100"): the window shows it in the current language ("梯形圖 - O100")
// and RetranslateCaption shows it anew after a change of language, while
// StoredCaption gives it in English ("Ladder - O100"), as a project file
// keeps it whatever the language.
void SetComposedCaption(QWidget* window, const char* format, const QString& name);
// A title that is the name alone (what a project file stored); it ends a
// composed one.
void SetPlainCaption(QWidget* window, const QString& caption);
QString StoredCaption(const QWidget* window);
void RetranslateCaption(QWidget* window);
// Whether the window's title is composed (SetComposedCaption) and so reads
// in the current language.
bool CaptionComposed(const QWidget* window);
// Titles a project file may hold for a window whose composed title earlier
// versions stored in the language of the moment ("X/Y 圖"): read as the
// window's own title, not as a name it was given.
void SetFormerCaptions(QWidget* window, const QStringList& captions);
// Whether a stored title is the window's own: its StoredCaption or a former
// form of it.
bool IsOwnCaption(const QWidget* window, const QString& caption);
