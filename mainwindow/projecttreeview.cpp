// The project tree control: its images, the double click and the right
// click with the pop-up "dxBarPopupMenu_SysInfo", and the commands on tree
// nodes (view commands, deleting a ladder program, CAM charts, program
// protection, the project's settings, the simulator).
#include "projecttreeview.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <QTreeWidget>

#include "apppaths.h"
#include "comminfo.h"
#include "ladderform.h"
#include "mainform.h"
#include "mainhosts.h"
#include "projectdialogs.h"
#include "projectinfo.h"
#include "projecttext.h"
#include "qzconst.h"

namespace {

QString Tr(const std::string& text) { return QString::fromStdString(::Translate(text)); }

bool IsLadderProgram(TTreeRole role) {
  return role == TTreeRole::LadderO100 || role == TTreeRole::LadderOx || role == TTreeRole::LadderP;
}

bool IsLadderClass(TTreeRole role) {
  return IsLadderProgram(role) || role == TTreeRole::LadderBranch || role == TTreeRole::LadderOxGroup ||
         role == TTreeRole::LadderPGroup;
}

bool IsPepClass(TTreeRole role) {
  return role == TTreeRole::PepRoot || role == TTreeRole::PepO100 || role == TTreeRole::PepOxGroup ||
         role == TTreeRole::PepOx || role == TTreeRole::PepPGroup || role == TTreeRole::PepP;
}

// One mark of the image list: a tinted tile with a small drawing.
QPixmap DrawImage(int index) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  auto tile = [&](QColor c) {
    p.setPen(c.darker(150));
    p.setBrush(c);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
  };
  auto letter = [&](const QString& text, QColor c = Qt::white) {
    QFont f;
    f.setPixelSize(text.size() > 1 ? 7 : 10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
  };
  switch (index) {
    case 1:  // the program: a folder
      p.setPen(QColor(150, 110, 20));
      p.setBrush(QColor(240, 200, 80));
      p.drawRect(QRectF(1.5, 4.5, 13, 9));
      p.drawRect(QRectF(1.5, 2.5, 5, 2));
      break;
    case 2:  // the ladder: two rails and rungs
      p.setPen(QPen(QColor(0, 90, 170), 1.6));
      p.drawLine(QPointF(3, 1), QPointF(3, 15));
      p.drawLine(QPointF(13, 1), QPointF(13, 15));
      for (int y : {4, 8, 12}) p.drawLine(QPointF(3, y), QPointF(13, y));
      break;
    case 3:  // the IL program: lines of text on a page
      p.setPen(QColor(90, 90, 90));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(2.5, 1.5, 11, 13));
      for (int y : {4, 7, 10, 13}) p.drawLine(QPointF(4.5, y - 0.5), QPointF(11.5, y - 0.5));
      break;
    case 5:
      tile(QColor(30, 130, 60));
      letter("O");
      break;
    case 6:
      tile(QColor(30, 100, 170));
      letter("Ox");
      break;
    case 7:  // a monitor table: a grid
      p.setPen(QColor(60, 60, 60));
      p.setBrush(QColor(220, 240, 255));
      p.drawRect(QRectF(1.5, 2.5, 13, 11));
      p.drawLine(QPointF(1.5, 6), QPointF(14.5, 6));
      p.drawLine(QPointF(1.5, 10), QPointF(14.5, 10));
      p.drawLine(QPointF(7, 2.5), QPointF(7, 13.5));
      break;
    case 8:  // the XY chart: axes and a path
      p.setPen(QPen(Qt::black, 1.2));
      p.drawLine(QPointF(2, 14), QPointF(15, 14));
      p.drawLine(QPointF(2, 14), QPointF(2, 1));
      p.setPen(QPen(QColor(200, 40, 40), 1.5));
      p.drawPolyline(QPolygonF({QPointF(3, 12), QPointF(7, 5), QPointF(10, 9), QPointF(14, 3)}));
      break;
    case 10:
      tile(QColor(140, 60, 160));
      letter("P");
      break;
    case 13:  // device comments: a speech bubble
      p.setPen(QColor(120, 90, 0));
      p.setBrush(QColor(255, 240, 160));
      p.drawRoundedRect(QRectF(1.5, 2.5, 13, 9), 2, 2);
      p.drawPolygon(QPolygonF({QPointF(4, 11.5), QPointF(4, 15), QPointF(8, 11.5)}));
      break;
    case 14:  // CAM charts: a cam curve
    case 15:
      p.setPen(QPen(index == 14 ? QColor(0, 120, 120) : QColor(0, 160, 160), 1.6));
      p.drawArc(QRectF(2, 2, 12, 12), 0, 360 * 16);
      p.drawLine(QPointF(8, 8), QPointF(13, 3));
      break;
    case 16:
      tile(QColor(180, 60, 40));
      letter("PEP");
      break;
    case 17:  // the network module: linked boxes
      p.setPen(QColor(60, 60, 60));
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(1.5, 1.5, 6, 5));
      p.drawRect(QRectF(8.5, 9.5, 6, 5));
      p.drawLine(QPointF(4.5, 6.5), QPointF(11.5, 9.5));
      break;
    case 18:  // a servo drive, ready
    case 19:  // a servo drive, not active
      p.setPen(QColor(50, 50, 50));
      p.setBrush(index == 18 ? QColor(80, 190, 80) : QColor(170, 170, 170));
      p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(6, 6, 4, 4));
      break;
    default:
      tile(QColor(120, 120, 120));
      letter(QString::number(index));
      break;
  }
  return pixmap;
}

}  // namespace

QIcon ProjectTreeImage(int index) {
  static QHash<int, QIcon> images;
  if (index < 0) return QIcon();
  auto it = images.find(index);
  if (it == images.end()) it = images.insert(index, QIcon(DrawImage(index)));
  return *it;
}

// ---------------------------------------------------------------- nodes and items

TTreeNode* TEBarMDIDemoMainForm::TreeNodeOf(const QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  auto* node = reinterpret_cast<TTreeNode*>(item->data(0, Qt::UserRole).value<quintptr>());
  // An item of a tree that was rebuilt since stands for nothing.
  return node && ProjectInfo->Tree.FlatIndex(node) >= 0 ? node : nullptr;
}

QTreeWidgetItem* TEBarMDIDemoMainForm::TreeItemOf(const TTreeNode* node) {
  if (!node) return nullptr;
  if (treeRefreshPending_) RefreshProjectTree();
  for (QTreeWidgetItemIterator it(cxTreeView_sysInfo); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).value<quintptr>() == reinterpret_cast<quintptr>(node)) return *it;
  return nullptr;
}

namespace {

// Shows a child window and makes it the active one.
void ShowChild(QMdiArea* area, QMdiSubWindow* sub) {
  if (!sub) return;
  if (sub->isMinimized()) sub->showNormal();
  sub->show();
  if (sub->widget()) sub->widget()->show();
  area->setActiveSubWindow(sub);
}

// The ladder window's operand and comment editors hidden.
void HideLadderEditors(QWidget* active) {
  if (auto* ladder = qobject_cast<TForm_Ladder*>(active)) {
    if (ladder->DevNameEdit) ladder->DevNameEdit->hide();
    if (ladder->cxMemo_Comment) ladder->cxMemo_Comment->hide();
  }
}

}  // namespace

// ---------------------------------------------------------------- double click

void TEBarMDIDemoMainForm::cxTreeView_sysInfoDblClick(QTreeWidgetItem* item) {
  HideLadderEditors(ActiveChild());
  if (!Ready) return;
  TTreeNode* node = TreeNodeOf(item);
  if (!node) return;
  TProjectInfo& project = *ProjectInfo;
  switch (node->Role) {
    case TTreeRole::DeviceComments: {
      QWidget* window = FindChildOfKind(KindDeviceComments);
      if (!window) {
        const auto factory = childFactories_.value(KindDeviceComments);
        if (!factory || !(window = factory())) return;
        AddChildWindow(window, KindDeviceComments);
        project.Tree.SetData(node, window);
      }
      ShowChild(MDIClient, SubWindowOf(window));
      return;
    }
    case TTreeRole::LadderO100:
    case TTreeRole::LadderOx:
    case TTreeRole::LadderP:
      OpenProgramNode(node);
      return;
    case TTreeRole::Instruction:
      ShowChild(MDIClient, SubWindowOf(GetILEditor()));
      return;
    case TTreeRole::XYChart:
      if (FindXYChartForm() || projectHost_->CreateXYChartWindow())
        ShowChild(MDIClient, SubWindowOf(FindXYChartForm()));
      return;
    case TTreeRole::ServoDrive:
      // The drive's information: the command of the selected node.
      cxTreeView_sysInfo->setCurrentItem(item);
      if (QAction* info = Action("dxBarLargeButton_ServoDriveInfo"); info && info->isEnabled()) info->trigger();
      return;
    case TTreeRole::CamChart: {
      TMCFormInfo* chart = project.CamChartAt(node->Index());
      if (!chart) return;
      if (chart->ChartForm) {
        ShowChild(MDIClient, SubWindowOf(static_cast<QWidget*>(chart->ChartForm)));
        return;
      }
      std::vector<std::string> lines;
      ForEachTextLine(chart->BlockText, [&](std::string_view line) { lines.emplace_back(line); });
      // Without a chart window the block stays parked in the record.
      if (projectHost_->CreateCamChartWindow(*chart, lines)) chart->BlockText.clear();
      return;
    }
    case TTreeRole::MonitorTable: {
      auto* table = static_cast<TmonInfo*>(node->Data);
      if (!table) return;
      if (QWidget* window = FindMonitorForm(&table->BlockText)) {
        ShowChild(MDIClient, SubWindowOf(window));
        return;
      }
      TFormStat stat;
      stat.Kind = KindMonitorTable;
      stat.Caption = table->Title;
      stat.WindowState = 0;
      stat.Top = stat.Left = 0;
      stat.Width = 480;
      stat.Height = 320;
      projectHost_->CreateMonitorWindow(*table, stat);
      return;
    }
    default:  // roots, groups, the PEP branch, CAM root: nothing
      return;
  }
}

void TEBarMDIDemoMainForm::OpenProgramNode(TTreeNode* node) {
  TProjectInfo& project = *ProjectInfo;
  auto* shown = qobject_cast<TForm_Ladder*>(FindLadderForm());
  if (shown && shown->formInfo) shown->formInfo->SaveFromForm(*shown);
  auto* program = static_cast<TLDFormInfo*>(node->Data);
  TForm_Ladder* ladder = nullptr;
  if (program) {
    project.CurrentLadder = program;
    ladder = qobject_cast<TForm_Ladder*>(GetLadderForm());
    program->AttachToForm(*ladder);
  } else {
    auto made = std::make_unique<TLDFormInfo>();
    program = made.get();
    if (node->Role == TTreeRole::LadderO100) {
      program->title = "O100";
      program->endLine = "M102";
    } else if (node->Role == TTreeRole::LadderOx) {
      program->title = "OX" + node->Text;
      program->endLine = "M2";
    } else {
      program->title = "P" + node->Text;
      program->endLine = "SRET";
    }
    project.LadderPrograms.push_back(std::move(made));
    project.CurrentLadder = program;
    ladder = qobject_cast<TForm_Ladder*>(GetLadderForm());
    program->treeNode = node;
    program->AttachToForm(*ladder);
    project.Tree.BeginUpdate();
    project.MarkLadderProgramCounts();
    project.Tree.SetData(node, program);
    project.Tree.SetText(node, node->Text + "_(" + std::to_string(program->ladder.NetworkCount()) + ")");
    project.Tree.EndUpdate();
  }
  ladder->Invalidate();
  ShowChild(MDIClient, SubWindowOf(ladder));
  // The next search starts afresh.
  ladder->ClearFindHits();
  UpdateStatusBar(4, true);
}

// ---------------------------------------------------------------- right click and pop-up

void TEBarMDIDemoMainForm::DisableTreeMenuItems() {
  for (QAction* a : dxBarPopupMenu_SysInfo->actions())
    if (!a->isSeparator()) a->setEnabled(false);
}

bool TEBarMDIDemoMainForm::cxTreeView_sysInfoMouseDown(QTreeWidgetItem* item, const QPoint& globalPos) {
  HideLadderEditors(ActiveChild());
  TTreeNode* node = TreeNodeOf(item);
  if (!node) return false;
  TProjectInfo& project = *ProjectInfo;
  const TTreeRole role = node->Role;
  auto enable = [this](const char* name, bool on) {
    if (QAction* a = Action(name)) a->setEnabled(on);
  };
  cxTreeView_sysInfo->setCurrentItem(item);
  DisableTreeMenuItems();
  if (IsLadderClass(role)) {
    enable("dxBarLargeButton_DelProg", IsLadderProgram(role) && node->Data);
  } else if (role == TTreeRole::ServoRoot || role == TTreeRole::ServoDrive) {
    const int drives = int(project.ServoDrives.size());
    QAction* info = Action("dxBarLargeButton_ServoDriveInfo");
    enable("dxBarLargeButton_AddServoDrive", drives < 4);
    if (role == TTreeRole::ServoRoot) {
      enable("dxBarLargeButton_AllScan", true);
      info->setText(Tr("FQZC Info"));
      const bool all = project.AllServoDrivesReady() && project.AnyServoDriveActive();
      for (const char* n : {"dxBarLargeButton_AllStart", "dxBarLargeButton_AllStop", "dxBarLargeButton_AllReset"})
        enable(n, all);
    } else {
      enable("dxBarLargeButton_DelServoDrive", true);
      info->setText(Tr("Servo Drive Info"));
      const int i = node->Index();
      const bool active = i >= 0 && i < drives && project.ServoDrives[size_t(i)].Status != 0;
      for (const char* n : {"dxBarLargeButton_Start", "dxBarLargeButton_Stop", "dxBarLargeButton_Reset"})
        enable(n, active);
    }
    info->setEnabled(true);
  } else if (role == TTreeRole::CamRoot || role == TTreeRole::CamChart) {
    enable("dxBarLargeButton_AddCAMChart", childFactories_.contains(KindCamChart));
    enable("dxBarLargeButton_DelCAMChart", role == TTreeRole::CamChart);
  } else if (IsPepClass(role)) {
    if (!project.SelectTagOfNode(node)) return false;  // the root and the groups
    const bool isProtected = node->Text.find("(P)") != std::string::npos;
    enable("dxBarLargeButton_EnableProtection", !isProtected);
    enable("dxBarLargeButton_DisableProtection", isProtected);
  } else {
    enable("dxBarLargeButton_addMon", true);
    bool isTable = false;
    for (const auto& table : project.MonitorTables) isTable = isTable || node->Data == table.get();
    enable("dxBarLargeButton_delMon", isTable);
    enable("dxBarLargeButton_renameMon", isTable);
  }
  for (const auto& hook : TreePopupHooks) hook(node);
  dxBarPopupMenu_SysInfo->popup(globalPos);
  return true;
}

// ---------------------------------------------------------------- view commands

void TEBarMDIDemoMainForm::dxBarLargeButton_ViewILClick() {
  if (HasProjectTree()) ShowChild(MDIClient, SubWindowOf(GetILEditor()));
}

void TEBarMDIDemoMainForm::dxBarLargeButton_ViewLadderClick() {
  if (!HasProjectTree()) return;
  if (!ProjectInfo->CurrentLadder) {
    // No program yet: O100's, as its node would open it.
    if (TTreeNode* o100 = ProjectInfo->Tree.FindRole(TTreeRole::LadderO100)) OpenProgramNode(o100);
    return;
  }
  auto* ladder = qobject_cast<TForm_Ladder*>(GetLadderForm());
  if (ladder->formInfo != ProjectInfo->CurrentLadder) ProjectInfo->CurrentLadder->AttachToForm(*ladder);
  ladder->Invalidate();
  ShowChild(MDIClient, SubWindowOf(ladder));
  UpdateStatusBar(4, true);
}

void TEBarMDIDemoMainForm::dxBarLargeButton_ViewXYChartClick() {
  if (!HasProjectTree()) return;
  if (FindXYChartForm() || projectHost_->CreateXYChartWindow()) ShowChild(MDIClient, SubWindowOf(FindXYChartForm()));
}

// ---------------------------------------------------------------- ladder programs

void TEBarMDIDemoMainForm::dxBarLargeButton_DelProgClick() {
  TTreeNode* node = TreeNodeOf(cxTreeView_sysInfo->currentItem());
  if (!node || !IsLadderProgram(node->Role)) return;
  auto* program = static_cast<TLDFormInfo*>(node->Data);
  QString question = Tr("Are you sure to delete") + " ";
  if (node->Role == TTreeRole::LadderO100) {
    question += "O100?";
  } else {
    if (!program) return;
    std::string title = program->title;
    // "OX5" is asked as "Ox5".
    if (node->Role == TTreeRole::LadderOx)
      if (const size_t x = title.find('X'); x != std::string::npos) title[x] = 'x';
    question += QString::fromStdString(title) + "?";
  }
  const bool ok = DeleteQuestionHook
                      ? DeleteQuestionHook(question)
                      : QMessageBox::question(this, QString::fromStdString(GetApplicationTitle()), question,
                                              QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  if (!ok || !program) return;
  TProjectInfo& project = *ProjectInfo;
  auto it = std::find_if(project.LadderPrograms.begin(), project.LadderPrograms.end(),
                         [program](const auto& p) { return p.get() == program; });
  if (it == project.LadderPrograms.end()) return;
  if (QMdiSubWindow* sub = SubWindowOf(FindLadderForm())) {
    sub->close();
    if (sub->isHidden()) delete sub;
  }
  if (project.CurrentLadder == program) project.CurrentLadder = nullptr;
  project.LadderPrograms.erase(it);
  project.Tree.BeginUpdate();
  project.Tree.SetData(node, nullptr);
  project.Tree.SetText(
      node, node->Role == TTreeRole::LadderO100 ? std::string("O100") : node->Text.substr(0, node->Text.find('_')));
  project.MarkLadderProgramCounts();
  project.Tree.EndUpdate();
}

// ---------------------------------------------------------------- CAM charts

void TEBarMDIDemoMainForm::dxBarLargeButton_AddCAMChartClick() {
  QAction* add = Action("dxBarLargeButton_AddCAMChart");
  if (ProjectInfo->GetCamChartCount() >= 3) {
    add->setEnabled(false);
    ShowMessage(Tr("Can not add any more CAM Charts"));
    return;
  }
  // A chart without its window would have no block to save.
  if (!childFactories_.contains(KindCamChart)) return;
  ProjectInfo->AddCamChart();
  ProjectInfo->BuildCamTree();
  if (QTreeWidgetItem* root = TreeItemOf(ProjectInfo->Tree.FindRole(TTreeRole::CamRoot))) root->setExpanded(true);
}

void TEBarMDIDemoMainForm::dxBarLargeButton_DelCAMChartClick() {
  TTreeNode* node = TreeNodeOf(cxTreeView_sysInfo->currentItem());
  Action("dxBarLargeButton_AddCAMChart")->setEnabled(childFactories_.contains(KindCamChart));
  if (!node || node->Role != TTreeRole::CamChart) return;
  ProjectInfo->DeleteCamChart(node->Index());
  ProjectInfo->BuildCamTree();
  RefreshProjectTree();
  if (QTreeWidgetItem* root = TreeItemOf(ProjectInfo->Tree.FindRole(TTreeRole::CamRoot))) root->setExpanded(true);
}

// ---------------------------------------------------------------- protection

void TEBarMDIDemoMainForm::dxBarLargeButton_EnableProtectionClick() { ProjectInfo->SetSelectedTagProtected(true); }

void TEBarMDIDemoMainForm::dxBarLargeButton_DisableProtectionClick() { ProjectInfo->SetSelectedTagProtected(false); }

// ---------------------------------------------------------------- settings and simulator

void TEBarMDIDemoMainForm::dxBarLargeButton_ChangeQZTypeClick() {
  // OK applies everything itself; the result is not needed.
  TForm_PrjSetting dialog(*this);
  dialog.LoadFromProject();
  dialog.cxComboBox_QZtype->setFocus();
  dialog.exec();
}

namespace {

// True when something answers on the simulator's host-link port. A port
// chosen by the system (QZ_SIMULATOR_PORT=0) cannot be asked.
bool SimulatorAnswers() {
  if (qgetenv("QZ_SIMULATOR_PORT").trimmed() == "0") return false;
  QTcpSocket socket;
  socket.connectToHost(QString::fromLatin1(SimulatorAddress), SimulatorTcpPort());
  const bool answered = socket.waitForConnected(500);
  socket.abort();
  return answered;
}

}  // namespace

void TEBarMDIDemoMainForm::dxBarLargeButton_SimulatorClick() {
  std::string program;
  if (ProjectInfo->Model == "VK7A")
    program = AppDir + "/Simulator/QZsimulator_K7A";
  else if (ProjectInfo->Model == "VK7B")
    program = AppDir + "/Simulator/QZsimulator_K7B";
  // The link goes to the simulator whatever the model; K7AC has none.
  CommInfo->ComPort = TCommInfo::SimulatorPort;
  if (program.empty() || SimulatorAnswers()) return;
  QProcess process;
  process.setProgram(QString::fromStdString(program));
  if (!SimulatorOutputFile.isEmpty()) process.setStandardOutputFile(SimulatorOutputFile);
  qint64 pid = 0;
  if (process.startDetached(&pid)) SimulatorPid = pid;
}

// ---------------------------------------------------------------- connections

void TEBarMDIDemoMainForm::ConnectProjectTree() {
  cxTreeView_sysInfo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cxTreeView_sysInfo, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { cxTreeView_sysInfoDblClick(item); });
  connect(cxTreeView_sysInfo, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    if (QTreeWidgetItem* item = cxTreeView_sysInfo->itemAt(pos))
      cxTreeView_sysInfoMouseDown(item, cxTreeView_sysInfo->viewport()->mapToGlobal(pos));
  });
  const struct {
    const char* name;
    void (TEBarMDIDemoMainForm::*handler)();
  } commands[] = {
      {"dxBarLargeButton_ViewIL", &TEBarMDIDemoMainForm::dxBarLargeButton_ViewILClick},
      {"dxBarLargeButton_ViewLadder", &TEBarMDIDemoMainForm::dxBarLargeButton_ViewLadderClick},
      {"dxBarLargeButton_ViewXYChart", &TEBarMDIDemoMainForm::dxBarLargeButton_ViewXYChartClick},
      {"dxBarLargeButton_DelProg", &TEBarMDIDemoMainForm::dxBarLargeButton_DelProgClick},
      {"dxBarLargeButton_AddCAMChart", &TEBarMDIDemoMainForm::dxBarLargeButton_AddCAMChartClick},
      {"dxBarLargeButton_DelCAMChart", &TEBarMDIDemoMainForm::dxBarLargeButton_DelCAMChartClick},
      {"dxBarLargeButton_EnableProtection", &TEBarMDIDemoMainForm::dxBarLargeButton_EnableProtectionClick},
      {"dxBarLargeButton_DisableProtection", &TEBarMDIDemoMainForm::dxBarLargeButton_DisableProtectionClick},
      {"dxBarLargeButton_ChangeQZType", &TEBarMDIDemoMainForm::dxBarLargeButton_ChangeQZTypeClick},
      {"dxBarLargeButton_Simulator", &TEBarMDIDemoMainForm::dxBarLargeButton_SimulatorClick},
  };
  for (const auto& c : commands) connect(Action(c.name), &QAction::triggered, this, c.handler);
}
