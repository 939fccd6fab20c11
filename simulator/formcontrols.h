#pragma once
// Controls placed at fixed positions on the simulator's windows, named as
// the windows' members are, and the warning box their handlers show.
#include <QRect>
#include <QString>

#include <string>

class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QWidget;

namespace sim {

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, const QRect& place);
// name may be null for a label nothing refers to.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, const QRect& place);
QLineEdit* AddLineEdit(QWidget* parent, const char* name, const QString& text, const QRect& place);

// A modal warning with the parent window's caption; nothing for an empty text.
// The boxes show the message and their button in the simulator's language
// (simmessages.h).
void ShowWarning(QWidget* parent, const std::string& text, const char* objectName);
// The same warning in a box that does not hold up the window (deleted when
// closed), for what the program tells while it goes on.
void ShowNotice(QWidget* parent, const std::string& text, const char* objectName);
// The notice box, shown, for a caller that keeps it.
QMessageBox* NoticeBox(QWidget* parent, const std::string& text, const char* objectName);

}  // namespace sim
