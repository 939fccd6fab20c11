/*
 * Plugs a callback into the tools commands for the lifetime of this object, so that they can run
 * an instruction wizard on the project's current model.
 */
#include "wizardcommands.h"

#include <QMainWindow>

#include "mainservices.h"
#include "projectinfo.h"
#include "toolscommands.h"
#include "wizardhost.h"

TWizardCommands::TWizardCommands(const TServices& services, QMainWindow& window)
    : TCommandGroup(&window), s_(services), window_(window) {
  s_.tools.InstructionWizard = [this](const std::string& line) { return RunInstructionWizard(line); };
}

// The callback captures this, so it must be gone before the object is.
TWizardCommands::~TWizardCommands() { s_.tools.InstructionWizard = nullptr; }

std::string TWizardCommands::RunInstructionWizard(const std::string& line) {
  return ::RunInstructionWizard(s_.session.Project().Model, line, &window_);
}
