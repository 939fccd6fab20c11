#include "servercommands.h"

#include <QCloseEvent>
#include <QWidget>
#include <optional>

#include "apppaths.h"
#include "childwindows.h"
#include "compilecommands.h"
#include "encodebase.h"
#include "errorlist.h"
#include "formtexts.h"
#include "inifile.h"
#include "language.h"
#include "mainhosts.h"
#include "mainservices.h"
#include "modelswitch.h"
#include "projectinfo.h"
#include "qzconst.h"
#include "serversettings.h"
#include "syneditorform.h"
#include "testserverform.h"
#include "toolscommands.h"

namespace {

TServerSettings ReadServerSettings() {
  TServerSettings settings;
  settings.Load(TIniFile(ReadablePath(std::string(SysFolder) + SettingsFile), false));
  return settings;
}

}  // namespace

TServerCommands::TServerCommands(const TServices& services, QWidget& window)
    : TCommandGroup(&window), s_(services), window_(window) {
  TServerMainWindow& main = *this;
  host_ = std::make_unique<TJobCommandHost>(s_.thread, main);
  form_ = std::make_unique<TForm_TestServer>(*host_, ReadServerSettings(), &window);
  s_.jobs.SetRemoteCommands(this);
  connect(&s_.tools, &TToolsCommands::LanguageSwitched, this, [this] {
    if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, form_.get());
  });
  window_.installEventFilter(this);
}

TServerCommands::~TServerCommands() {
  window_.removeEventFilter(this);
  s_.jobs.SetRemoteCommands(nullptr);
  form_.reset();
  host_.reset();
}

void TServerCommands::ShowCommandServer() { form_->Activate(); }

bool TServerCommands::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_ || event->type() != QEvent::Close) return TCommandGroup::eventFilter(watched, event);
  // The close comes again once the command has ended, and asks what a close
  // asks then (the save question).
  if (!CloseAfterCommand()) return TCommandGroup::eventFilter(watched, event);
  event->ignore();
  return true;
}

bool TServerCommands::CloseAfterCommand() {
  if (!form_->IsCommandPending()) return false;
  form_->Server().Model().CloseWhenIdle([this] {
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (!window_.close()) form_->Server().Model().CloseCancelled();
        },
        Qt::QueuedConnection);
  });
  return true;
}

// ---------------------------------------------------------------- what the server asks

namespace {

// "K7B" for the tag "VK7B".
std::string ModelName(const std::string& tag) { return tag.starts_with('V') ? tag.substr(1) : tag; }

}  // namespace

// Without a project the model switches as the model chooser switches it. An
// open project of another model stays as it is: a remote command does not
// change the person's project.
bool TServerCommands::SetModel(const std::string& tag, std::string& why) {
  TProjectInfo& project = s_.session.Project();
  if (s_.session.HasProjectTree() && project.Model != tag) {
    why = "Model Error: the open project is for the " + ModelName(project.Model) + ", the program for the " +
          ModelName(tag) + "; the project is left as it is and nothing was sent to QZ";
    return false;
  }
  // Without a project nothing is left to save.
  std::optional<TProjectInfo::TQuiet> quiet;
  if (!s_.session.HasProjectTree()) quiet.emplace(project);
  project.ApplyModel(tag);
  return true;
}

// The client's program is compiled as the IL editor's text is.
bool TServerCommands::EncodeText(const std::string& ilText, std::vector<std::string>& errors) {
  TEncodeBase* encoder = s_.model.Encoder();
  if (!encoder) {
    errors = {"No compiler for the model " + s_.session.Project().Model};
    return false;
  }
  if (!s_.compile.EncodeText(ilText)) {
    s_.frame.ShowErrorList();
    errors = ErrorTexts();
    return false;
  }
  s_.compile.CodeText = encoder->GetCode() + "FFFF";
  // The code is the remote program, not the windows' programs: a download
  // of the user's compiles them again.
  s_.compile.SetCodeCurrent(false);
  s_.compile.ShowStepCount();
  return true;
}

bool TServerCommands::RuleCheckCode(std::vector<std::string>& errors) {
  if (s_.compile.RuleCheckProgram()) return true;
  errors = ErrorTexts();
  return false;
}

std::vector<std::string> TServerCommands::ErrorTexts() const {
  std::vector<std::string> texts;
  if (const TErrorList* list = s_.compile.ErrorList.get())
    for (int i = 0; i < list->Count(); ++i) texts.push_back(list->Text(i));
  return texts;
}

void TServerCommands::RestartMonitoring() { s_.monitoring.RestartMonitoring(); }

std::string TServerCommands::LastILEditorText() const {
  const TSynEditorForm* editor = s_.children.ILEditorForm();
  return editor ? editor->GetILText() : "";
}

// ---------------------------------------------------------------- what the jobs ask

void TServerCommands::LogRemoteCommandMessage(const std::string& text) { form_->Server().Model().AddJobMessage(text); }

void TServerCommands::AddRemoteRegistersToMonitor(TQBuffer& buffer) { form_->AddRegistersToMonitor(buffer); }

void TServerCommands::CollectRemoteRegisterValues(const TQBuffer& buffer) { form_->CollectRegisterValues(buffer); }
