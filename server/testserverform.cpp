/*
 * Shows a command server's log and program lines in two read-only memos and lets buttons start a
 * download by hand. The server's model holds the data: it calls back when its log or data lines
 * change, and the window then copies the whole list into the memo. Data travels the other way only
 * in Button_TestClick, which puts the editor's text into the model before the download runs.
 */
#include "testserverform.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "formtexts.h"
#include "language.h"

namespace {

QString JoinLines(const std::vector<std::string>& lines) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) list.push_back(QString::fromStdString(line));
  return list.join(QLatin1Char('\n'));
}

QPlainTextEdit* Memo(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QLatin1String(name));
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return memo;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QLatin1String(caption), parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

}  // namespace

TForm_TestServer::TForm_TestServer(TCommandServerHost& host, const TServerSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(host), server_(host, settings, this) {
  setObjectName(QStringLiteral("Form_TestServer"));
  setWindowTitle(QStringLiteral("Arvane Server"));
  resize(640, 420);

  Button1 = Button(this, "Button1", "Clear");
  Button_WriteToQZ = Button(this, "Button_WriteToQZ", "WriteToQZ");
  Button_Test = Button(this, "Button_Test", "Test");
  // Both buttons stay in the layout and keep their click handlers; only their visibility is off.
  Button_WriteToQZ->hide();
  Button_Test->hide();
  cxMemo_Server = Memo(this, "cxMemo_Server");
  cxMemo_Log = Memo(this, "cxMemo_Log");

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button_WriteToQZ);
  buttons->addWidget(Button_Test);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(cxMemo_Server, 1);
  layout->addWidget(cxMemo_Log, 1);

  connect(Button1, &QPushButton::clicked, this, &TForm_TestServer::Button1Click);
  connect(Button_WriteToQZ, &QPushButton::clicked, this, &TForm_TestServer::Button_WriteToQZClick);
  connect(Button_Test, &QPushButton::clicked, this, &TForm_TestServer::Button_TestClick);
  TCommandServerModel& model = server_.Model();
  // The callbacks capture this, so the model must not call them once the window is gone. Each one
  // reads the lines afresh from the model and takes no arguments.
  model.LogChanged = [this] { ShowLog(); };
  model.DataLinesChanged = [this] { ShowDataLines(); };
}

void TForm_TestServer::Activate() {
  show();
  server_.Listen();
}

void TForm_TestServer::showEvent(QShowEvent* event) {
  // The texts are applied at each show, before the base class handles the event, so a language
  // chosen while the window was hidden takes effect when it is shown again.
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QWidget::showEvent(event);
}

// Only the memo is emptied. The model keeps its data lines, so a later Button_WriteToQZClick still
// has them to run on.
void TForm_TestServer::Button1Click() { cxMemo_Server->clear(); }

void TForm_TestServer::Button_WriteToQZClick() { server_.Model().RunDownloadOnDataLines(); }

void TForm_TestServer::Button_TestClick() {
  std::vector<std::string> lines;
  const std::string text = host_.LastILEditorText();
  size_t start = 0;
  // Cuts the text at LF and drops one CR before it. An LF at the very end adds no empty line:
  // "a\r\nb\n" gives "a" and "b", while an empty line in the middle is kept, so line numbers hold.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  // The lines must be in the model first, since the download started next takes its program from
  // there and not from the memo.
  server_.Model().SetDataLines(std::move(lines));
  Button_WriteToQZClick();
}

void TForm_TestServer::ShowLog() {
  cxMemo_Log->setPlainText(JoinLines(server_.Model().LogLines()));
  cxMemo_Log->moveCursor(QTextCursor::End);
}

void TForm_TestServer::ShowDataLines() { cxMemo_Server->setPlainText(JoinLines(server_.Model().DataLines())); }
