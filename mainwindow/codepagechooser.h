#pragma once
// The person's choice of the code page of a text whose bytes do not settle
// it (a file imported, text pasted from another program).
#include <QDialog>
#include <optional>
#include <vector>

#include "textcodec.h"

class QTreeWidget;
class TUserDialogs;

// The pages the text may be in, each with the first line where they read
// differently; OK (or a double click) takes the one selected, the first
// when the dialog opens.
class TCodePageDialog : public QDialog {
  Q_OBJECT
public:
  TCodePageDialog(const std::vector<TCodePageReading>& readings, QWidget* parent);
  int Selected() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  QTreeWidget* list_;
};

// Asks through the dialog, over the window the person works in.
class TCodePageDialogChooser : public TCodePageChooser {
public:
  explicit TCodePageDialogChooser(TUserDialogs& dialogs) : dialogs_(dialogs) {}
  std::optional<size_t> Choose(const std::vector<TCodePageReading>& readings) override;

private:
  TUserDialogs& dialogs_;
};
