#pragma once
// The simulator's window texts: ApplyFormTexts(language, window) sets the
// window's caption and its controls' texts from the language's section of
// the window (its object name), and the language's font.
//
// A control takes texts by its exact class (a subclass not in the table is
// left alone), each key the section, ".", the control's object name and a
// suffix; the item suffix of item i is ".Items[i]":
//
//   class                   stands for      keys                  font
//   QPushButton,            TcxButton       .Caption              control
//     sim::PanelButton
//   QLabel                  TcxLabel        .Caption              control
//   QCheckBox               TcxCheckBox     .Caption              none
//   QComboBox               TcxComboBox     item i (the selected  control
//                                           item stays); with the
//                                           "itemNames" property
//                                           only the items named
//                                           there, <name>.Caption
//   QGroupBox               TRadioGroup,    .Caption, item i: the control
//                           TGroupBox       i-th radio button in it
//   QWidget, a page of a    TcxTabSheet     .Caption (tab text)   none
//     QTabWidget
//   QChartView,             TChart          .LeftAxis.Caption,    none
//     sim::SegmentChartView                 .BottomAxis.Caption
//   QTableWidget            its columns     <column>.Caption for  none
//                           (TcxTreeList-   each column named by
//                           Column)         the "columnNames"
//                                           property
//   sim::ControllerFace     the painted     .<legend>.Caption for none
//                           legends         each named legend
//
// The window's caption follows unless the window's Tag is -1; the window
// takes the font unless its Tag is 1 or 2. A control whose Tag is -1 keeps
// its texts and its font. Other windows inside the window (dialogs) are
// not entered. With no texts loaded nothing changes.
#include <QString>

#include <string>
#include <vector>

class QObject;
class QWidget;

namespace sim {

class TLanguage;

// The Tag of a window or control ("Tag" property, 0 when unset).
int Tag(const QObject* object);
void SetTag(QObject* object, int tag);

// The section of a window: its object name (TForm_MotionChart and TForm1
// windows always "Form_MotionChart" and "Form1").
QString FormSection(const QWidget* window);

void ApplyFormTexts(const TLanguage& language, QWidget* window);

// One text of a window that a language may replace.
struct FormText {
  std::string section;
  std::string key;
  std::string text;  // the window's text now (UTF-8)
};

// The texts ApplyFormTexts would look up in a window, with the window's
// present texts: those that hold a letter (a text of digits and signs
// alone needs no translation), in the order ApplyFormTexts visits them.
std::vector<FormText> CollectFormTexts(QWidget* window);

}  // namespace sim
