// The Options menu's Tools command (language switch, diagnosis, recent
// files, start-up options), the Help menu's manuals and the About box.
//
// The manuals are HTML files of the program's "UserManual" folder, opened
// with the desktop's handler.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>

#include "apppaths.h"
#include "commanddb.h"
#include "language.h"
#include "mainform.h"
#include "projectinfo.h"
#include "toolsform.h"

namespace {

QString Tr(const char* text) { return QString::fromStdString(::Translate(text)); }

struct TManualNames {
  const char* language;
  const char* userManual;
  const char* instructionManual;
};

// The first entry also serves any language not listed.
constexpr TManualNames ManualNames[] = {
    {"Traditional Chinese", "Arvane User Manual-TC.html", "Arvane APP TC_V1.0.1.html"},
    {"English", "Arvane User Manual-ENG.html", "Arvane APP ENG_V1.0.1.html"},
    {"Simplified Chinese", "Arvane User Manual-SC.html", "Arvane APP SC.html"},
};

const TManualNames& ManualsOf(const std::string& languageName) {
  for (const TManualNames& m : ManualNames)
    if (languageName == m.language) return m;
  return ManualNames[0];
}

}  // namespace

void TEBarMDIDemoMainForm::ConnectToolsCommands() {
  OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  connect(Action("dxBarLargeButton_Tools"), &QAction::triggered, this, [this] { dxBarLargeButton_ToolsClick(); });
  connect(Action("dxBarLargeButton_UserManual"), &QAction::triggered, this,
          [this] { dxBarLargeButton_UserManualClick(); });
  connect(Action("dxBarLargeButton_InstructionManual"), &QAction::triggered, this,
          [this] { dxBarLargeButton_InstructionManualClick(); });
  connect(Action("actAbout"), &QAction::triggered, this, [this] { actAboutExecute(); });
}

void TEBarMDIDemoMainForm::dxBarLargeButton_ToolsClick() {
  TLanguage& language = Language();
  TForm_Tools form(this);
  form.SetLanguages(language.LanguageNames(), language.currentLanguage);
  form.cxCheckBox_LoadDefaultLayout->setChecked(Settings.LoadDefaultLayout != 0);
  form.cxCheckBox_LoadPreviousPQZ->setChecked(Settings.LoadPreviousProject != 0);
  if (ExecModal(form) != QDialog::Accepted) return;

  // The entry names its language whatever text it shows.
  const std::string chosen = form.ChosenLanguage();
  const int index = language.IndexOfLanguage(chosen);
  if (index >= 0 && chosen != language.currentLanguage) {
    language.currentLanguage = chosen;
    const std::string code = TLanguage::FileSuffix(language.ShortNames()[size_t(index)]);
    // Each file on its own: a missing one is reported and the others load.
    language.ChangeLanguage("Data_" + code + ".txt");
    language.LoadMessageFile("Message_" + code + ".txt");
    const TCommandDbResult r = LoadCommandDataBase(language, "DataBase_" + code + ".txt");
    if (!r.ok) ShowLanguageMessage(r.text.toStdString());
    ProjectInfo->LoadDefaultDevComments();
  }
  switch (form.DiagnosisIndex()) {
    case 0:
      dxBarLargeButton_ChkO100ErrClick();
      break;
    case 1:
      dxBarLargeButton_ChkOxErrClick();
      break;
    case 2:
      dxBarLargeButton_ChkOyErrClick();
      break;
    case 3:
      dxBarLargeButton_ClrAllErrClick();
      break;
    default:
      break;
  }
  if (form.cxCheckBox_MRUclr->isChecked()) {
    Settings.RecentFiles.clear();
    RefreshRecentFiles();
  }
  // Both take effect at the next start.
  Settings.LoadDefaultLayout = form.cxCheckBox_LoadDefaultLayout->isChecked() ? 1 : 0;
  Settings.LoadPreviousProject = form.cxCheckBox_LoadPreviousPQZ->isChecked() ? 1 : 0;
}

std::string TEBarMDIDemoMainForm::UserManualFile(const std::string& languageName) {
  return ::GetAppDir() + "/UserManual/" + ManualsOf(languageName).userManual;
}

std::string TEBarMDIDemoMainForm::InstructionManualFile(const std::string& languageName) {
  return ::GetAppDir() + "/UserManual/" + ManualsOf(languageName).instructionManual;
}

void TEBarMDIDemoMainForm::dxBarLargeButton_UserManualClick() {
  const QString file = QString::fromStdString(UserManualFile(Language().currentLanguage));
  if (!QFileInfo(file).isFile() || !OpenUrl(QUrl::fromLocalFile(file))) ShowMessage(Tr("File does not exist!!"));
}

void TEBarMDIDemoMainForm::dxBarLargeButton_InstructionManualClick() {
  const QString file = QString::fromStdString(InstructionManualFile(Language().currentLanguage));
  if (QFileInfo(file).isFile()) OpenUrl(QUrl::fromLocalFile(file));
}

void TEBarMDIDemoMainForm::actAboutExecute() {
  TAboutFrm about;
  about.languageName = Language().currentLanguage;
  about.CmpAddr_Lab->setText(TAboutFrm::AddressFor(about.languageName));
  about.open = [this](const QUrl& url) { return OpenUrl(url); };
  ExecModal(about);
}
