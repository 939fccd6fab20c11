// The project tree's commands: the double click and the pop-up menu of its
// nodes, the View menu's editor windows, deleting a ladder program, the CAM
// charts, program protection and the project's model.
#include "projecttreecommands.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "apppaths.h"
#include "childwindows.h"
#include "commandbars.h"
#include "ladderform.h"
#include "language.h"
#include "mainservices.h"
#include "monitoringedits.h"
#include "projectdialogs.h"
#include "projecthost.h"
#include "projectinfo.h"
#include "projecttext.h"
#include "projecttreeview.h"
#include "qzconst.h"
#include "statusbar.h"
#include "treeenter.h"
#include "userdialogs.h"

namespace {

// Uses the UTF-8 conversion of fromStdString, so translated texts have to be UTF-8.
QString Tr(const std::string& text) { return QString::fromStdString(::Translate(text)); }

// The ladder window's operand and comment editors hidden.
void HideLadderEditors(QWidget* active) {
  // The cast gives null both for no active window and for a window of another kind, so callers may
  // pass whatever is in front.
  if (auto* ladder = qobject_cast<TForm_Ladder*>(active)) {
    if (ladder->DevNameEdit) ladder->DevNameEdit->hide();
    if (ladder->cxMemo_Comment) ladder->cxMemo_Comment->hide();
  }
}

}  // namespace

// Makes the actions, ties each to its handler and hooks the group into the project tree. The
// lambdas handed to the bars and the tree view capture this object or the child windows by
// reference and run much later, so both have to outlive the last call of those rules.
TProjectTreeCommands::TProjectTreeCommands(const TServices& services, QMainWindow& window)
    : TCommandGroup(&window), s_(services), window_(window) {
  TCommandBars& bars = s_.bars;
  dxBarLargeButton_ViewIL = bars.NewAction("dxBarLargeButton_ViewIL", "Instruction(&I)");
  dxBarLargeButton_ViewLadder = bars.NewAction("dxBarLargeButton_ViewLadder", "Ladder(&L)");
  dxBarLargeButton_ViewXYChart = bars.NewAction("dxBarLargeButton_ViewXYChart", "XYChart(&X)");
  dxBarLargeButton_DelProg = bars.NewAction("dxBarLargeButton_DelProg", "Delete Program(&G)");
  dxBarLargeButton_AddCAMChart = bars.NewAction("dxBarLargeButton_AddCAMChart", "Add CAM Chart(&M)");
  dxBarLargeButton_DelCAMChart = bars.NewAction("dxBarLargeButton_DelCAMChart", "Delete CAM Chart(&H)");
  dxBarLargeButton_EnableProtection = bars.NewAction("dxBarLargeButton_EnableProtection", "Enable Protection(&P)");
  dxBarLargeButton_DisableProtection = bars.NewAction("dxBarLargeButton_DisableProtection", "Disable Protection(&B)");
  dxBarLargeButton_ChangeQZType = bars.NewAction("dxBarLargeButton_ChangeQZType", "Change QZ Type(&Q)");
  // A chart without its window would have no block to save.
  TChildWindows& children = s_.children;
  bars.SetAvailability(dxBarLargeButton_AddCAMChart, [&children] { return children.HasFactory(KindCamChart); });
  // A window's View item would change nothing while that window is in
  // front (the ladder's: showing the current program).
  bars.SetAvailability(dxBarLargeButton_ViewIL, [&children] { return children.ActiveChildKind() != KindILEditor; });
  bars.SetAvailability(dxBarLargeButton_ViewXYChart, [&children] { return children.ActiveChildKind() != KindXYChart; });
  // Compares the program in the front ladder window with CurrentLadder. A ladder in front that
  // shows the current program makes the item unavailable; one that shows a different program
  // leaves it available, because choosing it then attaches the current one.
  bars.SetAvailability(dxBarLargeButton_ViewLadder, [this] {
    const auto* ladder = qobject_cast<const TForm_Ladder*>(s_.children.ActiveChild());
    return !ladder || ladder->formInfo != s_.session.Project().CurrentLadder;
  });

  // Pairs each action with its handler. An action made above but left out here would appear and do
  // nothing when chosen; a new command also belongs in Items().
  const struct {
    QAction* item;
    void (TProjectTreeCommands::*handler)();
  } commands[] = {
      {dxBarLargeButton_ViewIL, &TProjectTreeCommands::dxBarLargeButton_ViewILClick},
      {dxBarLargeButton_ViewLadder, &TProjectTreeCommands::dxBarLargeButton_ViewLadderClick},
      {dxBarLargeButton_ViewXYChart, &TProjectTreeCommands::dxBarLargeButton_ViewXYChartClick},
      {dxBarLargeButton_DelProg, &TProjectTreeCommands::dxBarLargeButton_DelProgClick},
      {dxBarLargeButton_AddCAMChart, &TProjectTreeCommands::dxBarLargeButton_AddCAMChartClick},
      {dxBarLargeButton_DelCAMChart, &TProjectTreeCommands::dxBarLargeButton_DelCAMChartClick},
      {dxBarLargeButton_EnableProtection, &TProjectTreeCommands::dxBarLargeButton_EnableProtectionClick},
      {dxBarLargeButton_DisableProtection, &TProjectTreeCommands::dxBarLargeButton_DisableProtectionClick},
      {dxBarLargeButton_ChangeQZType, &TProjectTreeCommands::dxBarLargeButton_ChangeQZTypeClick},
  };
  for (const auto& c : commands) connect(c.item, &QAction::triggered, this, c.handler);

  QTreeWidget& tree = s_.tree.Tree();
  // With this policy the tree emits customContextMenuRequested instead of handling a menu itself;
  // the connection below depends on it.
  tree.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&tree, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { cxTreeView_sysInfoDblClick(item); });
  OpenOnEnter(tree, [this](QTreeWidgetItem* item) { cxTreeView_sysInfoDblClick(item); });
  // The position arrives in viewport coordinates, so both itemAt and the mapping to the screen use
  // the viewport. A right click on empty space finds no item and opens nothing.
  connect(&tree, &QWidget::customContextMenuRequested, this, [this, &tree](const QPoint& pos) {
    if (QTreeWidgetItem* item = tree.itemAt(pos)) cxTreeView_sysInfoMouseDown(item, tree.viewport()->mapToGlobal(pos));
  });
  s_.tree.AddDoubleClickRule([this](TTreeNode& node, QTreeWidgetItem*) { return OpenNodeWindow(node); });
  s_.tree.AddPopupRule([this](const TTreeNode& node) { return EnablePopupItems(node); });
}

QList<QAction*> TProjectTreeCommands::Items() const {
  return {dxBarLargeButton_ViewIL,           dxBarLargeButton_ViewLadder,        dxBarLargeButton_ViewXYChart,
          dxBarLargeButton_DelProg,          dxBarLargeButton_AddCAMChart,       dxBarLargeButton_DelCAMChart,
          dxBarLargeButton_EnableProtection, dxBarLargeButton_DisableProtection, dxBarLargeButton_ChangeQZType};
}

// ---------------------------------------------------------------- double click

void TProjectTreeCommands::cxTreeView_sysInfoDblClick(QTreeWidgetItem* item) {
  // Done before the readiness check, so the editors are hidden even when the session is not ready
  // and no window opens.
  HideLadderEditors(s_.children.ActiveChild());
  if (!s_.session.IsReady()) return;
  if (TTreeNode* node = s_.tree.NodeOf(item)) s_.tree.RunDoubleClickRules(*node, item);
}

// True means that the node's role belongs to this group, even if no window could be shown, for
// example when the maker returns null or the node has no record. False is kept for roles that are
// not handled here.
bool TProjectTreeCommands::OpenNodeWindow(TTreeNode& node) {
  TProjectInfo& project = s_.session.Project();
  switch (node.Role) {
    case TTreeRole::DeviceComments: {
      QWidget* window = s_.children.FindChildOfKind(KindDeviceComments);
      // An open window is reused. Only a newly made one is recorded on the node, and only after
      // the maker has returned something.
      if (!window) {
        if (!(window = s_.children.MakeChild(KindDeviceComments))) return true;
        project.Tree.SetData(&node, window);
      }
      s_.children.ShowChild(window);
      return true;
    }
    case TTreeRole::LadderO100:
    case TTreeRole::LadderOx:
    case TTreeRole::LadderP:
      OpenProgramNode(&node);
      return true;
    case TTreeRole::Instruction:
      s_.children.ShowChild(s_.children.GetILEditor());
      return true;
    case TTreeRole::XYChart:
      // The creation is tested only for success, so the form is looked up again afterwards; that
      // lookup serves the existing window and the new one alike.
      if (s_.children.FindXYChartForm() || s_.project.CreateXYChartWindow())
        s_.children.ShowChild(s_.children.FindXYChartForm());
      return true;
    case TTreeRole::CamChart: {
      TMCFormInfo* chart = project.CamChartAt(node.Index());
      if (!chart) return true;
      // A non-null ChartForm means the chart's window is already open. The cast is unchecked, so
      // the record has to hold either null or a live QWidget.
      if (chart->ChartForm) {
        s_.children.ShowChild(static_cast<QWidget*>(chart->ChartForm));
        return true;
      }
      // The lines are copied into strings of their own, since the views point into BlockText,
      // which is cleared once the window has taken over the block. If no window is made, the text
      // stays and a later double click can try again.
      std::vector<std::string> lines;
      ForEachTextLine(chart->BlockText, [&](std::string_view line) { lines.emplace_back(line); });
      // Without a chart window the block stays parked in the record.
      if (s_.project.CreateCamChartWindow(*chart, lines)) chart->BlockText.clear();
      return true;
    }
    case TTreeRole::MonitorTable: {
      // The node's role decides what Data points at: a TmonInfo here, a TLDFormInfo for ladder
      // programs. The cast checks nothing, so role and data have to be set in step.
      auto* table = static_cast<TmonInfo*>(node.Data);
      if (!table) return true;
      // The window is found by the address of the table's text, not by its title, so two tables
      // with the same title keep separate windows. That address must stay the same while the
      // window is open.
      if (QWidget* window = s_.children.FindMonitorForm(&table->BlockText)) {
        s_.children.ShowChild(window);
        return true;
      }
      // Only a table without an open window gets here, and it starts at the top left with a size
      // of 480 by 320.
      TFormStat stat;
      stat.Kind = KindMonitorTable;
      stat.Caption = table->Title;
      stat.WindowState = 0;
      stat.Top = stat.Left = 0;
      stat.Width = 480;
      stat.Height = 320;
      s_.project.CreateMonitorWindow(*table, stat);
      return true;
    }
    default:  // roots, groups, the PEP branch, CAM root: nothing here
      return false;
  }
}

// Chooses between three sources for the ladder: the node's own program if it has content, else one
// built from the IL text, else the node's empty program or a newly made one. A program the IL text
// holds but a ladder cannot show ends in a message, with CurrentLadder unchanged.
void TProjectTreeCommands::OpenProgramNode(TTreeNode* node) {
  TProjectInfo& project = s_.session.Project();
  auto* program = static_cast<TLDFormInfo*>(node->Data);
  std::string title, endLine;
  if (node->Role == TTreeRole::LadderO100) {
    title = "O100";
    endLine = "M102";
  } else if (node->Role == TTreeRole::LadderOx) {
    // A node with the text "5" gives "OX5" here, and in the last branch "P5". The end line is used
    // only if a new program has to be made.
    title = "OX" + node->Text;
    endLine = "M2";
  } else {
    title = "P" + node->Text;
    endLine = "SRET";
  }
  // The record's title wins over the one put together above, because a node that was given a
  // program below carries its network count in its text: "5_(1)" would give "OX5_(1)".
  if (program) title = program->title;
  auto* shown = qobject_cast<TForm_Ladder*>(s_.children.FindLadderForm());
  // The program on screen is saved from the form before another one is attached to it, and before
  // the test for content below looks at the ladder.
  if (shown && shown->formInfo) shown->formInfo->SaveFromForm(*shown);
  // A program the IL text holds and the ladder does not (no program, or one
  // of empty networks) is shown as the ladder built from it, which changes
  // nothing; one a ladder cannot show is only said.
  TLadderRefusal refusal;
  TLDFormInfo* built =
      program && TProjectInfo::HoldsContent(program->ladder) ? nullptr : s_.compile.BuildLadderOfIL(title, refusal);
  // A null result has several causes: the program has content and nothing was built, the IL text
  // gave no program, or it was refused. Only a refusal has a line number above 0, and only that
  // one stops here.
  if (!built && refusal.line > 0) {
    s_.dialogs.ShowMessage(QString::fromStdString(
        TranslateArgs("Program %1 cannot be shown as a ladder (line %2: %3); it stays in the IL window.",
                      {title, std::to_string(refusal.line), ::Translate(refusal.message)})));
    return;
  }
  // A new program is an edit of the ladder, which monitoring does not allow.
  if (!program && !built && RefuseEditWhileMonitoring()) return;
  TForm_Ladder* ladder = nullptr;
  if (program || built) {
    // A built ladder replaces the node's missing or empty program for display. It is not added to
    // LadderPrograms and the node's data stays as it was, unlike for a new program below.
    if (built) program = built;
    project.CurrentLadder = program;
    ladder = qobject_cast<TForm_Ladder*>(s_.children.GetLadderForm());
    program->AttachToForm(*ladder);
  } else {
    // The raw pointer is taken before the move. The list then owns the program, and its address
    // does not change, so the node, the form and CurrentLadder can all keep that pointer.
    auto made = std::make_unique<TLDFormInfo>();
    program = made.get();
    program->title = title;
    program->endLine = endLine;
    project.LadderPrograms.push_back(std::move(made));
    project.CurrentLadder = program;
    ladder = qobject_cast<TForm_Ladder*>(s_.children.GetLadderForm());
    program->treeNode = node;
    program->AttachToForm(*ladder);
    // The tree changes of a new program are bracketed as one update; the two calls have to stay
    // paired.
    project.Tree.BeginUpdate();
    project.MarkLadderProgramCounts();
    project.Tree.SetData(node, program);
    // Adds the network count to the node's text: "5" with one network becomes "5_(1)".
    project.Tree.SetText(node, node->Text + "_(" + std::to_string(program->ladder.NetworkCount()) + ")");
    project.Tree.EndUpdate();
  }
  ladder->Invalidate();
  s_.children.ShowChild(ladder);
  // The next search starts afresh.
  ladder->ClearFindHits();
  s_.status.Refresh();
}

// ---------------------------------------------------------------- right click and pop-up

void TProjectTreeCommands::DisableTreeMenuItems() {
  // Starts each opening from nothing enabled, so that the pop-up rules only have to switch on what
  // fits their node and nothing is left over from the node before.
  for (QAction* a : s_.bars.Menu(TBarMenu::TreePopup)->actions())
    if (!a->isSeparator()) a->setEnabled(false);
}

// The order matters: shared states are kept, all items are disabled, then the rules enable those
// of this node. If the rules offer no pop-up, the kept states go back at once; otherwise that
// happens when the pop-up closes.
bool TProjectTreeCommands::cxTreeView_sysInfoMouseDown(QTreeWidgetItem* item, const QPoint& globalPos) {
  HideLadderEditors(s_.children.ActiveChild());
  TTreeNode* node = s_.tree.NodeOf(item);
  if (!node) return false;
  // The delete commands read the tree's current item when they run, so the clicked item has to
  // become the current one first.
  s_.tree.Tree().setCurrentItem(item);
  QMenu* popup = s_.bars.Menu(TBarMenu::TreePopup);
  // Connected once, at the first opening; a connection per opening would run the handler that many
  // times at each close.
  if (!popupHooked_) {
    // Before a chosen item runs, the shared items are the bars' again.
    connect(popup, &QMenu::aboutToHide, this, &TProjectTreeCommands::RestoreSharedItemStates);
    popupHooked_ = true;
  }
  KeepSharedItemStates();
  DisableTreeMenuItems();
  if (!s_.tree.RunPopupRules(*node)) {
    RestoreSharedItemStates();
    return false;
  }
  // popup() returns immediately, unlike exec(), which is why the states are put back through
  // aboutToHide and not after this call.
  popup->popup(globalPos);
  return true;
}

void TProjectTreeCommands::KeepSharedItemStates() {
  if (!sharedStates_.empty()) return;  // kept when the pop-up opened before, and still open
  // More than one associated object means that a menu or bar besides this pop-up holds the action.
  // Items only the pop-up shows need no keeping.
  for (QAction* a : s_.bars.Menu(TBarMenu::TreePopup)->actions())
    if (!a->isSeparator() && a->associatedObjects().size() > 1) sharedStates_.emplace_back(a, a->isEnabled());
}

void TProjectTreeCommands::RestoreSharedItemStates() {
  for (const auto& [a, enabled] : sharedStates_)
    if (a) a->setEnabled(enabled);
  // The empty list also marks that nothing is kept, which lets the next opening record the states
  // again.
  sharedStates_.clear();
}

// Returns false only for a protection node that has no tag to select. Nodes of classes not handled
// here return true with no item enabled by this rule.
bool TProjectTreeCommands::EnablePopupItems(const TTreeNode& node) {
  const TTreeRole role = node.Role;
  if (IsLadderClass(role)) {
    // A program node without a record has nothing to delete, so its item stays disabled.
    dxBarLargeButton_DelProg->setEnabled(IsLadderProgram(role) && node.Data);
  } else if (IsCamClass(role)) {
    dxBarLargeButton_AddCAMChart->setEnabled(s_.bars.IsAvailable(dxBarLargeButton_AddCAMChart));
    dxBarLargeButton_DelCAMChart->setEnabled(role == TTreeRole::CamChart);
  } else if (IsPepClass(role)) {
    // The root and the groups have no pop-up.
    if (!s_.session.Project().SelectTagOfNode(&node)) return false;
    // The protection state is read from the node's text, so the "(P)" mark there has to follow the
    // tag. With the mark only Disable Protection is offered, without it only Enable Protection.
    const bool isProtected = node.Text.find("(P)") != std::string::npos;
    dxBarLargeButton_EnableProtection->setEnabled(!isProtected);
    dxBarLargeButton_DisableProtection->setEnabled(isProtected);
  }
  return true;
}

// ---------------------------------------------------------------- view commands

void TProjectTreeCommands::dxBarLargeButton_ViewILClick() {
  if (s_.session.HasProjectTree()) s_.children.ShowChild(s_.children.GetILEditor());
}

void TProjectTreeCommands::dxBarLargeButton_ViewLadderClick() {
  if (!s_.session.HasProjectTree()) return;
  TProjectInfo& project = s_.session.Project();
  const TLDFormInfo* current = project.CurrentLadder;
  if (!current || !TProjectInfo::HoldsContent(current->ladder)) {
    // No program yet (O100's then), or one of empty networks whose program
    // the IL text may hold: as its node opens it.
    if (TTreeNode* node =
            current ? project.FindProgramNode(current->title) : project.Tree.FindRole(TTreeRole::LadderO100)) {
      OpenProgramNode(node);
      return;
    }
    // Reached when no node was found. Without a current program there is nothing to show; a
    // current program of empty networks goes on and is shown as it is.
    if (!current) return;
  }
  auto* ladder = qobject_cast<TForm_Ladder*>(s_.children.GetLadderForm());
  // Attached only when the form shows another program; otherwise the form is just repainted and
  // brought to the front.
  if (ladder->formInfo != s_.session.Project().CurrentLadder) s_.session.Project().CurrentLadder->AttachToForm(*ladder);
  ladder->Invalidate();
  s_.children.ShowChild(ladder);
  s_.status.Refresh();
}

void TProjectTreeCommands::dxBarLargeButton_ViewXYChartClick() {
  if (!s_.session.HasProjectTree()) return;
  if (s_.children.FindXYChartForm() || s_.project.CreateXYChartWindow())
    s_.children.ShowChild(s_.children.FindXYChartForm());
}

// ---------------------------------------------------------------- ladder programs

void TProjectTreeCommands::dxBarLargeButton_DelProgClick() {
  TTreeNode* node = s_.tree.NodeOf(s_.tree.Tree().currentItem());
  // Monitoring is checked before the question, so that nobody confirms a deletion that would then
  // be refused.
  if (!node || !IsLadderProgram(node->Role) || RefuseEditWhileMonitoring()) return;
  auto* program = static_cast<TLDFormInfo*>(node->Data);
  // Without a ladder program there is nothing to delete: nothing is asked.
  if (!program) return;
  QString question = Tr("Are you sure to delete") + " ";
  if (node->Role == TTreeRole::LadderO100) {
    question += "O100?";
  } else {
    // A copy, so the change of letter below affects the question only and not the program's title.
    std::string title = program->title;
    // "OX5" is asked as "Ox5".
    if (node->Role == TTreeRole::LadderOx)
      if (const size_t x = title.find('X'); x != std::string::npos) title[x] = 'x';
    question += QString::fromStdString(title) + "?";
  }
  // Cancel is the default button, and only an explicit OK counts as consent.
  const bool ok = DeleteQuestionHook ? DeleteQuestionHook(question)
                                     : s_.dialogs.Ask(question, QMessageBox::Ok | QMessageBox::Cancel,
                                                      QMessageBox::Cancel) == QMessageBox::Ok;
  // Monitoring may have started while the question was up.
  if (!ok || RefuseEditWhileMonitoring()) return;
  TProjectInfo& project = s_.session.Project();
  // The program may have gone while the question was open, so its pointer is only compared with
  // those in the list, without being followed, before it is used again.
  if (std::none_of(project.LadderPrograms.begin(), project.LadderPrograms.end(),
                   [program](const auto& p) { return p.get() == program; }))
    return;
  // Whichever program the ladder window shows, it is closed before the deletion, since its
  // formInfo may point at this program. Hidden after close() means that the close was accepted;
  // the window is then deleted at once instead of lingering with that pointer.
  if (QMdiSubWindow* sub = s_.children.SubWindowOf(s_.children.FindLadderForm())) {
    sub->close();
    if (sub->isHidden()) delete sub;
  }
  project.DeleteLadderProgram(program);
  // An edit of the ladder: the code holds the program until a compile takes
  // it out of the IL text, which the error list says while the IL window
  // still shows it.
  s_.compile.SetCodeCurrent(false);
  s_.compile.ShowStepCount();
  s_.compile.ListPendingDeletions();
}

// ---------------------------------------------------------------- CAM charts

void TProjectTreeCommands::dxBarLargeButton_AddCAMChartClick() {
  QAction* add = dxBarLargeButton_AddCAMChart;
  // Three charts are the limit: with two a third is added, with three the item is disabled and a
  // message shown. Delete CAM Chart sets the item by its availability again.
  if (s_.session.Project().GetCamChartCount() >= 3) {
    add->setEnabled(false);
    s_.dialogs.ShowMessage(Tr("Can not add any more CAM Charts"));
    return;
  }
  // A chart without its window would have no block to save.
  if (!s_.children.HasFactory(KindCamChart)) return;
  s_.session.Project().AddCamChart();
  // The records change first and the tree branch is built from them afterwards; the root is looked
  // up again after the rebuild rather than kept from before it.
  s_.session.Project().BuildCamTree();
  s_.tree.ExpandNode(s_.session.Project().Tree.FindRole(TTreeRole::CamRoot));
}

void TProjectTreeCommands::dxBarLargeButton_DelCAMChartClick() {
  TTreeNode* node = s_.tree.NodeOf(s_.tree.Tree().currentItem());
  dxBarLargeButton_AddCAMChart->setEnabled(s_.bars.IsAvailable(dxBarLargeButton_AddCAMChart));
  if (!node || node->Role != TTreeRole::CamChart) return;
  const TMCFormInfo* chart = s_.session.Project().CamChartAt(node->Index());
  // The chart's name is needed for the question, so the record is fetched first; an index without
  // a record ends here with nothing asked.
  if (!chart ||
      !s_.dialogs.ConfirmLoss(QString::fromStdString(TranslateArgs("Delete %1 and its curve?", {chart->Name}))))
    return;
  // The index is read from the node before the branch is rebuilt, after which the node may no
  // longer exist.
  s_.session.Project().DeleteCamChart(node->Index());
  s_.session.Project().BuildCamTree();
  s_.tree.Refresh();
  s_.tree.ExpandNode(s_.session.Project().Tree.FindRole(TTreeRole::CamRoot));
}

// ---------------------------------------------------------------- protection

void TProjectTreeCommands::dxBarLargeButton_EnableProtectionClick() {
  // Acts on the tag selected when the pop-up was opened on its node.
  s_.session.Project().SetSelectedTagProtected(true);
}

void TProjectTreeCommands::dxBarLargeButton_DisableProtectionClick() {
  s_.session.Project().SetSelectedTagProtected(false);
}

// ---------------------------------------------------------------- the project's model

void TProjectTreeCommands::dxBarLargeButton_ChangeQZTypeClick() {
  // OK applies everything itself; the result is not needed.
  TForm_PrjSetting dialog(s_.session, s_.compile, s_.dialogs, &window_);
  // The fields are filled before the dialog opens, and the focus goes to the model list because
  // this command is about the model, though title, comment and name can be edited here too.
  dialog.LoadFromProject();
  dialog.cxComboBox_QZtype->setFocus();
  dialog.exec();
}
