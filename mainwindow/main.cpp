#include <QApplication>

#include "apppaths.h"
#include "mainform.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    SetAppDir(QCoreApplication::applicationDirPath().toStdString(), "NewArvane");
    TEBarMDIDemoMainForm mainForm;
    mainForm.show();
    return app.exec();
}
