#pragma once
// The Options menu's Tools command (language switch, diagnosis, recent
// files, start-up options), the Help menu's manuals, the About box and the
// instruction wizard command on the active editor.
#include <QList>
#include <functional>
#include <string>

#include "commandgroup.h"
#include "desktopservices.h"

class QMainWindow;
class TChildWindows;
class TCommandBars;
class TDiagnosis;
class TLanguage;
class TProjectSession;
class TUserDialogs;
struct TMainSettings;

class TToolsCommands : public TCommandGroup {
  Q_OBJECT
public:
  struct TServices {
    TCommandBars& bars;
    TChildWindows& children;
    TUserDialogs& dialogs;
    TProjectSession& session;
    TDiagnosis& diagnosis;
    TMainSettings& settings;
    TLanguage& language;
  };
  TToolsCommands(const TServices& services, QMainWindow& window);

  QList<QAction*> Items() const override;

  void dxBarLargeButton_ToolsClick();
  void dxBarLargeButton_UserManualClick();
  void dxBarLargeButton_InstructionManualClick();
  void actAboutExecute();
  // "Instruction Wizard" on the active editor: on the IL editor the
  // selected line (nothing selected: a new line at the caret), on the ladder
  // window the cursor element (refused in insert mode).
  void dxBarLargeButton_InstWzdClick();
  void ILInstructionWizard();
  // The model's instruction wizards on an instruction line; the edited
  // line, empty when cancelled or while the program has no wizard.
  std::string RunInstructionWizard(const std::string& instruction);

  // The manual files of a language name ("UserManual/..." below the program
  // folder).
  static std::string UserManualFile(const std::string& languageName);
  static std::string InstructionManualFile(const std::string& languageName);
  // Opens a manual with the desktop's handler; a missing file, or one the
  // desktop could not open, is said with its path, so that the user can open
  // it by hand.
  void OpenManual(const std::string& file);

  // The wizards of the model; unset, no wizard runs.
  std::function<std::string(const std::string& instruction)> InstructionWizard;
  // The desktop that opens the manuals and the maker's page: the session's
  // own until another is set (the caller keeps it alive).
  void SetDesktop(TDesktopServices& desktop) { desktop_ = &desktop; }

  QAction* dxBarLargeButton_Tools;
  QAction* dxBarLargeButton_UserManual;
  QAction* dxBarLargeButton_InstructionManual;
  QAction* actAbout;  // the bar item dxBarButton1 of the action actAbout
  QAction* dxBarLargeButton_InstWzd;

signals:
  // The user's language changed (its texts, messages and default device
  // comments are loaded).
  void LanguageSwitched();

private:
  TServices s_;
  QMainWindow& window_;
  TSystemDesktopServices systemDesktop_;
  TDesktopServices* desktop_ = &systemDesktop_;
};
