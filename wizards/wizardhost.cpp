#include "wizardhost.h"

#include <QLayout>
#include <QLineEdit>
#include <QTabWidget>

#include "apicatalog.h"
#include "wizardbase.h"
#include "wzdapiform.h"
#include "wzdmotionform.h"

std::string TInstructionWizardHost::Run(const std::string& modelTag, const std::string& line, QWidget* owner) {
  // 1. The pair of the model; the application wizard opens on All_API.
  std::unique_ptr<TForm_WizardBase> app = factory_.CreateApplicationWizard(modelTag, owner);
  if (!app) return {};
  Form_WizardBase = app.get();
  std::unique_ptr<TForm_MotionBase> motion = factory_.CreateMotionWizard(modelTag, app->GetForm());
  Form_MotionBase = motion.get();
  // Whatever ends the run, the motion wizard goes first, then the
  // application wizard, and the run's references are cleared.
  struct TPairEnd {
    std::unique_ptr<TForm_WizardBase>& app;
    std::unique_ptr<TForm_MotionBase>& motion;
    ~TPairEnd() {
      motion.reset();
      app.reset();
      Form_MotionBase = nullptr;
      Form_WizardBase = nullptr;
    }
  } end{app, motion};

  // 2, 3. The application wizard reads the line.
  app->GetInstructionText() = line;
  app->ParseInstruction();
  if (motion) {
    // 4, 5. The motion wizard reads it; a line it takes opens on Motion.
    motion->GetMotionText()->setText(QString::fromStdString(line));
    if (motion->ParseMotionCommand()) app->GetWizardPages()->setCurrentIndex(MotionPage);
    // 6, 7. The motion form lives in the host panel.
    QWidget* host = app->GetMotionHost();
    QWidget* form = motion->GetForm();
    form->setParent(host);
    if (host->layout()) host->layout()->addWidget(form);
    form->setVisible(true);
    motion->AfterEmbed();
  }
  // 8. Modal; OK gives the line of the page it was pressed on.
  if (app->GetForm()->exec() != QDialog::Accepted) return {};
  if (app->GetWizardPages()->currentIndex() == MotionPage && motion)
    return motion->GetMotionText()->text().toStdString();
  return app->GetInstructionText();
}

std::unique_ptr<TForm_WizardBase> TModelWizardFactory::CreateApplicationWizard(const std::string& modelTag,
                                                                               QWidget* owner) {
  if (modelTag == "VK7A") return std::make_unique<TForm_WzdApi>(owner, WzdApiConfigK7A());
  if (modelTag == "VK7B") return std::make_unique<TForm_WzdApi>(owner, WzdApiConfigK7B());
  if (modelTag == "VK7AC") return std::make_unique<TForm_WzdApi>(owner, WzdApiConfigK7AC());
  return nullptr;
}

std::unique_ptr<TForm_MotionBase> TModelWizardFactory::CreateMotionWizard(const std::string& modelTag, QWidget* owner) {
  if (modelTag == "VK7A") return std::make_unique<TForm_WzdMotion>(owner);
  if (modelTag == "VK7B") return std::make_unique<TForm_WzdMotionK7B>(owner);
  if (modelTag == "VK7AC") return std::make_unique<TForm_WzdMotionK7AC>(owner);
  return nullptr;
}

std::string RunInstructionWizard(const std::string& modelTag, const std::string& line, QWidget* owner) {
  TModelWizardFactory factory;
  return TInstructionWizardHost(factory).Run(modelTag, line, owner);
}
