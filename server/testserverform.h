// The remote command server's window ("Arvane Server"): a thin view of the
// server's log and of the program lines of the last download command. It
// owns the server, which listens only once the main window's hidden Button1
// has activated the window, and then until NewArvane ends.
#pragma once

#include <QWidget>

#include "commandserver.h"

class QPlainTextEdit;
class QPushButton;
class TQBuffer;

class TForm_TestServer : public QWidget {
  Q_OBJECT
public:
  TForm_TestServer(TCommandServerHost& host, const TServerSettings& settings, QWidget* parent = nullptr);

  // The main window's Button1: the window shows and the server listens.
  void Activate();

  TCommandServer& Server() { return server_; }
  // What the monitor thread's jobs ask of the server.
  bool IsCommandPending() const { return server_.Model().IsCommandPending(); }
  void AddRegistersToMonitor(TQBuffer& buffer) const { server_.Model().AddRegistersToMonitor(buffer); }
  void CollectRegisterValues(const TQBuffer& buffer) { server_.Model().CollectRegisterValues(buffer); }

  // "Clear": empties the program memo.
  void Button1Click();
  // Command 1 on the program lines of the last download command.
  void Button_WriteToQZClick();
  // Command 1 on the text of the IL editor created last.
  void Button_TestClick();

  QPushButton* Button1;
  QPlainTextEdit* cxMemo_Server;
  QPlainTextEdit* cxMemo_Log;
  QPushButton* Button_WriteToQZ;  // hidden
  QPushButton* Button_Test;       // hidden

protected:
  void showEvent(QShowEvent* event) override;

private:
  void ShowLog();
  void ShowDataLines();

  TCommandServerHost& host_;
  TCommandServer server_;
};
