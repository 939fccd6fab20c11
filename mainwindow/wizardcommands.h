#pragma once
// The instruction wizards of the project's controller model. The
// "Instruction Wizard" command (a tools command) and the editors' wizard
// seam (the new-instruction dialog's "..." button, the ladder window) run
// them through the tools commands; each run makes the model's wizard pair
// with the main window as owner, shows it modally and frees it.
//
// The group has no bar items of its own.
#include <QList>
#include <string>

#include "commandgroup.h"

class QMainWindow;
class TProjectSession;
class TToolsCommands;

class TWizardCommands : public TCommandGroup {
  Q_OBJECT
public:
  struct TServices {
    TToolsCommands& tools;
    TProjectSession& session;
  };
  TWizardCommands(const TServices& services, QMainWindow& window);
  ~TWizardCommands() override;

  QList<QAction*> Items() const override { return {}; }

  // One run on a line: the line built by OK, empty on Cancel or for a model
  // without wizards.
  std::string RunInstructionWizard(const std::string& line);

private:
  TServices s_;
  QMainWindow& window_;
};
