#pragma once
// The simulator's language dialog "Tools": the languages of the Language
// folder, each in its own name ("繁體中文"), and last the automatic choice,
// which follows the system's language, in the words of the current language.
#include <QDialog>
#include <QString>

#include <string>

class QComboBox;

namespace sim {

class TLanguage;

class TForm_Tools : public QDialog {
  Q_OBJECT
public:
  // The language's list to offer; its current language shown chosen (none
  // when it is not among them).
  explicit TForm_Tools(const TLanguage& language, QWidget* parent = nullptr);
  // The chosen language's name as the language unit knows it (the automatic
  // choice "Default Str"), empty when none is chosen.
  std::string ChosenLanguage() const;

  // The automatic choice's text as the window is designed; a language file
  // gives it under "Form_Tools.cxComboBox_Language.Automatic.Caption".
  static constexpr const char* AutomaticText = "System Language";

private:
  QComboBox* languages_ = nullptr;
};

}  // namespace sim
