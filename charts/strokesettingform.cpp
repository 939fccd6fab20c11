// The stroke table dialog.
#include "strokesettingform.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <set>

#include "apppaths.h"
#include "atomicfile.h"
#include "camcharthost.h"
#include "camnumbers.h"
#include "formtexts.h"
#include "language.h"
#include "motionchartform.h"
#include "textcodec.h"

namespace {

constexpr const char* TableFile = "Temp/StrokeTable.txt";
constexpr const char* ClipboardFile = "Temp/DSTClipboard.txt";
// The stroke table's own copies on the system clipboard (the rows' text):
// a paste takes them from the clipboard file. Whatever else the clipboard
// holds is newer than that file (a copy in another window or program).
constexpr const char* StrokeRowsFormat = "application/x-qz-stroke-rows";
// (The resolution is a whole number: a typed point would only fail the
// checks later.)
constexpr const char* AnglePattern = TStrokeTable::AnglePattern;
constexpr const char* StrokePattern = TStrokeTable::StrokePattern;
constexpr const char* ResolutionPattern = TStrokeTable::ResolutionPattern;
const int ColumnWidths[TStrokeTable::ColumnCount] = {60, 90, 80, 80, 110, 80};

QString Q(const std::string& s) { return QString::fromStdString(s); }

int LastKey = 0;  // the key that ended the last cell edit

}  // namespace

// ---------------------------------------------------------------- model

TStrokeTableItemModel::TStrokeTableItemModel(TStrokeTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
  table_.onChanged = [this](int row, int column) {
    if (row >= 0) {
      emit dataChanged(index(row, column), index(row, column));
    } else if (column == TStrokeTable::ColStroke) {
      emit headerDataChanged(Qt::Horizontal, column, column);
    } else {
      beginResetModel();
      endResetModel();
    }
  };
}

TStrokeTableItemModel::~TStrokeTableItemModel() { table_.onChanged = nullptr; }

void TStrokeTableItemModel::SetBSplineMode(bool on) {
  if (bspline_ == on) return;
  bspline_ = on;
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TStrokeTableItemModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.RowCount();
}

int TStrokeTableItemModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : TStrokeTable::ColumnCount;
}

QVariant TStrokeTableItemModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int c = index.column();
  // A curve shows its name in the language; the table keeps it in English.
  if (role == Qt::DisplayRole && c == TStrokeTable::ColCurve) return Q(Translate(table_.Cell(index.row(), c)));
  if (role == Qt::DisplayRole || role == Qt::EditRole) return Q(table_.Cell(index.row(), c));
  if (role == Qt::BackgroundRole) {
    const bool grey =
        c == TStrokeTable::ColNumber || (bspline_ && (c == TStrokeTable::ColCurve || c == TStrokeTable::ColResolution));
    if (grey) return QColor(224, 224, 224);
  }
  return {};
}

QVariant TStrokeTableItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case TStrokeTable::ColStartAngle:
      return QStringLiteral("Start Ang.[deg]");
    case TStrokeTable::ColAngle:
      return QStringLiteral("0");
    case TStrokeTable::ColStroke:
      return Q(table_.InitialStroke());
    case TStrokeTable::ColCurve:
    case TStrokeTable::ColResolution:
      return QString::fromStdString(Translate("NA"));  // not applicable to the start row
    default:
      return QString();
  }
}

Qt::ItemFlags TStrokeTableItemModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const int c = index.column();
  if (c == TStrokeTable::ColNumber || (bspline_ && c == TStrokeTable::ColCurve))
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool TStrokeTableItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  table_.SetCell(index.row(), index.column(), value.toString().toStdString());
  return true;
}

// ---------------------------------------------------------------- delegate

TStrokeTableDelegate::TStrokeTableDelegate(TForm_StrokeSetting& form) : QStyledItemDelegate(&form), form_(form) {}

QWidget* TStrokeTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const {
  if (index.column() == TStrokeTable::ColCurve) {
    auto* box = new QComboBox(parent);
    // The curves a section can have; a blank cell is no choice to offer.
    for (const std::string& name : TStrokeTable::CurveNames())
      if (!name.empty()) box->addItem(Q(Translate(name)), Q(name));
    return box;
  }
  auto* edit = new QLineEdit(parent);
  const char* pattern = index.column() == TStrokeTable::ColStroke       ? StrokePattern
                        : index.column() == TStrokeTable::ColResolution ? ResolutionPattern
                                                                        : AnglePattern;
  // A blank cell is a whole entry (a blank resolution takes its share of the
  // total): Enter and Tab leave it as they leave a number; a lone "-" they
  // do not.
  edit->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("(?:%1)?").arg(QString::fromLatin1(pattern))), edit));
  return edit;
}

void TStrokeTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    box->setCurrentIndex(std::max(0, box->findData(index.data(Qt::EditRole).toString())));
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

bool TStrokeTableDelegate::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress) LastKey = static_cast<QKeyEvent*>(event)->key();
  return QStyledItemDelegate::eventFilter(object, event);
}

void TStrokeTableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    model->setData(index, box->currentData().toString(), Qt::EditRole);
    return;
  }
  const QString text = static_cast<QLineEdit*>(editor)->text();
  if (index.column() == TStrokeTable::ColAngle) {
    double angle = 0;
    if (ParseCamNumber(text.toStdString(), angle) && angle > form_.AngleLimit()) {
      form_.Message("Out of range");
      return;
    }
  }
  model->setData(index, text, Qt::EditRole);
}

// ---------------------------------------------------------------- view

TStrokeTableView::TStrokeTableView(TForm_StrokeSetting& form, QWidget* parent) : TClickEditView(parent), form_(form) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setItemsExpandable(false);
  setSortingEnabled(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  setTabKeyNavigation(true);
  setAllColumnsShowFocus(false);
}

bool TStrokeTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool started = TClickEditView::edit(index, trigger, event);
  if (started && trigger != QAbstractItemView::NoEditTriggers) form_.Host().ClearEditShortcuts();
  return started;
}

void TStrokeTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // The shortcuts come back before Tab's next cell opens its editor, which
  // takes them again.
  form_.Host().SetEditShortcuts();
  QTreeView::closeEditor(editor, hint);
  const int key = LastKey;
  LastKey = 0;
  if (hint != QAbstractItemDelegate::SubmitModelCache || (key != Qt::Key_Return && key != Qt::Key_Enter)) return;
  // Enter ends an edit and goes on to the next cell, open for editing.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  keyPressEvent(&enter);
}

QModelIndex TStrokeTableView::NextCell(const QModelIndex& index, bool forward) const {
  if (!index.isValid()) return {};
  const int rows = model()->rowCount(), columns = model()->columnCount();
  int row = index.row(), column = index.column();
  for (int step = 0; step < 2 * columns; ++step) {
    column += forward ? 1 : -1;
    if (column >= columns) {
      column = 0;
      ++row;
    } else if (column < 0) {
      column = columns - 1;
      --row;
    }
    if (row < 0 || row >= rows) return {};
    const QModelIndex cell = model()->index(row, column);
    if (!isColumnHidden(column) && (cell.flags() & Qt::ItemIsEditable)) return cell;
  }
  return {};
}

QModelIndex TStrokeTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (action == MoveNext || action == MovePrevious) {
    return NextCell(currentIndex(), action == MoveNext);
  }
  return QTreeView::moveCursor(action, modifiers);
}

void TStrokeTableView::keyPressEvent(QKeyEvent* event) {
  if (state() != QAbstractItemView::EditingState) {
    if (event->matches(QKeySequence::Copy)) return form_.CopySelection();
    if (event->matches(QKeySequence::Cut)) return form_.CutSelection();
    if (event->matches(QKeySequence::Paste)) return form_.Paste();
    if (event->key() == Qt::Key_Delete) return form_.DeleteSelection();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // On to the next cell, whose editor opens.
      const QModelIndex next = NextCell(currentIndex(), true);
      if (!next.isValid()) return;
      setCurrentIndex(next);
      edit(next);
      return;
    }
  }
  QTreeView::keyPressEvent(event);
}

void TStrokeTableView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) form_.Host().SetEditShortcuts();
  QTreeView::mousePressEvent(event);
}

void TStrokeTableView::contextMenuEvent(QContextMenuEvent* event) {
  const QList<QAction*> actions = form_.Host().StrokeTableMenuActions();
  if (actions.isEmpty()) return;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("PopupMenu_StrokeTable"));
  for (QAction* a : actions) {
    if (a)
      menu.addAction(a);
    else
      menu.addSeparator();
  }
  menu.exec(event->globalPos());
}

// ---------------------------------------------------------------- dialog

TForm_StrokeSetting::TForm_StrokeSetting(TCamChartHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      host_(host),
      model_(table_) {
  setObjectName(QStringLiteral("Form_StrokeSetting"));
  setWindowTitle(QStringLiteral("Stroke Setting"));
  setFixedSize(443, 303);
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);

  // The column titles above the table, whose own header shows the start.
  cxTreeList1 = new QTreeWidget(this);
  cxTreeList1->setObjectName(QStringLiteral("cxTreeList1"));
  cxTreeList1->setHeaderLabels({QStringLiteral("Sect. No."), QStringLiteral("Angle[deg]"), QStringLiteral("Stroke[%]"),
                                QStringLiteral("CAM Curve"), QStringLiteral("Resolution")});
  cxTreeList1->setRootIsDecorated(false);
  cxTreeList1->setFocusPolicy(Qt::NoFocus);
  cxTreeList1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cxTreeList1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cxTreeList1->setFixedHeight(cxTreeList1->header()->sizeHint().height() + 2);
  layout->addWidget(cxTreeList1);

  cxTreeList_StrokeTable = new TStrokeTableView(*this, this);
  cxTreeList_StrokeTable->setObjectName(QStringLiteral("cxTreeList_StrokeTable"));
  cxTreeList_StrokeTable->setModel(&model_);
  cxTreeList_StrokeTable->setItemDelegate(new TStrokeTableDelegate(*this));
  cxTreeList_StrokeTable->setColumnHidden(TStrokeTable::ColStartAngle, true);
  for (int c = 0, title = 0; c < TStrokeTable::ColumnCount; ++c) {
    cxTreeList_StrokeTable->setColumnWidth(c, ColumnWidths[c]);
    if (c != TStrokeTable::ColStartAngle) cxTreeList1->setColumnWidth(title++, ColumnWidths[c]);
  }
  cxTreeList_StrokeTable->header()->setStretchLastSection(true);
  layout->addWidget(cxTreeList_StrokeTable, 1);

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(0, 4, 0, 0);
  layout->addLayout(bottom);
  auto* group = new QGroupBox(QStringLiteral("Initial Stroke Setting"), this);
  group->setObjectName(QStringLiteral("cxGroupBox1"));
  auto* groupLayout = new QHBoxLayout(group);
  auto* label = new QLabel(QStringLiteral("Stroke[%]:"), group);
  label->setObjectName(QStringLiteral("cxLabel1"));
  cxMaskEdit_InitStroke = new QLineEdit(QStringLiteral("0"), group);
  cxMaskEdit_InitStroke->setObjectName(QStringLiteral("cxMaskEdit_InitStroke"));
  cxMaskEdit_InitStroke->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(StrokePattern)), cxMaskEdit_InitStroke));
  groupLayout->addWidget(label);
  groupLayout->addWidget(cxMaskEdit_InitStroke);
  bottom->addWidget(group);
  connect(cxMaskEdit_InitStroke, &QLineEdit::textChanged, this,
          [this](const QString& text) { table_.SetInitialStroke(text.toStdString()); });

  auto* buttons = new QGridLayout;
  bottom->addLayout(buttons);
  const struct {
    const char* name;
    const char* caption;
    void (TForm_StrokeSetting::*handler)();
    int row, column;
  } specs[] = {
      {"cxButton_Save", "Save", &TForm_StrokeSetting::cxButton_SaveClick, 0, 0},
      {"cxButton_Load", "Load", &TForm_StrokeSetting::cxButton_LoadClick, 0, 1},
      {"cxButton_Clear", "Clear", &TForm_StrokeSetting::cxButton_ClearClick, 0, 2},
      {"cxButton_Draw", "Draw", &TForm_StrokeSetting::cxButton_DrawClick, 1, 0},
      {"cxButton_SettingCompleted", "OK", &TForm_StrokeSetting::cxButton_SettingCompletedClick, 1, 1},
      {"cxButton_Cancel", "Cancel", nullptr, 1, 2},
      {"cxButton_ResoultAutoSetup", "Resolution Auto Setup", &TForm_StrokeSetting::cxButton_ResoultAutoSetupClick, -1,
       -1},
  };
  for (const auto& s : specs) {
    auto* b = new QPushButton(QString::fromLatin1(s.caption), this);
    b->setObjectName(QString::fromLatin1(s.name));
    // Enter in the table or the stroke field closes nothing; Enter on the
    // focused OK or Cancel does what its click does.
    b->setAutoDefault(s.handler == &TForm_StrokeSetting::cxButton_SettingCompletedClick || !s.handler);
    if (s.row < 0)
      b->hide();
    else
      buttons->addWidget(b, s.row, s.column);
    if (s.handler)
      connect(b, &QPushButton::clicked, this, [this, h = s.handler] { (this->*h)(); });
    else
      cxButton_Cancel = b;
  }
  connect(cxButton_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TForm_StrokeSetting::~TForm_StrokeSetting() = default;

int TForm_StrokeSetting::Execute(TForm_MotionChart& chart) {
  chart_ = &chart;
  TCamChart& c = chart.Chart();
  // The rows are the chart's: nothing of another chart's stays.
  table_.Clear();
  // The chart's initial stroke, or the one its rows keep; the edit starts
  // with a number.
  const std::string chartStroke = TStrokeTable::IsInitialStroke(c.Info.InitStroke) ? c.Info.InitStroke : "0";
  cxMaskEdit_InitStroke->setText(Q(chartStroke));
  table_.LoadSettingBlock(c.SettingLines);
  const std::string stroke = table_.InitialStroke();
  cxMaskEdit_InitStroke->setText(Q(TStrokeTable::IsInitialStroke(stroke) ? stroke : chartStroke));
  // The chart keeps its flag until it takes the rows: a Cancel leaves the
  // resolutions it had, to be emptied at the next opening.
  if (c.ResolutionChanged)
    for (int r = 0, used = table_.UsedRowCount(); r < used; ++r) table_.SetCell(r, TStrokeTable::ColResolution, "");
  model_.SetBSplineMode(c.IsBSplineApplied());
  cxTreeList_StrokeTable->selectionModel()->setCurrentIndex(model_.index(0, TStrokeTable::ColAngle),
                                                            QItemSelectionModel::NoUpdate);
  return exec();
}

void TForm_StrokeSetting::TakeRows() {
  TCamChart& c = chart_->Chart();
  c.SettingLines = table_.BuildSettingBlock();
  c.Info.InitStroke = cxMaskEdit_InitStroke->text().toStdString();
  c.ResolutionChanged = false;
}

void TForm_StrokeSetting::done(int result) {
  // OK gives the chart the rows and the initial stroke, which its block
  // keeps only as a number: the dialog stays open until it holds one.
  // Cancel, Escape and the close box drop every edit since the chart last
  // took them (at the opening, or at the last Draw): its rows stay those of
  // the curve it shows.
  if (chart_ && result == Accepted) {
    if (!CheckInitialStroke()) return;
    TakeRows();
  }
  chart_ = nullptr;
  clipboard_.clear();
  table_.Clear();
  QDialog::done(result);
}

void TForm_StrokeSetting::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  cxButton_Cancel->setFocus();
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
}

bool TForm_StrokeSetting::event(QEvent* event) {
  // An activation that arrives after the dialog closed (the window system's
  // late word) leaves the main window's items to the chart under it.
  if (event->type() == QEvent::WindowActivate && isVisible()) FormActivate();
  return QDialog::event(event);
}

void TForm_StrokeSetting::FormActivate() { host_.StrokeTableActivated(); }

void TForm_StrokeSetting::Message(const std::string& text) { host_.ShowMessage(Translate(text)); }

double TForm_StrokeSetting::AngleLimit() const {
  double limit = 360;
  if (chart_) ParseCamNumber(chart_->Chart().Info.Xmax, limit);
  return limit;
}

std::vector<int> TForm_StrokeSetting::SelectedRows() const {
  std::set<int> rows;
  for (const QModelIndex& i : cxTreeList_StrokeTable->selectionModel()->selectedIndexes()) rows.insert(i.row());
  return {rows.begin(), rows.end()};
}

int TForm_StrokeSetting::FocusedRow() const {
  const QModelIndex current = cxTreeList_StrokeTable->currentIndex();
  return current.isValid() ? current.row() : 0;
}

// ---------------------------------------------------------------- buttons

bool TForm_StrokeSetting::CheckInitialStroke() {
  if (TStrokeTable::IsInitialStroke(cxMaskEdit_InitStroke->text().toStdString())) return true;
  Message("Please input the initial stroke");
  cxMaskEdit_InitStroke->setFocus();
  cxMaskEdit_InitStroke->selectAll();
  return false;
}

bool TForm_StrokeSetting::CheckAndBuild(bool close) {
  TForm_MotionChart* chart = chart_;
  if (!chart) return false;
  if (!CheckInitialStroke()) return false;
  const bool bspline = chart->IsBSplineApplied();
  if (const auto failure = table_.Check(chart->TotalResolution(), bspline)) {
    host_.ShowMessage(Translate(failure->Message) + " " + std::to_string(failure->Number));
    return false;
  }
  std::optional<TCamSectionLists> sections = table_.BuildSections(bspline);
  if (!sections) {
    Message("Error");
    return false;
  }
  chart->SetSections(std::move(*sections));
  // The chart draws the rows: they are its own from now on.
  TakeRows();
  if (close) accept();
  chart->cxButton_DrawClick();
  host_.RefreshStepCount();
  return true;
}

void TForm_StrokeSetting::cxButton_SettingCompletedClick() { CheckAndBuild(true); }
void TForm_StrokeSetting::cxButton_DrawClick() { CheckAndBuild(false); }

void TForm_StrokeSetting::cxButton_SaveClick() {
  // An empty table would put nothing in place of the table saved before.
  if (table_.HoldsNoSections()) {
    Message("The stroke table has no rows to save");
    return;
  }
  std::string error;
  const std::string path = WritablePath(TableFile);
  if (!WriteFileAtomic(path, table_.SaveText(), &error)) {
    host_.ShowMessage(TranslateArgs("The stroke table was not saved: %1", {error}));
    return;
  }
  host_.ShowMessage(TranslateArgs("Stroke table saved to %1", {path}));
}

void TForm_StrokeSetting::cxButton_LoadClick() {
  std::string bytes, text;
  const std::string path = ReadablePath(TableFile);
  if (!ReadWholeFile(path, bytes)) {
    Message("Load data fail!!");
    return;
  }
  // A file that does not read whole (as text, then as rows) leaves the
  // table as it was and says where and why.
  TStrokeTable::TFileFault fault;
  if (TTextFileFault undecoded; !TextFileToUtf8(bytes, text, &undecoded)) {
    host_.ShowMessage(
        RefusedFileText(Translate("Load data fail!!"), path, undecoded.Line, undecoded.LineText, undecoded.Why));
    return;
  }
  if (!table_.LoadText(text, &fault))
    host_.ShowMessage(RefusedFileText(Translate("Load data fail!!"), path, fault.Line, fault.LineText, fault.Why));
}

void TForm_StrokeSetting::cxButton_ClearClick() { table_.Clear(); }

void TForm_StrokeSetting::cxButton_ResoultAutoSetupClick() {
  if (chart_) table_.AutoResolution(chart_->TotalResolution());
}

// ---------------------------------------------------------------- clipboard rows

void TForm_StrokeSetting::CopySelection() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  const std::string text = table_.CopyRows(rows);
  clipboard_ = CamTextLines(text);
  std::string error;
  if (!WriteFileAtomic(WritablePath(ClipboardFile), text, &error)) host_.ShowMessage(error);
  auto* data = new QMimeData;
  data->setData(StrokeRowsFormat, QByteArray(text.data(), qsizetype(text.size())));
  QGuiApplication::clipboard()->setMimeData(data);
}

void TForm_StrokeSetting::CutSelection() {
  CopySelection();
  DeleteSelection();
}

// What the clipboard holds now: rows a stroke table copied, text in the
// form of copied rows, or else nothing the table can paste, which it says.
// With the system clipboard empty, the file of a copy of an earlier run.
// Whatever it came from, it is pasted only when it reads whole: a row whose
// cells typing would refuse pastes nothing, and is named.
void TForm_StrokeSetting::Paste() {
  clipboard_.clear();
  std::string text;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  std::string source = Translate("The text on the clipboard does not read as stroke table rows.");
  TTextFileFault undecoded;
  bool decoded = true;
  if (data && data->hasFormat(StrokeRowsFormat)) {
    const QByteArray bytes = data->data(StrokeRowsFormat);
    text.assign(bytes.constData(), size_t(bytes.size()));
  } else if (data && !data->formats().isEmpty()) {
    decoded = ClipboardTextToUtf8(*data, text, &undecoded);
  } else {
    std::string bytes;
    source = ReadablePath(ClipboardFile);
    if (!ReadWholeFile(source, bytes)) return;
    decoded = TextFileToUtf8(bytes, text, &undecoded);
  }
  if (!decoded) {
    host_.ShowMessage(
        RefusedFileText(Translate("Paste fail!"), source, undecoded.Line, undecoded.LineText, undecoded.Why));
    return;
  }
  if (!TStrokeTable::IsRowsText(text)) {
    Message("The clipboard holds nothing the stroke table can paste.");
    return;
  }
  TStrokeTable::TFileFault fault;
  if (!TStrokeTable::CheckRowsText(text, fault)) {
    host_.ShowMessage(RefusedFileText(Translate("Paste fail!"), source, fault.Line, fault.LineText, fault.Why));
    return;
  }
  clipboard_ = CamTextLines(text);
  table_.PasteRows(text, FocusedRow());
}

void TForm_StrokeSetting::DeleteSelection() { table_.DeleteRows(SelectedRows()); }

void TForm_StrokeSetting::InsertRow() { table_.InsertRow(FocusedRow()); }
