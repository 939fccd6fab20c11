/*
 * Builds the dialog's controls once and then keeps them a mirror of one TWzdApiModel. A handler
 * passes the user's input to the model and, where other controls may change with it, calls Sync,
 * which writes the model's state back without setting off the handlers again. The two edits of an
 * operand row are checked when they are left, either through the event filter or from OK, and a
 * refused entry gets the focus back. OK asks the model for the outcome and then closes, defers to
 * the motion wizard or stays open.
 */
#include "wzdapiform.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "catalogdb.h"
#include "editleave.h"
#include "formtexts.h"
#include "language.h"
#include "updown.h"

namespace {

constexpr int FormWidth = 553;
// Tops are relative to Panel_op, not to the form.
constexpr int RowTops[TWzdApiModel::RowCount] = {7, 36, 66, 97};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The kind grid's cells: "@" green with a centred "*", "N" and "*b" blank.
class TKindCellDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QString text = index.data().toString();
    // Column 0 holds the operand's name, so it is drawn as plain text even if it happens to equal
    // one of the marks.
    if (index.column() == 0 || (text != KindIndexable && text != KindNotOffered && text != "*b")) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    // The pen set below would otherwise carry over to the cells painted next with the same
    // painter.
    painter->save();
    if (text == KindIndexable) {
      painter->fillRect(option.rect, Qt::green);
      painter->setPen(option.palette.color(QPalette::Text));
      painter->drawText(option.rect, Qt::AlignCenter, "*");
    } else {
      painter->fillRect(option.rect, option.palette.base());
    }
    painter->restore();
  }
};

// An unchanged list is left alone, so a Sync during typing does not rebuild the box. When the list
// does change, clear() also wipes the text of an editable box, which is why it is put back. A box
// that is not editable loses its selection here, and the caller must select again afterwards.
void SetItems(QComboBox* box, const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& s : items) list << Q(s);
  QStringList now;
  for (int i = 0; i < box->count(); ++i) now << box->itemText(i);
  if (now == list) return;
  const QString text = box->currentText();
  box->clear();
  box->addItems(list);
  if (box->isEditable()) box->setEditText(text);
}

// Writing an equal text is skipped because it would still move the cursor to the end, which would
// disturb someone typing in the middle.
void SetEditText(QComboBox* box, const std::string& text) {
  if (box->currentText() != Q(text)) box->setEditText(Q(text));
}

void SetText(QLineEdit* edit, const std::string& text) {
  if (edit->text() != Q(text)) edit->setText(Q(text));
}

}  // namespace

TForm_WzdApi::TForm_WzdApi(QWidget* owner, TWzdApiConfig config) : TForm_WizardBase(owner), config_(std::move(config)) {
  std::string error;
  const bool loaded = LoadApiCatalog(catalog_, &error);
  Build();
  // The message waits until Build is done, so the box opens over a complete form. A failed load
  // does not stop the wizard.
  if (!loaded) ShowMessage(Translate(InputingErrorText), Translate("Databas Name error"));
}

TForm_WzdApi::TForm_WzdApi(QWidget* owner, TWzdApiConfig config, TApiCatalog catalog)
    : TForm_WizardBase(owner), config_(std::move(config)), catalog_(std::move(catalog)) {
  Build();
}

TForm_WzdApi::~TForm_WzdApi() = default;

QWidget* TForm_WzdApi::GetMotionHost() { return Panel1; }

void TForm_WzdApi::Build() {
  // TWizardMessages is a private base, so the conversion must be made here inside the class;
  // make_unique could not make it from *this.
  TWizardMessages& messages = *this;
  model_ = std::make_unique<TWzdApiModel>(catalog_, messages, config_);
  setObjectName(Q(config_.formName));
  setWindowTitle("Application Instruction");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setModal(true);

  cxPageControl_Api_Form = new QTabWidget(this);
  cxPageControl_Api_Form->setObjectName("cxPageControl_Api_Form");
  // The order matters: a tab's index goes to the model as its page number, and Motion has to stay
  // at index 10, which the host selects as MotionPage.
  static const char* const pages[PageCount][2] = {
      {"cxTabSheet_AllApi", "All_API"},    {"cxTabSheet_Basic", "Basic"},   {"cxTabSheet_Loop", "Loop"},
      {"cxTabSheet_Transfer", "Transfer"}, {"cxTabSheet_Math", "Math"},     {"cxTabSheet_ExtIO", "Ext IO"},
      {"cxTabSheet_Float", "Float"},       {"cxTabSheet_Data", "Data"},     {"cxTabSheet_Norvik", "Norvik"},
      {"cxTabSheet_Compare", "Compare"},   {"cxTabSheet_Montion", "Motion"}};
  // The eleven tabs fit the form's width.
  cxPageControl_Api_Form->tabBar()->setStyleSheet("QTabBar::tab { padding: 3px 4px; }");
  cxPageControl_Api_Form->tabBar()->setExpanding(false);
  // The sheets stay empty. The controls created below are children of the form, stacked above the
  // page control, so one set serves all the pages.
  for (const auto& page : pages) {
    auto* sheet = new QWidget;
    sheet->setObjectName(page[0]);
    cxPageControl_Api_Form->addTab(sheet, page[1]);
  }

  auto label = [this](QWidget* parent, const char* name, const char* text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(x, y);
    l->adjustSize();
    return l;
  };
  // NoInsert keeps a typed text out of the list when Enter is pressed; the lists come from the
  // model alone.
  auto editableCombo = [this](const char* name, int x, int width) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(x, 27, width, 21);
    return box;
  };
  cxLabel_ApiNo = label(this, "cxLabel_ApiNo", "API No.", 14, 30);
  cxComboBox_SelectApiNum = editableCombo("cxComboBox_SelectApiNum", 78, 91);
  cxLabel_ApiCmd = label(this, "cxLabel_ApiCmd", "Application Instruction", 181, 30);
  cxComboBox_SelectApiCmd = editableCombo("cxComboBox_SelectApiCmd", 319, 103);
  cxLabel_Function = label(this, "cxLabel_Function", "Function", 14, 62);
  Panel_Function = new QLabel(this);
  Panel_Function->setObjectName("Panel_Function");
  Panel_Function->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel_Function->setGeometry(78, 62, 347, 20);
  cxButton_ok = new QPushButton("OK", this);
  cxButton_ok->setObjectName("cxButton_ok");
  cxButton_ok->setGeometry(482, 27, 65, 22);
  cxButton_ok->setDefault(true);
  cxButton_cancel = new QPushButton("Cancel", this);
  cxButton_cancel->setObjectName("cxButton_cancel");
  cxButton_cancel->setGeometry(482, 64, 65, 22);
  // The buttons take no focus from an operand edit: OK checks the edit.
  cxButton_ok->setFocusPolicy(Qt::TabFocus);
  cxButton_cancel->setFocusPolicy(Qt::TabFocus);

  Panel_op = new QFrame(this);
  Panel_op->setObjectName("Panel_op");
  Panel_op->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel_op->setGeometry(4, 89, 541, 122);
  QStringList indexItems;
  // Gives V0 to V7, then Z0 to Z7.
  for (char r : {'V', 'Z'})
    for (int i = 0; i < 8; ++i) indexItems << QString("%1%2").arg(r).arg(i);
  for (int i = 0; i < TWzdApiModel::RowCount; ++i) {
    const QString n = QString::number(i + 1);
    const int top = RowTops[i];
    TRowControls& r = Rows[static_cast<size_t>(i)];
    // Returns a temporary byte array, so its constData() is valid only within the statement that
    // calls it. That is enough, because the names and texts are copied into QStrings there. Row
    // index 0 gives "cxLabel_op1".
    auto name = [&](const char* base) { return (QString(base) + n).toLatin1(); };
    r.op = label(Panel_op, name("cxLabel_op").constData(), ("OP" + n).toLatin1().constData(), 14, top + 2);
    r.kind = new QComboBox(Panel_op);
    r.kind->setObjectName(name("cxComboBox_op"));
    r.kind->setGeometry(42, top, 63, 21);
    r.n = label(Panel_op, name("cxLabel_n").constData(), "n", 118, top + 2);
    r.kn = new QLineEdit("1", Panel_op);
    r.kn->setObjectName(name("cxMaskEdit_Kn"));
    // Letters and signs cannot be typed, but an empty edit is still possible while typing, since
    // the validator counts it as unfinished rather than wrong.
    r.kn->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d+"), r.kn));
    r.kn->setGeometry(132, top, 21, 21);
    r.knArrows = new TUpDown(Panel_op);
    r.knArrows->setObjectName(name("UpDown_kn"));
    r.knArrows->setGeometry(153, top, 15, 21);
    r.devLabel = label(Panel_op, name("cxLabel_DevValue").constData(), "Device Number", 187, top + 2);
    r.dev = new QLineEdit("0", Panel_op);
    r.dev->setObjectName(name("cxTextEdit_DevValue"));
    r.dev->setGeometry(287, top, 78, 21);
    r.devArrows = new TUpDown(Panel_op);
    r.devArrows->setObjectName(name("UpDown_DevValue"));
    r.devArrows->setGeometry(364, top, 15, 21);
    r.indexLabel = label(Panel_op, name("cxLabel_Index").constData(), "Index", 380, top + 2);
    r.index = new QComboBox(Panel_op);
    r.index->setObjectName(name("cxComboBox_Index"));
    r.index->addItems(indexItems);
    r.index->setGeometry(433, top, 49, 21);
    // Only these two edits are watched, and LeaveEdit recognises the same two; a further edit
    // would have to be added in both places.
    r.kn->installEventFilter(this);
    r.dev->installEventFilter(this);

    const int row = i + 1;
    // activated and textEdited report only what the user does, not what Sync writes. The row
    // number is captured by value, because the loop variable is gone when the handler runs.
    connect(r.kind, &QComboBox::activated, this, [this, row](int item) {
      model_->ChooseKind(row, Rows[static_cast<size_t>(row - 1)].kind->itemText(item).toStdString());
      Sync();
    });
    connect(r.kn, &QLineEdit::textEdited, this, [this, row](const QString& t) {
      model_->SetKnText(row, t.toStdString());
      Sync();
    });
    connect(r.knArrows, &TUpDown::Click, this, [this, row](bool up) {
      model_->StepKn(row, up);
      Sync();
    });
    // No Sync here, so nothing rewrites the edit while a number is being typed; ExitNumber judges
    // the text once the edit is left.
    connect(r.dev, &QLineEdit::textEdited, this,
            [this, row](const QString& t) { model_->SetNumber(row, t.toStdString()); });
    connect(r.devArrows, &TUpDown::Click, this, [this, row](bool up) {
      model_->StepNumber(row, up);
      Sync();
    });
    connect(r.index, &QComboBox::activated, this, [this, row](int item) {
      model_->SetIndex(row, Rows[static_cast<size_t>(row - 1)].index->itemText(item).toStdString());
    });
  }

  DBGrid_Top = new QTableWidget(this);
  DBGrid_Top->setObjectName("DBGrid_Top");
  DBGrid_Top->setGeometry(4, 214, 541, 36);
  DBGrid_Top->setColumnCount(1 + KindCount);
  QStringList topTitles{"OP"};
  for (const char* kind : KindColumnNames) topTitles << kind;
  DBGrid_Top->setHorizontalHeaderLabels(topTitles);
  // setItemDelegate takes no ownership, so the grid is made the delegate's parent to have it
  // deleted.
  DBGrid_Top->setItemDelegate(new TKindCellDelegate(DBGrid_Top));
  DBGrid_Op = new QTableWidget(this);
  DBGrid_Op->setObjectName("DBGrid_Op");
  DBGrid_Op->setGeometry(4, 233, 541, 38);
  DBGrid_Op->setColumnCount(2);
  DBGrid_Op->setHorizontalHeaderLabels({"OP", "Device    Explanations"});
  for (QTableWidget* grid : {DBGrid_Top, DBGrid_Op}) {
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->horizontalHeader()->setMinimumSectionSize(10);
    grid->horizontalHeader()->setFixedHeight(QFontMetrics(grid->font()).height() + 6);
    grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(grid->font()).height());
    grid->verticalHeader()->setMinimumSectionSize(QFontMetrics(grid->font()).height());
  }
  DBGrid_Top->setColumnWidth(0, 48);
  for (int c = 1; c <= KindCount; ++c) DBGrid_Top->setColumnWidth(c, 28);
  DBGrid_Op->setColumnWidth(0, 48);
  DBGrid_Op->horizontalHeader()->setStretchLastSection(true);
  // The model supplies the heights of the grids and the form, so it is told the text height before
  // the first Sync reads Layout().
  model_->SetGridTextHeight(QFontMetrics(DBGrid_Top->font()).height());
  // The model counts grid rows from 1. The column is passed unchanged: 0 is the operand name and
  // column c stands for kind c - 1.
  connect(DBGrid_Top, &QTableWidget::cellClicked, this, [this](int record, int column) {
    model_->GridCellClick(record + 1, column);
    Sync();
  });

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(3, 24, 454, 12);
  // The host adds the motion form to this layout, which makes it fill the panel; without margins
  // it gets the whole area.
  auto* hostLayout = new QVBoxLayout(Panel1);
  hostLayout->setContentsMargins(0, 0, 0, 0);

  // currentChanged also fires for setCurrentIndex, and that is how the host's switch to the Motion
  // page reaches the model. For its own writes Sync therefore has to block this signal.
  connect(cxPageControl_Api_Form, &QTabWidget::currentChanged, this, [this](int page) {
    model_->SetPage(page);
    Sync();
  });
  // editTextChanged covers both typing and picking an item from the list, so one handler per box
  // is enough.
  connect(cxComboBox_SelectApiNum, &QComboBox::editTextChanged, this, [this](const QString& t) {
    model_->SetNumberText(t.toStdString());
    Sync();
  });
  connect(cxComboBox_SelectApiCmd, &QComboBox::editTextChanged, this, [this](const QString& t) {
    model_->SetMnemonicText(t.toStdString());
    Sync();
  });
  connect(cxButton_ok, &QPushButton::clicked, this, &TForm_WzdApi::cxButton_okClick);
  connect(cxButton_cancel, &QPushButton::clicked, this, &TForm_WzdApi::cxButton_cancelClick);

  // Comes last, because Sync writes to every control created above.
  model_->FormCreate();
  Sync();
}

// Expects the font to have been reset to its full size, as Sync does just before; this method only
// shrinks it, so a long text would otherwise leave later ones small.
void TForm_WzdApi::FitFunctionText() {
  // One line at the panel's font; a longer description (how a sum out of
  // range folds) wraps to a second line, its font made smaller as far as
  // needed to fit the room down to the operands' panel.
  constexpr int OneLine = 20, TwoLines = 26, Margin = 4;
  const QString text = Panel_Function->text();
  const int width = Panel_Function->width() - Margin;
  QFont font = Panel_Function->font();
  const bool wraps = QFontMetrics(font).horizontalAdvance(text) > width;
  Panel_Function->setWordWrap(wraps);
  // With two lines the panel ends at 62 + 26 = 88, just above Panel_op at 89.
  Panel_Function->setFixedHeight(wraps ? TwoLines : OneLine);
  if (!wraps) return;
  // The height of 1000 leaves the wrapped text room to grow, so the result is what it really needs
  // at this font. The loop goes down in half points, 10, 9.5, 9 and so on, until 24 pixels are
  // enough, and stops at 6 points even if the text is still too tall.
  const auto height = [&](const QFont& f) {
    return QFontMetrics(f).boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, text).height();
  };
  while (height(font) > TwoLines - 2 && font.pointSizeF() > 6) font.setPointSizeF(font.pointSizeF() - 0.5);
  Panel_Function->setFont(font);
}

void TForm_WzdApi::Sync() {
  // Hiding an edit that has the focus makes it lose the focus. The flag keeps eventFilter from
  // taking that for the user leaving the edit, which would check the entry and call Sync again
  // from within.
  syncing_ = true;
  const TWzdApiModel& m = *model_;
  {
    // These three also signal changes made by code, so unblocked writes would go back to the model
    // as user input and start another Sync.
    const QSignalBlocker b1(cxPageControl_Api_Form), b2(cxComboBox_SelectApiNum), b3(cxComboBox_SelectApiCmd);
    cxPageControl_Api_Form->setCurrentIndex(m.Page());
    SetItems(cxComboBox_SelectApiNum, m.NumberItems());
    SetItems(cxComboBox_SelectApiCmd, m.MnemonicItems());
    // The texts follow the lists, because a refilled box first gets its old text back.
    SetEditText(cxComboBox_SelectApiNum, m.NumberText());
    SetEditText(cxComboBox_SelectApiCmd, m.MnemonicText());
  }
  Panel_Function->setText(Q(m.FunctionText()));
  if (!m.FunctionText().empty()) {
    // The font is built anew each time to undo the shrinking done for an earlier, longer
    // description.
    QFont font("Times New Roman");
    font.setPointSize(10);
    Panel_Function->setFont(font);
    FitFunctionText();
  }
  for (int i = 1; i <= TWzdApiModel::RowCount; ++i) {
    const TOperandRowState& s = m.Row(i);
    TRowControls& r = Rows[static_cast<size_t>(i - 1)];
    const QSignalBlocker b1(r.kind), b2(r.kn), b3(r.dev), b4(r.index);
    r.op->setText(s.label.empty() ? QString("OP%1").arg(i) : Q(s.label));
    r.op->adjustSize();
    r.op->setVisible(s.kindVisible);
    SetItems(r.kind, s.kindItems);
    // Must follow SetItems, since refilling the list moves the selection. A kind that is not in
    // the list gives -1, which leaves the box without a selection.
    r.kind->setCurrentIndex(r.kind->findText(Q(s.kind)));
    r.kind->setVisible(s.kindVisible);
    for (QWidget* w : std::initializer_list<QWidget*>{r.n, r.kn, r.knArrows}) w->setVisible(s.nVisible);
    SetText(r.kn, s.nText);
    for (QWidget* w : std::initializer_list<QWidget*>{r.devLabel, r.dev, r.devArrows}) w->setVisible(s.numberVisible);
    SetText(r.dev, s.numberText);
    r.indexLabel->setVisible(s.indexVisible);
    r.index->setVisible(s.indexVisible);
    r.index->setCurrentIndex(r.index->findText(Q(s.indexText)));
  }

  const std::vector<TCmdRow>& query = m.QueryRows();
  DBGrid_Top->setRowCount(static_cast<int>(query.size()));
  DBGrid_Op->setRowCount(static_cast<int>(query.size()));
  for (size_t i = 0; i < query.size(); ++i) {
    const int row = static_cast<int>(i);
    // setItem deletes the item it replaces, so refilling the grids on every Sync does not pile up
    // old cells.
    DBGrid_Top->setItem(row, 0, new QTableWidgetItem(Q(query[i].op)));
    for (int k = 0; k < KindCount; ++k)
      DBGrid_Top->setItem(row, k + 1, new QTableWidgetItem(Q(query[i].kinds[static_cast<size_t>(k)])));
    DBGrid_Op->setItem(row, 0, new QTableWidgetItem(Q(query[i].op)));
    DBGrid_Op->setItem(row, 1, new QTableWidgetItem(Q(query[i].device)));
  }

  const TWzdApiLayout& l = m.Layout();
  Panel_op->setVisible(l.panelOpVisible);
  Panel_op->setFixedHeight(l.panelOpHeight);
  // Only tops and heights come from the model; the left edge and the width are the same on every
  // page.
  DBGrid_Top->setGeometry(4, l.gridTopTop, 541, l.gridTopHeight);
  DBGrid_Op->setGeometry(4, l.gridOpTop, 541, l.gridOpHeight);
  DBGrid_Top->setVisible(l.gridsVisible);
  DBGrid_Op->setVisible(l.gridsVisible);
  Panel1->setFixedHeight(l.panel1Height);
  Panel1->setVisible(l.panel1Visible);
  // The panel overlaps the area of other controls, so it is brought to the front whenever it is
  // shown.
  if (l.panel1Visible) Panel1->raise();
  setFixedSize(FormWidth, l.formHeight);
  cxPageControl_Api_Form->setGeometry(0, 0, FormWidth, l.formHeight);
  syncing_ = false;
}

// The controls are refreshed whatever the result, so they match the model even when the line was
// not accepted.
bool TForm_WzdApi::ParseInstruction() {
  const bool accepted = model_->ParseInstruction();
  Sync();
  return accepted;
}

// Runs a nested event loop until the box is closed, so the model's check goes on only after the
// user has dismissed the message.
void TForm_WzdApi::ShowMessage(const std::string& text, const std::string& caption) {
  QMessageBox box(QMessageBox::NoIcon, Q(caption), Q(text), QMessageBox::Ok, this);
  box.exec();
}

// A widget that is not an operand edit counts as accepted, which lets OK pass in whatever has the
// focus. Sync runs on both outcomes, so the edit shows the text the model holds after its check.
bool TForm_WzdApi::LeaveEdit(QObject* edit) {
  for (int i = 1; i <= TWzdApiModel::RowCount; ++i) {
    TRowControls& r = Rows[static_cast<size_t>(i - 1)];
    bool accepted = true;
    if (edit == r.kn)
      accepted = model_->ExitKn(i);
    else if (edit == r.dev)
      accepted = model_->ExitNumber(i);
    else
      continue;
    Sync();
    // The focus is returned later and not at once, because this can run while the focus is still
    // moving away from the edit.
    if (!accepted) FocusBackLater(static_cast<QWidget*>(edit));
    return accepted;
  }
  return true;
}

// The event is passed on even when the entry is refused; the refusal acts only through the focus
// that is given back.
bool TForm_WzdApi::eventFilter(QObject* watched, QEvent* event) {
  if (!syncing_ && IsEditLeft(watched, event)) LeaveEdit(watched);
  return TForm_WizardBase::eventFilter(watched, event);
}

void TForm_WzdApi::cxButton_okClick() {
  // The edit being typed in is left first, as a click elsewhere would.
  if (QWidget* focus = focusWidget(); focus && !LeaveEdit(focus)) return;
  // On Close the host then reads the line from GetInstructionText. On Motion it takes the motion
  // wizard's display text instead, because the Motion page is still the current one.
  switch (model_->Ok()) {
    case TWzdApiModel::TOkResult::Close:
      accept();
      break;
    case TWzdApiModel::TOkResult::Motion:
      // Without a motion wizard, or when its command is incomplete, nothing is accepted and the
      // dialog stays open.
      if (Form_MotionBase && Form_MotionBase->cxButton_OKClick(this)) accept();
      break;
    case TWzdApiModel::TOkResult::Stay:
      Sync();
      break;
  }
}

void TForm_WzdApi::cxButton_cancelClick() { reject(); }

void TForm_WzdApi::showEvent(QShowEvent* event) {
  if (const TLanguage* language = CurrentLanguage()) {
    // The language's captions change no choice: the number and mnemonic
    // boxes would announce their refreshed texts as typed ones.
    const QSignalBlocker b1(cxPageControl_Api_Form), b2(cxComboBox_SelectApiNum), b3(cxComboBox_SelectApiCmd);
    ApplyFormTexts(*language, this);
  }
  Sync();  // the texts the instruction table gave stay
  if (config_.centreOnOwner && parentWidget()) {
    // Follows Sync, because centring needs the final size. For an owner centred at x = 800 and a
    // form 553 wide, rect().center() is at 276, so the left edge goes to 524.
    const QRect owner = parentWidget()->window()->frameGeometry();
    move(owner.center() - rect().center());
  }
  TForm_WizardBase::showEvent(event);
}
