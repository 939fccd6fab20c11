/*
 * Builds what the form pages have in common: the bar of axis buttons, the edits bound to the
 * model, the radio groups and the unit labels. Typed text goes to the model at once, for the axis
 * selected at that moment; the check follows when the edit loses the focus. SelectAxis switches
 * the model first, then the heading and buttons, and finally calls the derived page's ShowAxis to
 * fill the controls. An edit has to be made by AddEdit before AddUpDown can attach buttons to it.
 */
#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "formtexts.h"
#include "language.h"
#include "paramviews.h"

namespace {

QString Tr(const std::string& text) { return QString::fromStdString(Translate(text)); }

}  // namespace

TParamUpDown::TParamUpDown(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Up = new QToolButton(this);
  Up->setObjectName(name + QStringLiteral("Up"));
  Up->setArrowType(Qt::UpArrow);
  Down = new QToolButton(this);
  Down->setObjectName(name + QStringLiteral("Down"));
  Down->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {Up, Down}) {
    b->setFixedSize(16, 11);
    // A button held down repeats its clicked signal, so Stepped is emitted again and again until
    // it is released.
    b->setAutoRepeat(true);
    layout->addWidget(b);
  }
  connect(Up, &QToolButton::clicked, this, [this] { emit Stepped(true); });
  connect(Down, &QToolButton::clicked, this, [this] { emit Stepped(false); });
}

// No axis is selected here: ShowAxis is pure virtual and the derived page's controls do not exist
// yet. The heading stays empty until PageLoaded or a Select button calls SelectAxis.
TParameterPageView::TParameterPageView(TParameterModel& model, TMessageSink messages, const QString& buttonPart,
                                       const QString& labelName, QWidget* parent)
    : QWidget(parent), model_(model), messages_(std::move(messages)) {
  layout_ = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto* buttons = new QGridLayout;
  buttons->setSpacing(2);
  const std::vector<std::string>& letters = model.Layout().axisLetters;
  for (size_t axis = 0; axis < letters.size(); ++axis) {
    const QString letter = QString::fromStdString(letters[axis]);
    auto* b = new QPushButton(QStringLiteral("Select %1 Axis").arg(letter), this);
    b->setObjectName(QStringLiteral("cxButton_%1%2axis").arg(buttonPart, letter));
    // Push buttons in a dialog are auto-default unless told otherwise, and would take the default
    // mark along with the focus; here SelectAxis assigns it to the selected axis.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, axis] { SelectAxis(static_cast<int>(axis)); });
    // The first two stacked, a third one to their right.
    buttons->addWidget(b, axis < 2 ? static_cast<int>(axis) : 0, axis < 2 ? 0 : 1);
    // The position in this list is the axis number, which SelectAxis and SelectButton rely on.
    selectButtons_.push_back(b);
  }
  axisLabel_ = new QLabel(this);
  axisLabel_->setObjectName(labelName);
  // Its text names the selected axis (SelectAxis), translated there.
  SetObjectTag(axisLabel_, -1);
  QFont bold = axisLabel_->font();
  bold.setBold(true);
  axisLabel_->setFont(bold);
  axisLabel_->setMinimumWidth(80);
  bar->addWidget(axisLabel_);
  bar->addLayout(buttons);
  bar->addStretch(1);
  layout_->addLayout(bar);
}

void TParameterPageView::PageLoaded() { SelectAxis(0); }

namespace {

// The whole pattern is translated with the letter as its argument, so a language can put the
// letter where it belongs.
QString AxisHeading(const TParameterModel& model, int axis) {
  return QString::fromStdString(TranslateArgs("%1 Axis", {model.Layout().axisLetters[static_cast<size_t>(axis)]}));
}

}  // namespace

void TParameterPageView::Retranslate() {
  // The heading follows the axis this page last showed, not the model's present selection, so it
  // keeps matching the values on the page. Before the first SelectAxis the index is -1 and there
  // is nothing to write.
  if (shownAxis_ >= 0) axisLabel_->setText(AxisHeading(model_, shownAxis_));
}

void TParameterPageView::showEvent(QShowEvent* event) {
  Retranslate();
  QWidget::showEvent(event);
}

void TParameterPageView::SelectAxis(int axis) {
  // The model comes first because Axis() reads the selection from it, and the edits store and
  // check under that axis. The index is not checked against the number of axes.
  model_.SelectAxis(axis);
  shownAxis_ = axis;
  axisLabel_->setText(AxisHeading(model_, axis));
  for (size_t i = 0; i < selectButtons_.size(); ++i) selectButtons_[i]->setDefault(static_cast<int>(i) == axis);
  ShowAxis(axis);
}

QLabel* TParameterPageView::Label(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

QGridLayout* TParameterPageView::EditGrid(const std::vector<TEditRow>& rows, int unitWidth) {
  auto* grid = new QGridLayout;
  int row = 0;
  for (const TEditRow& r : rows) {
    grid->addWidget(Label(QLatin1String(r.labelName), QLatin1String(r.caption), this), row, 0);
    grid->addWidget(r.edit, row, 1);
    if (r.unit) {
      r.unit->setMinimumWidth(unitWidth);
      grid->addWidget(r.unit, row, 2);
    }
    ++row;
  }
  // The empty fourth column takes the spare width, which keeps captions, edits and units together
  // on the left.
  grid->setColumnStretch(3, 1);
  return grid;
}

void TParameterPageView::ShowUnit(QLabel* label, int row, int axis) const {
  const int unit = model_.Layout().axisColumns[static_cast<size_t>(axis)].unit;
  // In the current language; the steps of a scale ("x10 ") as they stand.
  const std::string text = model_.AxisTree().Cell(row, unit);
  const size_t blank = text.find(' ');
  // True when an x, at least one digit and then a blank open the text. For "x10 micro m" the blank
  // is at 3 and the first non-digit after the x is there too, so "x10 " is kept and "micro m"
  // translated; "pls" has no blank and is translated whole.
  const bool steps = text.size() > 1 && text[0] == 'x' && blank != std::string::npos && blank > 1 &&
                     text.find_first_not_of("0123456789", 1) == blank;
  label->setText(steps ? QString::fromStdString(text.substr(0, blank + 1)) + Tr(text.substr(blank + 1)) : Tr(text));
}

QLineEdit* TParameterPageView::AddEdit(const QString& name, TPageEdit edit, bool digitsOnly) {
  auto* e = new QLineEdit(this);
  e->setObjectName(name);
  e->setMaxLength(11);
  e->setMinimumWidth(90);
  e->setMaximumWidth(130);
  // The pattern also accepts an empty text, so the user can clear the edit; a minus sign is
  // refused.
  if (digitsOnly) e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
  // textEdited is emitted for the user's typing but not for setText, so filling the edits in
  // ShowEdits does not write back into the model. Axis() is evaluated at each keystroke, which
  // lets one edit serve whichever axis is selected.
  connect(e, &QLineEdit::textEdited, this,
          [this, edit](const QString& text) { model_.StoreEdit(edit, Axis(), text.toStdString()); });
  e->installEventFilter(this);
  edits_[e] = edit;
  return e;
}

TParamUpDown* TParameterPageView::AddUpDown(const QString& name, QLineEdit* edit) {
  auto* upDown = new TParamUpDown(name, this);
  // An edit that did not come from AddEdit is not in the map, and at() throws.
  const TPageEdit which = edits_.at(edit);
  // The model works out the new text. Showing it with setText emits no textEdited, so StoreEdit
  // does not run for a step.
  connect(upDown, &TParamUpDown::Stepped, this,
          [this, edit, which](bool up) { edit->setText(QString::fromStdString(model_.StepEdit(which, Axis(), up))); });
  return upDown;
}

void TParameterPageView::ShowEdits(int axis) {
  for (const auto& [edit, which] : edits_) edit->setText(QString::fromStdString(model_.EditText(which, axis)));
}

bool TParameterPageView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Focus taken by a message box or another window is no exit from the edit.
    if (edit && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) CheckEdit(edit);
  }
  // The event is only observed here; the edit still gets its FocusOut.
  return QWidget::eventFilter(watched, event);
}

void TParameterPageView::CheckEdit(QLineEdit* edit) {
  const auto it = edits_.find(edit);
  // Showing the messages can move the focus and bring another FocusOut in here; checking_ keeps
  // that from starting a second check. Hidden and disabled edits are left unchecked.
  if (it == edits_.end() || checking_ || !edit->isVisible() || !edit->isEnabled()) return;
  checking_ = true;
  const std::vector<TParamMessage> messages = model_.CheckEdit(it->second, Axis());
  if (!messages.empty()) {
    ShowMessages(messages);
    // A value refused: back to the edit once the focus change that left it
    // is over. A warning leaves the value and the focus where they are.
    const bool refused =
        std::any_of(messages.begin(), messages.end(), [](const TParamMessage& m) { return !m.warning; });
    if (refused)
      QTimer::singleShot(0, edit, [edit] {
        if (edit->isVisible()) edit->setFocus(Qt::OtherFocusReason);
      });
  }
  checking_ = false;
}

QGroupBox* TParameterPageView::RadioGroup(const QString& name, const QString& title, const std::vector<TChoice>& items,
                                          QButtonGroup*& buttons, std::function<void(int)> chosen) {
  auto* group = new QGroupBox(title, this);
  group->setObjectName(name);
  auto* layout = new QVBoxLayout(group);
  layout->setSpacing(2);
  buttons = new QButtonGroup(group);
  for (size_t i = 0; i < items.size(); ++i) {
    auto* radio = new QRadioButton(items[i].text, group);
    radio->setObjectName(name + QStringLiteral("Item%1").arg(i));
    // The value serves as the button's id, so it must be unique in the group and not -1, which Qt
    // takes as a request to assign an id itself.
    buttons->addButton(radio, items[i].value);
    layout->addWidget(radio);
  }
  // idClicked is emitted for clicks and not for setChecked, so showing a value through Check does
  // not run the chosen callback.
  connect(buttons, &QButtonGroup::idClicked, this, std::move(chosen));
  return group;
}

void TParameterPageView::Check(QButtonGroup* buttons, int value) {
  // A value without a button leaves the present choice as it is.
  if (QAbstractButton* b = buttons->button(value)) b->setChecked(true);
}
