#include "mainform.h"

#include <QMdiArea>

TEBarMDIDemoMainForm::TEBarMDIDemoMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName("EBarMDIDemoMainForm");
    setWindowTitle("Norvik Arvane");
    setCentralWidget(new QMdiArea(this));
    resize(1024, 768);
}
