// What an English user reads where the texts were once misspelt: the menus,
// the parameter table's columns, the messages and the preset texts of the
// windows, each as the program shows it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMessageBox>

#include "../editors/modalanswers.h"
#include "languageprogram.h"
#include "printpreview.h"
#include "windowcatalog.h"
#include "wzdmotionform.h"

using namespace languagetest;

// Starts the program once in English and checks a table of cases, each a lambda that brings up one
// text and returns it as shown. Building the table runs nothing: the loop at the end calls the
// lambdas in table order, and a mismatch is reported without stopping the later cases.
TEST(EnglishInterface, TheTextsReadAsSpelled) {
  TProgram p("English");
  const struct {
    const char* where;
    std::function<std::string()> shown;
    std::string expected;
  } cases[] = {
      {"the Window menu's system information entry",
       [&p] { return p.Act("dxBarLargeButton_sysInfo")->text().toStdString(); }, "View System Information(&S)"},
      {"the parameter table's explanation column",
       [&p] {
         std::string header;
         // Armed before the trigger, since a modal dialog holds trigger() until it closes; the
         // timer reads the header meanwhile, and reject() lets the call return.
         WhenShown<QDialog>([&header](QDialog& d) {
           // Without the table, header stays empty and the comparison fails.
           if (auto* table = d.findChild<QAbstractItemView*>("cxTreeList1"))
             header = table->model()->headerData(6, Qt::Horizontal).toString().toStdString();
           d.reject();
         });
         p.Act("dxBarLargeButton_Para")->trigger();
         return header;
       },
       "Description"},
      {"a project named on the command line that is gone",
       [&p] {
         // The message hook appends to this list for the program's whole life, so clearing it
         // makes front() the first message of this call.
         p.messages.clear();
         p.W().ProjectCommands().OpenProjectRoute((p.dir.path() / "Gone.pqz").string(),
                                                  TProjectCommands::TOpenRoute::CommandLine);
         return p.messages.empty() ? std::string() : p.messages.front();
       },
       "File does not exist!!"},
      {"the print preview's title box",
       [] {
         TForm_PrintPreview preview(nullptr, nullptr);
         preview.show();
         return preview.Edit_Title->text().toStdString();
       },
       "Key In Your Title Here."},
      {"the motion wizard's message on a number out of range",
       [] {
         std::string message;
         TForm_WzdMotion wizard(nullptr);
         wizard.show();
         // Must exist before the value is typed, to catch the message box that follows.
         TModalAnswers answers([&message](QWidget* modal, int) {
           if (auto* box = qobject_cast<QMessageBox*>(modal)) message = box->text().toStdString();
           modal->close();
         });
         TypeAConstantOutOfRange(wizard);
         return message;
       },
       "Input data range -32768 ~ 32767"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown(), c.expected) << c.where;
}
