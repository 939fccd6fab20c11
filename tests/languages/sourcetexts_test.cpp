// The reading of the sources that finds the texts the program translates.
#include "sourcetexts.h"

#include <gtest/gtest.h>

namespace {

// Drops the places, so a test can compare the set of keys without listing every use.
std::set<std::string> Keys(const TSourceTexts& t) {
  std::set<std::string> keys;
  for (const auto& [key, places] : t.messages) keys.insert(key);
  return keys;
}

}  // namespace

// The sample covers the ways a text can reach Translate: a marker in a table, a function that
// passes its parameter on, a choice, a constant, an indexed list and a lambda. The texts in the
// comment, in the local variable and in Other must stay out.
TEST(SourceTexts, FindsTheTextsThatReachTranslateDirectlyOrThroughFunctionsAndTables) {
  const TSourceTexts t = ScanSourceTexts({
      {"a/job.cpp", R"(
        #include "language.h"
        // Translate("in a comment") is no use of a text.
        constexpr const char* RefusedText = "Refused";
        const char* const Columns[] = {"Device", "Value"};
        struct TTexts { const char* missing; };
        TTexts Texts() { return {TrNoop("File missing")}; }
        void TJob::Message(const std::string& text) { Windows().ShowMessage(Translate(text)); }
        void TJob::Refuse(int code, const char* why) { Message(why); }
        void TJob::Run(bool ok) {
          Message("Done");
          Refuse(1, ok ? "Fine" : "Broken");
          host.Translate(RefusedText);
          QString s = Tr(Columns[1]) + Tr("Literal \"quoted\"");
          auto item = [&](const char* name, const char* label) { menu->addAction(Tr(label)); };
          item("dxUndo", "Undo");
          const char* variable = "not a message";
          Show(variable);
          Other("not translated either");
          auto inner = [&](const std::string& text) { Translate(text); };
          inner("lambda parameter");  // a lambda in a variable is called by its name
        }
      )"},
  });
  // "Fine" and "Broken" arrive by way of Refuse and Message. "Device" is expected although only
  // Columns[1] is used, because an index stands for the whole list. "Undo" is item's second
  // argument; "dxUndo", its first, is not translated.
  EXPECT_EQ(Keys(t), (std::set<std::string>{"Broken", "Device", "Done", "File missing", "Fine", "Literal \"quoted\"",
                                            "Refused", "Undo", "Value", "lambda parameter"}));
  EXPECT_TRUE(t.translators.count("Message#0"));
  EXPECT_TRUE(t.translators.count("Refuse#1"));
  // Translation belongs to a position, not to a function: `code` never reaches Message.
  EXPECT_FALSE(t.translators.count("Refuse#0"));
  EXPECT_EQ(t.messages.at("Done").front(), "a/job.cpp:11");
}

// Message is defined below its use in F, so the sample also checks that the order of definitions
// does not matter.
TEST(SourceTexts, ReportsBuiltKeysUntranslatedMessagesCodesAndWindowNames) {
  const TSourceTexts t = ScanSourceTexts({
      {"b/form.cpp", R"(
        inline constexpr uint16_t ErrBlock = TrCode(0xC401);
        inline constexpr uint16_t ErrLabel = TrCode(6);
        class TForm_X : public QDialog { };
        class TServer : public QTcpServer { };
        TForm_X::TForm_X() {
          setObjectName("Form_X");
          button->setObjectName("cxButton_OK");
        }
        TServer::TServer() { setObjectName(QStringLiteral("Server")); }
        void F(const std::string& program, int n) {
          Message(Translate("Program") + " " + program);     // a translated piece and data: fine
          Translate(std::string("Program ") + program + " runs");  // a key built from pieces
          ShowMessage("Status: " + std::to_string(n));        // a message never translated
          ShowMessage(TranslateArgs("Node %1 failed", {std::to_string(n)}));
        }
        void TJob::Message(const std::string& text) { Windows().ShowMessage(Translate(text)); }
      )"},
  });
  // One code is written in hex and one in decimal; both must come out as numbers.
  EXPECT_EQ(t.codes, (std::set<uint16_t>{0xC401, 6}));
  // Only the Translate call joins words to data. The Message call above it adds a blank and a
  // variable to a text that is already translated, and a blank is no word.
  ASSERT_EQ(t.builtKeys.size(), 1u);
  EXPECT_NE(t.builtKeys[0].find("b/form.cpp:13"), std::string::npos) << t.builtKeys[0];
  // No body of ShowMessage is in the sample, so it does not count as translating and its "Status:
  // " is reported. The call with TranslateArgs is passed over because its word stands inside a
  // translating call.
  ASSERT_EQ(t.untranslated.size(), 1u);
  EXPECT_NE(t.untranslated[0].find("Status: "), std::string::npos) << t.untranslated[0];
  EXPECT_TRUE(t.messages.count("Node %1 failed"));
  // The window names itself; a control is named by its window; a server is no window.
  EXPECT_EQ(t.selfNames.size(), 1u);
  // "Server" is readable through QStringLiteral, so it is the base class QTcpServer that keeps it
  // out. The button's name is dropped earlier, for the "->" before the call.
  EXPECT_EQ(t.selfNames.count("Form_X"), 1u);
}

// Words a picture draws or a field is preset with, one place to a row:
// found as written, passed over once translated or when they are names.
TEST(SourceTexts, ReportsWordsDrawnOrPresetUntranslated) {
  const struct {
    const char* name;
    const char* source;
    bool reported;
  } rows[] = {
      {"drawn", R"(void F(QPainter& p) { p.drawText(QRect(0, 0, 9, 9), Qt::AlignCenter, "Zero"); })", true},
      {"drawn at a point", R"(void F(QPainter& p) { p.drawText(QPoint(1, 2), QStringLiteral("Zero")); })", true},
      {"drawn through a helper",
       R"(void TextAt(QPainter& p, int x, int y, const QString& text) { p.drawText(QRect(x, y, 9, 9), 0, text); }
          void F(QPainter& p, bool on) { TextAt(p, 1, 2, QStringLiteral("%1").arg(on ? "Rise Edge" : "Normal")); })",
       true},
      {"drawn through a lambda",
       R"(void F(QPainter& p) { auto letter = [&](const QString& text) { p.drawText(QRect(), 0, text); };
          letter("Output"); })",
       true},
      {"an edit box's first text", R"(void F() { auto* e = new QLineEdit("MonitorTable", this); })", true},
      {"a memo's first text", R"(void F() { memo->setPlainText("Comment"); })", true},
      {"a placeholder", R"(void F() { edit->setPlaceholderText("Name of the table"); })", true},
      {"drawn translated", R"(void F(QPainter& p, bool on) { p.drawText(QPoint(), Tr(on ? "Rise Edge" : "Normal")); })",
       false},
      {"preset translated",
       R"(void F() { auto* e = new QLineEdit(QString::fromStdString(Translate("MonitorTable")), this); })", false},
      {"drawn names", R"(void F(QPainter& p) { p.drawText(QPoint(), "DOG"); p.drawText(QPoint(), "Ox"); })", false},
      {"preset number", R"(void F() { auto* e = new QLineEdit("5", this); })", false},
  };
  // Each row is scanned on its own, so a helper or lambda defined in one row cannot make another
  // row's call count as drawing.
  for (const auto& row : rows) {
    const TSourceTexts t = ScanSourceTexts({{"a/picture.cpp", row.source}});
    // An entry stands for an argument, not for a word: the helper row holds "Rise Edge" and
    // "Normal" but yields one. "DOG" and "Ox" yield none, as neither has two lower-case letters in
    // a row.
    EXPECT_EQ(t.untranslatedShown.size(), row.reported ? 1u : 0u)
        << row.name << ": " << ::testing::PrintToString(t.untranslatedShown);
  }
}
