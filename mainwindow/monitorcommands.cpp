// The main window's commands for monitor tables (add, delete, rename), the
// register and bit memory views, the device comments, the radix dialog, the
// instruction wizard and the axis parameters.
//
// The windows themselves come from the child-window factories of their kinds
// (SetChildFactory) and the dialogs from the hooks below; a command whose
// window or dialog has no factory yet is not offered and does nothing.
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <algorithm>

#include "editorhost.h"
#include "formtexts.h"
#include "language.h"
#include "mainform.h"
#include "mainhosts.h"
#include "monitorforms.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "syneditorform.h"

namespace {

QString Tr(const char* text) { return QString::fromStdString(::Translate(text)); }

bool TreeHasText(const TProjectTree& tree, const std::string& text) {
  const std::vector<TTreeNode*> nodes = tree.Flat();
  return std::any_of(nodes.begin(), nodes.end(), [&text](const TTreeNode* n) { return n->Text == text; });
}

}  // namespace

void TEBarMDIDemoMainForm::ConnectMonitorCommands() {
  auto on = [this](const char* name, void (TEBarMDIDemoMainForm::*handler)()) {
    connect(Action(name), &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  connect(Action("dxBarLargeButton_addMon"), &QAction::triggered, this, [this] { dxBarLargeButton_addMonClick(true); });
  on("dxBarLargeButton_delMon", &TEBarMDIDemoMainForm::dxBarLargeButton_delMonClick);
  on("dxBarLargeButton_renameMon", &TEBarMDIDemoMainForm::dxBarLargeButton_renameMonClick);
  on("dxBarLargeButton_ChageRadix", &TEBarMDIDemoMainForm::dxBarLargeButton_ChageRadixClick);
  on("dxBarLargeButton_EditRegMem", &TEBarMDIDemoMainForm::dxBarLargeButton_EditRegMemClick);
  on("dxBarLargeButton_EditBitMem", &TEBarMDIDemoMainForm::dxBarLargeButton_EditBitMem1Click);
  on("dxBarLargeButton_DevCmtTable", &TEBarMDIDemoMainForm::dxBarLargeButton_DevCmtTableClick);
  on("dxBarLargeButton_Para", &TEBarMDIDemoMainForm::dxBarLargeButton_ParaClick);
  UpdateWindowCommands();
}

bool TEBarMDIDemoMainForm::IsActionAvailable(const QAction* action) const {
  const QString name = action->objectName();
  if (name == "dxBarLargeButton_addMon" || name == "dxBarLargeButton_delMon" || name == "dxBarLargeButton_renameMon")
    return childFactories_.contains(KindMonitorTable);
  if (name == "dxBarLargeButton_EditRegMem") return childFactories_.contains(KindWordView);
  if (name == "dxBarLargeButton_EditBitMem") return childFactories_.contains(KindBitView);
  if (name == "dxBarLargeButton_DevCmtTable") return childFactories_.contains(KindDeviceComments);
  if (name == "dxBarLargeButton_ChageRadix") return bool(ChangeRadixDialog);
  if (name == "dxBarLargeButton_Para") return bool(ParameterDialog);
  return true;
}

void TEBarMDIDemoMainForm::UpdateWindowCommands() {
  for (const char* name : {"dxBarLargeButton_EditRegMem", "dxBarLargeButton_EditBitMem", "dxBarLargeButton_ChageRadix",
                           "dxBarLargeButton_Para", "dxBarLargeButton_delMon", "dxBarLargeButton_renameMon"})
    if (QAction* a = Action(name)) a->setEnabled(IsActionAvailable(a));
  // The items of the project's group follow the project as well.
  for (const char* name : {"dxBarLargeButton_addMon", "dxBarLargeButton_DevCmtTable"})
    if (QAction* a = Action(name)) a->setEnabled(HasProjectTree() && IsActionAvailable(a));
}

int TEBarMDIDemoMainForm::GetMonitorTableCount() const { return int(ProjectInfo->MonitorTables.size()); }

// ---------------------------------------------------------------- monitor tables

void TEBarMDIDemoMainForm::dxBarLargeButton_addMonClick(bool fromControl) {
  const auto factory = childFactories_.value(KindMonitorTable);
  if (!factory) return;  // a table without its window would have no block to save
  if (fromControl) {
    TForm_NewMonTable dialog(this);
    if (ExecModal(dialog) != QDialog::Accepted || !HasProjectTree()) return;
    const std::string name = dialog.cxTextEdit_MonTableName->text().toStdString();
    if (TreeHasText(ProjectInfo->Tree, name)) {
      ShowMessage(Tr("Name duplicated!"));
      return;
    }
    // The first number free among the tables' titles.
    int count = 0;
    for (bool again = true; again;) {
      again = false;
      for (const auto& table : ProjectInfo->MonitorTables)
        if (table->Title == name + std::to_string(count)) {
          ++count;
          again = true;
          break;
        }
    }
    MonitorTableTitle = name + std::to_string(count);
  }
  QWidget* window = factory();
  if (!window) return;
  window->setWindowTitle(QString::fromStdString(MonitorTableTitle));
  auto record = std::make_unique<TmonInfo>();
  SetChildRecord(window, &record->BlockText);
  record->Title = window->windowTitle().toStdString();
  TmonInfo& table = *record;
  ProjectInfo->MonitorTables.push_back(std::move(record));
  MDIClient->setActiveSubWindow(AddChildWindow(window, KindMonitorTable));
  Form1 = window;
  if (TTreeNode* root = ProjectInfo->Tree.FindRole(TTreeRole::ProgramRoot))
    ProjectInfo->Tree.AddChild(root, MonitorTableTitle, 7, TTreeRole::MonitorTable, &table);
}

TmonInfo* TEBarMDIDemoMainForm::SelectedMonitorTable() const {
  const TTreeNode* node = SelectedTreeNode();
  if (!node || node->Role != TTreeRole::MonitorTable) return nullptr;
  for (const auto& table : ProjectInfo->MonitorTables)
    if (table.get() == node->Data) return table.get();
  return nullptr;
}

void TEBarMDIDemoMainForm::dxBarLargeButton_delMonClick() {
  TmonInfo* table = SelectedMonitorTable();
  if (!table) return;
  // The window of this record, whatever the captions of the others.
  if (QMdiSubWindow* sub = SubWindowOf(FindMonitorForm(&table->BlockText))) sub->close();
  auto& tables = ProjectInfo->MonitorTables;
  tables.erase(std::find_if(tables.begin(), tables.end(), [table](const auto& t) { return t.get() == table; }));
  ProjectInfo->Tree.DeleteNode(const_cast<TTreeNode*>(SelectedTreeNode()));
}

void TEBarMDIDemoMainForm::dxBarLargeButton_renameMonClick() {
  TmonInfo* table = SelectedMonitorTable();
  if (!table) return;
  TForm_NewMonTable dialog(this);
  dialog.cxTextEdit_MonTableName->setText(QString::fromStdString(table->Title));
  if (ExecModal(dialog) != QDialog::Accepted) return;
  const std::string name = dialog.cxTextEdit_MonTableName->text().toStdString();
  if (name == table->Title) return;
  // Two tables of one title could not be told apart.
  if (TreeHasText(ProjectInfo->Tree, name)) {
    ShowMessage(Tr("Name duplicated!"));
    return;
  }
  table->Title = name;
  ProjectInfo->Tree.SetText(const_cast<TTreeNode*>(SelectedTreeNode()), name);
  if (QWidget* window = FindMonitorForm(&table->BlockText)) window->setWindowTitle(QString::fromStdString(name));
}

void TEBarMDIDemoMainForm::dxBarLargeButton_ChageRadixClick() {
  if (ActiveChildKind() != KindMonitorTable || !ChangeRadixDialog) return;
  std::unique_ptr<QDialog> dialog(ChangeRadixDialog(this));
  if (dialog) ExecModal(*dialog);
}

// ---------------------------------------------------------------- memory views and comments

// The single window of a kind: made by its factory when missing, set back
// from minimised, shown and made active.
QWidget* TEBarMDIDemoMainForm::ShowSingleWindow(int kind) {
  QWidget* window = FindChildOfKind(kind);
  if (!window) {
    const auto factory = childFactories_.value(kind);
    window = factory ? factory() : nullptr;
    if (!window) return nullptr;
    AddChildWindow(window, kind);
  }
  QMdiSubWindow* sub = SubWindowOf(window);
  if (sub && sub->isMinimized()) sub->showNormal();
  if (sub) {
    sub->show();
    MDIClient->setActiveSubWindow(sub);
  }
  return window;
}

void TEBarMDIDemoMainForm::dxBarLargeButton_EditRegMemClick() { ShowSingleWindow(KindWordView); }

void TEBarMDIDemoMainForm::dxBarLargeButton_EditBitMem1Click() { ShowSingleWindow(KindBitView); }

void TEBarMDIDemoMainForm::dxBarLargeButton_DevCmtTableClick() { ShowSingleWindow(KindDeviceComments); }

// ---------------------------------------------------------------- wizard and parameters

// The IL editor's part of the Instruction Wizard command: the selected line
// edited by the wizards.
void TEBarMDIDemoMainForm::ILInstructionWizard() {
  if (ActiveChildKind() != KindILEditor) return;
  FindILEditor();
  if (!SynEditorForm) return;
  const QString text = SynEditorForm->Editor->selectedText();
  if (text.contains('\r') || text.contains('\n') || text.contains(QChar(0x2029))) {
    ShowMessage(Tr("Please select single row!"));
    return;
  }
  const std::string result = EditorHost().RunInstructionWizard(text.toStdString());
  if (!result.empty()) SynEditorForm->Editor->replaceSelectedText(QString::fromStdString(result));
}

void TEBarMDIDemoMainForm::dxBarLargeButton_ParaClick() {
  if (!ParameterDialog) return;
  if (MonitorThread->IsMonitoring()) StopMonitoring();
  ParameterDialog();
  if (QWidget* chart = FindXYChartForm()) QMetaObject::invokeMethod(chart, "SetUnitLabels");
}

std::string TMainEditorHost::RunInstructionWizard(const std::string& instruction) {
  return w_.InstructionWizard ? w_.InstructionWizard(instruction) : std::string();
}
