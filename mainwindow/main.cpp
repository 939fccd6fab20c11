#include <QApplication>

#include "apppaths.h"
#include "fontsetup.h"
#include "mainform.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    SetAppDir(QCoreApplication::applicationDirPath().toStdString(), "NewArvane");
    TEBarMDIDemoMainForm mainForm;
    mainForm.show();
    return app.exec();
}
