/*
 * Defines the two wizard references, which become null by themselves when their form is destroyed,
 * and the bases' constructors.
 */
#include "wizardbase.h"

QPointer<TForm_WizardBase> Form_WizardBase;
QPointer<TForm_MotionBase> Form_MotionBase;

TForm_WizardBase::TForm_WizardBase(QWidget* owner) : QDialog(owner) {}
TForm_WizardBase::~TForm_WizardBase() = default;

TForm_MotionBase::TForm_MotionBase(QWidget* owner) : QWidget(owner) {}
TForm_MotionBase::~TForm_MotionBase() = default;
