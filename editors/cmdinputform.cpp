#include "cmdinputform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>

#include "devicewords.h"
#include "editorhost.h"
#include "encodebase.h"
#include "formtexts.h"
#include "instructionelement.h"
#include "ladder.h"
#include "ladderform.h"
#include "language.h"
#include "monitoringedits.h"
#include "textutils.h"
#include "x11keyreplay.h"

namespace {

constexpr const char* InputErrorMessage = "Input Error!!";

bool Contains(const std::string& word, const char* part) { return word.find(part) != std::string::npos; }

// The device of a contact or coil the line stands for; empty for any other
// element.
std::string DeviceOfLine(const std::string& line) {
  TInstructionElement made;
  if (!BuildInstructionElement(line, true, false, made) || !made.hasDevice) return {};
  const std::string device = TrimBlanks(made.device);
  return device == "???" ? std::string() : device;
}

}  // namespace

// Keys meant for the windows the dialog blocks go into the dialog. Qt asks a
// blocked window's focus widget whether it overrides a key's shortcuts
// (ShortcutOverride) before it drops the key; a key event sent or posted to
// a widget comes with that question too, and then, at once, as a key press.
// The question carries the key into the dialog; a press that follows it
// (the next key event) is the same key.
class TForm_CmdInput::TTypeAhead : public QObject {
public:
  explicit TTypeAhead(TForm_CmdInput& dialog) : QObject(&dialog), dialog_(dialog) {}

  // While the dialog shows; after it, until the press of a key carried last
  // (the key that closed it) has come.
  void Start() {
    qApp->installEventFilter(this);
    replay_.Start(dialog_.OpeningKeyTime, dialog_.OpeningKeyScanCode);
    dialog_.OpeningKeyTime = 0;
    dialog_.OpeningKeyScanCode = 0;
  }
  void Stop() {
    replay_.Stop();
    if (!carried_.set) qApp->removeEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowActivate && watched == &dialog_) replay_.Activated();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    // A key carried into the dialog is the dialog's own: no shortcut of the
    // main window (still the active window) takes it.
    if (forwarding_) {
      if (type == QEvent::ShortcutOverride) event->accept();
      return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (carried_.set) {
      const bool same = type == QEvent::KeyPress && carried_.key == key->key() &&
                        carried_.modifiers == key->modifiers() && carried_.text == key->text() &&
                        carried_.receiver == watched;
      carried_.set = false;
      if (!dialog_.isVisible()) Stop();
      if (same) return true;
    }
    if (QApplication::activeModalWidget() != &dialog_ || !IsBlocked(watched)) return false;
    if (type == QEvent::ShortcutOverride) {
      // Noted first: the key may close the dialog (Enter, Esc).
      carried_ = {true, key->key(), key->modifiers(), key->text(), watched};
      Forward(*key);
      event->accept();
      return true;
    }
    if (type == QEvent::KeyPress) Forward(*key);
    return true;
  }

private:
  // A window (or a widget in one) other than the dialog and the windows it
  // owns.
  bool IsBlocked(QObject* watched) const {
    if (auto* widget = qobject_cast<QWidget*>(watched)) {
      for (QWidget* w = widget->window(); w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w == &dialog_) return false;
      return true;
    }
    if (auto* window = qobject_cast<QWindow*>(watched)) return window != dialog_.windowHandle();
    return false;
  }

  void Forward(const QKeyEvent& key) {
    QWidget* target = dialog_.focusWidget() ? dialog_.focusWidget() : dialog_.cxTextEdit_Cmd;
    QKeyEvent press(QEvent::KeyPress, key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), key.count());
    forwarding_ = true;
    QCoreApplication::sendEvent(target, &press);
    forwarding_ = false;
  }

  TForm_CmdInput& dialog_;
  TX11KeyReplay replay_{dialog_};
  bool forwarding_ = false;
  struct {
    bool set = false;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    QObject* receiver = nullptr;
  } carried_;
};

TForm_CmdInput::TForm_CmdInput(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_CmdInput");
  setWindowTitle("New Instruction");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setModal(true);
  QFont font("Times New Roman");
  font.setPixelSize(13);
  setFont(font);
  setFixedSize(217, 186);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setGeometry(0, 0, 217, 186);
  Bevel1 = new QFrame(Panel1);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 201, 129);

  cxLabel_Cmd = new QLabel("Instruction", Panel1);
  cxLabel_Cmd->setObjectName("cxLabel_Cmd");
  cxLabel_Cmd->move(16, 12);
  cxTextEdit_Cmd = new QLineEdit(Panel1);
  cxTextEdit_Cmd->setObjectName("cxTextEdit_Cmd");
  cxTextEdit_Cmd->setGeometry(16, 32, 153, 21);
  SpeedButton1 = new QToolButton(Panel1);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setText(". . .");
  SpeedButton1->setGeometry(176, 32, 23, 22);
  cxLabel_Cmt = new QLabel("Comment", Panel1);
  cxLabel_Cmt->setObjectName("cxLabel_Cmt");
  cxLabel_Cmt->move(16, 59);
  cxLabel_Cmt->setEnabled(false);
  cxTextEdit_Cmt = new QLineEdit(Panel1);
  cxTextEdit_Cmt->setObjectName("cxTextEdit_Cmt");
  cxTextEdit_Cmt->setGeometry(16, 80, 153, 21);
  cxTextEdit_Cmt->setEnabled(false);
  cxCheckBox_ApplyCmt = new QCheckBox(Panel1);
  cxCheckBox_ApplyCmt->setObjectName("cxCheckBox_ApplyCmt");
  cxCheckBox_ApplyCmt->setGeometry(176, 80, 25, 21);
  cxCheckBox_Direction = new QCheckBox("Insert After", Panel1);
  cxCheckBox_Direction->setObjectName("cxCheckBox_Direction");
  cxCheckBox_Direction->setGeometry(16, 104, 97, 21);
  cxCheckBox_Direction->setChecked(true);
  cxButton_Ok = new QPushButton("OK", Panel1);
  cxButton_Ok->setObjectName("cxButton_Ok");
  cxButton_Ok->setGeometry(16, 152, 65, 25);
  cxButton_Ok->setDefault(true);
  cxButton_Cancel = new QPushButton("Cancel", Panel1);
  cxButton_Cancel->setObjectName("cxButton_Cancel");
  cxButton_Cancel->setGeometry(136, 152, 65, 25);

  connect(cxCheckBox_ApplyCmt, &QCheckBox::toggled, this, [this](bool on) {
    cxLabel_Cmt->setEnabled(on);
    cxTextEdit_Cmt->setEnabled(on);
  });
  connect(cxTextEdit_Cmd, &QLineEdit::textChanged, this, &TForm_CmdInput::FollowInstruction);
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm_CmdInput::SpeedButton1Click);
  connect(cxButton_Ok, &QPushButton::clicked, this, &TForm_CmdInput::cxButton_OkClick);
  connect(cxButton_Cancel, &QPushButton::clicked, this, &TForm_CmdInput::cxButton_CancelClick);
  // Enter is OK (Cancel on the Cancel button) and Esc Cancel in every control.
  for (QWidget* w : std::initializer_list<QWidget*>{cxTextEdit_Cmd, cxTextEdit_Cmt, cxCheckBox_Direction,
                                                    cxCheckBox_ApplyCmt, cxButton_Ok, cxButton_Cancel})
    w->installEventFilter(this);
  typeAhead_ = new TTypeAhead(*this);
}

bool TForm_CmdInput::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter on the focused Cancel cancels, as its click does.
      if (watched == cxButton_Cancel)
        cxButton_CancelClick();
      else
        cxButton_OkClick();
      return true;
    }
    if (key == Qt::Key_Escape) {
      cxButton_CancelClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// After the dialog's own focus handling, which selects the focused text.
void TForm_CmdInput::setVisible(bool visible) {
  if (visible) {
    if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
    cxTextEdit_Cmd->setFocus();
    typeAhead_->Start();
  } else {
    typeAhead_->Stop();
  }
  QDialog::setVisible(visible);
  if (!visible) return;
  if (!KeepSelection) {
    cxTextEdit_Cmd->deselect();
    cxTextEdit_Cmd->setCursorPosition(std::min(1, int(cxTextEdit_Cmd->text().size())));
  }
  KeepSelection = 0;
}

void TForm_CmdInput::SetOpeningComment(const std::string& command, const std::string& comment) {
  openingComment_ = comment;
  openedOnDevice_ = !DeviceOfLine(command).empty();
  cxTextEdit_Cmt->setText(QString::fromStdString(comment));
}

std::string TForm_CmdInput::ShownComment(const std::string& line) const {
  const std::string device = DeviceOfLine(line);
  if (device.empty()) return openedOnDevice_ ? std::string() : openingComment_;
  std::string comment;
  if (const TDeviceCommentStore* store = GetDeviceCommentStore()) store->GetDeviceComment(device, comment);
  return comment;
}

void TForm_CmdInput::FollowInstruction() {
  // What the user typed into the field stays.
  if (cxTextEdit_Cmt->isModified()) return;
  const QString shown = QString::fromStdString(ShownComment(cxTextEdit_Cmd->text().toStdString()));
  if (cxTextEdit_Cmt->text() != shown) cxTextEdit_Cmt->setText(shown);
}

bool TForm_CmdInput::HasInstruction() const { return !TrimBlanks(cxTextEdit_Cmd->text().toStdString()).empty(); }

void TForm_CmdInput::cxButton_CancelClick() { reject(); }

void TForm_CmdInput::SpeedButton1Click() {
  const std::string result = EditorHost().RunInstructionWizard(cxTextEdit_Cmd->text().toStdString());
  if (!result.empty()) cxTextEdit_Cmd->setText(QString::fromStdString(result));
}

void TForm_CmdInput::cxButton_OkClick() {
  const std::string text = cxTextEdit_Cmd->text().toStdString();
  if (TEncodeBase* encoder = EditorHost().GetEncoder(); encoder && !encoder->CheckText(text + ";")) {
    EditorHost().ShowMessage(InputErrorMessage);
    return;
  }
  TForm_Ladder* ladderForm = Ladder;
  if (!HasInstruction() || !ladderForm || !ladderForm->EditEnabled() || !ladderForm->ladder) {
    reject();
    return;
  }
  // Monitoring started while the dialog was open: nothing is placed.
  if (RefuseEditWhileMonitoring()) {
    reject();
    return;
  }
  TInstructionElement made;
  if (!BuildInstructionElement(text, cxCheckBox_Direction->isChecked(), false, made)) {
    reject();
    return;
  }
  const std::string& first = made.words.front();
  if (made.words.size() == 1 && (Contains(first, "LD") || Contains(first, "AND") || Contains(first, "OR"))) {
    reject();
    return;
  }
  const std::string comment = cxTextEdit_Cmt->text().toStdString();
  TLDNode& element = made.element;
  std::optional<std::string> deviceComment;
  if (element.IsInputApi() || element.IsOutputApi()) {
    // A box the project file would read back as something else (the end of
    // the program, a second row, ...) is refused; the dialog stays open.
    if (const std::string refusal = BoxWordsRefusal(made.words, element.IsInputApi()); !refusal.empty()) {
      EditorHost().ShowMessage(refusal);
      return;
    }
    element.comment = comment;
  } else if (made.hasDevice && cxCheckBox_ApplyCmt->isChecked()) {
    // The device's comment in the project, one step of the undo history.
    deviceComment = comment;
  }
  ladderForm->PlaceInstruction(made, EditCurrent != 0, deviceComment);
  accept();
}

TForm_CmdInput* Form_CmdInput() {
  static QPointer<TForm_CmdInput> dialog;
  if (!dialog) dialog = new TForm_CmdInput();
  return dialog;
}

void ShowCmdInputDialog(TForm_Ladder& ladder, const TCmdInputRequest& request) {
  TForm_CmdInput* dialog = Form_CmdInput();
  dialog->Ladder = &ladder;
  dialog->EditCurrent = request.editCurrent ? 1 : 0;
  dialog->cxCheckBox_Direction->setEnabled(request.insertAfterEnabled);
  dialog->SetOpeningComment(request.command, request.comment);
  dialog->cxTextEdit_Cmd->setText(QString::fromStdString(request.command));
  dialog->KeepSelection = request.keepSelection ? 1 : 0;
  dialog->OpeningKeyTime = request.keyTime;
  dialog->OpeningKeyScanCode = request.keyScanCode;
  if (request.keepSelection) dialog->cxTextEdit_Cmd->selectAll();
  dialog->exec();
}
