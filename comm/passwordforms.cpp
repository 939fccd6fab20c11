/*
 * Two password dialogs, each serving either password kind, chosen at construction. OK checks the
 * typed text with IsValidPassword, turns it into four words with PackPassword and stores them in
 * the TMonitorThread array that fits the kind; then the edits are emptied and the dialog is
 * accepted. TPasswordEnter fills only the unlock arrays, while TPasswordSetup fills the
 * new-password arrays when its confirmation edit is shown and the unlock arrays when it is hidden.
 * No job is started here: the words stay in the thread for the jobs to use. With a null thread the
 * entry is still checked and accepted, but stored nowhere.
 */
#include "passwordforms.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "formtexts.h"
#include "jobwindows.h"
#include "language.h"
#include "monitorthread.h"

namespace {

// Pixel width of TPasswordEnter only; TPasswordSetup has its own fixed width of 336.
constexpr int FormWidth = 280;

QString Caption(TPasswordKind kind) {
  return QString::fromStdString(
      Translate(kind == TPasswordKind::Controller ? "QZ Password Setting" : "PEP Password Setting"));
}

// The title is set after the form texts, so the caption of the kind is what stands. Without a
// current language the widgets keep the texts given in the constructor.
void ApplyTexts(QWidget* window, TPasswordKind kind) {
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, window);
  window->setWindowTitle(Caption(kind));  // in the current language
}

// A maxLength of 0 sets no limit and leaves the line edit at Qt's default.
QLineEdit* PasswordEdit(QWidget* parent, const char* name, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setEchoMode(QLineEdit::Password);
  if (maxLength > 0) e->setMaxLength(maxLength);
  return e;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(QString::fromLatin1(text), parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

}  // namespace

// ---------------------------------------------------------------- TPasswordEnter

TPasswordEnter::TPasswordEnter(TPasswordKind kind, TMonitorThread* thread, TJobMessages& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      kind_(kind),
      thread_(thread),
      messages_(messages) {
  // The window flags leave out the system menu and the close button, so the user leaves by OK,
  // Cancel or Esc.
  setObjectName(QStringLiteral("PasswordEnter"));
  setWindowTitle(Caption(kind));
  KeepCaption(this);  // the kind's caption, a message text
  const bool pep = kind == TPasswordKind::Pep;

  cxLabel_PEPMsg = new QLabel(QStringLiteral("Download PEP or CAM please"), this);
  cxLabel_PEPMsg->setObjectName(QStringLiteral("cxLabel_PEPMsg"));
  cxLabel_PEPMsg->setGeometry(16, 10, FormWidth - 32, 18);
  cxLabel_PEPMsg->setVisible(pep);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::StyledPanel);
  Panel1->setGeometry(8, 0, FormWidth - 16, pep ? 96 : 65);
  // The frame is a sibling created after cxLabel_PEPMsg and covers its area; lowering it keeps the
  // label on top.
  Panel1->lower();

  cxLabel1 = new QLabel(QStringLiteral("Enter Password"), this);
  cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
  cxLabel1->setGeometry(16, pep ? 32 : 8, FormWidth - 32, 18);
  cxPWMaskEdit = PasswordEdit(this, "cxPWMaskEdit", 0);
  cxPWMaskEdit->setGeometry(16, pep ? 56 : 32, FormWidth - 32, 22);

  cxOkBtn = Button(this, "cxOkBtn", "OK");
  cxOkBtn->setDefault(true);
  cxCancelBtn = Button(this, "cxCancelBtn", "Cancel");
  // The Pep form has one more label row, so everything below it moves down. The two buttons stay
  // centred: with a width of 280 they span 44 to 132 and 148 to 236.
  const int buttons = pep ? 120 : 88;
  cxOkBtn->setGeometry(FormWidth / 2 - 96, buttons, 88, 28);
  cxCancelBtn->setGeometry(FormWidth / 2 + 8, buttons, 88, 28);
  // The design heights (194 and 160) count the title bar.
  setFixedSize(FormWidth, pep ? 164 : 130);

  connect(cxOkBtn, &QPushButton::clicked, this, &TPasswordEnter::cxOkBtnClick);
  connect(cxCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Texts are applied at each showing, so a dialog kept across a language change shows the new
// language.
void TPasswordEnter::showEvent(QShowEvent* event) {
  ApplyTexts(this, kind_);
  cxPWMaskEdit->setFocus();
  QDialog::showEvent(event);
}

void TPasswordEnter::cxOkBtnClick() {
  const std::string entry = cxPWMaskEdit->text().toStdString();
  // A rejected entry keeps the dialog open with its text, and the thread's words stay as they
  // were.
  if (!IsValidPassword(entry)) {
    messages_.ShowMessage(Translate("Invalid Password!!"));
    return;
  }
  if (thread_) {
    if (kind_ == TPasswordKind::Controller)
      thread_->SetUnlockPasswordWords(PackPassword(entry));
    else
      thread_->SetUnlockPepPasswordWords(PackPassword(entry));
  }
  cxPWMaskEdit->clear();
  accept();
}

// ---------------------------------------------------------------- TPasswordSetup

TPasswordSetup::TPasswordSetup(TPasswordKind kind, TMonitorThread* thread, TJobMessages& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      kind_(kind),
      thread_(thread),
      messages_(messages) {
  setObjectName(QStringLiteral("PasswordSetup"));
  setWindowTitle(Caption(kind));
  KeepCaption(this);  // the kind's caption, a message text

  cxLabel_PW1 = new QLabel(QStringLiteral("Password (4-8) Characters"), this);
  cxLabel_PW1->setObjectName(QStringLiteral("cxLabel_PW1"));
  cxLabel_PW1->setGeometry(16, 12, 180, 20);
  // Eight characters is the upper bound the label names; the lower bound is left to the check on
  // OK.
  cx1stPWMaskEdit = PasswordEdit(this, "cx1stPWMaskEdit", 8);
  cx1stPWMaskEdit->setGeometry(200, 10, 120, 22);
  cxLabel_PW2 = new QLabel(QStringLiteral("Password Confirmation"), this);
  cxLabel_PW2->setObjectName(QStringLiteral("cxLabel_PW2"));
  cxLabel_PW2->setGeometry(16, 44, 180, 20);
  cx2ndPWMaskEdit = PasswordEdit(this, "cx2ndPWMaskEdit", 8);
  cx2ndPWMaskEdit->setGeometry(200, 42, 120, 22);

  cxOkBtn = Button(this, "cxOkBtn", "OK");
  cxOkBtn->setDefault(true);
  cxOkBtn->setGeometry(76, 78, 88, 28);
  cxButton2 = Button(this, "cxButton2", "Cancel");
  cxButton2->setGeometry(172, 78, 88, 28);

  dxStatusBar_PW = new QStatusBar(this);
  dxStatusBar_PW->setObjectName(QStringLiteral("dxStatusBar_PW"));
  dxStatusBar_PW->setSizeGripEnabled(false);
  StatusPanel = new QLabel(dxStatusBar_PW);
  StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
  QFont bold = StatusPanel->font();
  bold.setBold(true);
  StatusPanel->setFont(bold);
  dxStatusBar_PW->addWidget(StatusPanel, 1);
  // Placed by hand, since a QDialog has no status bar area of its own: 116 + 22 gives the form
  // height of 138.
  dxStatusBar_PW->setGeometry(0, 116, 336, 22);
  setFixedSize(336, 138);

  connect(cxOkBtn, &QPushButton::clicked, this, &TPasswordSetup::cxOkBtnClick);
  connect(cxButton2, &QPushButton::clicked, this, &QDialog::reject);
}

void TPasswordSetup::showEvent(QShowEvent* event) {
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  cx1stPWMaskEdit->setFocus();
  QDialog::showEvent(event);
}

void TPasswordSetup::SetStatusText(const QString& text) { StatusPanel->setText(text); }

// This also chooses what OK does: with the confirmation hidden, cxOkBtnClick skips the comparison
// and stores the entry as an unlock password instead of a new one.
void TPasswordSetup::SetConfirmationVisible(bool visible) {
  cxLabel_PW2->setVisible(visible);
  cx2ndPWMaskEdit->setVisible(visible);
}

void TPasswordSetup::cxOkBtnClick() {
  const std::string first = cx1stPWMaskEdit->text().toStdString();
  if (!IsValidPassword(first)) {
    messages_.ShowMessage(Translate("Invalid Password!!"));
    return;
  }
  const bool controller = kind_ == TPasswordKind::Controller;
  // isHidden reports only an explicit hide of the edit itself; isVisible would also be false
  // whenever the dialog is not on screen.
  if (!cx2ndPWMaskEdit->isHidden()) {
    // Compared after the validity check, so two equal but invalid entries are reported as invalid.
    // A mismatch stores nothing and leaves both texts in place.
    if (first != cx2ndPWMaskEdit->text().toStdString()) {
      messages_.ShowMessage(Translate("Password confirmation failed!!"));
      return;
    }
    if (thread_) {
      if (controller)
        thread_->SetPasswordWords(PackPassword(first));
      else
        thread_->SetPepPasswordWords(PackPassword(first));
    }
  } else if (thread_) {
    if (controller)
      thread_->SetUnlockPasswordWords(PackPassword(first));
    else
      thread_->SetUnlockPepPasswordWords(PackPassword(first));
  }
  cx1stPWMaskEdit->clear();
  cx2ndPWMaskEdit->clear();
  accept();
}
