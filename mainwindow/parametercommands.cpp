#include "parametercommands.h"

#include <QMainWindow>
#include <QStringList>

#include "childwindows.h"
#include "mainhosts.h"
#include "mainparameter.h"
#include "mainservices.h"
#include "modelswitch.h"
#include "monitorcommands.h"
#include "monitoringedits.h"
#include "projectinfo.h"
#include "qzconst.h"
#include "syneditorform.h"
#include "userdialogs.h"

namespace {

QStringList Lines(const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& line : lines) list.push_back(QString::fromStdString(line));
  return list;
}

}  // namespace

// ---------------------------------------------------------------- the dialogs' host

int TMainParameterHost::ActiveChildKind() const { return children_.ActiveChildKind(); }

void TMainParameterHost::InsertILLines(const std::vector<std::string>& top, const std::vector<std::string>& tail) {
  // No edit while monitoring, also while the dialog has it paused.
  if (RefuseEditWhileMonitoring()) return;
  if (TSynEditorForm* editor = children_.ILEditorForm()) editor->InsertLines(Lines(top), Lines(tail));
}

void TMainParameterHost::ReportError(const std::string& text) {
  TUserDialogs::ShowNonModalMessage(QString::fromStdString(text), &window_);
}

// ---------------------------------------------------------------- the group

TParameterCommands::TParameterCommands(const TServices& services, QMainWindow& window)
    : TCommandGroup(&window),
      s_(services),
      window_(window),
      host_(services.children, services.generator, services.buffer, window) {
  connect(&s_.model, &TModelSwitch::ModelChanged, this, [this](int, const QString& tag) { ModelChanged(tag); });
  s_.monitor.SetParameterDialog([this] { ShowParameterDialog(); });
}

TParameterCommands::~TParameterCommands() {
  // The jobs have ended (the monitor thread goes first); they keep no
  // pointer to a dialog gone.
  s_.jobs.SetParameters(nullptr);
}

// The first model switch comes once the "QZDB" database is open: the
// dialogs read their table then.
void TParameterCommands::ModelChanged(const QString& tag) {
  if (dialogs_.empty()) CreateDialogs();
  SelectDialog(tag.toStdString());
}

void TParameterCommands::CreateDialogs() {
  dialogs_.push_back(std::make_unique<TForm_MainParameter>(&host_, &window_));
  dialogs_.push_back(std::make_unique<TForm_MainParameterK7B>(&host_, &window_));
  dialogs_.push_back(std::make_unique<TForm_MainParameterK7AC>(&host_, &window_));
  // The values a dialog starts with are QZ's power-on values.
  for (const auto& dialog : dialogs_) dialog->SetValuesAsInQZ();
}

TForm_ParaWzdBase* TParameterCommands::DialogOf(const std::string& modelTag) const {
  for (size_t i = 0; i < dialogs_.size() && i < ModelTexts.size(); ++i)
    if (modelTag == ModelTexts[i]) return dialogs_[i].get();
  return nullptr;
}

// A tag without a dialog (the model switch falls back to K7A for those)
// keeps the current one.
void TParameterCommands::SelectDialog(const std::string& modelTag) {
  if (TForm_ParaWzdBase* dialog = DialogOf(modelTag)) current_ = dialog;
  s_.jobs.SetParameters(current_);
}

void TParameterCommands::ShowParameterDialog() {
  SelectDialog(s_.session.Project().Model);
  if (current_) s_.dialogs.ExecModal(*current_);
}
