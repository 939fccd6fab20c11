/*
 * Builds the transfer dialog by hand at fixed positions and keeps its option boxes, password edits
 * and layout in step. The toggled handlers enable and empty the edits that belong to a box, and
 * SetDownloadLayout decides which widgets show. A showing starts in showEvent, which notes the
 * ticks of the option boxes, and ends in done, which puts them back unless the result is Accepted.
 * OK checks the ticked password pairs, hands their packed words and then Options() to the monitor
 * thread, and accepts last, so a refusal leaves the dialog open.
 */
#include "transferform.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "formtexts.h"
#include "jobdata.h"
#include "jobwindows.h"
#include "language.h"
#include "monitorthread.h"
#include "passwords.h"

namespace {

// Design geometry.
constexpr int FormWidth = 320;
// The bevel starts at y 8, so each set of heights leaves a gap above the buttons: 8 + 274 = 282
// against 288 for a download, 8 + 65 = 73 against 86 for an upload.
constexpr int DownloadBevelHeight = 274, DownloadButtonTop = 288, DownloadFormHeight = 356;
constexpr int UploadBevelHeight = 65, UploadButtonTop = 86, UploadFormHeight = 150;
constexpr int BoxLeft = 24, EditLabelLeft = 44, EditLeft = 168, EditWidth = 128;
// Shared by the Password and the Pep box, as a layout shows just one of the two.
constexpr int PasswordBoxTop = 50;

// The parent owns the returned box, so the members are plain pointers that are not deleted by
// hand; the same goes for the two makers below.
QCheckBox* Box(QWidget* parent, const char* name, const char* text, int top) {
  auto* b = new QCheckBox(QString::fromLatin1(text), parent);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(BoxLeft, top, 200, 18);
  return b;
}

// The label starts two pixels lower than the edit of the same `top`, which centres its 18 pixels
// on the edit's 22. Its width, 168 - 44 - 4 = 120, ends four pixels before the edit.
QLabel* Label(QWidget* parent, const char* name, const char* text, int top) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setObjectName(QLatin1String(name));
  l->setGeometry(EditLabelLeft, top + 2, EditLeft - EditLabelLeft - 4, 18);
  return l;
}

QLineEdit* PasswordEdit(QWidget* parent, const char* name, int top) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setEchoMode(QLineEdit::Password);
  // Stops the typing at the eight characters the labels name. A shorter entry gets through here
  // and is judged by IsValidPassword on OK.
  e->setMaxLength(8);
  e->setGeometry(EditLeft, top, EditWidth, 22);
  return e;
}

// toStdString gives UTF-8, so a character outside ASCII takes more than one byte in what the
// password functions receive.
std::string Text(const QLineEdit* e) { return e->text().toStdString(); }

}  // namespace

TForm_Transfer::TForm_Transfer(TMonitorThread* thread, TJobMessages& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      thread_(thread),
      messages_(messages) {
  setObjectName(QStringLiteral("Form_Transfer"));
  setWindowTitle(QStringLiteral("Data Transfer"));

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setFrameShadow(QFrame::Sunken);

  cxCheckBox_Program = Box(this, "cxCheckBox_Program", "Program", 14);
  // Ticked before the signals are connected, so cxCheckBox_ProgramChange does not run. None is
  // needed: new widgets are enabled, which is the state a ticked Program gives ApplyPEP and Pep.
  cxCheckBox_Program->setChecked(true);
  cxCheckBox_Parameter = Box(this, "cxCheckBox_Parameter", "Parameter", 32);
  cxCheckBox_Password = Box(this, "cxCheckBox_Password", "Password", PasswordBoxTop);
  cxLabel_PW1 = Label(this, "cxLabel_PW1", "(4-8) Characters", 76);
  cxMaskEdit_PW1 = PasswordEdit(this, "cxMaskEdit_PW1", 76);
  cxLabel_PW2 = Label(this, "cxLabel_PW2", "Confirmation", 104);
  cxMaskEdit_PW2 = PasswordEdit(this, "cxMaskEdit_PW2", 104);
  cxCheckBox_ApplyPEP = Box(this, "cxCheckBox_ApplyPEP", "Apply PEP Setting", 150);
  cxLabel_PEP_PW1 = Label(this, "cxLabel_PEP_PW1", "(4-8) Characters", 176);
  cxMaskEdit_PEP_PW1 = PasswordEdit(this, "cxMaskEdit_PEP_PW1", 176);
  cxLabel_PEP_PW2 = Label(this, "cxLabel_PEP_PW2", "Confirmation", 204);
  cxMaskEdit_PEP_PW2 = PasswordEdit(this, "cxMaskEdit_PEP_PW2", 204);
  cxCheckBox_Pep = Box(this, "cxCheckBox_Pep", "PEP", PasswordBoxTop);
  cxCheckBox_Pep->hide();

  cxButton_Ok = new QPushButton(QStringLiteral("OK"), this);
  cxButton_Ok->setObjectName(QStringLiteral("cxButton_Ok"));
  cxButton_Ok->setDefault(true);
  cxButton_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cxButton_Cancel->setObjectName(QStringLiteral("cxButton_Cancel"));

  // Password and ApplyPEP start unticked, so their edits start disabled. From here on the toggled
  // handlers keep the two in step.
  for (QWidget* w : {static_cast<QWidget*>(cxLabel_PW1), static_cast<QWidget*>(cxMaskEdit_PW1),
                     static_cast<QWidget*>(cxLabel_PW2), static_cast<QWidget*>(cxMaskEdit_PW2),
                     static_cast<QWidget*>(cxLabel_PEP_PW1), static_cast<QWidget*>(cxMaskEdit_PEP_PW1),
                     static_cast<QWidget*>(cxLabel_PEP_PW2), static_cast<QWidget*>(cxMaskEdit_PEP_PW2)})
    w->setEnabled(false);

  // toggled also fires when code changes a tick, not just on a click, so the restoring in done()
  // and any setChecked call run these handlers too.
  connect(cxCheckBox_Program, &QCheckBox::toggled, this, &TForm_Transfer::cxCheckBox_ProgramChange);
  connect(cxCheckBox_Password, &QCheckBox::toggled, this, &TForm_Transfer::cxCheckBox_PasswordChange);
  connect(cxCheckBox_ApplyPEP, &QCheckBox::toggled, this, &TForm_Transfer::cxCheckBox_ApplyPEPChange);
  connect(cxButton_Ok, &QPushButton::clicked, this, &TForm_Transfer::cxButton_OkClick);
  connect(cxButton_Cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Has to come after the widgets are made, since it moves and shows them through the members.
  SetDownloadLayout(true);
}

// Takes the ticks that done() goes back to. Whatever a caller wants to count as the opening state
// must be set before the dialog is shown.
void TForm_Transfer::showEvent(QShowEvent* event) {
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  const std::array<QCheckBox*, 5> boxes = OptionBoxes();
  for (size_t i = 0; i < boxes.size(); ++i) opened_[i] = boxes[i]->isChecked();
  QDialog::showEvent(event);
}

// accept(), reject(), Escape and the close box all arrive here in QDialog, so one override covers
// each way out.
void TForm_Transfer::done(int result) {
  if (result != Accepted) {
    const std::array<QCheckBox*, 5> boxes = OptionBoxes();
    // A box that changes back emits toggled, and its handler then enables or disables the edits
    // and empties them. Program must be restored before Pep, because unticking Program also
    // unticks Pep and would undo a tick restored earlier.
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(opened_[i]);
  }
  QDialog::done(result);
}

// The order is the index into opened_, shared by showEvent and done, and it puts Program ahead of
// the boxes its handler touches.
std::array<QCheckBox*, 5> TForm_Transfer::OptionBoxes() const {
  return {cxCheckBox_Program, cxCheckBox_Parameter, cxCheckBox_Password, cxCheckBox_ApplyPEP, cxCheckBox_Pep};
}

// Changes geometry and visibility only. Ticks and entries of the hidden widgets survive, which is
// why Options() filters them by download_.
void TForm_Transfer::SetDownloadLayout(bool download) {
  download_ = download;
  const int bevel = download ? DownloadBevelHeight : UploadBevelHeight;
  const int buttons = download ? DownloadButtonTop : UploadButtonTop;
  Bevel1->setGeometry(8, 8, FormWidth - 16, bevel);
  // The buttons lie evenly about the middle at x 160: OK covers 64 to 152 and Cancel 168 to 256.
  cxButton_Ok->setGeometry(FormWidth / 2 - 96, buttons, 88, 28);
  cxButton_Cancel->setGeometry(FormWidth / 2 + 8, buttons, 88, 28);
  setFixedSize(FormWidth, download ? DownloadFormHeight : UploadFormHeight);

  cxCheckBox_Pep->move(BoxLeft, cxCheckBox_Password->y());
  cxCheckBox_Pep->setVisible(!download);
  for (QWidget* w : {static_cast<QWidget*>(cxCheckBox_Password), static_cast<QWidget*>(cxLabel_PW1),
                     static_cast<QWidget*>(cxMaskEdit_PW1), static_cast<QWidget*>(cxLabel_PW2),
                     static_cast<QWidget*>(cxMaskEdit_PW2), static_cast<QWidget*>(cxCheckBox_ApplyPEP),
                     static_cast<QWidget*>(cxLabel_PEP_PW1), static_cast<QWidget*>(cxMaskEdit_PEP_PW1),
                     static_cast<QWidget*>(cxLabel_PEP_PW2), static_cast<QWidget*>(cxMaskEdit_PEP_PW2)})
    w->setVisible(download);
}

void TForm_Transfer::EnablePasswordEdits(bool enable) {
  for (QWidget* w : {static_cast<QWidget*>(cxLabel_PW1), static_cast<QWidget*>(cxMaskEdit_PW1),
                     static_cast<QWidget*>(cxLabel_PW2), static_cast<QWidget*>(cxMaskEdit_PW2)})
    w->setEnabled(enable);
  // Emptied on enabling as well as on disabling, so an entry typed earlier does not come back when
  // the box is ticked again.
  cxMaskEdit_PW1->clear();
  cxMaskEdit_PW2->clear();
}

void TForm_Transfer::EnablePepPasswordEdits(bool enable) {
  for (QWidget* w : {static_cast<QWidget*>(cxLabel_PEP_PW1), static_cast<QWidget*>(cxMaskEdit_PEP_PW1),
                     static_cast<QWidget*>(cxLabel_PEP_PW2), static_cast<QWidget*>(cxMaskEdit_PEP_PW2)})
    w->setEnabled(enable);
  cxMaskEdit_PEP_PW1->clear();
  cxMaskEdit_PEP_PW2->clear();
}

bool TForm_Transfer::IsProgramChecked() const { return cxCheckBox_Program->isChecked(); }
bool TForm_Transfer::IsParameterChecked() const { return cxCheckBox_Parameter->isChecked(); }
bool TForm_Transfer::IsPasswordChecked() const { return cxCheckBox_Password->isChecked(); }
bool TForm_Transfer::IsPepChecked() const { return cxCheckBox_Pep->isChecked(); }
bool TForm_Transfer::IsApplyPepChecked() const { return cxCheckBox_ApplyPEP->isChecked(); }

TTransferOptions TForm_Transfer::Options() const {
  TTransferOptions o;
  o.Program = IsProgramChecked();
  o.Parameter = IsParameterChecked();
  // A box the layout or the Program option disabled chooses nothing.
  o.Password = download_ && IsPasswordChecked() && cxCheckBox_Password->isEnabled();
  o.ApplyPep = download_ && IsApplyPepChecked() && cxCheckBox_ApplyPEP->isEnabled();
  // Needs no isEnabled() test like the two above, because cxCheckBox_ProgramChange unticks Pep
  // when it disables it.
  o.Pep = !download_ && IsPepChecked();
  return o;
}

void TForm_Transfer::cxCheckBox_ProgramChange() {
  if (cxCheckBox_Program->isChecked()) {
    cxCheckBox_ApplyPEP->setEnabled(true);
    if (cxCheckBox_ApplyPEP->isChecked()) EnablePepPasswordEdits(true);
    cxCheckBox_Pep->setEnabled(true);
  } else {
    // ApplyPEP keeps its tick while disabled; only its edits are emptied and disabled. Ticking
    // Program again therefore brings the choice back with empty edits, whereas Pep loses its tick
    // for good.
    if (cxCheckBox_ApplyPEP->isChecked()) EnablePepPasswordEdits(false);
    cxCheckBox_ApplyPEP->setEnabled(false);
    cxCheckBox_Pep->setChecked(false);
    cxCheckBox_Pep->setEnabled(false);
  }
}

void TForm_Transfer::cxCheckBox_PasswordChange() { EnablePasswordEdits(cxCheckBox_Password->isChecked()); }

void TForm_Transfer::cxCheckBox_ApplyPEPChange() { EnablePepPasswordEdits(cxCheckBox_ApplyPEP->isChecked()); }

void TForm_Transfer::Refuse(const char* text) { messages_.ShowMessage(Translate(text)); }

// `words` is written only when both tests pass. With ApplyPEP ticked but disabled by an unticked
// Program, both edits are empty: the first test is skipped, the entries match and the pair passes,
// while Options() still reports ApplyPep as false.
bool TForm_Transfer::CheckPasswordPair(const QCheckBox* option, const QLineEdit* first, const QLineEdit* second,
                                       TPasswordWords& words) {
  const std::string entry = Text(first);
  // A disabled option (the upload's password box) does not judge its entries.
  if (!IsValidPassword(entry) && option->isEnabled()) {
    Refuse("Invalid Password!!");
    return false;
  }
  if (entry != Text(second)) {
    Refuse("Password confirmation failed!!");
    return false;
  }
  words = PackPassword(entry);
  return true;
}

void TForm_Transfer::cxButton_OkClick() {
  TPasswordWords words{};
  if (cxCheckBox_Password->isChecked()) {
    if (!CheckPasswordPair(cxCheckBox_Password, cxMaskEdit_PW1, cxMaskEdit_PW2, words)) return;
    if (thread_) thread_->SetPasswordWords(words);
  }
  // isHidden() gives the box's own hidden flag, set by SetDownloadLayout, and so marks the
  // download layout. In an upload a leftover ApplyPEP tick must not have its invisible edits
  // checked.
  if (cxCheckBox_ApplyPEP->isChecked() && cxCheckBox_Pep->isHidden()) {
    if (!CheckPasswordPair(cxCheckBox_ApplyPEP, cxMaskEdit_PEP_PW1, cxMaskEdit_PEP_PW2, words)) return;
    if (thread_) thread_->SetPepPasswordWords(words);
  }
  // Set after the checks, so a refused password leaves the thread's earlier options as they were.
  if (thread_) thread_->TransferOptions = Options();
  accept();
}
