#pragma once
// The network module's windows: the Add Servo Drive dialog, the servo drive
// and module information dialog (two panels) and the "Scanning..." wait
// window.
#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;
class TProjectInfo;

class TForm_NewServoDrive : public QDialog {
  Q_OBJECT
public:
  // `message` shows the dialog's refusals.
  TForm_NewServoDrive(TProjectInfo& project, std::function<void(const QString&)> message, QWidget* parent = nullptr);

  // OK: an id 1 to 4 not listed yet is added and the dialog ends with OK;
  // anything else is refused with a message and the dialog stays open.
  void cxButton_OKClick();
  void cxButton_CancelClick();

  QLabel* cxLabel1;
  QComboBox* cxComboBox_NodeId;
  QPushButton* cxButton_OK;
  QPushButton* cxButton_Cancel;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The current language's texts.
  void showEvent(QShowEvent* event) override;

private:
  TProjectInfo& project_;
  std::function<void(const QString&)> message_;
};

class TForm_ServoDriveInfo : public QDialog {
  Q_OBJECT
public:
  // `selectedNodeText` gives the text of the project tree's selected node,
  // empty when none is selected.
  explicit TForm_ServoDriveInfo(std::function<QString()> selectedNodeText, QWidget* parent = nullptr);

  // Set before the module information is shown; cleared by every showing.
  bool ShowModuleInfo = false;

  QWidget* Panel_ServoInfo;
  QGroupBox* cxGroupBox_ServoDriveInfo;
  QLabel* NodeId;
  QLabel* Vender;
  QLabel* Product;
  QLabel* RevNum;
  QLabel* DevType;
  QPushButton* cxButton_OK1;
  QWidget* Panel_FQZCInfo;
  QGroupBox* cxGroupBox_FQZCInfo;
  QLabel* NodeId1;
  QLabel* FQZC_IP;
  QLabel* FQZC_Port;
  QPushButton* cxButton_OK2;

  // The panel the selection asks for (FormShow).
  void ChoosePanel();

protected:
  void showEvent(QShowEvent* event) override;

private:
  std::function<QString()> selectedNodeText_;
};

class TForm_WaitForProcess : public QDialog {
  Q_OBJECT
public:
  // Centred on `mainWindow`, whose input it blocks while it is shown.
  explicit TForm_WaitForProcess(QWidget* mainWindow);

  QLabel* cxLabel_WaitForProcess;
};
