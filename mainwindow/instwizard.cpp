// The "Instruction Wizard" command on the active child window. On the
// ladder window it edits the cursor element's instruction with the wizards
// and puts the result in the element's place (refused in insert mode); on
// the IL editor it edits the selected line (ILInstructionWizard).
#include "ladderform.h"
#include "mainform.h"

void TEBarMDIDemoMainForm::dxBarLargeButton_InstWzdClick() {
  if (ActiveChildKind() == KindILEditor) {
    ILInstructionWizard();
    return;
  }
  if (ActiveChildKind() != KindLadderEditor) return;
  if (auto* ladder = qobject_cast<TForm_Ladder*>(ActiveChild())) ladder->InstructionWizardCommand();
}
