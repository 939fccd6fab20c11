#pragma once
// The Tools dialog (language, diagnosis, recent files, start-up options) and
// the About box.
#include <QDialog>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TForm_Tools : public QDialog {
  Q_OBJECT
public:
  explicit TForm_Tools(QWidget* parent = nullptr);

  // The language list: one entry per language name, `current` chosen. Each
  // entry shows its language's own name ("繁體中文"), whatever the current
  // language.
  void SetLanguages(const std::vector<std::string>& names, const std::string& current);
  // The name of the language chosen; empty when none is.
  std::string ChosenLanguage() const;

  // The chosen diagnosis: 0 "O100", 1 "Ox", 2 "Oy", 3 "Clear Error"; -1 none.
  int DiagnosisIndex() const;
  void SetDiagnosisIndex(int index);
  // The model of the open project: a K7AC's second program is named after
  // its Z axis ("Oz" for "Oy").
  void SetModelTag(const std::string& modelTag) { modelTag_ = modelTag; }

  QGroupBox* cxGroupBox_Language;
  QComboBox* cxComboBox_Language;
  QGroupBox* cxRadioGroup_Diagnosis;
  QGroupBox* cxGroupBox_Misc;
  QCheckBox* cxCheckBox_MRUclr;
  QCheckBox* cxCheckBox_LoadDefaultLayout;
  QCheckBox* cxCheckBox_LoadPreviousPQZ;
  QPushButton* cxButton_OK;
  QPushButton* cxButton_Cancel;

protected:
  // The current language's texts.
  void showEvent(QShowEvent* event) override;

private:
  QButtonGroup* diagnosis_;
  std::string modelTag_;
};

class TAboutFrm : public QDialog {
  Q_OBJECT
public:
  // The maker's page in English and in the other languages.
  static constexpr const char* EnglishAddress = "https://www.example.com/arvane/";
  static constexpr const char* OtherAddress = "https://www.example.com/zh/arvane/";

  explicit TAboutFrm(QWidget* parent = nullptr);

  // The page for a language name.
  static QString AddressFor(const std::string& languageName);
  // The version line in the current language for a build date as the
  // compiler writes it ("Aug  7 2009"): "Version: 1.03.5 (Build August 7
  // 2009)" in English; a translation orders the day, month (%2 its name,
  // %5 its number) and year as its language does.
  static std::string AboutVersionText(const std::string& buildDate);
  // The link: opens the page through `open` (the desktop's handler by default).
  void CmpAddr_LabClick();
  std::function<void(const QUrl&)> open;
  std::string languageName = "English";

  QLabel* Image1;
  QLabel* Label_Product;
  QLabel* Label_Version;
  QLabel* Label_Rights;
  QLabel* Label_Internet;
  QLabel* CmpAddr_Lab;
  QPushButton* OKButton;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The current language's texts.
  void showEvent(QShowEvent* event) override;
};
