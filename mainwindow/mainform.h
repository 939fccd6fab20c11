#pragma once
#include <QMainWindow>

// The MDI main window of NewArvane.
class TEBarMDIDemoMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TEBarMDIDemoMainForm(QWidget* parent = nullptr);
};
