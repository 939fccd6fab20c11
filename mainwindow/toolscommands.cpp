// The Options menu's Tools command (language switch, diagnosis, recent
// files, start-up options), the Help menu's manuals, the About box and the
// instruction wizard command.
//
// The manuals are HTML files of the program's "UserManual" folder, opened
// with the desktop's handler.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QUrl>

#include <Qsci/qsciscintilla.h>
#include "apppaths.h"
#include "childwindows.h"
#include "commandbars.h"
#include "commanddb.h"
#include "ladderform.h"
#include "language.h"
#include "mainservices.h"
#include "mainsettings.h"
#include "monitoringedits.h"
#include "projectinfo.h"
#include "qzconst.h"
#include "syneditorform.h"
#include "toolscommands.h"
#include "toolsform.h"
#include "userdialogs.h"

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

TToolsCommands::TToolsCommands(const TServices& services, QMainWindow& window)
    : TCommandGroup(&window), s_(services), window_(window) {
  TCommandBars& bars = s_.bars;
  dxBarLargeButton_Tools = bars.NewAction("dxBarLargeButton_Tools", "Tools (&T)");
  actAbout = bars.NewAction("actAbout", "About Arvane(&A)");
  bars.AddAlias("dxBarButton1", actAbout);
  dxBarLargeButton_InstWzd = bars.NewAction("dxBarLargeButton_InstWzd", "Instruction Wizard(&W)");
  dxBarLargeButton_InstructionManual =
      bars.NewAction("dxBarLargeButton_InstructionManual", "QZ Instruction Manual(&M)");
  dxBarLargeButton_UserManual =
      bars.NewAction("dxBarLargeButton_UserManual", "Arvane User Manual(&I)", QKeySequence("F1"));
  connect(dxBarLargeButton_Tools, &QAction::triggered, this, [this] { dxBarLargeButton_ToolsClick(); });
  connect(dxBarLargeButton_UserManual, &QAction::triggered, this, [this] { dxBarLargeButton_UserManualClick(); });
  connect(dxBarLargeButton_InstructionManual, &QAction::triggered, this,
          [this] { dxBarLargeButton_InstructionManualClick(); });
  connect(actAbout, &QAction::triggered, this, [this] { actAboutExecute(); });
  connect(dxBarLargeButton_InstWzd, &QAction::triggered, this, [this] { dxBarLargeButton_InstWzdClick(); });
  // The wizard edits an instruction of the IL or the ladder window.
  bars.SetAvailability(dxBarLargeButton_InstWzd, [this] {
    const int kind = s_.children.ActiveChildKind();
    return kind == KindILEditor || kind == KindLadderEditor;
  });
}

QList<QAction*> TToolsCommands::Items() const {
  return {dxBarLargeButton_Tools, dxBarLargeButton_UserManual, dxBarLargeButton_InstructionManual, actAbout,
          dxBarLargeButton_InstWzd};
}

void TToolsCommands::dxBarLargeButton_ToolsClick() {
  TLanguage& language = s_.language;
  TForm_Tools form(&window_);
  form.SetLanguages(language.LanguageNames(), language.currentLanguage);
  form.SetModelTag(s_.session.Project().Model);
  form.cxCheckBox_LoadDefaultLayout->setChecked(s_.settings.LoadDefaultLayout != 0);
  form.cxCheckBox_LoadPreviousPQZ->setChecked(s_.settings.LoadPreviousProject != 0);
  if (s_.dialogs.ExecModal(form) != QDialog::Accepted) return;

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
    if (!r.ok) TUserDialogs::ShowNonModalMessage(r.text, &window_);
    s_.session.Project().LoadDefaultDevComments();
    emit LanguageSwitched();
  }
  s_.diagnosis.RunDiagnosis(form.DiagnosisIndex());
  if (form.cxCheckBox_MRUclr->isChecked()) s_.session.ClearRecentFiles();
  // Both take effect at the next start.
  s_.settings.LoadDefaultLayout = form.cxCheckBox_LoadDefaultLayout->isChecked() ? 1 : 0;
  s_.settings.LoadPreviousProject = form.cxCheckBox_LoadPreviousPQZ->isChecked() ? 1 : 0;
}

std::string TToolsCommands::UserManualFile(const std::string& languageName) {
  return ::GetAppDir() + "/UserManual/" + ManualsOf(languageName).userManual;
}

std::string TToolsCommands::InstructionManualFile(const std::string& languageName) {
  return ::GetAppDir() + "/UserManual/" + ManualsOf(languageName).instructionManual;
}

void TToolsCommands::OpenManual(const std::string& file) {
  const QString path = QString::fromStdString(file);
  const std::string shown = QDir::toNativeSeparators(path).toStdString();
  if (!QFileInfo(path).isFile()) {
    s_.dialogs.ShowMessage(QString::fromStdString(TranslateArgs("The manual does not exist: %1", {shown})));
    return;
  }
  // The desktop's answer may come later, from its opener program: the
  // message is shown then, unless the main window has gone meanwhile.
  const QPointer<TToolsCommands> self(this);
  desktop_->OpenUrl(QUrl::fromLocalFile(path), [self, shown](bool opened) {
    if (opened || !self) return;
    self->s_.dialogs.ShowMessage(
        QString::fromStdString(TranslateArgs("The manual could not be opened. Please open it by hand: %1", {shown})));
  });
}

void TToolsCommands::dxBarLargeButton_UserManualClick() { OpenManual(UserManualFile(s_.language.currentLanguage)); }

void TToolsCommands::dxBarLargeButton_InstructionManualClick() {
  OpenManual(InstructionManualFile(s_.language.currentLanguage));
}

void TToolsCommands::actAboutExecute() {
  TAboutFrm about;
  about.languageName = s_.language.currentLanguage;
  about.CmpAddr_Lab->setText(TAboutFrm::AddressFor(about.languageName));
  about.open = [this](const QUrl& url) { desktop_->OpenUrl(url, {}); };
  s_.dialogs.ExecModal(about);
}

// ---------------------------------------------------------------- instruction wizard

void TToolsCommands::dxBarLargeButton_InstWzdClick() {
  const int kind = s_.children.ActiveChildKind();
  if (kind == KindILEditor) {
    ILInstructionWizard();
    return;
  }
  if (kind != KindLadderEditor) return;
  if (auto* ladder = qobject_cast<TForm_Ladder*>(s_.children.ActiveChild())) ladder->InstructionWizardCommand();
}

// The IL editor's part of the Instruction Wizard command: the selected line
// edited by the wizards; without a selection the wizards' instruction goes
// in as a line of its own, never joined to the text at the caret.
void TToolsCommands::ILInstructionWizard() {
  if (s_.children.ActiveChildKind() != KindILEditor) return;
  const QPointer<TSynEditorForm> editor = s_.children.ILEditorForm();
  if (!editor || RefuseEditWhileMonitoring()) return;
  const QString text = editor->Editor->selectedText();
  if (text.contains('\r') || text.contains('\n') || text.contains(QChar(0x2029))) {
    s_.dialogs.ShowMessage(Tr("Please select single row!"));
    return;
  }
  const std::string result = RunInstructionWizard(text.toStdString());
  // The editor may have closed while the wizard was up, and monitoring may
  // have started.
  if (result.empty() || !editor || RefuseEditWhileMonitoring()) return;
  if (text.isEmpty())
    editor->InsertLineAtCaret(QString::fromStdString(result));
  else
    editor->ReplaceSelection(QString::fromStdString(result));
}

std::string TToolsCommands::RunInstructionWizard(const std::string& instruction) {
  return InstructionWizard ? InstructionWizard(instruction) : std::string();
}
