#pragma once
// The axis parameter dialogs of the three controller models, made once when
// the first model is set (the "QZDB" database is open by then) and kept for
// the run. The model switch makes one of them the current dialog: the one
// "Parameter(&P)" shows and the communication jobs' parameter source (the
// download's register writes, the upload's trees).
//
// The group has no bar items of its own: "Parameter(&P)" is the monitor
// commands' item, which runs ShowParameterDialog.
#include <QList>
#include <memory>
#include <string>
#include <vector>

#include "commandgroup.h"
#include "parawzdbase.h"

class QMainWindow;
class QString;
class TChildWindows;
class TForm_MainParameter;
class TMainJobHost;
class TModelSwitch;
class TMonitorCommands;
class TProjectSession;
class TUserDialogs;

// What the parameter dialogs ask of the main window.
class TMainParameterHost : public TParameterDialogHost {
public:
  TMainParameterHost(TChildWindows& children, TCodeGenerator& generator, TQBuffer& buffer, QMainWindow& window)
      : children_(children), generator_(generator), buffer_(buffer), window_(window) {}

  int ActiveChildKind() const override;
  // Into the IL editor as one undo step; the program counts as changed.
  void InsertILLines(const std::vector<std::string>& top, const std::vector<std::string>& tail) override;
  TCodeGenerator& CodeGenerator() override { return generator_; }
  TQBuffer* MonitorBuffer() override { return &buffer_; }
  // A warning box that waits for nobody (the dialogs are made while the
  // main window is being built).
  void ReportError(const std::string& text) override;

private:
  TChildWindows& children_;
  TCodeGenerator& generator_;
  TQBuffer& buffer_;
  QMainWindow& window_;
};

class TParameterCommands : public TCommandGroup {
  Q_OBJECT
public:
  struct TServices {
    TChildWindows& children;
    TUserDialogs& dialogs;
    TProjectSession& session;
    TModelSwitch& model;
    TMonitorCommands& monitor;
    TMainJobHost& jobs;
    TCodeGenerator& generator;
    TQBuffer& buffer;
  };
  TParameterCommands(const TServices& services, QMainWindow& window);
  ~TParameterCommands() override;

  QList<QAction*> Items() const override { return {}; }

  // The dialog of a model tag ("VK7A", "VK7B", "VK7AC"); null for another
  // tag or before the dialogs are made.
  TForm_ParaWzdBase* DialogOf(const std::string& modelTag) const;
  // The current model's dialog; null until the first model switch.
  TForm_ParaWzdBase* CurrentDialog() const { return current_; }
  // "Parameter(&P)" after monitoring was stopped: the dialog of the
  // project's model becomes the current one and is shown modally.
  void ShowParameterDialog();

private:
  void ModelChanged(const QString& tag);
  void CreateDialogs();
  void SelectDialog(const std::string& modelTag);

  TServices s_;
  QMainWindow& window_;
  TMainParameterHost host_;
  // Made in the order of the model tags: K7A, K7B, K7AC.
  std::vector<std::unique_ptr<TForm_MainParameter>> dialogs_;
  TForm_ParaWzdBase* current_ = nullptr;
};
