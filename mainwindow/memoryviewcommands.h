#pragma once
// The bit and register memory windows in the main window: their kinds of
// child window (each made with the project's parked block restored), what
// the views and their transfer dialog ask of the main window
// (TMemoryViewHost), the service job's block transfers into the open views
// (TJobMemoryViews) and the project's saving of the open views' memories
// (TProjectMemoryViewContent).
//
// "Edit Bit Memory" and "Edit Register Memory" are the monitor commands'
// items (TMonitorCommands); the group brings no bar item of its own.
#include "commandgroup.h"
#include "jobmainwindow.h"
#include "memoryviewhost.h"
#include "projecthost.h"

class QWidget;
class TChildWindows;
class TForm_BitView;
class TForm_WordView;
class TMainJobHost;
class TMainProjectHost;
class TProjectSession;
class TToolsCommands;
class TUserDialogs;

class TMemoryViewCommands : public TCommandGroup,
                            public TMemoryViewHost,
                            public TJobMemoryViews,
                            public TProjectMemoryViewContent {
  Q_OBJECT
public:
  struct TServices {
    TChildWindows& children;
    TUserDialogs& dialogs;
    TProjectSession& session;
    TMonitorThread& thread;
    TMainProjectHost& project;
    TMainJobHost& jobs;
    TToolsCommands& tools;
  };
  TMemoryViewCommands(const TServices& services, QWidget& window);
  ~TMemoryViewCommands() override;

  QList<QAction*> Items() const override { return {}; }

  // The open views; null when none is.
  TForm_BitView* BitView() const;
  TForm_WordView* WordView() const;

  // ---- TMemoryViewHost ----
  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& text, const std::string& caption) override;
  std::string ModelTag() const override;
  TMonitorThread& MonitorThread() override { return s_.thread; }
  void KeepViewBlock(int kind, const std::string& block) override;

  // ---- TJobMemoryViews: nothing is read into a view that is not open ----
  int BitViewByteCount() const override;
  void StoreBitViewByte(int index, uint8_t value, uint8_t mask) override;
  void RefreshBitView() override;
  int WordViewCount() const override;
  void StoreWordViewValue(int index, uint32_t value) override;
  void RefreshWordView() override;

  // ---- TProjectMemoryViewContent ----
  bool LiveBitView(TBitViewData& data) override;
  bool LiveWordView(TWordViewData& data) override;

private:
  template <class TView>
  void RegisterView(int kind);

  TServices s_;
  QWidget& window_;
};
