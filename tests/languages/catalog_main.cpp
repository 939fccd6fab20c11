// The main window and its own dialogs, the editors' windows.
#include "apppaths.h"
#include "cmdinputform.h"
#include "codepagechooser.h"
#include "compilecommands.h"
#include "findform.h"
#include "ladderform.h"
#include "language.h"
#include "mainform.h"
#include "monitorforms.h"
#include "printersetup.h"
#include "printerwait.h"
#include "printpreview.h"
#include "projectcommands.h"
#include "projectdialogs.h"
#include "projectinfo.h"
#include "qzconst.h"
#include "searchdialogs.h"
#include "servoforms.h"
#include "splashform.h"
#include "syneditorform.h"
#include "toolsform.h"
#include "userdialogs.h"
#include "windowcatalog.h"

// Fills the catalog with the main window, its dialogs and the editors' windows, each as a name and
// a function that makes the window on demand. The main window is the exception: it is built here
// at once and shared by the entries that need its project, model or commands. The lambdas hold
// such shared objects by shared_ptr, so these outlive this function for as long as the list does.
void AddMainWindows(TCatalogList& list, const std::string& appDir) {
  // Both directories are set before the main window is constructed, so that its constructor
  // already finds them in place.
  SetAppDir(appDir);
  SetWritableDir(appDir);
  auto main = std::make_shared<TEBarMDIDemoMainForm>();
  main->Dialogs().MessageHook = [](const QString&) {};
  auto project = std::make_shared<TProjectInfo>();
  auto add = [&list](std::string name, std::function<TWindowPtr()> make) {
    list.push_back({std::move(name), std::move(make)});
  };
  // The returned pointer shares ownership with main, so each call hands out the same main window,
  // not a new one.
  add("main window", [main] { return TWindowPtr(main, main.get()); });
  add("Tools", [] {
    auto w = std::make_unique<TForm_Tools>();
    w->SetLanguages(std::vector<std::string>(StandardLanguageNames.begin(), StandardLanguageNames.end()), "English");
    return OwnWindow(std::move(w));
  });
  add("About", [] { return OwnWindow(std::make_unique<TAboutFrm>()); });
  add("New monitor table", [] { return OwnWindow(std::make_unique<TForm_NewMonTable>()); });
  // main goes to OwnWindow as well as to the dialog, because the dialog is built on main's own
  // objects and must not outlast them.
  add("Project setting", [main] {
    return OwnWindow(std::make_unique<TForm_PrjSetting>(main->ProjectCommands(), main->CompileCommands(),
                                                        main->Dialogs(), main.get()),
                     main);
  });
  add("Change QZ type", [main] {
    return OwnWindow(std::make_unique<TForm_ChangeQZType>(main->Project(), main->Model(), main.get()), main);
  });
  add("Splash", [] { return OwnWindow(std::make_unique<TForm_Slash>()); });
  add("New servo drive",
      [project] { return OwnWindow(std::make_unique<TForm_NewServoDrive>(*project, [](const QString&) {}), project); });
  add("Servo drive info", [] { return OwnWindow(std::make_unique<TForm_ServoDriveInfo>([] { return QString(); })); });
  add("Wait for process", [] { return OwnWindow(std::make_unique<TForm_WaitForProcess>(nullptr)); });
  // The two readings differ in length: the degree sign and the C are two characters in
  // windows-1252, while Big5 takes their two bytes as one, so nine characters become eight.
  add("Code page", [] {
    // As a text of a few words is imported whose bytes read in two pages.
    const std::vector<TCodePageReading> readings = {{"windows-1252", "Temp 20\u00b0C", 1, "Temp 20\u00b0C"},
                                                    {"Big5", "Temp 20\u86d3", 1, "Temp 20\u86d3"}};
    return OwnWindow(std::make_unique<TCodePageDialog>(readings, nullptr));
  });
}

// No state is shared between these entries: a window that needs another one, as the find dialog
// needs a ladder, builds it inside its own maker, so each call starts afresh.
void AddEditorWindows(TCatalogList& list) {
  auto add = [&list](std::string name, std::function<TWindowPtr()> make) {
    list.push_back({std::move(name), std::move(make)});
  };
  add("IL editor", [] { return OwnWindow(std::make_unique<TSynEditorForm>()); });
  add("Ladder editor", [] { return OwnWindow(std::make_unique<TForm_Ladder>()); });
  // The dialog gets only a raw pointer to the ladder; the shared_ptr given to OwnWindow keeps the
  // ladder alive.
  add("Find (ladder)", [] {
    auto ladder = std::make_shared<TForm_Ladder>();
    return OwnWindow(std::make_unique<TfrmFind>(ladder.get()), ladder);
  });
  add("Text search", [] { return OwnWindow(std::make_unique<TTextSearchDialog>()); });
  // Pushed directly, as add takes no third part: the step that is run on the finished window.
  list.push_back({"Confirm replace", [] { return OwnWindow(std::make_unique<TConfirmReplaceDialog>()); },
                  [](QWidget& w) {
                    // As the IL window's replace asks about a found text.
                    static_cast<TConfirmReplaceDialog&>(w).SetupPrompt(QRect(0, 0, 640, 480), 20, 40, 56, "X0");
                  }});
  add("Instruction input", [] { return OwnWindow(std::make_unique<TForm_CmdInput>()); });
  add("Print preview", [] { return OwnWindow(std::make_unique<TForm_PrintPreview>(nullptr, nullptr)); });
  add("Printer setup", [] {
    // As the preview's Setup button opens it, with the preview's title.
    auto preview = std::make_shared<TForm_PrintPreview>(nullptr, nullptr);
    auto setup = std::make_unique<TForm_PrinterSetup>(preview.get());
    // The settings are copied before the hand-over, since setup is empty once it is moved from.
    preview->CopySettingsInto(*setup);
    return OwnWindow(std::move(setup), preview);
  });
  // The text is translated inside the maker, so it comes out in the language in force when the
  // window is made, not when the list was filled.
  add("Wait for the print service", [] {
    // As a print waits for the hand-over of its pages.
    return OwnWindow(
        std::make_unique<TPrinterWait>(nullptr, TranslateArgs("Handing the pages to the printer %1 ...", {"LJ4250"})));
  });
}
