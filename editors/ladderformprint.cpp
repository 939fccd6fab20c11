// The ladder window's print command: the print preview of its program.
#include <QApplication>

#include "ladderform.h"
#include "printpreview.h"
#include "printsource.h"

void TForm_Ladder::Print() {
  TLadderPrintSource source(*this);
  TForm_PrintPreview preview(QApplication::activeWindow(), &source);
  preview.exec();
}
