// The main window's dock panels (project tree, error list) and its status
// bar with the panels of the active child window.
#include <QAction>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include "ladderform.h"
#include "ldnetwork.h"
#include "mainform.h"
#include "projectinfo.h"
#include "projecttreeview.h"

namespace {

constexpr std::array<int, TEBarMDIDemoMainForm::StatusPanelCount> PanelWidths = {120, 60, 70, 20,  70, 70,
                                                                                 72,  70, 70, 120, 150};

// The status bar's image list, drawn here: 16 x 16 marks.
QPixmap StatusImagePixmap(int index) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (index) {
    case StatusImage::Insert:  // a text cursor
      p.setPen(QPen(QColor(0, 0, 160), 2));
      p.drawLine(8, 2, 8, 14);
      p.drawLine(5, 2, 11, 2);
      p.drawLine(5, 14, 11, 14);
      break;
    case StatusImage::Modified:  // a pencil
      p.setPen(QPen(QColor(200, 0, 0), 3));
      p.drawLine(3, 13, 12, 4);
      p.setPen(QPen(QColor(90, 40, 0), 2));
      p.drawPoint(2, 14);
      break;
    case StatusImage::Position:  // a cross-hair
      p.setPen(QPen(QColor(0, 110, 0), 1.5));
      p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
      p.drawLine(8, 1, 8, 15);
      p.drawLine(1, 8, 15, 8);
      break;
    case StatusImage::Monitoring:
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 170, 0));
      p.drawEllipse(QPointF(8, 8), 6, 6);
      break;
    case StatusImage::NotMonitoring:
      p.setPen(QPen(QColor(110, 110, 110), 1));
      p.setBrush(QColor(200, 200, 200));
      p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
      break;
    default:  // NoMode, NotModified, NoPosition: empty
      break;
  }
  return pixmap;
}

// A tree control of a dock panel: no header, items by their text.
QTreeWidget* NewDockTree(const QString& name, QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  tree->setObjectName(name);
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  return tree;
}

void AddTreeNodes(QTreeWidgetItem* parent, QTreeWidget* tree, const TTreeNode& node) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
  item->setText(0, QString::fromStdString(node.Text));
  item->setIcon(0, ProjectTreeImage(node.ImageIndex));
  item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&node)));
  for (const auto& child : node.Children()) AddTreeNodes(item, tree, *child);
}

}  // namespace

void TEBarMDIDemoMainForm::CreateDocks() {
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  dxDockPanel_sysInfo = new QDockWidget("System Information", this);
  dxDockPanel_sysInfo->setObjectName("dxDockPanel_sysInfo");
  cxTreeView_sysInfo = NewDockTree("cxTreeView_sysInfo", dxDockPanel_sysInfo);
  dxDockPanel_sysInfo->setWidget(cxTreeView_sysInfo);
  addDockWidget(Qt::LeftDockWidgetArea, dxDockPanel_sysInfo);

  dxDockPanel_ErrMsg = new QDockWidget("Error Messages", this);
  dxDockPanel_ErrMsg->setObjectName("dxDockPanel_ErrMsg");
  cxTreeView_ErrMsg = NewDockTree("cxTreeView_ErrMsg", dxDockPanel_ErrMsg);
  dxDockPanel_ErrMsg->setWidget(cxTreeView_ErrMsg);
  addDockWidget(Qt::BottomDockWidgetArea, dxDockPanel_ErrMsg);
  resizeDocks({dxDockPanel_sysInfo}, {200}, Qt::Horizontal);
  resizeDocks({dxDockPanel_ErrMsg}, {120}, Qt::Vertical);

  // The project tree follows the project's tree model, rebuilt once per
  // burst of changes.
  auto schedule = [this] {
    if (treeRefreshPending_) return;
    treeRefreshPending_ = true;
    QTimer::singleShot(0, this, [this] { RefreshProjectTree(); });
  };
  ProjectInfo->Tree.onStructureChanged = [schedule](TTreeNode*) { schedule(); };
  ProjectInfo->Tree.onNodeChanged = [schedule](TTreeNode*) { schedule(); };
}

void TEBarMDIDemoMainForm::RefreshProjectTree() {
  treeRefreshPending_ = false;
  // Expanded branches stay expanded, by their path of texts.
  QSet<QString> expanded;
  std::function<void(QTreeWidgetItem*, const QString&)> collect = [&](QTreeWidgetItem* item, const QString& path) {
    const QString p = path + "/" + item->text(0);
    if (item->isExpanded()) expanded.insert(p);
    for (int i = 0; i < item->childCount(); ++i) collect(item->child(i), p);
  };
  for (int i = 0; i < cxTreeView_sysInfo->topLevelItemCount(); ++i) collect(cxTreeView_sysInfo->topLevelItem(i), {});
  const bool firstFill = cxTreeView_sysInfo->topLevelItemCount() == 0;

  cxTreeView_sysInfo->setUpdatesEnabled(false);
  cxTreeView_sysInfo->clear();
  for (const auto& root : ProjectInfo->Tree.Roots()) AddTreeNodes(nullptr, cxTreeView_sysInfo, *root);
  if (cxTreeView_sysInfo->topLevelItemCount() == 0)
    new QTreeWidgetItem(cxTreeView_sysInfo, {QString::fromStdString(::Translate("Program"))});
  std::function<void(QTreeWidgetItem*, const QString&)> restore = [&](QTreeWidgetItem* item, const QString& path) {
    const QString p = path + "/" + item->text(0);
    if (expanded.contains(p)) item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i) restore(item->child(i), p);
  };
  for (int i = 0; i < cxTreeView_sysInfo->topLevelItemCount(); ++i) restore(cxTreeView_sysInfo->topLevelItem(i), {});
  // A new project shows its first root and that root's first branch open.
  if (firstFill || expanded.isEmpty()) {
    if (QTreeWidgetItem* root = cxTreeView_sysInfo->topLevelItem(0)) {
      root->setExpanded(true);
      if (root->childCount() > 0) root->child(0)->setExpanded(true);
    }
  }
  cxTreeView_sysInfo->setUpdatesEnabled(true);
}

void TEBarMDIDemoMainForm::dxBarLargeButton_ErrMsgClick() {
  dxDockPanel_ErrMsg->show();
  dxDockPanel_ErrMsg->raise();
}

void TEBarMDIDemoMainForm::dxBarLargeButton_sysInfoClick() {
  dxDockPanel_sysInfo->show();
  dxDockPanel_sysInfo->raise();
}

// ---------------------------------------------------------------- status bar

void TEBarMDIDemoMainForm::CreateStatusBar() {
  dxStatusBar = statusBar();
  dxStatusBar->setObjectName("dxStatusBar");
  dxStatusBar->setSizeGripEnabled(true);
  QFont bold = font();
  bold.setBold(true);
  bold.setPointSize(8);
  for (int i = 0; i < StatusPanelCount; ++i) {
    auto* panel = new QFrame(dxStatusBar);
    panel->setObjectName(QString("dxStatusBarPanel%1").arg(i));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The panels with a picture get its width besides their text's.
    panel->setFixedWidth(PanelWidths[size_t(i)] + (i < 3 ? 18 : 0));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    auto* image = new QLabel(panel);
    image->setFixedSize(16, 16);
    image->hide();
    auto* text = new QLabel(panel);
    text->setObjectName(QString("dxStatusBarPanel%1Text").arg(i));
    if (i >= 4 && i <= 8) text->setFont(bold);
    layout->addWidget(image);
    layout->addWidget(text, 1);
    panelImages_[size_t(i)] = image;
    panelTexts_[size_t(i)] = text;
    panelImageIndex_[size_t(i)] = -1;
    dxStatusBar->addWidget(panel);
  }
  FitStatusBar();
}

// The panels reach the window's bottom edge. The status bar lays its items
// out with three pixel rows above them and two below; held to its natural
// height less the rows below, with the panels as tall as the row, it leaves
// no strip under them.
void TEBarMDIDemoMainForm::FitStatusBar() {
  constexpr int rowsAbove = 3, rowsBelow = 2;
  for (QLabel* text : panelTexts_) {
    text->parentWidget()->setMinimumHeight(0);
    text->parentWidget()->setMaximumHeight(QWIDGETSIZE_MAX);
  }
  dxStatusBar->setMinimumHeight(0);
  dxStatusBar->setMaximumHeight(QWIDGETSIZE_MAX);
  const int natural = dxStatusBar->sizeHint().height();
  for (QLabel* text : panelTexts_) text->parentWidget()->setFixedHeight(natural - rowsAbove - rowsBelow);
  dxStatusBar->setFixedHeight(natural - rowsBelow);
}

void TEBarMDIDemoMainForm::SetStatusPanelText(int panel, const QString& text) {
  if (panel < 0 || panel >= StatusPanelCount) return;
  panelTexts_[size_t(panel)]->setText(text);
}

QString TEBarMDIDemoMainForm::StatusPanelText(int panel) const {
  return panel >= 0 && panel < StatusPanelCount ? panelTexts_[size_t(panel)]->text() : QString();
}

void TEBarMDIDemoMainForm::SetStatusPanelImage(int panel, int image) {
  if (panel < 0 || panel >= StatusPanelCount || image < 0 || image >= StatusImage::Count) return;
  panelImageIndex_[size_t(panel)] = image;
  panelImages_[size_t(panel)]->setPixmap(StatusImagePixmap(image));
  panelImages_[size_t(panel)]->show();
}

int TEBarMDIDemoMainForm::StatusPanelImage(int panel) const {
  return panel >= 0 && panel < StatusPanelCount ? panelImageIndex_[size_t(panel)] : -1;
}

void TEBarMDIDemoMainForm::UpdateStatusBar(int kind, bool show) {
  if (kind != 4) return;
  auto empty = [this] {
    for (int i = 0; i < 3; ++i) SetStatusPanelText(i, QString());
    SetStatusPanelImage(0, StatusImage::NoPosition);
    SetStatusPanelImage(1, StatusImage::NoMode);
    SetStatusPanelImage(2, StatusImage::NotModified);
  };
  if (!show) {
    empty();
    SetStatusPanelText(3, QString());
    SetStatusPanelImage(3, StatusImage::NotMonitoring);
    return;
  }
  QWidget* child = ActiveChild();
  if (!child) return;
  const int childKind = ActiveChildKind();
  const QString mode = InsertMode ? "INS" : "OVR";
  if (childKind == KindILEditor) {
    const bool modified =
        dynamic_cast<TRoutedEditCommands*>(child) && dynamic_cast<TRoutedEditCommands*>(child)->IsContentModified();
    // Counted from 1, as the editor numbers its lines and the error list
    // names them.
    SetStatusPanelText(0, QString::fromStdString(::Translate("Row: ")) + QString::number(GetILCaretLine() + 1) +
                              QString::fromStdString(::Translate(" Col: ")) + QString::number(GetILCaretColumn() + 1));
    SetStatusPanelText(1, mode);
    SetStatusPanelText(2, modified ? QString::fromStdString(::Translate("Modified")) : QString());
    SetStatusPanelImage(0, StatusImage::Position);
    SetStatusPanelImage(1, StatusImage::Insert);
    SetStatusPanelImage(2, modified ? StatusImage::Modified : StatusImage::NotModified);
  } else if (childKind == KindLadderEditor) {
    auto* ladder = qobject_cast<TForm_Ladder*>(child);
    int network = 0;
    if (ladder && ladder->ladder && ladder->ladder->NetworkCount() > 0) network = ladder->CursorNetwork()->number;
    const bool modified = ladder && ladder->IsModified();
    // Neither "Net Id: " nor "Modified" is translated here.
    SetStatusPanelText(0, "Net Id: " + QString::number(network));
    SetStatusPanelText(1, mode);
    SetStatusPanelText(2, modified ? "Modified" : QString());
    SetStatusPanelImage(0, StatusImage::Position);
    SetStatusPanelImage(1, StatusImage::Insert);
    SetStatusPanelImage(2, modified ? StatusImage::Modified : StatusImage::NotModified);
  } else {
    empty();
  }
}

void TEBarMDIDemoMainForm::ShowStepCount() {
  // Only code made from the programs as they are has steps to show (after
  // Open there is none yet).
  if (!Compiled || CompileFailed) {
    SetStatusPanelText(10, QString());
    return;
  }
  int largest = 0;
  for (const TMCFormInfo& chart : ProjectInfo->CamCharts) {
    // An open chart window's resolution edit holds the current value; the
    // record's copy is taken when the window closes.
    int resolution = chart.Resolution;
    if (auto* window = static_cast<QWidget*>(chart.ChartForm))
      if (QWidget* edit = window->findChild<QWidget*>("cxMaskEdit_Resolut"))
        resolution = int(uint16_t(edit->property("text").toString().trimmed().toInt()));
    largest = std::max(largest, resolution);
  }
  CodeWordCount = int32_t(CodeText.size() / 4);
  const int steps = ProjectInfo->GetCamChartCount() * (10 * largest + 10) + CodeWordCount;
  SetStatusPanelText(10, QString::number(steps) + " " + QString::fromStdString(::Translate("Steps")));
}

void TEBarMDIDemoMainForm::UpdateEditState() {
  if (ActiveChildKind() == KindLadderEditor) {
    TLDFormInfo* program = ProjectInfo->CurrentLadder;
    if (program && program->treeNode) {
      if (TTreeNode* node = ProjectInfo->FindProgramNode(program->title)) {
        std::string text = node->Text;
        if (const size_t cut = text.find("_("); cut != std::string::npos) text.erase(cut);
        ProjectInfo->Tree.SetText(node, text + "_(" + std::to_string(program->ladder.NetworkCount()) + ")");
      }
    }
  }
  UpdateStatusBar(4, true);
}
