/*
 * Reads and replaces the visible texts of a window's controls through string keys. Walk finds the
 * controls by class, and SlotsOf turns each into slots of key suffix, present text and setter.
 * Both public passes use those slots: ApplyFormTexts looks the keys up in the language and calls
 * the setters, while CollectFormTexts just records the present texts. A kind of control added to
 * the table and to SlotsOf therefore shows up in both, in the same order. Slots hold raw pointers
 * to the controls, so they are used at once and dropped.
 */
#include "simformtexts.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>

#include <functional>

#include "controllerface.h"
#include "formtexts.h"
#include "simlanguage.h"

namespace sim {

namespace {

// What a control's texts are, by the class it stands for.
enum class Kind { Caption, ComboItems, RadioGroup, TabSheet, Chart, TableColumns, Legends };

// SlotsOf casts by `kind` without a check, so a row's kind has to fit the Qt type its branch casts
// to.
struct ControlClass {
  const char* qtClass;  // exact class name
  Kind kind;
  // True only for widget classes, since ApplyFormTexts casts such a control to QWidget to set its
  // font.
  bool controlFont;
};

// The classes that take texts; every other class is left alone.
constexpr ControlClass ControlClasses[] = {
    {"QPushButton", Kind::Caption, true},           // TcxButton
    {"sim::PanelButton", Kind::Caption, true},      // TcxButton (held while pressed)
    {"QLabel", Kind::Caption, true},                // TcxLabel
    {"QCheckBox", Kind::Caption, false},            // TcxCheckBox
    {"QComboBox", Kind::ComboItems, true},          // TcxComboBox
    {"QGroupBox", Kind::RadioGroup, true},          // TRadioGroup, TGroupBox
    {"QWidget", Kind::TabSheet, false},             // TcxTabSheet, when a page of a tab widget
    {"QChartView", Kind::Chart, false},             // TChart
    {"sim::SegmentChartView", Kind::Chart, false},  // TChart of arrow series
    {"QTableWidget", Kind::TableColumns, false},    // the named columns of a TcxTreeList
    {"sim::ControllerFace", Kind::Legends, false},  // the legends painted on the main window's picture
};

// className() is the name of the nearest class with Q_OBJECT, so a subclass without that macro
// matches its base's row. The result points into the constant table and stays valid.
const ControlClass* ClassOf(const QObject* o) {
  const char* name = o->metaObject()->className();
  for (const ControlClass& c : ControlClasses)
    if (qstrcmp(c.qtClass, name) == 0) return &c;
  return nullptr;
}

// One text of a control: its key suffix, its present text and its setter.
struct TextSlot {
  // What follows "<section>." in the key. It mostly starts with the control's object name, but
  // named combo items and table columns start with their own name instead.
  QString suffix;
  QString text;
  std::function<void(const QString&)> set;
};

QString ItemSuffix(int i) { return QStringLiteral(".Items[") + QString::number(i) + QLatin1Char(']'); }

// QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
// grandparent. Null for any other plain QWidget.
QTabWidget* TabWidgetOfPage(QWidget* w) {
  auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
  auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
  return tabs && tabs->indexOf(w) >= 0 ? tabs : nullptr;
}

// `kind` must be the one ClassOf gave for this same object. The setters capture the control and
// partly an item index, so they hold only while the control lives and its items keep their places.
std::vector<TextSlot> SlotsOf(QObject* o, Kind kind) {
  std::vector<TextSlot> found;
  const QString name = o->objectName();
  const auto caption = [&](const QString& text, std::function<void(const QString&)> set) {
    found.push_back({name + QStringLiteral(".Caption"), text, std::move(set)});
  };
  switch (kind) {
    case Kind::Caption:
      // Buttons and check boxes share QAbstractButton, but QLabel does not, so both casts are
      // tried and one fits.
      if (auto* b = qobject_cast<QAbstractButton*>(o)) caption(b->text(), [b](const QString& t) { b->setText(t); });
      if (auto* l = qobject_cast<QLabel*>(o)) caption(l->text(), [l](const QString& t) { l->setText(t); });
      break;
    case Kind::ComboItems: {
      auto* c = static_cast<QComboBox*>(o);
      // Named items alone, when the box names them; else every item by place.
      const QVariant named = c->property("itemNames");
      const QStringList names = named.toStringList();
      for (int i = 0; i < c->count(); ++i) {
        // The test is whether the property is set, not whether it has names: set but empty, it
        // yields no slots at all. With names "A", "", "C" and four items, items 0 and 2 give
        // "A.Caption" and "C.Caption"; item 1 is unnamed and item 3 lies past the list.
        if (named.isValid() && (i >= names.size() || names[i].isEmpty())) continue;
        const QString suffix = named.isValid() ? names[i] + QStringLiteral(".Caption") : name + ItemSuffix(i);
        found.push_back({suffix, c->itemText(i), [c, i](const QString& t) {
                           const int selected = c->currentIndex();
                           c->setItemText(i, t);
                           c->setCurrentIndex(selected);
                         }});
      }
      break;
    }
    case Kind::RadioGroup: {
      auto* g = static_cast<QGroupBox*>(o);
      caption(g->title(), [g](const QString& t) { g->setTitle(t); });
      // Direct children only, so that radio buttons of a nested group do not shift the numbers.
      // The index follows the group's child order, so reordering the buttons changes their keys.
      const auto radios = g->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
      for (int i = 0; i < radios.size(); ++i) {
        QRadioButton* r = radios[i];
        found.push_back({name + ItemSuffix(i), r->text(), [r](const QString& t) { r->setText(t); }});
      }
      break;
    }
    case Kind::TabSheet: {
      auto* page = static_cast<QWidget*>(o);
      // A QWidget that is no tab page gives no slot. The setter asks for the index again, so a tab
      // moved in between still gets its own text.
      if (QTabWidget* tabs = TabWidgetOfPage(page))
        caption(tabs->tabText(tabs->indexOf(page)),
                [tabs, page](const QString& t) { tabs->setTabText(tabs->indexOf(page), t); });
      break;
    }
    case Kind::Chart: {
      QChart* chart = static_cast<QChartView*>(o)->chart();
      if (!chart) break;
      const auto axis = [&](Qt::Orientation orientation, const char* suffix) {
        const auto axes = chart->axes(orientation);
        // A chart without an axis in this direction has no slot for it; of several, the first one
        // counts, whichever side it is on.
        if (axes.isEmpty()) return;
        QAbstractAxis* a = axes.first();
        found.push_back({name + QLatin1String(suffix), a->titleText(), [a](const QString& t) { a->setTitleText(t); }});
      };
      axis(Qt::Vertical, ".LeftAxis.Caption");
      axis(Qt::Horizontal, ".BottomAxis.Caption");
      break;
    }
    case Kind::Legends: {
      auto* face = static_cast<ControllerFace*>(o);
      // The setter keeps the index in the face's full list, unnamed legends included, as
      // SetLegendText is given that same index.
      for (int i = 0; i < face->LegendCount(); ++i)
        if (!face->LegendName(i).isEmpty())
          found.push_back({name + QLatin1Char('.') + face->LegendName(i) + QStringLiteral(".Caption"),
                           face->LegendText(i), [face, i](const QString& t) { face->SetLegendText(i, t); }});
      break;
    }
    case Kind::TableColumns: {
      auto* table = static_cast<QTableWidget*>(o);
      const QStringList columns = table->property("columnNames").toStringList();
      for (int i = 0; i < columns.size() && i < table->columnCount(); ++i) {
        if (columns[i].isEmpty()) continue;
        QTableWidgetItem* header = table->horizontalHeaderItem(i);
        // A column without a header item reads as empty, so CollectFormTexts leaves it out, yet
        // ApplyFormTexts can still give it a text.
        found.push_back({columns[i] + QStringLiteral(".Caption"), header ? header->text() : QString(),
                         [table, i](const QString& t) {
                           // Looked up at the time of the call; a missing header item is created
                           // and then belongs to the table.
                           if (QTableWidgetItem* h = table->horizontalHeaderItem(i))
                             h->setText(t);
                           else
                             table->setHorizontalHeaderItem(i, new QTableWidgetItem(t));
                         }});
      }
      break;
    }
  }
  return found;
}

// Visits the controls of a window in ownership order (windows inside it
// are left to themselves): fn(control, its class) for every named control
// of a class in the table whose Tag is not -1; tagged(control) for the
// widgets whose Tag is -1.
void Walk(QObject* parent, const std::function<void(QObject*, const ControlClass&)>& fn,
          const std::function<void(QWidget*)>& tagged) {
  // This runs over the live child list, so the callbacks must not add or remove children of
  // `parent`.
  for (QObject* child : parent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w && w->isWindow()) continue;
    // Tested before class and name, so `tagged` gets widgets of any class, named or not.
    if (Tag(child) == -1) {
      if (w) tagged(w);
    } else if (const ControlClass* c = ClassOf(child); c && !child->objectName().isEmpty()) {
      fn(child, *c);
    }
    // Also descends into tagged and unlisted objects: Tag -1 spares the control itself, not its
    // children, and tab pages are reached only through the inner stack.
    Walk(child, fn, tagged);
  }
}

// Letters of any script count: "5 ms" passes, "12.5 %" and an empty text do not.
bool HasLetter(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

}  // namespace

int Tag(const QObject* object) {
  const QVariant v = object->property("Tag");
  return v.isValid() ? v.toInt() : 0;
}

void SetTag(QObject* object, int tag) { object->setProperty("Tag", tag); }

QString FormSection(const QWidget* window) {
  const QLatin1String cls(window->metaObject()->className());
  if (cls == QLatin1String("sim::TForm_MotionChart")) return QStringLiteral("Form_MotionChart");
  if (cls == QLatin1String("sim::TForm1")) return QStringLiteral("Form1");
  return window->objectName();
}

// Keys come from object names, not from the shown texts, so this can run again after a change of
// language. A key the language lacks leaves the present text standing.
void ApplyFormTexts(const TLanguage& language, QWidget* window) {
  if (!window || !language.HasTexts()) return;
  const std::string section = sim::FormSection(window).toStdString();
  // The section name appears twice, as section and as key prefix: "Caption" of Form1 is key
  // "Form1.Caption" in section "Form1".
  const auto lookup = [&](const QString& key, QString& out) {
    std::string text;
    if (!language.LookupText(section, section + "." + key.toStdString(), text)) return false;
    out = QString::fromStdString(text);
    return true;
  };
  QFont font;
  font.setFamily(QString::fromStdString(language.FontName()));
  font.setPointSize(language.FontSize());
  const auto setFont = [&](QWidget* w) {
    // Starting from the widget's own font keeps its bold, italic and other attributes; family and
    // size alone change.
    QFont f = w->font();
    f.setFamily(font.family());
    f.setPointSize(font.pointSize());
    w->setFont(f);
  };

  QString text;
  if (Tag(window) != -1 && lookup(QStringLiteral("Caption"), text)) window->setWindowTitle(text);
  // Controls of Tag -1 keep their font when the window's changes.
  Walk(
      window,
      [&](QObject* control, const ControlClass& c) {
        for (const TextSlot& slot : SlotsOf(control, c.kind))
          if (lookup(slot.suffix, text)) slot.set(text);
        if (c.controlFont) setFont(static_cast<QWidget*>(control));
      },
      ::PinFont);
  const int tag = Tag(window);
  // Done after the walk because children inherit the window's font: the tagged controls have to be
  // handled before it changes.
  if (tag != 1 && tag != 2) setFont(window);
}

// Unlike ApplyFormTexts, this needs a window that is not null.
std::vector<FormText> CollectFormTexts(QWidget* window) {
  std::vector<FormText> texts;
  const std::string section = sim::FormSection(window).toStdString();
  const auto add = [&](const QString& suffix, const QString& text) {
    if (HasLetter(text)) texts.push_back({section, section + "." + suffix.toStdString(), text.toStdString()});
  };
  if (Tag(window) != -1) add(QStringLiteral("Caption"), window->windowTitle());
  Walk(
      window,
      [&](QObject* control, const ControlClass& c) {
        for (const TextSlot& slot : SlotsOf(control, c.kind)) add(slot.suffix, slot.text);
      },
      [](QWidget*) {});
  return texts;
}

}  // namespace sim
