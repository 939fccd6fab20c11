#pragma once
// A question to the print service, asked on a thread of its own while a
// window says what is awaited and offers Cancel: the windows go on
// meanwhile, and the wait ends when the question is answered, when Cancel
// (or Escape, or the close box) is clicked, or when the print service has
// not answered in time.
//
// The question gets a budget: its waits for the scheduler end when the time
// is over or Cancel was clicked, and it talks to the scheduler the windows'
// thread would (its CUPS client settings). A question that has not ended
// when the window closes goes on to its end on its own thread and is
// forgotten: it may only touch what it owns.
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QTimer;
class TCupsBudget;

// How long the print service may take to answer a question before it is
// taken as one that does not answer.
constexpr double PrintServiceSeconds = 5;

enum class TPrintServiceWait {
  Answered,   // the question ran to its end
  Cancelled,  // Cancel was clicked (the question may still have ended: see `ended`)
  NoAnswer,   // the print service did not answer in time
};

// Runs `ask` (on a thread of its own) while the window says `text`; how the
// wait ended, and whether `ask` ran to its end (`ended`, also after Cancel).
TPrintServiceWait WaitForThePrintService(QWidget* parent, const std::string& text,
                                         std::function<void(const TCupsBudget&)> ask, bool* ended = nullptr);

// The answer of `ask`, when it ran to its end; how the wait ended.
template <class T>
struct TPrintServiceAnswer {
  TPrintServiceWait wait = TPrintServiceWait::NoAnswer;
  std::optional<T> answer;
};

template <class T>
TPrintServiceAnswer<T> AskThePrintService(QWidget* parent, const std::string& text,
                                          std::function<T(const TCupsBudget&)> ask) {
  // Owned by the question as well: written there, read here only once it
  // has ended.
  auto answer = std::make_shared<std::optional<T>>();
  bool ended = false;
  TPrintServiceAnswer<T> result;
  result.wait = WaitForThePrintService(
      parent, text, [answer, ask = std::move(ask)](const TCupsBudget& budget) { *answer = ask(budget); }, &ended);
  if (ended) result.answer = std::move(*answer);
  return result;
}

// The window of the wait: the text, a busy bar, Cancel. Its Cancel gives
// the question up; the window closes once the question has ended (at once
// for a question that only waits) or, at the latest, a little after.
class TPrinterWait : public QDialog {
public:
  TPrinterWait(QWidget* parent, const std::string& text);
  QLabel* Text = nullptr;
  QPushButton* Cancel = nullptr;

  bool Cancelled() const { return cancelled_; }
  // The question ended: the window closes.
  void Ended();
  // What Cancel gives up.
  std::function<void()> OnCancel;
  // The wait ends without the answer after `seconds`.
  void GiveUpAfter(double seconds);

  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  QTimer* giveUp_ = nullptr;
  bool cancelled_ = false;
  bool ended_ = false;
};
