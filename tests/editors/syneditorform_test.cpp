// The IL window: what marks the program changed, the highlighter, the text
// kept through closing, the line table and the keyword files.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "ilfixture.h"
#include "illexer.h"
#include "ilsearch.h"

namespace {

// Five lines with CR LF ends; the last line end gives the editor a sixth, empty line, which the
// gutter test leaves out.
const std::string Program = "LD X0\r\nAND X1\r\nOUT Y0\r\nLD M0\r\nOUT Y1\r\n";

TEST(ILEditor, ArrowKeysKeepTheCodeCurrentEveryOtherKeyMarksTheProgramChanged) {
  struct TCase {
    const char* name;
    Qt::Key key;
    bool changes;
  };
  const TCase cases[] = {{"Left", Qt::Key_Left, false}, {"Right", Qt::Key_Right, false},
                         {"Up", Qt::Key_Up, false},     {"Down", Qt::Key_Down, false},
                         {"Home", Qt::Key_Home, true},  {"PageDown", Qt::Key_PageDown, true},
                         {"F5", Qt::Key_F5, true},      {"Letter", Qt::Key_A, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TILFixture f(Program);
    f.Editor().setCursorPosition(2, 2);
    // Events left over from placing the caret are handled before the flags are set; otherwise they
    // could mark the program changed and be taken for the key's effect.
    QCoreApplication::processEvents();
    f.host.codeIsCurrent = true;
    f.host.stepCountClears = 0;
    QTest::keyClick(&f.Editor(), c.key);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.host.codeIsCurrent, !c.changes);
    // The step counts must be cleared in just those cases in which the code stops being current.
    EXPECT_EQ(f.host.stepCountClears > 0, c.changes);
  }
}

TEST(ILEditor, MenuDeleteRunsAsAKeyAndAClickThatMovesTheCaretMarksTheProgramChanged) {
  TILFixture f(Program);
  f.Editor().setCursorPosition(0, 0);
  QCoreApplication::processEvents();
  f.host.codeIsCurrent = true;
  f.window->Delete();
  QCoreApplication::processEvents();
  EXPECT_FALSE(f.host.codeIsCurrent);
  // Delete ran at the very start of the text, so it took the "L" of "LD X0".
  EXPECT_EQ(f.window->LineText(0), "D X0");

  f.host.codeIsCurrent = true;
  const int x = int(f.Editor().SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL,
                                             long(f.Editor().positionFromLineIndex(3, 2))));
  const int y = int(f.Editor().SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                                             long(f.Editor().positionFromLineIndex(3, 2))));
  QTest::mouseClick(f.Editor().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x + 1, y + 3));
  QCoreApplication::processEvents();
  int line = -1, column = -1;
  // GetCaretPosition fills both variables; starting from -1, they cannot hold the expected line by
  // chance.
  ASSERT_TRUE(f.window->GetCaretPosition(line, column));
  EXPECT_EQ(line, 3);
  EXPECT_FALSE(f.host.codeIsCurrent);

  // A click where the caret already is changes nothing.
  f.host.codeIsCurrent = true;
  QTest::mouseClick(f.Editor().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x + 1, y + 3));
  QCoreApplication::processEvents();
  EXPECT_TRUE(f.host.codeIsCurrent);
}

TEST(ILEditor, InsertKeyTogglesTheSharedInsertMode) {
  TILFixture f(Program);
  EXPECT_FALSE(f.Editor().overwriteMode());
  QTest::keyClick(&f.Editor(), Qt::Key_Insert);
  EXPECT_TRUE(f.Editor().overwriteMode());
  EXPECT_FALSE(f.host.insertMode);
  // The mode belongs to the host, not to one window: a change made elsewhere reaches this editor
  // when it is activated. Overwrite mode is the opposite of insertMode.
  f.host.insertMode = true;
  f.window->FormActivate();
  EXPECT_FALSE(f.Editor().overwriteMode());
}

TEST(ILEditor, KeywordsInAnyCaseAndCommentsAcrossLines) {
  TILFixture f(
      "ld x0 /* start */ AnD X1\r\n"
      "DRV X100 FX50\r\n"
      "Cj P10\r\n"
      "/* a comment\r\n"
      "over four\r\n"
      "lines LD\r\n"
      "ends */ oUt Y0\r\n");
  // The styles are brought up to date before they are read; StyleAt would otherwise depend on how
  // far the editor has styled the text by itself.
  f.Colourise();
  struct TCase {
    int line, index, style;
  };
  const TCase cases[] = {
      {0, 0, TILLexer::Group1Style},                                     // ld
      {0, 3, TILLexer::DefaultStyle},                                    // x0
      {0, 6, TILLexer::CommentStyle},                                    // "/*"
      {0, 10, TILLexer::CommentStyle}, {0, 16, TILLexer::CommentStyle},  // "*/"
      {0, 18, TILLexer::Group1Style},                                    // AnD
      {1, 0, TILLexer::Group2Style},                                     // DRV
      {2, 0, TILLexer::Group1Style},                                     // Cj
      {2, 3, TILLexer::Group3Style},                                     // P10
      {3, 0, TILLexer::CommentStyle},  {4, 2, TILLexer::CommentStyle},
      {5, 6, TILLexer::CommentStyle},  {6, 5, TILLexer::CommentStyle},  // "*/"
      {6, 8, TILLexer::Group1Style},                                    // oUt
      {6, 12, TILLexer::DefaultStyle},                                  // Y0
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line << " index " << c.index);
    EXPECT_EQ(f.StyleAt(c.line, c.index), c.style);
  }

  // An edit inside the comment restyles from its own line, which starts
  // inside the comment.
  f.Editor().insertAt("and ", 5, 0);
  f.Colourise(5);
  EXPECT_EQ(f.StyleAt(5, 0), TILLexer::CommentStyle);
  EXPECT_EQ(f.StyleAt(5, 10), TILLexer::CommentStyle);
  EXPECT_EQ(f.StyleAt(6, 8), TILLexer::Group1Style);

  // Opening a comment in the first line restyles the lines below it; closing
  // it again gives them back.
  f.Editor().insertAt("/*", 1, 0);
  f.Colourise();
  EXPECT_EQ(f.StyleAt(1, 2), TILLexer::CommentStyle);
  EXPECT_EQ(f.StyleAt(2, 0), TILLexer::CommentStyle);
  f.Editor().insertAt("*/", 2, 0);
  f.Colourise();
  EXPECT_EQ(f.StyleAt(2, 2), TILLexer::Group1Style);
}

TEST(ILEditor, CommentsAreDrawnNavyAndKeywordsGreen) {
  TILFixture f("/*\r\nXXXXXXXXXX\r\nXXXXXXXXXX\r\n*/\r\nANDANDAND_\r\n");
  // The coloured bar of the caret's line is switched off so that the pixels counted come from the
  // text.
  f.Editor().setCaretLineVisible(false);
  f.window->repaint();
  QCoreApplication::processEvents();
  const QImage image = f.Editor().viewport()->grab().toImage();
  // Counts the pixels of one line that have exactly this colour, leaving out the alpha byte.
  // Smoothed edges are mixed colours and do not count, so the checks ask for a minimum and not for
  // an exact number.
  auto count = [&](QRgb colour, int line) {
    const int top = int(f.Editor().SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                                                 long(f.Editor().positionFromLineIndex(line, 0))));
    const int height = int(f.Editor().SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    int n = 0;
    for (int y = top; y < top + height && y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
  };
  const QRgb navy = qRgb(0, 0, 128), green = qRgb(0, 128, 0);
  EXPECT_GT(count(navy, 1), 20);
  EXPECT_GT(count(navy, 2), 20);
  EXPECT_EQ(count(green, 4), 0);  // "ANDANDAND_" is no keyword
  f.Editor().setText("AND X1\r\n");
  f.window->repaint();
  QCoreApplication::processEvents();
}

TEST(ILEditor, GutterShowsFiveDigitNumbersAfterTheLinesChange) {
  // Lines put in, and every line written anew in one change (a Replace All,
  // its undo and its redo) without a change of their count.
  struct TCase {
    const char* name;
    std::function<void(TILFixture&)> change;
  };
  // Replaces every "O" by "0" in the whole text in one go. No line is added or removed, so a
  // gutter that watched only the line count would miss the change.
  const auto replaceAll = [](TILFixture& f) {
    SearchReplace(f.Editor(), "O", "0", ssoReplace | ssoReplaceAll | ssoEntireScope, false);
  };
  const TCase cases[] = {
      {"two lines inserted", [](TILFixture& f) { f.Editor().insertAt("NEW\r\nNEW\r\n", 1, 0); }},
      {"a Replace All over every line", replaceAll},
      {"its undo", [&](TILFixture& f) { replaceAll(f), f.window->Undo(); }},
      {"its redo", [&](TILFixture& f) { replaceAll(f), f.window->Undo(), f.window->Redo(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TILFixture f(Program);
    // Reads the number shown beside a line. Scintilla writes the text into the buffer and returns
    // its length, to which the string is then cut; 16 bytes are ample for five digits, and a
    // negative result gives an empty text.
    auto margin = [&](int line) {
      std::string text(16, '\0');
      const long n =
          f.Editor().SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, static_cast<unsigned long>(line), text.data());
      text.resize(size_t(std::max(n, 0L)));
      return text;
    };
    EXPECT_EQ(margin(0), "00001");
    EXPECT_EQ(margin(4), "00005");
    c.change(f);
    // The event loop runs before and after the repaint, so updates queued by the change or by the
    // painting are done when the margin is read.
    QCoreApplication::processEvents();
    f.window->repaint();
    QCoreApplication::processEvents();
    // The empty line after the last line end is not checked. After two lines are inserted, seven
    // remain, and the last one must read 00007.
    for (int line = 0; line < f.Editor().lines() - 1; ++line)
      EXPECT_EQ(margin(line), QString("%1").arg(line + 1, 5, 10, QChar('0')).toStdString()) << line;
  }
}

TEST(ILEditor, ClosingLeavesTheTextInTheProjectByteForByte) {
  struct TCase {
    const char* codePage;
    std::string bytes;
  };
  const TCase cases[] = {
      {"UTF-8", "LD X0 /* \xE5\x90\xAF\xE5\x8A\xA8 */\r\nOUT Y0\r\n"},  // UTF-8 Chinese comment
      {"GBK", "LD X0 /* \xC6\xF4\xB6\xAF */\r\nOUT Y0\r\n"},            // the same in GBK
      {"windows-1252", "LD X0\r\n/* \x81\x8D odd bytes */\nOUT Y0"},    // undefined bytes, mixed line ends
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.codePage);
    TILFixture f;
    f.host.codePage = c.codePage;
    // The code page is set first, because the bytes are decoded with it as the text goes into the
    // window.
    f.window->SetILText(c.bytes);
    if (std::string(c.codePage) != "windows-1252") {
      EXPECT_TRUE(f.window->Text().contains(QString::fromUtf8("\xE5\x90\xAF")));
    }
    f.window->close();
    EXPECT_EQ(f.host.storedCount, 1);
    // The comparison is on bytes: undefined characters, a lone "\n" and a missing last line end
    // must all survive the way into the editor and back.
    EXPECT_EQ(f.host.storedILText, c.bytes);
    EXPECT_EQ(f.host.errorListClears, 1);

    // An edited text goes out in the project's code page.
    TILFixture g;
    g.host.codePage = c.codePage;
    g.window->SetILText(c.bytes);
    // Editing means the original bytes can no longer simply be handed back. The text put in is
    // plain ASCII, the same in all three code pages, so everything around it must still match the
    // input exactly.
    g.Editor().insertAt("AND X1\r\n", 1, 0);
    g.window->close();
    std::string expected = c.bytes;
    expected.insert(expected.find('\n') + 1, "AND X1\r\n");
    EXPECT_EQ(g.host.storedILText, expected);
  }
}

TEST(ILEditor, ANewWindowEmptiesTheLineTable) {
  TFakeEditorHost host;
  // The table is filled before the window exists, so finding it empty afterwards is the doing of
  // the window's creation.
  host.lineTable.Add(3, 2);
  host.lineTable.Add(5, 4);
  ASSERT_EQ(host.lineTable.GetCount(), 2);
  // This test makes its window without the fixture, so it sets the folder with the keyword files
  // itself, before the window is created.
  SetAppDir(QZ_SOURCE_DIR "/data");
  TSynEditorForm window;
  EXPECT_EQ(host.lineTable.GetCount(), 0);
  // -1 is the end offset of an empty table, so it cannot be confused with a real offset of 0.
  EXPECT_EQ(host.lineTable.GetEndOffset(), -1);
}

TEST(ILEditor, AMissingKeywordFileLeavesItsGroupOutAndIsReportedOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("Sys/IL_KW"));
  for (const char* name : {"IL_KW01.txt", "IL_KW03.txt"})
    ASSERT_TRUE(QFile::copy(QZ_SOURCE_DIR "/data/Sys/IL_KW/" + QString(name), dir.path() + "/Sys/IL_KW/" + name));
  TILFixture f("LD X0\r\nDRV X100\r\nCJ P1\r\n", dir.path().toStdString());
  // The report may still be waiting in the event loop, so that is run before the messages are
  // counted. The count is an ASSERT because the next line reads messages[0].
  QCoreApplication::processEvents();
  ASSERT_EQ(f.host.messages.size(), 1u);
  EXPECT_NE(f.host.messages[0].find("IL_KW02.txt"), std::string::npos);
  f.Colourise();
  EXPECT_EQ(f.StyleAt(0, 0), TILLexer::Group1Style);
  // DRV comes from the file left out, so it is drawn as ordinary text. P1 still gets the third
  // style: the later group does not move up into the gap.
  EXPECT_EQ(f.StyleAt(1, 0), TILLexer::DefaultStyle);
  EXPECT_EQ(f.StyleAt(2, 3), TILLexer::Group3Style);
}

}  // namespace
