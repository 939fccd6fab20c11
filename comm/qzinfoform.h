// The controller information dialog ("QZ Information"): what the service
// job's information operation reads from the controller.
//
// The job reaches the dialog through its base TForm_QZInfoBase, which the
// owner of the one dialog hands to the job windows (TJobDialogs::SetInfoForm),
// and addresses its value and caption labels by their index in a 45-entry
// label table (qzinfotexts.h names the indexes; entries 28-30 and 40-41 hold
// no label).
#pragma once

#include <QDialog>
#include <QPointer>
#include <array>
#include <string>

#include "qzinfotexts.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

class TForm_QZInfoBase : public QDialog {
  Q_OBJECT
public:
  using TLabelTable = std::array<QLabel*, InfoLabelCount>;

  explicit TForm_QZInfoBase(QWidget* parent = nullptr, Qt::WindowFlags flags = {}) : QDialog(parent, flags) {}

  // The label table.
  virtual TLabelTable& GetInfoLabels() = 0;
  // Adapts the dialog to a model ("VK7A", "VK7B", "VK7AC").
  virtual void SetModelLayout(const std::string& modelTag) = 0;
};

class TForm_QZInfo : public TForm_QZInfoBase {
  Q_OBJECT
public:
  explicit TForm_QZInfo(QWidget* parent = nullptr);

  TLabelTable& GetInfoLabels() override { return labels_; }
  // The layout is the same for every model.
  void SetModelLayout(const std::string& modelTag) override {}

  // Empties the value texts (the issue date and the hidden labels keep
  // theirs; enabled and visible states are left as they are).
  void ClearInfoTexts();
  // "Close": modal result OK.
  void cxButton1Click();

  QFrame* Bevel1;
  QGroupBox* cxGroupBox1;
  QGroupBox* cxGroupBox2;
  QGroupBox* cxGroupBox3;
  QGroupBox* cxGroupBox4;
  QPushButton* cxButton1;
  QPushButton* cxButton2;
  // The issue date, written and read back by the job.
  QLabel* IssuedDate = nullptr;

public slots:
  // No way out but "Close".
  void reject() override {}
  // Closing enables the step captions 31 to 33 again.
  void done(int result) override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  TLabelTable labels_{};
};
