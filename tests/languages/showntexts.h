#pragma once
// What a user reads on a window, and whether a Chinese interface still shows
// English in it.
//
// ShownTexts walks a shown window as the user sees it: its title and its
// child windows' titles, the menus of its menu bar and its pop-up menus (each
// item's text and the key name beside it), its tool bars, and every widget
// not hidden (the pages of a tab widget count as shown): buttons, labels,
// group boxes, tabs, combo box items, the texts edit boxes come with (and
// their placeholders), list, tree and table headers and items, status bar
// panels, chart axis titles. Tool tips are not read.
//
// EnglishLeft decides on one text: a text with a run of Latin letters is
// English unless each run is a name kept in every language (a device,
// program, instruction or unit name, a model or maker name, a number) and
// the text is either such a name alone or stands in a Chinese sentence.
#include <QString>
#include <string>
#include <vector>

class QObject;
class QWidget;

struct TShownText {
  QObject* object = nullptr;  // what shows it
  std::string what;           // "text", "item 3", "header 1", "title", ...
  QString text;
};

// Every text the window shows now (it must be shown).
std::vector<TShownText> ShownTexts(QWidget* window);

// Empty when a Chinese interface may show the text as it is; else the runs
// of Latin letters that are English ("Axis", "WDT").
std::string EnglishLeft(const QString& text);

// "<window>: <class> '<object name>' <what> \"<text>\"", the object named
// by its own name or, unnamed, by the nearest named parent.
std::string DescribeShown(const std::string& window, const TShownText& shown);

// Texts that are data delivered with the program, the same file in every
// language, so that they stay as they are in a Chinese interface: a shown
// text of the window section and object name listed here is not checked.
bool IsDataText(const std::string& section, const TShownText& shown);
