#pragma once
// The host of the instruction wizards: one run creates the model's
// application and motion wizards, lets both read the line, embeds the motion
// wizard in the application wizard's Motion page, shows the application
// wizard modally and gives back the line OK built, or the empty text.
#include <memory>
#include <string>

class QWidget;
class TForm_MotionBase;
class TForm_WizardBase;

// Makes the wizard pair of a model tag.
class TWizardFactory {
public:
  virtual ~TWizardFactory() = default;
  // The application wizard of the model, owned by `owner` (the main window);
  // null for a model without wizards.
  virtual std::unique_ptr<TForm_WizardBase> CreateApplicationWizard(const std::string& modelTag, QWidget* owner) = 0;
  // The motion wizard of the model, owned by `owner` (the application
  // wizard's form); null for a model without one (its Motion page stays
  // empty and cannot build).
  virtual std::unique_ptr<TForm_MotionBase> CreateMotionWizard(const std::string& modelTag, QWidget* owner) = 0;
};

class TInstructionWizardHost {
public:
  explicit TInstructionWizardHost(TWizardFactory& factory) : factory_(factory) {}

  // One run on `line`: the line the wizard built when it was closed by OK,
  // otherwise (Cancel, the close box, a model without wizards) the empty
  // text. On the Motion page OK gives the motion wizard's command.
  std::string Run(const std::string& modelTag, const std::string& line, QWidget* owner);

private:
  TWizardFactory& factory_;
};

// The wizard pairs of the controller models: "VK7A" TForm_WzdApi with
// TForm_WzdMotion, "VK7B" their K7B forms (TForm_WzdMotionK7B), "VK7AC"
// their K7AC forms (TForm_WzdMotionK7AC); no wizards for any other tag.
class TModelWizardFactory : public TWizardFactory {
public:
  std::unique_ptr<TForm_WizardBase> CreateApplicationWizard(const std::string& modelTag, QWidget* owner) override;
  std::unique_ptr<TForm_MotionBase> CreateMotionWizard(const std::string& modelTag, QWidget* owner) override;
};

// One run with the models' wizards: what the main window's Instruction
// Wizard command and the editors' wizard seam call.
std::string RunInstructionWizard(const std::string& modelTag, const std::string& line, QWidget* owner);
