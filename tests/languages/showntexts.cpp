#include "showntexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QValueAxis>
#include <set>

#include "formtexts.h"
#include "ilcmdtype.h"

namespace {

// Shown unless it, or a parent below the window, is hidden; a page of a
// stacked widget (a tab page not chosen) is shown once the user picks it.
bool Shown(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
    if (p->isWindow() && !qobject_cast<const QDockWidget*>(p)) return false;  // another window
    if (p->isHidden() && !qobject_cast<const QStackedWidget*>(p->parentWidget())) return false;
  }
  return true;
}

QString PlainText(const QString& text) {
  return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

void AddModelTexts(std::vector<TShownText>& out, QAbstractItemView* view) {
  QAbstractItemModel* model = view->model();
  if (!model) return;
  // Headers.
  for (int c = 0; c < model->columnCount(); ++c) {
    auto* tree = qobject_cast<QTreeView*>(view);
    auto* table = qobject_cast<QTableView*>(view);
    const QHeaderView* header = tree ? tree->header() : table ? table->horizontalHeader() : nullptr;
    if (!header || header->isHidden() || header->isSectionHidden(c)) continue;
    out.push_back({view, "header " + std::to_string(c), model->headerData(c, Qt::Horizontal).toString()});
  }
  // Every item, the children of collapsed branches too.
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int r = 0; r < model->rowCount(parent); ++r)
      for (int c = 0; c < model->columnCount(parent); ++c) {
        const QModelIndex i = model->index(r, c, parent);
        if (auto* tree = qobject_cast<QTreeView*>(view); tree && tree->isColumnHidden(c)) continue;
        if (auto* table = qobject_cast<QTableView*>(view); table && table->isColumnHidden(c)) continue;
        out.push_back({view, "item " + std::to_string(r) + "," + std::to_string(c), i.data().toString()});
        if (c == 0 && model->hasChildren(i)) walk(i);
      }
  };
  walk(QModelIndex());
}

void AddMenu(std::vector<TShownText>& out, QMenu* menu, std::set<QMenu*>& seen) {
  if (!seen.insert(menu).second) return;
  if (!menu->title().isEmpty()) out.push_back({menu, "title", menu->title()});
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    if (a->menu()) {
      AddMenu(out, a->menu(), seen);
      continue;
    }
    out.push_back({a, "menu item", a->text()});
    if (!a->shortcut().isEmpty()) out.push_back({a, "key", a->shortcut().toString(QKeySequence::NativeText)});
  }
}

}  // namespace

std::vector<TShownText> ShownTexts(QWidget* window) {
  std::vector<TShownText> out;
  // A title the program sets (a project's, a table's, a chart's name) is
  // data; one it composes of its own words and a name is not.
  if (!window->windowTitle().isEmpty() && (!CaptionKept(window) || CaptionComposed(window)))
    out.push_back({window, "window title", window->windowTitle()});
  // Menus: those of the menu bar and the pop-up menus of the window.
  std::set<QMenu*> seen;
  if (auto* main = qobject_cast<QMainWindow*>(window); main && main->menuWidget())
    for (QAction* a : main->menuBar()->actions())
      if (a->isVisible() && a->menu()) AddMenu(out, a->menu(), seen);
  for (QMenu* menu : window->findChildren<QMenu*>()) {
    // A sub-menu of a hidden menu of the bar is never seen.
    if (seen.count(menu) || !menu->menuAction()->isVisible()) continue;
    // A child window's system menu is Qt's, in Qt's translation.
    if (qobject_cast<QMdiSubWindow*>(menu->parent())) continue;
    bool reachable = true;
    for (QWidget* w : menu->menuAction()->associatedObjects().isEmpty()
                          ? QList<QWidget*>()
                          : QList<QWidget*>{qobject_cast<QWidget*>(menu->menuAction()->associatedObjects().first())})
      if (auto* parentMenu = qobject_cast<QMenu*>(w); parentMenu && !parentMenu->menuAction()->isVisible())
        reachable = false;
    if (reachable) AddMenu(out, menu, seen);
  }
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!Shown(w, window)) continue;
    if (auto* bar = qobject_cast<QToolBar*>(w)) {
      if (!bar->windowTitle().isEmpty()) out.push_back({bar, "title", bar->windowTitle()});
      continue;
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      // A child window's title, named by the child window.
      if (sub->widget()) out.push_back({sub->widget(), "window title", sub->windowTitle()});
      continue;
    }
    if (auto* d = qobject_cast<QDockWidget*>(w)) {
      out.push_back({d, "title", d->windowTitle()});
    } else if (auto* t = qobject_cast<QToolButton*>(w); t && t->defaultAction()) {
      // A tool bar's button shows its action's picture; its name is a tool tip.
      continue;
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      out.push_back({b, "text", b->text()});
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      // A picture shows the words it names itself by (a chart's titles).
      if (!l->pixmap().isNull())
        out.push_back({l, "picture", l->accessibleName()});
      else
        out.push_back({l, "text", PlainText(l->text())});
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      out.push_back({g, "title", g->title()});
    } else if (auto* tb = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tb->count(); ++i)
        if (tb->isTabVisible(i)) out.push_back({tb, "tab " + std::to_string(i), tb->tabText(i)});
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < c->count(); ++i) out.push_back({c, "item " + std::to_string(i), c->itemText(i)});
      if (c->isEditable()) out.push_back({c, "text", c->currentText()});
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      // The text an edit box comes with (a proposed title, a default value)
      // and its placeholder; the edit line of a combo or spin box is read
      // with it, a password box shows no text.
      const QWidget* owner = e->parentWidget();
      if (qobject_cast<const QComboBox*>(owner) || qobject_cast<const QAbstractSpinBox*>(owner)) continue;
      if (e->echoMode() != QLineEdit::Normal) continue;
      out.push_back({e, "text", e->text()});
      if (!e->placeholderText().isEmpty()) out.push_back({e, "placeholder", e->placeholderText()});
    } else if (auto* lw = qobject_cast<QListWidget*>(w)) {
      for (int i = 0; i < lw->count(); ++i) out.push_back({lw, "item " + std::to_string(i), lw->item(i)->text()});
    } else if (qobject_cast<QHeaderView*>(w)) {
      continue;  // read with its view
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      if (!qobject_cast<QComboBox*>(view->parentWidget())) AddModelTexts(out, view);
    } else if (auto* cv = qobject_cast<QChartView*>(w); cv && cv->chart()) {
      if (!cv->chart()->title().isEmpty()) out.push_back({cv, "chart title", cv->chart()->title()});
      for (QAbstractAxis* axis : cv->chart()->axes())
        if (axis->isVisible() && axis->isTitleVisible()) out.push_back({cv, "axis title", axis->titleText()});
    }
  }
  for (TShownText& t : out) t.text = t.text.trimmed();
  return out;
}

// ---------------------------------------------------------------- the names kept

namespace {

// Names kept in every language, each class with the reason it is kept.
struct TKeptNames {
  const char* what;
  QRegularExpression pattern;  // a whole run of letters and digits
  bool aloneIsData;            // such a name alone is data (else it stands in a sentence)
};

const std::vector<TKeptNames>& KeptNames() {
  static const std::vector<TKeptNames> names = {
      {"a device, axis or program letter with its number (X, D1799, M1008, K7)", QRegularExpression("^[A-Za-z][0-9]*$"),
       true},
      {"a device or signal name of the controller with its number (DOG0, LSP1, OX12)",
       QRegularExpression("^[A-Z]{2,3}[0-9]+$"), true},
      {"the program groups Ox and Oy (a K7AC's Oz)", QRegularExpression("^O[xyzXYZ][0-9]*$"), true},
      {"a controller model (QZ, K7A, K7B, K7AC, VK7A, 20QZK7A)",
       QRegularExpression("^(QZ|QZC|V?K7A|V?K7B|V?K7AC|([0-9]+)?QZK7A?C?B?)$"), true},
      {"the program's and the maker's names", QRegularExpression("^(Arvane|NewArvane|Norvik|Automation)$"), true},
      {"units (mm, cm, min, deg, inch, ms, Hz, rpm, pps, KB)",
       QRegularExpression("^(mm|cm|min|deg|inch|ms|Hz|kHz|rpm|pps|PPS|KB|MB|GB)$"), true},
      {"numbers written with letters (3D, 0x1F)", QRegularExpression("^([0-9]+[A-Za-z]{1,2}|0x[0-9A-Fa-f]+)$"), true},
      {"error codes as the controller and the compiler give them (C4FF)", QRegularExpression("^[0-9A-F]{4}$"), true},
      {"the states of a bit as the controller prints them", QRegularExpression("^(ON|OFF)$"), true},
      {"the operand kinds of the wizards (KK, HH, DD)", QRegularExpression("^(KK|HH|DD)$"), true},
      {"key names as the keyboard prints them (Ctrl, Shift, Alt, F3)", QRegularExpression("^(Ctrl|Shift|Alt|F[0-9]+)$"),
       true},
      {"key names that Qt's translation keeps beside their Chinese names",
       QRegularExpression("^(Del|Ins|Num|Esc|Insert)$"), false},
      {"signal and parameter names of the controller's manual (DOG, LSP, RDY, READY, ZRN, MPG, JOG, VRT, VCR)",
       QRegularExpression("^(FP|RP|DOG|LSP|LSN|PG|RDY|ST|SP|CLR|POW|BAT|READY|ZRN|MPG|JOG|VRT|VCR|RX|TX)$"), true},
      {"the host's port names (COM1, ttyS0) and the link's station ID",
       QRegularExpression("^(COM|tty[A-Za-z]*[0-9]*|ID|PC)$"), true},
      {"the editors' insert and overwrite marks, as the keyboard names them", QRegularExpression("^(INS|OVR)$"), true},
      {"the network module's model name, beside its Chinese description", QRegularExpression("^(ZRK|FQZC)$"), false},
      {"terms of the trade that Chinese manuals keep (CAM, PLC, IP, IO, API, SRAM, Flash, XY, G-code, B-Spline, PEP)",
       QRegularExpression("^(CAM|PLC|IP|TCP|IO|API|SRAM|Flash|XY|ZX|YZ|XYZ|Code|Spline|USB|PEP)$"), false},
      {"the PDF file format, as Qt's own Chinese print dialog names it", QRegularExpression("^PDF$"), false},
  };
  return names;
}

bool IsMnemonic(const QString& run) {
  static const std::set<QString> mnemonics = [] {
    std::set<QString> s;
    TILCMDtype table;
    for (const std::string& name : table.Names()) s.insert(QString::fromStdString(name));
    // The motion wizard's pages name CIR and CORRECT in full; the network
    // marker lines of the IL text.
    for (const char* extra : {"NOP", "END", "APP", "OUT", "LDI", "LDP", "LDF", "LDC", "LDE", "SRET", "CIRCLE",
                              "CORRECT", "NETCMD", "NETDEACT", "NETEND"})
      s.insert(extra);
    return s;
  }();
  return mnemonics.count(run.toUpper()) > 0 && run == run.toUpper();
}

}  // namespace

std::string EnglishLeft(const QString& shown) {
  QString text = shown;
  // The mnemonic of a menu item or button ("參數(&P)") is no word; a
  // message's place ("OP%1") holds a number.
  text.remove(QRegularExpression("\\(&.\\)"));
  text.remove('&');
  text.replace(QRegularExpression("%[0-9]"), QStringLiteral("1"));
  // A web address, a file name and a file dialog's pattern ("*.pqz") are
  // data.
  text.remove(QRegularExpression("https?://\\S*"));
  text.remove(QRegularExpression("[A-Za-z0-9_*.-]+\\.(txt|pqz|ini|db|sql|bmp|html|chm)\\b"));
  // The user's own words a Chinese message quotes (the instruction a line
  // held that the compile could not take: 不明的指令「FOO」) are data.
  text.remove(QRegularExpression(QStringLiteral("「[^」]*」|“[^”]*”")));
  static const QRegularExpression runs("[A-Za-z0-9]*[A-Za-z][A-Za-z0-9]*");
  static const QRegularExpression chinese("[\\x{3400}-\\x{9FFF}\\x{F900}-\\x{FAFF}]");
  const bool inChinese = text.contains(chinese);
  std::string left;
  bool allData = true;
  for (auto it = runs.globalMatch(text); it.hasNext();) {
    const QString run = it.next().captured();
    const TKeptNames* kept = nullptr;
    for (const TKeptNames& k : KeptNames())
      if (k.pattern.match(run).hasMatch()) {
        kept = &k;
        break;
      }
    const bool mnemonic = !kept && IsMnemonic(run);
    if (!kept && !mnemonic) {
      left += (left.empty() ? "" : " ") + run.toStdString();
      continue;
    }
    if (kept && !kept->aloneIsData) allData = false;
  }
  if (!left.empty()) return left;
  // Names alone are data; a name that needs words around it needs Chinese ones.
  if (!allData && !inChinese) {
    std::string names;
    for (auto it = runs.globalMatch(text); it.hasNext();)
      names += (names.empty() ? "" : " ") + it.next().captured().toStdString();
    return names;
  }
  return std::string();
}

std::string DescribeShown(const std::string& window, const TShownText& shown) {
  const QObject* named = shown.object;
  while (named && named->objectName().isEmpty()) named = named->parent();
  std::string name = named ? named->objectName().toStdString() : std::string();
  if (named != shown.object) name = "(unnamed, in " + name + ")";
  return window + ": " + shown.object->metaObject()->className() + " '" + name + "' " + shown.what + " \"" +
         shown.text.toStdString() + "\"";
}

namespace {

struct TDataPlace {
  const char* section;  // window section, "*" for every one
  const char* object;   // its object name; "name*" for every one that begins so
  const char* what;     // prefix of TShownText::what, "" for all
  const char* reason;
  const char* text = nullptr;  // the texts that are data there (a pattern), null for all
};

// Reviewed: each place with the reason its texts stay as they are.
const TDataPlace DataPlaces[] = {
    {"*", "cxTreeList1", "item",
     "parameter item names and explanations: the parameter table delivered with the program"},
    {"*", "cxTreeList2", "item", "common parameter item names and explanations: the parameter table"},
    {"Form_PrinterSetup", "cxComboBox_Size", "item", "paper sizes as Qt's translation names them (\"信封型 US 10\")"},
    {"CommForm", "ComPortCB", "item", "the serial ports of the host, named by the system, and the network module",
     "^(COM[0-9]+( \\(.*\\))?|FQZC)$"},
    {"CodePageDialog", "CodePageList", "item", "the code pages' names and the text's own line as each reads it"},
    {"Form_Tools", "cxComboBox_Language", "item", "each language in its own name, so its user finds it"},
    {"EBarMDIDemoMainForm", "dxBarMRUFiles_*", "menu item", "the paths of the recently used project files"},
    {"EBarMDIDemoMainForm", "Form1", "window title",
     "a monitor table's name: the user gives it (\"MonitorTable\" is only proposed) and the project stores it"},
};

bool NameMatches(const std::string& pattern, const std::string& name) {
  if (!pattern.empty() && pattern.back() == '*') return name.rfind(pattern.substr(0, pattern.size() - 1), 0) == 0;
  return name == pattern;
}

}  // namespace

bool IsDataText(const std::string& section, const TShownText& shown) {
  const std::string object = shown.object->objectName().toStdString();
  for (const TDataPlace& p : DataPlaces)
    if ((std::string(p.section) == "*" || section == p.section) && NameMatches(p.object, object) &&
        shown.what.rfind(p.what, 0) == 0 &&
        (!p.text || QRegularExpression(QString::fromLatin1(p.text)).match(shown.text).hasMatch()))
      return true;
  return false;
}
