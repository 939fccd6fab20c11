#pragma once
// The base of the per-model axis parameter dialogs, and what a dialog needs
// of the main window.
//
// The main window and the communication jobs never name a concrete dialog:
// the main window keeps the current model's dialog and reaches it through
// the operations declared here. As the jobs' parameter source it builds the
// download's register writes and hands its trees to the upload.
#include <QDialog>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "transfersources.h"

class QTabWidget;
class TCodeFormat;
class TCodeGenerator;
class TParamTree;
class TQBuffer;

// What a parameter dialog asks of the main window.
class TParameterDialogHost {
public:
  virtual ~TParameterDialogHost() = default;

  // Kind (Tag) of the active MDI child: 1 IL editor, 2 ladder editor, another
  // kind, or -1 when there is none.
  virtual int ActiveChildKind() const = 0;
  // The IL editor takes `top` as its first lines, in this order, and `tail`
  // after its last line.
  virtual void InsertILLines(const std::vector<std::string>& top, const std::vector<std::string>& tail) = 0;
  // The request builder the download's parameter writes are taken from.
  virtual TCodeGenerator& CodeGenerator() = 0;
  // The monitored-device buffer; null when there is none.
  virtual TQBuffer* MonitorBuffer() = 0;
  // A problem found while the dialog was made (a missing table or file): the
  // main window shows it without waiting for the user.
  virtual void ReportError(const std::string& text) = 0;
};

class TForm_ParaWzdBase : public QDialog, public TParameterSource {
  Q_OBJECT
public:
  using QDialog::QDialog;

  // 1. The queue of parameter write requests (records of the request builder's pool).
  virtual std::deque<TCodeFormat*>& GetCodeRecords() = 0;
  // 2., 3. The axis tree and the common tree.
  virtual TParamTree* GetAxisTree() const = 0;
  virtual TParamTree* GetCommonTree() const = 0;
  // 4. The pages: Units, Speed, MacZero, Motion, Others, "Show ALL".
  virtual QTabWidget* GetParameterPages() const = 0;
  // 5.-8. The Units page's system of units (0 motor, 1 mechanical, 2
  // compound) and unit kind (0 mm, 1 deg, 2 inch) of the first two axes.
  virtual uint8_t* GetAxis1Units() = 0;
  virtual uint8_t* GetAxis2Units() = 0;
  virtual uint8_t* GetAxis1UnitKind() = 0;
  virtual uint8_t* GetAxis2UnitKind() = 0;
  // 9. Loads page 0 to 4 from the trees, first axis selected; other indices do nothing.
  virtual void LoadParameterPage(int page) = 0;
  // 10. Builds the parameter write requests from the trees into the queue.
  virtual void cxButton_DLClick(QObject* sender) = 0;
  // 11. Reserved; does nothing.
  virtual void ReservedOperation() = 0;

  // ---- The jobs' parameter source, over the operations above ----
  // The writes of the trees, built from `gen` (the queue is handed over whole).
  std::vector<TCodeFormat*> BuildWriteRequests(TCodeGenerator& gen) override;
  int AxisNodeCount() const override;
  std::string AxisCell(int node, int column) const override;
  int CommonNodeCount() const override;
  std::string CommonCell(int node, int column) const override;
  void ReloadPage() override;
  void SetValuesAsInQZ() override;
  bool ValuesDifferFromQZ() const override;

protected:
  // The builder cxButton_DLClick takes its records from: the download's while
  // it asks for the writes, else the host's.
  TCodeGenerator* RequestBuilder(TParameterDialogHost* host) const;

private:
  // Every cell of both trees, row by row.
  std::vector<std::string> Values() const;

  TCodeGenerator* downloadBuilder_ = nullptr;
  std::vector<std::string> valuesInQZ_;
};
