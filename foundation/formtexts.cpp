/*
 * Gives a window and the objects in it their texts in the current language, or lists the keys they
 * would take. Both tasks share one walk: Applier goes through the object tree, forms keys from
 * each object's type and name, and passes them to Lookup, which either fetches a text or records
 * the key. Tags, child records and caption parts are kept as dynamic Qt properties on the objects
 * themselves, so they live exactly as long as these. A composed caption is stored as format and
 * name and can be built again after a change of language.
 */
#include "formtexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QValueAxis>
#include <QWidget>

#include "language.h"

namespace {

// One walk over a window's texts: it either applies the language's texts or,
// without a language, lists every key it would look up with the text shown.
class Applier {
public:
  Applier(const TLanguage& language, QString section) : lang_(&language), section_(section.toStdString()) {}
  Applier(std::vector<TFormTextKey>& keys, QString section) : keys_(&keys), section_(section.toStdString()) {}

  // The text of a key (after "<section>.") for a property showing `shown`;
  // false leaves the property as it is.
  bool Lookup(const QString& key, const QString& shown, QString& out) const {
    // With section "Form1" and key "Button1.Caption" the full key is "Form1.Button1.Caption".
    const std::string full = section_ + "." + key.toStdString();
    if (keys_) {
      keys_->push_back({section_, full, shown.toStdString()});
      // False makes the callers skip their setters, so listing the keys leaves the window's texts
      // as they are.
      return false;
    }
    std::string text;
    if (!lang_->LookupText(section_, full, text)) return false;
    out = QString::fromStdString(text);
    return true;
  }

  void SetFont(QWidget* w) const {
    if (!lang_) return;
    QFont f = w->font();
    f.setFamily(QString::fromStdString(lang_->FontName()));
    f.setPointSize(lang_->FontSize());
    w->setFont(f);
  }
  // Makes a widget's current face and size its own, so that a font set on
  // its window no longer reaches it.
  void PinFont(QWidget* w) const {
    if (lang_) ::PinFont(w);
  }

  void Apply(QObject* o) const;
  void Walk(QObject* parent) const;
  void ApplyWindow(QWidget* window) const;

private:
  // Exactly one of these two pointers is set, and it chooses the mode. Both point to objects of
  // the caller, which must outlive the walk.
  const TLanguage* lang_ = nullptr;
  std::vector<TFormTextKey>* keys_ = nullptr;
  std::string section_;
};

// The index counts from 0: the third item of "List1" has the key "List1.Items[2]".
QString ItemKey(const QString& name, int i) { return name + ".Items[" + QString::number(i) + "]"; }

// The tool tip Qt derives from an action's text.
QString DerivedToolTip(const QString& text) {
  // A throwaway action lets Qt do the derivation, so the comparisons with real tool tips follow
  // Qt's own rule.
  QAction a(text);
  return a.toolTip();
}

// The types are tried in turn and the first match ends the search, so a derived type must stand
// before its base: the list, tree and table widgets before QAbstractItemView, and plain QWidget
// last.
void Applier::Apply(QObject* o) const {
  const QString name = o->objectName();
  // The tag -1 takes only this object out; Walk still goes on to its children.
  if (ObjectTag(o) == -1) {
    // Keep its font also when the window's font changes around it.
    if (auto* w = qobject_cast<QWidget*>(o)) PinFont(w);
    return;
  }
  // Keys are built from the name, so an unnamed object has none.
  if (name.isEmpty()) return;
  QString t;
  // A control's own tool tip.
  if (auto* w = qobject_cast<QWidget*>(o); w && !w->toolTip().isEmpty() && Lookup(name + ".Hint", w->toolTip(), t))
    w->setToolTip(t);
  if (auto* a = qobject_cast<QAction*>(o)) {
    // A tool tip that repeats the caption follows it; one of its own is a key.
    const bool tipIsCaption = a->toolTip() == DerivedToolTip(a->text());
    if (Lookup(name + ".Caption", a->text(), t)) {
      a->setText(t);
      // A tip set explicitly no longer follows the text, so it is set again with each new caption.
      if (tipIsCaption) a->setToolTip(DerivedToolTip(t));
    }
    // The empty text tells the key list that the action has no tip of its own. A language that has
    // the key still replaces the caption's tip.
    if (Lookup(name + ".Hint", tipIsCaption ? QString() : a->toolTip(), t)) {
      a->setToolTip(t);
      a->setStatusTip(t);
    }
    return;
  }
  if (auto* m = qobject_cast<QMenu*>(o)) {
    if (Lookup(name + ".Caption", m->title(), t)) m->setTitle(t);
    return;
  }
  if (auto* bar = qobject_cast<QToolBar*>(o)) {
    // Its name, in the list of tool bars the window offers to show.
    // Its action in that list follows the title, a tool tip that repeats it too.
    QAction* toggle = bar->toggleViewAction();
    const bool tipIsTitle = toggle->toolTip() == DerivedToolTip(toggle->text());
    if (Lookup(name + ".Caption", bar->windowTitle(), t)) {
      bar->setWindowTitle(t);
      // The toggle action already carries the new title here.
      if (tipIsTitle) toggle->setToolTip(DerivedToolTip(toggle->text()));
    }
    return;
  }
  if (auto* d = qobject_cast<QDockWidget*>(o)) {
    if (Lookup(name + ".Caption", d->windowTitle(), t)) d->setWindowTitle(t);
    SetFont(d);
    return;
  }
  if (auto* b = qobject_cast<QAbstractButton*>(o)) {
    if (Lookup(name + ".Caption", b->text(), t)) b->setText(t);
    SetFont(b);
    return;
  }
  if (auto* l = qobject_cast<QLabel*>(o)) {
    if (Lookup(name + ".Caption", l->text(), t)) l->setText(t);
    SetFont(l);
    return;
  }
  if (auto* c = qobject_cast<QComboBox*>(o)) {
    // The choice stays: the selected item of a list, and the text typed or
    // proposed in an editable box (which an item's new text or a selection
    // would overwrite).
    const int index = c->currentIndex();
    const QString editText = c->currentText();
    for (int i = 0; i < c->count(); ++i)
      if (Lookup(ItemKey(name, i), c->itemText(i), t)) c->setItemText(i, t);
    if (!keys_ && c->currentIndex() != index) c->setCurrentIndex(index);
    if (!keys_ && c->isEditable() && c->currentText() != editText) c->setEditText(editText);
    // Comes after the restoring above, so a text the language has for the edit box wins over the
    // one that stood there.
    if (c->isEditable() && Lookup(name + ".Text", c->currentText(), t)) c->setEditText(t);
    SetFont(c);
    return;
  }
  if (auto* lw = qobject_cast<QListWidget*>(o)) {
    for (int i = 0; i < lw->count(); ++i)
      if (Lookup(ItemKey(name, i), lw->item(i)->text(), t)) lw->item(i)->setText(t);
    return;
  }
  if (auto* g = qobject_cast<QGroupBox*>(o)) {
    if (Lookup(name + ".Caption", g->title(), t)) g->setTitle(t);
    // The order in which the buttons became children of the box fixes their index. Walk reaches
    // them later, so a button's own ".Caption" key overrides the item key used here.
    const auto radios = g->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < radios.size(); ++i)
      if (Lookup(ItemKey(name, i), radios[i]->text(), t)) radios[i]->setText(t);
    SetFont(g);
    return;
  }
  if (auto* tw = qobject_cast<QTabWidget*>(o)) {
    for (int i = 0; i < tw->count(); ++i)
      if (Lookup(ItemKey(name, i), tw->tabText(i), t)) tw->setTabText(i, t);
    return;
  }
  if (auto* tb = qobject_cast<QTabBar*>(o)) {
    for (int i = 0; i < tb->count(); ++i)
      if (Lookup(ItemKey(name, i), tb->tabText(i), t)) tb->setTabText(i, t);
    return;
  }
  if (auto* tree = qobject_cast<QTreeWidget*>(o)) {
    QTreeWidgetItem* header = tree->headerItem();
    const QStringList columnNames = tree->property("columnNames").toStringList();
    for (int i = 0; header && i < tree->columnCount(); ++i) {
      const bool named = i < columnNames.size() && !columnNames[i].isEmpty();
      // A named column takes its text from its own key only.
      if (Lookup(ItemKey(name, i) + ".Caption", named ? QString() : header->text(i), t)) header->setText(i, t);
      // Looked up after the indexed key, so the text under the column's own name has the last
      // word.
      if (named && Lookup(columnNames[i] + ".Caption", header->text(i), t)) header->setText(i, t);
    }
    // Only the first column of the first top-level item has a key; the other rows are left alone.
    if (tree->topLevelItemCount() > 0 && Lookup(name + ".Text", tree->topLevelItem(0)->text(0), t))
      tree->topLevelItem(0)->setText(0, t);
    return;
  }
  if (auto* table = qobject_cast<QTableWidget*>(o)) {
    for (int i = 0; i < table->columnCount(); ++i) {
      QTableWidgetItem* h = table->horizontalHeaderItem(i);
      // A column without a header item still has its key, shown as empty. An item is made only
      // once a text is found, and the table then owns it.
      if (!Lookup(ItemKey(name, i) + ".Caption", h ? h->text() : QString(), t)) continue;
      if (h)
        h->setText(t);
      else
        table->setHorizontalHeaderItem(i, new QTableWidgetItem(t));
    }
    return;
  }
  // Only views marked by TakeHeaderTexts are handled here, and their model must accept
  // setHeaderData for the text to show. Other item views go on to the tab page case below.
  if (auto* view = qobject_cast<QAbstractItemView*>(o); view && view->property("headerTexts").toBool()) {
    if (QAbstractItemModel* model = view->model())
      for (int i = 0; i < model->columnCount(); ++i)
        if (Lookup(ItemKey(name, i) + ".Caption", model->headerData(i, Qt::Horizontal).toString(), t))
          model->setHeaderData(i, Qt::Horizontal, t, Qt::DisplayRole);
    return;
  }
  if (auto* sb = qobject_cast<QStatusBar*>(o)) {
    const auto panels = sb->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < panels.size(); ++i)
      if (Lookup(ItemKey(name, i), panels[i]->text(), t)) panels[i]->setText(t);
    return;
  }
  if (auto* cv = qobject_cast<QChartView*>(o)) {
    if (QChart* chart = cv->chart()) {
      // Only the first axis in each direction has a key.
      const auto left = chart->axes(Qt::Vertical);
      const auto bottom = chart->axes(Qt::Horizontal);
      if (!left.isEmpty() && Lookup(name + ".LeftAxis.Caption", left.first()->titleText(), t))
        left.first()->setTitleText(t);
      if (!bottom.isEmpty() && Lookup(name + ".BottomAxis.Caption", bottom.first()->titleText(), t))
        bottom.first()->setTitleText(t);
    }
    return;
  }
  // A page of a tab widget takes its tab's text.
  if (auto* w = qobject_cast<QWidget*>(o)) {
    // QTabWidget keeps its pages in an inner stacked widget, so it is the page's grandparent. The
    // page is reached after the tab widget, so its own key overrides the tab's item key.
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    const int tab = tabs ? tabs->indexOf(w) : -1;
    if (tab >= 0 && Lookup(name + ".Caption", tabs->tabText(tab), t)) tabs->setTabText(tab, t);
  }
}

// Handles a parent before its children, which is why a child's own key overrides one its container
// looked up for it.
void Applier::Walk(QObject* parent) const {
  for (QObject* child : parent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    // Other windows (MDI children, dialogs, floating tool windows) apply
    // their own texts; menus and docks are popups of this window.
    const bool ownWindow =
        w && (qobject_cast<QMdiSubWindow*>(w) || (w->isWindow() && !qobject_cast<QMenu*>(w) &&
                                                  !qobject_cast<QDockWidget*>(w) && !qobject_cast<QToolBar*>(w)));
    // Leaves out the whole subtree of that window, not just the window itself.
    if (ownWindow) continue;
    Apply(child);
    Walk(child);
  }
}

void Applier::ApplyWindow(QWidget* window) const {
  QString t;
  if (!CaptionKept(window) && Lookup("Caption", window->windowTitle(), t)) window->setWindowTitle(t);
  // The walk must come before the window's font is set: PinFont freezes the font a widget has at
  // that moment, which would otherwise already be the language's.
  Walk(window);
  const int tag = ObjectTag(window);
  if (tag != 1 && tag != 2)
    SetFont(window);
  else
    PinFont(window);  // the editors keep their font
}

}  // namespace

void PinFont(QWidget* w) {
  QFont f = w->font();
  // Setting a value to itself is not idle: it marks the family, and below the size, as explicitly
  // set in the font, and Qt lets only unmarked attributes follow the parent.
  f.setFamily(f.family());
  // A font sized in pixels reports a point size of -1.
  if (f.pointSizeF() > 0)
    f.setPointSizeF(f.pointSizeF());
  else
    f.setPixelSize(f.pixelSize());
  w->setFont(f);
}

int ObjectTag(const QObject* object) {
  // An object without a tag reads as 0, the same as one tagged 0.
  const QVariant v = object->property("tag");
  return v.isValid() ? v.toInt() : 0;
}

void SetObjectTag(QObject* object, int tag) { object->setProperty("tag", tag); }

// The address is stored as an integer and nothing is owned, so the record must outlive its use
// through this pointer. Without the property the result is null.
const void* ChildRecord(const QObject* object) {
  return reinterpret_cast<const void*>(object->property("childRecord").value<quintptr>());
}

void SetChildRecord(QObject* object, const void* record) {
  object->setProperty("childRecord", QVariant::fromValue(reinterpret_cast<quintptr>(record)));
}

void TakeHeaderTexts(QAbstractItemView* view) { view->setProperty("headerTexts", true); }

void KeepCaption(QWidget* window) { window->setProperty("keepCaption", true); }

bool CaptionKept(const QWidget* window) { return window->property("keepCaption").toBool(); }

namespace {

constexpr const char* CaptionFormatProperty = "captionFormat";
constexpr const char* CaptionNameProperty = "captionName";
constexpr const char* FormerCaptionsProperty = "formerCaptions";

// Untranslated, the format "Chart %1" with the name "A" gives "Chart A"; translated, the format
// goes through the language first.
QString ComposedCaption(const QWidget* window, bool translated) {
  const QString format = window->property(CaptionFormatProperty).toString();
  const QString name = window->property(CaptionNameProperty).toString();
  if (translated) return QString::fromStdString(TranslateArgs(format.toStdString(), {name.toStdString()}));
  return QString(format).replace(QStringLiteral("%1"), name);
}

}  // namespace

void SetComposedCaption(QWidget* window, const char* format, const QString& name) {
  window->setProperty(CaptionFormatProperty, QString::fromLatin1(format));
  window->setProperty(CaptionNameProperty, name);
  window->setWindowTitle(ComposedCaption(window, true));
}

void SetPlainCaption(QWidget* window, const QString& caption) {
  // Setting an invalid variant removes a dynamic property, which is what makes CaptionComposed
  // answer false afterwards.
  window->setProperty(CaptionFormatProperty, QVariant());
  window->setProperty(CaptionNameProperty, QVariant());
  window->setWindowTitle(caption);
}

// A composed caption comes back untranslated, so the result does not depend on the current
// language; a plain one comes back as shown.
QString StoredCaption(const QWidget* window) {
  return CaptionComposed(window) ? ComposedCaption(window, false) : window->windowTitle();
}

void RetranslateCaption(QWidget* window) {
  if (CaptionComposed(window)) window->setWindowTitle(ComposedCaption(window, true));
}

bool CaptionComposed(const QWidget* window) { return window->property(CaptionFormatProperty).isValid(); }

void SetFormerCaptions(QWidget* window, const QStringList& captions) {
  window->setProperty(FormerCaptionsProperty, captions);
}

bool IsOwnCaption(const QWidget* window, const QString& caption) {
  return caption == StoredCaption(window) || window->property(FormerCaptionsProperty).toStringList().contains(caption);
}

// For these three classes the section is the class name without its first letter, "TForm1" giving
// "Form1", whatever the object is called.
QString FormSection(const QWidget* window) {
  const QString cls = QString::fromLatin1(window->metaObject()->className());
  if (cls == "TForm1" || cls == "TForm_MotionChart" || cls == "TForm_DevNameGoto") return cls.mid(1);
  return window->objectName();
}

void ApplyFormTexts(const TLanguage& language, QWidget* window) {
  // Without data texts the fonts stay as they are too, since the walk would set both.
  if (!window || !language.HasDataTexts()) return;
  Applier(language, FormSection(window)).ApplyWindow(window);
}

// Needs no language. The keys come in walk order, the window's caption first unless it is kept.
std::vector<TFormTextKey> FormTextKeys(QWidget* window) {
  std::vector<TFormTextKey> keys;
  if (window) Applier(keys, FormSection(window)).ApplyWindow(window);
  return keys;
}
