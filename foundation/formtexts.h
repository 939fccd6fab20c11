#pragma once
// Window texts and fonts from the current language's Data file.
//
// ApplyFormTexts(language, window) looks up, in the window's section
// (its object name; windows of class TForm1, TForm_MotionChart and
// TForm_DevNameGoto always use "Form1", "Form_MotionChart" and
// "Form_DevNameGoto"), the key "<section>.Caption" for the window title and
// "<section>.<objectName><suffix>" for each named child:
//
//   QAction                ".Caption" text, ".Hint" tool tip and status tip
//   QMenu                  ".Caption" title
//   QDockWidget            ".Caption" title                          (font)
//   QAbstractButton        ".Caption" text                           (font)
//   QLabel                 ".Caption" text                           (font)
//   QComboBox              ".Caption" (ignored), ".Text" edit text of an
//                          editable combo, ".Items[i]" item i; the current
//                          index is kept                             (font)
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
//   QStatusBar             ".Items[i]" text of the i-th QLabel panel
//   QChartView             ".LeftAxis.Caption", ".BottomAxis.Caption" titles
//
// (font): the widget gets the language's font face and size whether or not a
// text was found. The window gets them too unless its tag is 1 or 2 (the IL
// and ladder editors keep their font). An object whose tag is -1 is left
// untouched. Windows nested inside (MDI children, dialogs) are not entered:
// each window applies its own texts. With no Data file loaded nothing changes.
#include <QString>

class QObject;
class QWidget;
class TLanguage;

void ApplyFormTexts(const TLanguage& language, QWidget* window);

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
