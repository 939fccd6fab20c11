#pragma once
// The simulator's language dialog "Tools": the languages of the Language
// folder, "Default Str" last, to choose from.
#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QComboBox;

namespace sim {

class TForm_Tools : public QDialog {
  Q_OBJECT
public:
  // languages: the names to offer; current: the name shown chosen (none
  // when it is not among them).
  TForm_Tools(const std::vector<std::string>& languages, const std::string& current, QWidget* parent = nullptr);
  // The chosen language's name, empty when none is chosen.
  std::string ChosenLanguage() const;

private:
  QComboBox* languages_ = nullptr;
};

}  // namespace sim
