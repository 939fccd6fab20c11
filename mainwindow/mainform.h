#pragma once
#include <QMainWindow>
#include <memory>

#include "language.h"

class QMessageBox;

// The MDI main window of NewArvane.
class TEBarMDIDemoMainForm : public QMainWindow, public TLanguageHost {
    Q_OBJECT
public:
    explicit TEBarMDIDemoMainForm(QWidget* parent = nullptr);
    ~TEBarMDIDemoMainForm() override;

    TLanguage& Language() { return *language_; }

    // TLanguageHost
    void ShowLanguageMessage(const std::string& text) override;
    void LanguageDataChanged(TLanguage& language) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void StartLanguage();
    static QMessageBox* ShowNonModalMessage(const QString& text, QWidget* parent);

    std::unique_ptr<TLanguage> language_;
    bool settingsSaveReported_ = false;
};
