#include <QApplication>
#include <QMainWindow>

#include "apppaths.h"
#include "fontsetup.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    SetAppDir(QCoreApplication::applicationDirPath().toStdString(), "QZsimulator_" QZ_MODEL_NAME);
    QMainWindow window;
    window.setWindowTitle("QZsimulator");
    window.show();
    return app.exec();
}
