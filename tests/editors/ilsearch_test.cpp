// Search and replace in the IL window: the dialog, the histories, the
// replace prompt and its place, and the search loop's options.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "ilfixture.h"
#include "ilsearch.h"
#include "modalanswers.h"
#include "searchdialogs.h"

namespace {

// Fills the search dialog and presses OK.
void AnswerSearch(QWidget* modal, const QString& text, const QString& replacement = {}) {
  // ASSERT_NE leaves only this helper when the modal is some other dialog; the calling test goes
  // on.
  auto* dialog = qobject_cast<TTextSearchDialog*>(modal);
  ASSERT_NE(dialog, nullptr);
  dialog->cbSearchText->setEditText(text);
  // isVisibleTo asks whether the box would show along with its dialog, so the replacement is
  // filled in only when the dialog was opened for replacing.
  if (dialog->cbReplaceText->isVisibleTo(dialog)) dialog->cbReplaceText->setEditText(replacement);
  dialog->btnOK->click();
}

QString Selected(TILFixture& f) { return f.Editor().selectedText(); }

const std::string Text = "LD X0\r\nAND X1\r\nOUT Y0\r\nLD X0\r\nOUT Y1\r\n";

// The options are taken over even though there is nothing to search for, while the search text,
// the history and the selection stay untouched.
TEST(ILSearch, OkWithAnEmptyTextStoresTheOptionsAndSearchesNothing) {
  TILFixture f(Text);
  f.Select(1, 0, 1, 3);
  TModalAnswers answers([](QWidget* modal, int) {
    auto* dialog = qobject_cast<TTextSearchDialog*>(modal);
    dialog->cbSearchCaseSensitive->setChecked(true);
    dialog->SetSearchDirection(1);
    dialog->cbSearchText->setEditText("");
    dialog->btnOK->click();
  });
  f.window->ShowSearchDialog(false);
  EXPECT_EQ(answers.count, 1);
  EXPECT_TRUE(f.window->OptMatchCase);
  EXPECT_TRUE(f.window->OptBackwards);
  EXPECT_TRUE(f.window->SearchString.isEmpty());
  EXPECT_TRUE(f.window->SearchHistory.isEmpty());
  EXPECT_EQ(Selected(f), "AND");
  EXPECT_TRUE(f.window->ContinueFromCaret);  // from-caret box as preset
}

TEST(ILSearch, NothingFoundCollapsesTheSelectionTowardTheDirectionWithoutAMessage) {
  struct TCase {
    const char* name;
    QString search;
    bool backwards;
    int line, index;  // caret afterwards
  };
  const TCase cases[] = {{"find next before any search", "", false, 1, 3},
                         {"absent forward", "M99", false, 1, 3},
                         {"absent backward", "M99", true, 1, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TILFixture f(Text);
    f.Select(1, 0, 1, 3);
    f.window->SearchString = c.search;
    // The first argument chooses replacing, the second searching backwards.
    f.window->SearchText(false, c.backwards);
    EXPECT_FALSE(f.Editor().hasSelectedText());
    int line = -1, index = -1;
    f.Editor().getCursorPosition(&line, &index);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(index, c.index);
    EXPECT_TRUE(f.host.messages.empty());
  }
}

TEST(ILSearch, TheSearchTextIsSeededFromAOneLineSelectionOrTheWordAtTheCaret) {
  struct TCase {
    const char* name;
    int l1, i1, l2, i2;
    QString seed;
  };
  const TCase cases[] = {{"one-line selection", 2, 0, 2, 6, "OUT Y0"},
                         {"two-line selection: the word at the caret", 1, 1, 2, 5, "Y0"},
                         {"no selection", 1, 5, 1, 5, "X1"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TILFixture f(Text);
    f.Select(c.l1, c.i1, c.l2, c.i2);
    QString seen;
    TModalAnswers answers([&](QWidget* modal, int) {
      auto* dialog = qobject_cast<TTextSearchDialog*>(modal);
      seen = dialog->cbSearchText->currentText();
      // Cancel, as only the preset text matters here and a search would move the selection.
      dialog->btnCancel->click();
    });
    f.window->ShowSearchDialog(false);
    EXPECT_EQ(seen, c.seed);
    EXPECT_TRUE(f.window->OptTextAtCaret);
  }
}

TEST(ILSearch, DialogSearchesFromTheStartThenFindNextAndPreviousGoOnFromTheCaret) {
  TILFixture f(Text);
  f.Editor().setCursorPosition(4, 0);
  TModalAnswers answers([](QWidget* modal, int) {
    auto* dialog = qobject_cast<TTextSearchDialog*>(modal);
    // Must come before AnswerSearch, which presses OK and so ends the dialog.
    dialog->cbSearchFromCursor->setChecked(false);
    AnswerSearch(modal, "LD");
  });
  f.window->ShowSearchDialog(false);
  int line = -1, index = -1;
  f.Editor().getCursorPosition(&line, &index);
  EXPECT_EQ(line, 0);  // the whole text: the first hit
  // Unticking the box held for that one search only; FindNext and FindPrevious depend on this
  // being on again.
  EXPECT_TRUE(f.window->ContinueFromCaret);
  f.window->FindNext();
  f.Editor().getCursorPosition(&line, &index);
  EXPECT_EQ(line, 3);
  f.window->FindPrevious();
  f.Editor().getCursorPosition(&line, &index);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(Selected(f), "LD");
}

// Eleven texts W0 to W10 push out W0. None of them occurs in the program, so a text enters the
// history whether it is found or not.
TEST(ILSearch, HistoryKeepsTheTenLatestAndMovesARepeatToTheTop) {
  TILFixture f(Text);
  QStringList offered;
  for (int i = 0; i < 11; ++i) {
    // A fresh answerer for each dialog, gone at the end of the round, so that no two answer the
    // same modal.
    TModalAnswers answers([i](QWidget* modal, int) { AnswerSearch(modal, QString("W%1").arg(i)); });
    f.window->ShowSearchDialog(false);
  }
  EXPECT_EQ(HistoryEntries(f.window->SearchHistory),
            QStringList({"W10", "W9", "W8", "W7", "W6", "W5", "W4", "W3", "W2", "W1"}));
  {
    TModalAnswers answers([&](QWidget* modal, int) {
      auto* dialog = qobject_cast<TTextSearchDialog*>(modal);
      // The offered items are read before AnswerSearch closes the dialog; they are the ten entries
      // left by the loop above.
      for (int i = 0; i < dialog->cbSearchText->count(); ++i) offered << dialog->cbSearchText->itemText(i);
      AnswerSearch(modal, "W5");
    });
    f.window->ShowSearchDialog(false);
  }
  EXPECT_EQ(offered.size(), 10);
  EXPECT_EQ(HistoryEntries(f.window->SearchHistory),
            QStringList({"W5", "W10", "W9", "W8", "W7", "W6", "W4", "W3", "W2", "W1"}));
  EXPECT_EQ(f.window->SearchString, "W5");
}

TEST(ILSearch, ReplacementHistoryGrowsLikeTheSearchHistory) {
  TILFixture f(Text);
  for (const char* with : {"Y7", "Y8", "Y7"}) {
    TModalAnswers answers([with](QWidget* modal, int n) {
      // Only the first modal, the search dialog, is answered. "ZZ" occurs nowhere, so no replace
      // prompt follows, yet the replacement is remembered.
      if (n == 0) AnswerSearch(modal, "ZZ", with);  // no hit, no prompt
    });
    f.window->ShowSearchDialog(true);
  }
  EXPECT_EQ(f.window->ReplaceString, "Y7");
  // The second Y7 moves to the top and makes no second entry.
  EXPECT_EQ(HistoryEntries(f.window->ReplaceHistory), QStringList({"Y7", "Y8"}));
}

TEST(ILSearch, ReplacingATextByItselfIsSkippedWithoutAPrompt) {
  TILFixture f(Text);
  f.window->SearchString = f.window->ReplaceString = "X0";
  // Should a prompt appear after all, rejecting it lets the modal loop end, so the test fails on
  // the count and does not hang.
  TModalAnswers answers([](QWidget* modal, int) { static_cast<QDialog*>(modal)->reject(); });
  f.window->SearchText(true, false);
  EXPECT_EQ(answers.count, 0);
  EXPECT_EQ(f.window->GetILText(), Text);
}

// Two passes over four equal lines, each with its own answerer; the inner block ends the first one
// before the second pass opens a prompt.
TEST(ILSearch, PromptAnswersAndYesToAll) {
  TILFixture f("LD X0\r\nLD X0\r\nLD X0\r\nLD X0\r\n");
  // SearchText starts from the caret here, so it is put at the top for the pass to meet all four
  // hits.
  f.Editor().setCursorPosition(0, 0);
  f.window->SearchString = "X0";
  f.window->ReplaceString = "M7";
  std::vector<QString> prompts;
  {
    TModalAnswers answers([&](QWidget* modal, int n) {
      auto* prompt = qobject_cast<TConfirmReplaceDialog*>(modal);
      ASSERT_NE(prompt, nullptr);
      prompts.push_back(prompt->lblConfirmation->text());
      (n == 0 ? prompt->btnSkip : prompt->btnReplaceAll)->click();
    });
    f.window->SearchText(true, false);
  }
  EXPECT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0], "Replace this occurrence of [X0]?");
  EXPECT_EQ(f.window->GetILText(), "LD X0\r\nLD M7\r\nLD M7\r\nLD M7\r\n");
  // The pass is one undo step.
  f.window->Undo();
  // One Undo takes back all three replacements.
  EXPECT_EQ(f.window->GetILText(), "LD X0\r\nLD X0\r\nLD X0\r\nLD X0\r\n");

  // Yes replaces one and asks again; Cancel ends the pass.
  f.Editor().setCursorPosition(0, 0);
  TModalAnswers answers([&](QWidget* modal, int n) {
    auto* prompt = qobject_cast<TConfirmReplaceDialog*>(modal);
    (n == 0 ? prompt->btnReplace : prompt->btnCancel)->click();
  });
  f.window->SearchText(true, false);
  EXPECT_EQ(answers.count, 2);
  EXPECT_EQ(f.window->GetILText(), "LD M7\r\nLD X0\r\nLD X0\r\nLD X0\r\n");
}

// The arguments after the sizes are the hit's x and the top and bottom of its line. Below the line
// the prompt's top is y2 + 4, so 266 gives 270; above it, y1 less the dialog's height and 4, so
// 385 - 98 - 4 = 283. The border is the editor's 200 + 300 * 2 / 3 = 400: a line ending there
// still has the prompt below, one ending at 401 has it above.
TEST(ILSearch, PromptPlace) {
  const QRect editor(100, 200, 600, 300);  // bottom 500; lower third below 400
  // At x 600 this width would reach 928, past the editor's right edge at 700, so x becomes 700 -
  // 328 = 372. An editor 200 wide cannot hold it, and x becomes 100 + (200 - 328) / 2 = 36,
  // centred.
  const QSize dialog(328, 98);
  struct TCase {
    const char* name;
    QRect rect;
    int x, y1, y2;
    QPoint expected;
  };
  const TCase cases[] = {
      {"upper part: below the line", editor, 150, 250, 266, {150, 270}},
      {"line ending at two thirds: below", editor, 150, 384, 400, {150, 404}},
      {"lower third: above the line", editor, 150, 385, 401, {150, 385 - 98 - 4}},
      {"near the right edge: kept inside", editor, 600, 250, 266, {700 - 328, 270}},
      {"narrow editor: centred over it", QRect(100, 200, 200, 300), 150, 250, 266, {100 - 64, 270}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TConfirmReplaceDialog::PromptPlace(c.rect, dialog, c.x, c.y1, c.y2), c.expected);
  }
}

TEST(ILSearch, APromptForAHitLowInTheWindowStandsAboveItsLine) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "LD X" + std::to_string(i) + "\r\n";
  TILFixture f(text);
  const int visible = int(f.Editor().SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
  // Near the bottom of what the window shows, so in its lower third. Line n reads "LD Xn", so the
  // search from the start of the target line hits that very line.
  const int target = visible - 2;
  f.Editor().setCursorPosition(target, 0);
  f.window->SearchString = QString("X%1").arg(target);
  f.window->ReplaceString = "M0";
  QRect promptRect;
  TModalAnswers answers([&](QWidget* modal, int) {
    promptRect = modal->frameGeometry();
    // Cancel closes the prompt with its place already noted and the text unchanged.
    static_cast<QDialog*>(modal)->done(TConfirmReplaceDialog::Cancel);
  });
  f.window->SearchText(true, false);
  ASSERT_EQ(answers.count, 1);
  // Index 3 is the X after "LD ", where the hit begins.
  const long pos = f.Editor().positionFromLineIndex(target, 3);
  // Scintilla gives the y within the viewport, while the prompt's frame is in screen coordinates,
  // so the line's top is mapped to the screen before comparing.
  const int lineTop =
      f.Editor()
          .viewport()
          ->mapToGlobal(QPoint(0, int(f.Editor().SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos))))
          .y();
  // y + height is the edge just past the frame; QRect::bottom() is one less and would shift the
  // gap of 4 by a pixel.
  EXPECT_EQ(promptRect.y() + promptRect.height(), lineTop - 4);
}

TEST(ILSearch, SearchLoopOptions) {
  struct TCase {
    const char* name;
    QString search, replacement;
    unsigned options;
    bool regex;
    std::string expected;
  };
  // "x10" holds "x1", so it tells apart the options: a plain search turns it into "M0", and a
  // whole-word search leaves it.
  const std::string text = "LD X1\r\nld x10\r\nOUT Y1\r\nLD X1\r\n";
  const unsigned all = ssoReplace | ssoReplaceAll | ssoEntireScope;
  const TCase cases[] = {
      {"plain, any case", "x1", "M", all, false, "LD M\r\nld M0\r\nOUT Y1\r\nLD M\r\n"},
      {"match case", "x1", "M", all | ssoMatchCase, false, "LD X1\r\nld M0\r\nOUT Y1\r\nLD X1\r\n"},
      {"whole words", "X1", "M", all | ssoWholeWord, false, "LD M\r\nld x10\r\nOUT Y1\r\nLD M\r\n"},
      {"regular expression with a group", "([XY])1\\b", "\\1 9", all | ssoMatchCase, true,
       "LD X 9\r\nld x10\r\nOUT Y 9\r\nLD X 9\r\n"},
      {"selected only", "X1", "M", all | ssoSelectedOnly | ssoWholeWord, false,
       "LD X1\r\nld x10\r\nOUT Y1\r\nLD M\r\n"},
      {"first hit only", "X1", "M", ssoReplace | ssoEntireScope | ssoWholeWord, false,
       "LD M\r\nld x10\r\nOUT Y1\r\nLD X1\r\n"},
      {"backwards, first hit only", "X1", "M", ssoReplace | ssoEntireScope | ssoWholeWord | ssoBackwards, false,
       "LD X1\r\nld x10\r\nOUT Y1\r\nLD M\r\n"},
      {"backwards, every hit", "X1", "M", all | ssoWholeWord | ssoBackwards, false,
       "LD M\r\nld x10\r\nOUT Y1\r\nLD M\r\n"},
      // The editor's own replacement of a hit and the one of every hit read
      // a regular expression's replacement alike.
      {"regular expression, the hit and escapes, first hit only", "Y(\\d)", "<\\0|\\1|\\2\\t\\\\\\q>",
       ssoReplace | ssoEntireScope | ssoMatchCase, true, "LD X1\r\nld x10\r\nOUT <Y1|1|\t\\\\q>\r\nLD X1\r\n"},
      {"regular expression, the hit and escapes, every hit", "Y(\\d)", "<\\0|\\1|\\2\\t\\\\\\q>", all | ssoMatchCase,
       true, "LD X1\r\nld x10\r\nOUT <Y1|1|\t\\\\q>\r\nLD X1\r\n"},
      {"empty regex hits move on", "^", "/", all, true, "/LD X1\r\n/ld x10\r\n/OUT Y1\r\n/LD X1\r\n/"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case, as the replacing changes the text.
    TILFixture f(text);
    f.Select(3, 0, 3, 5);  // the last line, for "selected only"
    // Calls the search loop directly, without the window's dialogs and stored options, so each
    // case depends only on its own flags and the selection above.
    SearchReplace(f.Editor(), c.search, c.replacement, c.options, c.regex);
    EXPECT_EQ(f.window->GetILText(), c.expected);
  }
}

}  // namespace
