#pragma once
// An IL window over a fake main window, reading the keyword files of the
// source tree, for the IL editor, search and print tests.
#include <Qsci/qsciscintilla.h>
#include <QTest>
#include <memory>
#include <string>

#include "apppaths.h"
#include "editorfakes.h"
#include "syneditorform.h"

class TILFixture {
public:
  TFakeEditorHost host;
  std::unique_ptr<TSynEditorForm> window;

  explicit TILFixture(const std::string& text = {}, const std::string& appDir = QZ_SOURCE_DIR "/data") {
    SetAppDir(appDir);
    host.withValues = false;
    window = std::make_unique<TSynEditorForm>();
    window->resize(600, 400);
    if (!text.empty()) window->SetILText(text);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->Editor->setFocus();
    QCoreApplication::processEvents();
  }
  ~TILFixture() { window.reset(); }

  QsciScintilla& Editor() { return *window->Editor; }
  // Styles the text from a line on now, as a paint would.
  void Colourise(int fromLine = 0) {
    Editor().SendScintilla(QsciScintillaBase::SCI_COLOURISE,
                           static_cast<unsigned long>(Editor().positionFromLineIndex(fromLine, 0)), -1L);
  }
  int StyleAt(int line, int index) {
    return int(Editor().SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                      static_cast<unsigned long>(Editor().positionFromLineIndex(line, index))));
  }
  // Selection as (anchor line, index, caret line, index).
  void Select(int line1, int index1, int line2, int index2) { Editor().setSelection(line1, index1, line2, index2); }
};
