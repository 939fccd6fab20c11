#pragma once
// The two bases through which the host drives the instruction wizards of
// every controller model without knowing their classes: the application
// wizard (a modal dialog with the class pages, one of which hosts the motion
// wizard) and the motion wizard (a form embedded in that page).
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <string>

class QLineEdit;
class QTabWidget;

class TForm_WizardBase : public QDialog {
  Q_OBJECT
public:
  explicit TForm_WizardBase(QWidget* owner);
  ~TForm_WizardBase() override;

  // The instruction text: the host writes the line to edit before
  // ParseInstruction and reads the built line after OK.
  virtual std::string& GetInstructionText() = 0;
  // The page control; its page MotionPage (10) hosts the motion wizard.
  virtual QTabWidget* GetWizardPages() = 0;
  // The panel the motion wizard lives in, shown while the Motion page is.
  virtual QWidget* GetMotionHost() = 0;
  // Reads the instruction text back into the selections; true when the
  // line's mnemonic is in the instruction table.
  virtual bool ParseInstruction() = 0;
  virtual QDialog* GetForm() = 0;
};

class TForm_MotionBase : public QWidget {
  Q_OBJECT
public:
  explicit TForm_MotionBase(QWidget* owner);
  ~TForm_MotionBase() override;

  // The command display: its text is the motion command line.
  virtual QLineEdit* GetMotionText() = 0;
  // True when the display's text is a motion command of this wizard (its
  // page and fields are then filled from it).
  virtual bool ParseMotionCommand() = 0;
  // OK on the Motion page: builds the command of the active page into the
  // display. True when the command was complete; on false (its message
  // shown) the application wizard stays open, so no entry is lost.
  virtual bool cxButton_OKClick(QObject* sender) = 0;
  // After the host has embedded the form. Nothing is left to do then for
  // the models' wizards, which is why the base does nothing.
  virtual void AfterEmbed() {}
  virtual QWidget* GetForm() = 0;
};

// The pair of the wizard run in progress (null outside a run): the
// application wizard's OK on the Motion page reaches the motion wizard
// through Form_MotionBase.
extern QPointer<TForm_WizardBase> Form_WizardBase;
extern QPointer<TForm_MotionBase> Form_MotionBase;
