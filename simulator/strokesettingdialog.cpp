/*
 * Lets the user edit the stroke table's cells in a modal dialog and turns them into the section
 * lists the chart draws from. The model holds the truth: a user's edit reaches it through
 * itemChanged, and ShowTable copies the model back into the widgets while showing_ blocks the
 * return path. OK and Draw run the same chain in CheckAndBuild, which commits the open editor,
 * checks the table, builds the sections, stores them and makes the chart draw. Closing goes
 * through done, which has the model store its settings before the cells are emptied.
 */
#include "strokesettingdialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

#include "apppaths.h"
#include "chartaxes.h"
#include "formcontrols.h"
#include "motionchartwindow.h"
#include "simmessages.h"

namespace sim {

namespace {

using Col = StrokeTableModel::Column;

QColor Grey() { return QPalette().color(QPalette::Button); }

// The editors of the cells: numbers by pattern, the cam law from its list.
class StrokeDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The patterns also accept unfinished input such as an empty text, "." or, for the stroke, a
  // lone "-", so a committed cell need not be a number. The parsing in the model's Check and
  // BuildSections decides that. Only the stroke may be negative.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() == Col::ColCurve) {
      auto* box = new QComboBox(parent);
      // The laws a section can have; a blank cell is no choice to offer.
      for (const char* name : StrokeTableModel::CurveNames())
        if (*name != '\0') box->addItem(QLatin1String(name));
      return box;
    }
    auto* edit = new QLineEdit(parent);
    const QString pattern =
        index.column() == Col::ColStroke ? QStringLiteral("-?\\d*\\.?\\d*") : QStringLiteral("\\d*\\.?\\d*");
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    return edit;
  }
  // The list is not editable, so setCurrentText has an effect only when the cell's text is one of
  // its entries. For a blank cell the first law stays selected, and committing the editor writes
  // that law.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      box->setCurrentText(index.data().toString());
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      // The law is stored by its name, not by its position in the list; LawIndex turns the name
      // into a number when the sections are built.
      model->setData(index, box->currentText());
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }
};

QPushButton* AddDialogButton(QWidget* parent, const char* name, const QString& caption, const QRect& place) {
  QPushButton* button = AddButton(parent, name, caption, place);
  // Push buttons in a QDialog are auto-default, so Enter in the dialog would click one of them.
  // Here Enter has to stay free for walking through the cells.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// Enter from Resolution in section 3 selects the number cell of section 4 without an editor; the
// next Enter skips the hidden start angle and opens the angle. In the last row the walk returns to
// that row's own first column. While an editor is open, both special cases are passed over and the
// base class handles the key.
void StrokeTableView::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && state() != EditingState) {
    // To the next cell (the next row after the last column), its editor open.
    int row = currentRow(), column = currentColumn() + 1;
    while (column < columnCount() && isColumnHidden(column)) ++column;
    if (column >= columnCount()) {
      column = 0;
      row = std::min(row + 1, rowCount() - 1);
    }
    setCurrentCell(row, column);
    // The law cells are not editable under the whole-chart B-spline, so the walk then stops on
    // them without opening an editor.
    if (column != 0 && (currentItem()->flags() & Qt::ItemIsEditable)) edit(currentIndex());
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Minus && (event->modifiers() & Qt::KeypadModifier) && state() != EditingState) {
    // A cell without a line editor (the law's list) takes no "-".
    if (currentItem() && (currentItem()->flags() & Qt::ItemIsEditable) && edit(currentIndex(), AllEditTriggers, event))
      if (auto* editor = qobject_cast<QLineEdit*>(Editor())) editor->setText(QStringLiteral("-"));
    event->accept();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

QWidget* StrokeTableView::Editor() const {
  if (state() != EditingState) return nullptr;
  // The open editor is the shown child of the viewport (a closed one is
  // hidden until it is deleted).
  for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isVisible()) return w;
  return nullptr;
}

// Text in an open editor has not reached the item yet, so code that reads the model must call this
// first. commitData writes it through the delegate, which fires itemChanged and so updates the
// model. NoHint closes the editor without opening a neighbouring one.
void StrokeTableView::CommitEditor() {
  if (QWidget* editor = Editor()) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

TForm_StrokeSetting::TForm_StrokeSetting(TForm_MotionChart& chart)
    : QDialog(&chart, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      chart_(chart),
      model_(chart.Model()) {
  setObjectName(QStringLiteral("Form_StrokeSetting"));
  setWindowTitle(QStringLiteral("Stroke Setting"));
  setFixedSize(560, 520);
  constexpr int columnWidths[StrokeTableModel::ColumnCount] = {70, 80, 100, 100, 110, 80};

  // The visible header above the table.
  header_ = new QTableWidget(0, StrokeTableModel::ColumnCount, this);
  // The captions need a table of their own, without rows, because the real table's horizontal
  // header shows the starting point instead (see ShowInitialStroke).
  header_->setObjectName(QStringLiteral("cxTreeList1"));
  header_->setHorizontalHeaderLabels({QStringLiteral("Sect. No."), QStringLiteral("Start Ang.[deg]"),
                                      QStringLiteral("Angle[deg]"), QStringLiteral("Stroke[%]"),
                                      QStringLiteral("CAM Curve"), QStringLiteral("Resolution")});
  // Its columns' captions follow the language (the start angle's stays hidden).
  header_->setProperty("columnNames", QStringList{"cxTreeList1cxTreeListColumn6", "", "cxTreeList1cxTreeListColumn7",
                                                  "cxTreeList1cxTreeListColumn8", "cxTreeList1cxTreeListColumn9",
                                                  "cxTreeList1cxTreeListColumn10"});
  header_->setGeometry(8, 8, 544, 24);
  header_->setFrameShape(QFrame::NoFrame);
  header_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  header_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  header_->setFocusPolicy(Qt::NoFocus);

  table_ = new StrokeTableView(StrokeTableModel::RowCount, StrokeTableModel::ColumnCount, this);
  table_->setObjectName(QStringLiteral("cxTreeList_StrokeTable"));
  table_->setGeometry(8, 34, 544, 370);
  // setItemDelegate does not take ownership, so the table is made the delegate's parent to have it
  // deleted.
  table_->setItemDelegate(new StrokeDelegate(table_));
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // An item's row is used directly as the row in the model, so sorting the view would send edits
  // to the wrong section.
  table_->setSortingEnabled(false);
  table_->setShowGrid(true);
  table_->setTabKeyNavigation(true);
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  table_->verticalHeader()->setDefaultSectionSize(20);
  // Header and table are separate widgets and line up only while their column widths, hidden
  // columns and 14 pixel row indicators are the same. A change to one has to be made to the other.
  for (int c = 0; c < StrokeTableModel::ColumnCount; ++c) {
    table_->setColumnWidth(c, columnWidths[c]);
    header_->setColumnWidth(c, columnWidths[c]);
  }
  table_->setColumnHidden(Col::ColStartAngle, true);
  header_->setColumnHidden(Col::ColStartAngle, true);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  header_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The row indicator: a narrow blank column at the left.
  table_->verticalHeader()->setFixedWidth(14);
  header_->verticalHeader()->setFixedWidth(14);
  // Each cell gets an item here because ShowTable and SetCurveColumnsStyle use item(r, c) without
  // a null test. This comes before the connection below, so creating the items cannot write blanks
  // into the model.
  for (int r = 0; r < StrokeTableModel::RowCount; ++r) {
    table_->setVerticalHeaderItem(r, new QTableWidgetItem(QString()));
    for (int c = 0; c < StrokeTableModel::ColumnCount; ++c) table_->setItem(r, c, new QTableWidgetItem);
  }
  // itemChanged fires for new flags and colours too, not just for text. The showing_ test keeps
  // changes made by the dialog itself from being written back to the model.
  connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!showing_) model_.strokeTable.SetCell(item->row(), item->column(), item->text().toStdString());
  });

  auto* group = new QGroupBox(QStringLiteral("Initial Stroke Setting"), this);
  group->setObjectName(QStringLiteral("cxGroupBox1"));
  group->setGeometry(8, 410, 200, 52);
  AddLabel(group, "cxLabel1", QStringLiteral("Stroke[%] :"), QRect(8, 20, 70, 22));
  initialStroke_ = new QLineEdit(QStringLiteral("0"), group);
  initialStroke_->setObjectName(QStringLiteral("cxMaskEdit_InitStroke"));
  initialStroke_->setGeometry(80, 20, 110, 22);
  initialStroke_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*\\.?\\d*")), initialStroke_));
  // There is no showing_ test here: when ShowTable sets the text, the model just gets its own text
  // back, and the table's header is brought up to date as well.
  connect(initialStroke_, &QLineEdit::textChanged, this, [this](const QString& text) {
    model_.strokeTable.SetInitialStrokeText(text.toStdString());
    ShowInitialStroke();
  });

  auto* ok = AddDialogButton(this, "cxButton_SettingCompleted", QStringLiteral("OK"), QRect(222, 416, 80, 24));
  auto* draw = AddDialogButton(this, "cxButton_Draw", QStringLiteral("Draw"), QRect(308, 416, 80, 24));
  auto* save = AddDialogButton(this, "cxButton_Save", QStringLiteral("Save"), QRect(394, 416, 74, 24));
  auto* load = AddDialogButton(this, "cxButton_Load", QStringLiteral("Load"), QRect(474, 416, 74, 24));
  auto* clear = AddDialogButton(this, "cxButton_Clear", QStringLiteral("Clear"), QRect(394, 446, 74, 24));
  auto* cancel = AddDialogButton(this, "cxButton_Cancel", QStringLiteral("Cancel"), QRect(474, 446, 74, 24));
  auto* autoSetup = AddDialogButton(this, "cxButton_ResoultAutoSetup", QStringLiteral("Resolution Auto Setup"),
                                    QRect(222, 446, 166, 24));
  autoSetup->hide();
  connect(ok, &QPushButton::clicked, this, [this] { CheckAndBuild(true); });
  connect(draw, &QPushButton::clicked, this, [this] { CheckAndBuild(false); });
  connect(save, &QPushButton::clicked, this, &TForm_StrokeSetting::SaveTable);
  connect(load, &QPushButton::clicked, this, [this] {
    // A failed Load leaves the model's cells as they were, so the table on screen still matches
    // and needs no refresh.
    if (!model_.strokeTable.Load()) {
      Report(SimMsg("Load data fail!!"));
      return;
    }
    ShowTable();
  });
  connect(clear, &QPushButton::clicked, this, [this] {
    model_.strokeTable.Clear();
    ShowTable();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(autoSetup, &QPushButton::clicked, this, [this] {
    const auto max = ParseInteger(model_.resolutionText);
    Report(model_.strokeTable.AutoSetupResolution(max.value_or(0)));
    ShowTable();
  });
  ShowTable();
}

// The header serves as a fixed row above section 1: angle 0 and the initial stroke, with "NA" for
// the law and the resolution, which a starting point does not have.
void TForm_StrokeSetting::ShowInitialStroke() {
  const std::string& init = model_.strokeTable.InitialStrokeText();
  table_->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("0"), QString::fromStdString(init),
                                     QStringLiteral("NA"), QStringLiteral("NA")});
}

// Copies the model into the widgets, to be called after any change the model makes to its own
// cells. Only differing texts are set, which spares most of the 2100 items an update when little
// has changed. The styling comes last but still under showing_, as it fires itemChanged too.
void TForm_StrokeSetting::ShowTable() {
  showing_ = true;
  const StrokeTableModel& t = model_.strokeTable;
  for (int r = 0; r < StrokeTableModel::RowCount; ++r)
    for (int c = 0; c < StrokeTableModel::ColumnCount; ++c) {
      QTableWidgetItem* item = table_->item(r, c);
      const QString text = QString::fromStdString(t.Cell(r, c));
      if (item->text() != text) item->setText(text);
    }
  if (initialStroke_->text().toStdString() != t.InitialStrokeText())
    initialStroke_->setText(QString::fromStdString(t.InitialStrokeText()));
  ShowInitialStroke();
  SetCurveColumnsStyle(wholeChartBSpline_);
  showing_ = false;
}

// Under the whole-chart B-spline the law cells are greyed and locked but keep their text. The
// resolution cells are only greyed, because Check reads their numbers in both modes. The previous
// showing_ is restored rather than cleared, since ShowTable calls this in the middle of its own
// fill.
void TForm_StrokeSetting::SetCurveColumnsStyle(bool wholeChartBSpline) {
  const bool old = showing_;
  showing_ = true;
  for (int r = 0; r < StrokeTableModel::RowCount; ++r) {
    QTableWidgetItem* number = table_->item(r, Col::ColSection);
    number->setFlags(Qt::ItemIsEnabled);
    number->setBackground(Grey());
    QTableWidgetItem* curve = table_->item(r, Col::ColCurve);
    QTableWidgetItem* resolution = table_->item(r, Col::ColResolution);
    const Qt::ItemFlags editable = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    curve->setFlags(wholeChartBSpline ? Qt::ItemIsEnabled : editable);
    curve->setBackground(wholeChartBSpline ? QBrush(Grey()) : QBrush());
    resolution->setBackground(wholeChartBSpline ? QBrush(Grey()) : QBrush());
  }
  showing_ = old;
}

// The flag is kept because each later ShowTable styles the columns again. It governs the look
// only; checking and building read model_.applyBSpline. exec returns after done has run, so by
// then the cells are already empty.
void TForm_StrokeSetting::Open(bool wholeChartBSpline) {
  wholeChartBSpline_ = wholeChartBSpline;
  ShowTable();
  exec();
}

void TForm_StrokeSetting::Report(const std::string& message) { ShowWarning(this, message, "StrokeSettingMessage"); }

// UsedRowCount gives 1 for an empty table as well as for one with a single used row, so row 0 is
// looked at too. The editor is committed first, or the text being typed would be missing from the
// file.
void TForm_StrokeSetting::SaveTable() {
  table_->CommitEditor();
  StrokeTableModel& t = model_.strokeTable;
  // An empty table would put nothing in place of the table saved before.
  if (t.UsedRowCount() == 1 && t.IsRowEmpty(0)) {
    Report(SimMsg("The stroke table has no rows to save"));
    return;
  }
  const std::string error = t.Save();
  Report(error.empty() ? SimArgs(SimMsg("Stroke table saved to %1"), {WritablePath(StrokeTableModel::TableFile)})
                       : error);
}

// ShowTable follows both Check and BuildSections even when they fail, because each may already
// have written cells: Check fills blank resolutions and BuildSections the start angles. The
// chart's sections are replaced only after both succeed, so a failed attempt leaves the earlier
// ones in place.
void TForm_StrokeSetting::CheckAndBuild(bool close) {
  table_->CommitEditor();
  StrokeTableModel& t = model_.strokeTable;
  std::string error;
  const auto max = ParseInteger(model_.resolutionText, &error);
  if (!max) {
    Report(error);
    return;
  }
  const std::optional<std::string> failed = t.Check(model_.applyBSpline, *max);
  ShowTable();
  if (failed) {
    Report(*failed);
    return;
  }
  std::optional<TCamSectionLists> lists = t.BuildSections(model_.applyBSpline, &error);
  ShowTable();
  if (!lists) {
    Report(error);
    return;
  }
  model_.sections = std::move(*lists);
  // accept runs done, which empties the stroke table. Drawing afterwards still works because the
  // sections were moved into the model just before.
  if (close) accept();
  chart_.cxButton_DrawClick();
}

// Cancel and the close box arrive here through reject, so they do not undo edits: those are
// already in the model and are stored like after OK. SaveStrokeSetting has to come before Clear,
// or it would find the cells empty.
void TForm_StrokeSetting::done(int result) {
  model_.SaveStrokeSetting();
  model_.strokeTable.Clear();
  ShowTable();
  QDialog::done(result);
}

}  // namespace sim
