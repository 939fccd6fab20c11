#include "mainform.h"

#include <QCloseEvent>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

#include "apppaths.h"
#include "commanddb.h"
#include "formtexts.h"
#include "inifile.h"
#include "qzconst.h"

TEBarMDIDemoMainForm::TEBarMDIDemoMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName("EBarMDIDemoMainForm");
    setWindowTitle(AppCaption);
    setCentralWidget(new QMdiArea(this));
    resize(1024, 768);
    StartLanguage();
}

TEBarMDIDemoMainForm::~TEBarMDIDemoMainForm() {
    SetCurrentLanguage(nullptr);
    CloseCommandDatabase();
}

// The language object lists the languages and, on a first run, loads the one
// of the system; then the stored language's Data and Message files are loaded
// when that language is installed.
void TEBarMDIDemoMainForm::StartLanguage() {
    TLanguageSetup setup;
    setup.languageDir = GetAppDir() + "/Language";
    setup.settingsFile = ReadablePath(std::string(SysFolder) + SettingsFile);
    setup.systemLanguageId = LanguageIdFromLocaleName(QLocale::system().name().toStdString());
    setup.host = this;
    language_ = std::make_unique<TLanguage>(setup);
    SetCurrentLanguage(language_.get());
    ApplyFormTexts(*language_, this);
    language_->LoadCurrentLanguageFiles();

    // The instruction help table, in the current language.
    if (OpenCommandDatabase(ReadablePath(CommandTableScript))) {
        const std::string helpFile = language_->CommandDataBaseFile();
        if (!helpFile.empty()) {
            const TCommandDbResult r = LoadCommandDataBase(*language_, helpFile);
            if (!r.ok) ShowLanguageMessage(r.text.toStdString());
        }
    }
}

void TEBarMDIDemoMainForm::ShowLanguageMessage(const std::string& text) {
    ShowNonModalMessage(QString::fromStdString(text), this);
}

// A warning that blocks no window: this may run while the window is being
// built or closed.
QMessageBox* TEBarMDIDemoMainForm::ShowNonModalMessage(const QString& text, QWidget* parent) {
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(Translate("Error")), text,
                                QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}

void TEBarMDIDemoMainForm::LanguageDataChanged(TLanguage& language) {
    QFont f = font();
    f.setFamily(QString::fromStdString(language.FontName()));
    f.setPointSize(language.FontSize());
    setFont(f);
    ApplyFormTexts(language, this);
    if (auto* mdi = qobject_cast<QMdiArea*>(centralWidget())) {
        const auto children = mdi->subWindowList(QMdiArea::CreationOrder);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((*it)->widget()) ApplyFormTexts(language, (*it)->widget());
    }
}

void TEBarMDIDemoMainForm::closeEvent(QCloseEvent* event) {
    // The first-run language choice is made until the program has closed once.
    TIniFile ini(WritablePath(std::string(SysFolder) + SettingsFile), false);
    ini.WriteString("MainForm", "FirstRun", "0");
    if (!language_->currentLanguage.empty()) ini.WriteString("MainForm", "Language", language_->currentLanguage);
    if (!ini.UpdateFile() && !settingsSaveReported_) {
        // Without a parent the message outlives the main window, so the
        // program ends once it has been read.
        settingsSaveReported_ = true;
        ShowNonModalMessage(QString::fromStdString(Translate("The settings were not saved:") + " " + ini.LastError()),
                            nullptr);
    }
    event->accept();
}
