/*
 * Builds the two windows of a search and replace pass in code. The search dialog collects the
 * text, replacement, options and direction in its controls. The caller loads the histories and
 * reads them back as text, and only an accepted dialog with a search text updates the lists in
 * between. The replace prompt returns the user's answer as the result of exec(). It places itself
 * beside the hit, so SetupPrompt has to run before it is shown. Both windows apply the current
 * language each time they are shown.
 */
#include "searchdialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "formtexts.h"
#include "ilsearch.h"
#include "language.h"

namespace {

QStringList ComboItems(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

// The combo's list becomes `items`; its edit text stays.
void SetComboItems(QComboBox* combo, const QStringList& items) {
  // The text is saved first because clear() empties the edit field and addItems() on an empty
  // combo selects the first entry, which would overwrite what the user typed.
  const QString text = combo->currentText();
  combo->clear();
  combo->addItems(items);
  combo->setEditText(text);
}

}  // namespace

TTextSearchDialog::TTextSearchDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("TextSearchDialog");
  setWindowTitle("Search Text");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  Label1 = new QLabel("Search for:", this);
  Label1->setObjectName("Label1");
  cbSearchText = new QComboBox(this);
  cbSearchText->setObjectName("cbSearchText");
  cbSearchText->setEditable(true);
  // Enter must not add entries by itself; the list changes only through SetComboItems, which keeps
  // the history order in one place.
  cbSearchText->setInsertPolicy(QComboBox::NoInsert);
  Label_Rep = new QLabel("Replace with:", this);
  Label_Rep->setObjectName("Label_Rep");
  cbReplaceText = new QComboBox(this);
  cbReplaceText->setObjectName("cbReplaceText");
  cbReplaceText->setEditable(true);
  cbReplaceText->setInsertPolicy(QComboBox::NoInsert);

  gbSearchOptions = new QGroupBox("Options", this);
  gbSearchOptions->setObjectName("gbSearchOptions");
  auto* options = new QVBoxLayout(gbSearchOptions);
  auto box = [&](const char* name, const char* text) {
    auto* b = new QCheckBox(text, gbSearchOptions);
    b->setObjectName(name);
    options->addWidget(b);
    return b;
  };
  cbSearchCaseSensitive = box("cbSearchCaseSensitive", "C&ase Sensitivity");
  cbSearchWholeWords = box("cbSearchWholeWords", "&Whole Words Only");
  cbSearchFromCursor = box("cbSearchFromCursor", "Search from &Caret");
  cbSearchSelectedOnly = box("cbSearchSelectedOnly", "&Selected Text Only");
  cbRegularExpression = box("cbRegularExpression", "&Regular Expression");

  rgSearchDirection = new QGroupBox("Direction", this);
  rgSearchDirection->setObjectName("rgSearchDirection");
  auto* direction = new QVBoxLayout(rgSearchDirection);
  rbForward = new QRadioButton("&Forward", rgSearchDirection);
  rbForward->setObjectName("rbForward");
  rbBackward = new QRadioButton("&Backward", rgSearchDirection);
  rbBackward->setObjectName("rbBackward");
  rbForward->setChecked(true);
  direction->addWidget(rbForward);
  direction->addWidget(rbBackward);
  direction->addStretch();

  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  // QDialog::accept is virtual, so this click runs the override below, which records the history
  // before closing.
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(cbSearchText, 0, 1, 1, 2);
  grid->addWidget(Label_Rep, 1, 0);
  grid->addWidget(cbReplaceText, 1, 1, 1, 2);
  grid->addWidget(gbSearchOptions, 2, 0, 1, 2);
  grid->addWidget(rgSearchDirection, 2, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  grid->addLayout(buttons, 3, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  setTabOrder(cbSearchText, cbReplaceText);
  resize(352, 199);
}

TTextSearchDialog::~TTextSearchDialog() = default;

int TTextSearchDialog::SearchDirection() const { return rbBackward->isChecked() ? 1 : 0; }

// Any item other than 1 selects forward. The two buttons share a parent, so checking one unchecks
// the other.
void TTextSearchDialog::SetSearchDirection(int item) { (item == 1 ? rbBackward : rbForward)->setChecked(true); }

// Only the drop-down entries are returned; text typed in the edit field is missing until accept()
// has pushed it.
QString TTextSearchDialog::ReadSearchHistory() const { return HistoryText(ComboItems(cbSearchText)); }

void TTextSearchDialog::WriteSearchHistory(const QString& history) {
  SetComboItems(cbSearchText, HistoryEntries(history));
}

QString TTextSearchDialog::ReadReplaceHistory() const { return HistoryText(ComboItems(cbReplaceText)); }

void TTextSearchDialog::WriteReplaceHistory(const QString& history) {
  SetComboItems(cbReplaceText, HistoryEntries(history));
}

// The visibility set here also decides whether accept() records a replacement.
void TTextSearchDialog::SetFindOnly(bool findOnly) {
  Label_Rep->setVisible(!findOnly);
  cbReplaceText->setVisible(!findOnly);
}

void TTextSearchDialog::accept() {
  const QString text = cbSearchText->currentText();
  // With an empty search text the dialog still closes as accepted, but neither history changes,
  // not even that of the replacement.
  if (!text.isEmpty()) {
    QStringList items = ComboItems(cbSearchText);
    PushHistory(items, text);
    SetComboItems(cbSearchText, items);
    cbSearchText->setEditText(text);
    // isVisibleTo asks whether the combo was hidden explicitly, so the answer holds even while the
    // dialog itself is not on screen.
    if (cbReplaceText->isVisibleTo(this)) {
      // Unlike the search text, an empty replacement is passed on too, since replacing with
      // nothing is a valid choice.
      const QString with = cbReplaceText->currentText();
      QStringList replacements = ComboItems(cbReplaceText);
      PushHistory(replacements, with);
      SetComboItems(cbReplaceText, replacements);
      cbReplaceText->setEditText(with);
    }
  }
  QDialog::accept();
}

void TTextSearchDialog::showEvent(QShowEvent* event) {
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QDialog::showEvent(event);
  // Selecting the old text lets the first keystroke replace it.
  cbSearchText->lineEdit()->selectAll();
  cbSearchText->setFocus();
}

// ---------------------------------------------------------------- replace prompt

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("ConfirmReplaceDialog");
  setWindowTitle("Confirm Replace");
  // Closing only hides the prompt, so the same object can ask about the next hit.
  setAttribute(Qt::WA_DeleteOnClose, false);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(16, 16, 32, 32);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  lblConfirmation = new QLabel(this);
  lblConfirmation->setObjectName("lblConfirmation");
  lblConfirmation->setWordWrap(true);
  lblConfirmation->setGeometry(60, 12, 261, 44);

  auto button = [&](const char* name, const char* text, int answer, int left) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setGeometry(left, 64, 75, 25);
    // The answer becomes the result of exec(). Cancel is 0, the same as QDialog::Rejected, so Esc
    // and the close box count as Cancel. The answer is captured by value because the parameter is
    // gone when the click arrives.
    connect(b, &QPushButton::clicked, this, [this, answer] { done(answer); });
    return b;
  };
  btnReplace = button("btnReplace", "&Yes", Yes, 8);
  btnSkip = button("btnSkip", "&No", No, 88);
  btnCancel = button("btnCancel", "Cancel", Cancel, 168);
  btnReplaceAll = button("btnReplaceAll", "Yes to &all", YesToAll, 248);
  btnReplace->setDefault(true);
  setFixedSize(328, 98);
}

TConfirmReplaceDialog::~TConfirmReplaceDialog() = default;

QPoint TConfirmReplaceDialog::PromptPlace(const QRect& rect, const QSize& dialog, int x, int y1, int y2) {
  const int left = rect.x(), top = rect.y();
  // Computed by hand because QRect::right() is one less than x plus width.
  const int right = left + rect.width(), w = rect.width(), h = rect.height();
  int dialogLeft;
  if (dialog.width() >= w) {
    dialogLeft = left - (dialog.width() - w) / 2;
  } else {
    dialogLeft = x;
    // With a rectangle from 100 to 700 and a dialog 330 wide, x = 500 would end at 830, so the
    // left edge becomes 370.
    if (x + dialog.width() > right) dialogLeft = right - dialog.width();
  }
  // For top 100 and height 300 the limit is 300. A line at 310 to 326 puts a dialog 130 high at
  // 310 - 130 - 4 = 176; a line ending at 200 puts it at 204. A line ending exactly on the limit
  // still gets the dialog below it.
  const int lowerThird = top + int(std::lround(h * 2 / 3.0));
  const int dialogTop = y2 > lowerThird ? y1 - dialog.height() - 4 : y2 + 4;
  return {dialogLeft, dialogTop};
}

void TConfirmReplaceDialog::SetupPrompt(const QRect& editorRect, int x, int y1, int y2, const QString& text) {
  lblConfirmation->setText(
      QString::fromStdString(TranslateArgs("Replace this occurrence of [%1]?", {text.toStdString()})));
  // The place is kept because the frame size may not be known before the window is shown;
  // showEvent repeats the calculation with these values.
  promptRect_ = editorRect;
  promptX_ = x;
  promptY1_ = y1;
  promptY2_ = y2;
  move(PromptPlace(editorRect, frameGeometry().size(), x, y1, y2));
}

void TConfirmReplaceDialog::showEvent(QShowEvent* event) {
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QDialog::showEvent(event);
  // Without a SetupPrompt call the rectangle is still invalid and the dialog stays where Qt put
  // it.
  if (promptRect_.isValid()) move(PromptPlace(promptRect_, frameGeometry().size(), promptX_, promptY1_, promptY2_));
}
