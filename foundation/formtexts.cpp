#include "formtexts.h"

#include <QAbstractButton>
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

class Applier {
public:
  Applier(const TLanguage& language, QString section) : lang_(language), section_(section.toStdString()) {}

  bool Lookup(const QString& key, QString& out) const {
    std::string text;
    if (!lang_.LookupText(section_, section_ + "." + key.toStdString(), text)) return false;
    out = QString::fromStdString(text);
    return true;
  }

  void SetFont(QWidget* w) const {
    QFont f = w->font();
    f.setFamily(QString::fromStdString(lang_.FontName()));
    f.setPointSize(lang_.FontSize());
    w->setFont(f);
  }

  void Apply(QObject* o) const;
  void Walk(QObject* parent) const;

private:
  const TLanguage& lang_;
  std::string section_;
};

QString ItemKey(const QString& name, int i) { return name + ".Items[" + QString::number(i) + "]"; }

void Applier::Apply(QObject* o) const {
  const QString name = o->objectName();
  if (ObjectTag(o) == -1) {
    // Keep its font also when the window's font changes around it.
    if (auto* w = qobject_cast<QWidget*>(o)) PinFont(w);
    return;
  }
  if (name.isEmpty()) return;
  QString t;
  if (auto* a = qobject_cast<QAction*>(o)) {
    if (Lookup(name + ".Caption", t)) a->setText(t);
    if (Lookup(name + ".Hint", t)) {
      a->setToolTip(t);
      a->setStatusTip(t);
    }
    return;
  }
  if (auto* m = qobject_cast<QMenu*>(o)) {
    if (Lookup(name + ".Caption", t)) m->setTitle(t);
    return;
  }
  if (auto* d = qobject_cast<QDockWidget*>(o)) {
    if (Lookup(name + ".Caption", t)) d->setWindowTitle(t);
    SetFont(d);
    return;
  }
  if (auto* b = qobject_cast<QAbstractButton*>(o)) {
    if (Lookup(name + ".Caption", t)) b->setText(t);
    SetFont(b);
    return;
  }
  if (auto* l = qobject_cast<QLabel*>(o)) {
    if (Lookup(name + ".Caption", t)) l->setText(t);
    SetFont(l);
    return;
  }
  if (auto* c = qobject_cast<QComboBox*>(o)) {
    const int index = c->currentIndex();
    for (int i = 0; i < c->count(); ++i)
      if (Lookup(ItemKey(name, i), t)) c->setItemText(i, t);
    c->setCurrentIndex(index);
    if (c->isEditable() && Lookup(name + ".Text", t)) c->setEditText(t);
    SetFont(c);
    return;
  }
  if (auto* lw = qobject_cast<QListWidget*>(o)) {
    for (int i = 0; i < lw->count(); ++i)
      if (Lookup(ItemKey(name, i), t)) lw->item(i)->setText(t);
    return;
  }
  if (auto* g = qobject_cast<QGroupBox*>(o)) {
    if (Lookup(name + ".Caption", t)) g->setTitle(t);
    const auto radios = g->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < radios.size(); ++i)
      if (Lookup(ItemKey(name, i), t)) radios[i]->setText(t);
    SetFont(g);
    return;
  }
  if (auto* tw = qobject_cast<QTabWidget*>(o)) {
    for (int i = 0; i < tw->count(); ++i)
      if (Lookup(ItemKey(name, i), t)) tw->setTabText(i, t);
    return;
  }
  if (auto* tb = qobject_cast<QTabBar*>(o)) {
    for (int i = 0; i < tb->count(); ++i)
      if (Lookup(ItemKey(name, i), t)) tb->setTabText(i, t);
    return;
  }
  if (auto* tree = qobject_cast<QTreeWidget*>(o)) {
    QTreeWidgetItem* header = tree->headerItem();
    const QStringList columnNames = tree->property("columnNames").toStringList();
    for (int i = 0; header && i < tree->columnCount(); ++i) {
      if (Lookup(ItemKey(name, i) + ".Caption", t)) header->setText(i, t);
      if (i < columnNames.size() && !columnNames[i].isEmpty() && Lookup(columnNames[i] + ".Caption", t))
        header->setText(i, t);
    }
    if (tree->topLevelItemCount() > 0 && Lookup(name + ".Text", t)) tree->topLevelItem(0)->setText(0, t);
    return;
  }
  if (auto* table = qobject_cast<QTableWidget*>(o)) {
    for (int i = 0; i < table->columnCount(); ++i) {
      if (!Lookup(ItemKey(name, i) + ".Caption", t)) continue;
      if (QTableWidgetItem* h = table->horizontalHeaderItem(i))
        h->setText(t);
      else
        table->setHorizontalHeaderItem(i, new QTableWidgetItem(t));
    }
    return;
  }
  if (auto* sb = qobject_cast<QStatusBar*>(o)) {
    const auto panels = sb->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < panels.size(); ++i)
      if (Lookup(ItemKey(name, i), t)) panels[i]->setText(t);
    return;
  }
  if (auto* cv = qobject_cast<QChartView*>(o)) {
    if (QChart* chart = cv->chart()) {
      const auto left = chart->axes(Qt::Vertical);
      const auto bottom = chart->axes(Qt::Horizontal);
      if (!left.isEmpty() && Lookup(name + ".LeftAxis.Caption", t)) left.first()->setTitleText(t);
      if (!bottom.isEmpty() && Lookup(name + ".BottomAxis.Caption", t)) bottom.first()->setTitleText(t);
    }
    return;
  }
  // A page of a tab widget takes its tab's text.
  if (auto* w = qobject_cast<QWidget*>(o)) {
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs && tabs->indexOf(w) >= 0 && Lookup(name + ".Caption", t)) tabs->setTabText(tabs->indexOf(w), t);
  }
}

void Applier::Walk(QObject* parent) const {
  for (QObject* child : parent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    // Other windows (MDI children, dialogs, floating tool windows) apply
    // their own texts; menus and docks are popups of this window.
    const bool ownWindow =
        w && (qobject_cast<QMdiSubWindow*>(w) || (w->isWindow() && !qobject_cast<QMenu*>(w) &&
                                                  !qobject_cast<QDockWidget*>(w) && !qobject_cast<QToolBar*>(w)));
    if (ownWindow) continue;
    Apply(child);
    Walk(child);
  }
}

}  // namespace

void PinFont(QWidget* w) {
  QFont f = w->font();
  f.setFamily(f.family());
  if (f.pointSizeF() > 0)
    f.setPointSizeF(f.pointSizeF());
  else
    f.setPixelSize(f.pixelSize());
  w->setFont(f);
}

int ObjectTag(const QObject* object) {
  const QVariant v = object->property("tag");
  return v.isValid() ? v.toInt() : 0;
}

void SetObjectTag(QObject* object, int tag) { object->setProperty("tag", tag); }

const void* ChildRecord(const QObject* object) {
  return reinterpret_cast<const void*>(object->property("childRecord").value<quintptr>());
}

void SetChildRecord(QObject* object, const void* record) {
  object->setProperty("childRecord", QVariant::fromValue(reinterpret_cast<quintptr>(record)));
}

QString FormSection(const QWidget* window) {
  const QString cls = QString::fromLatin1(window->metaObject()->className());
  if (cls == "TForm1" || cls == "TForm_MotionChart" || cls == "TForm_DevNameGoto") return cls.mid(1);
  return window->objectName();
}

void ApplyFormTexts(const TLanguage& language, QWidget* window) {
  if (!window || !language.HasDataTexts()) return;
  const QString section = FormSection(window);
  Applier applier(language, section);
  QString t;
  if (applier.Lookup("Caption", t)) window->setWindowTitle(t);
  applier.Walk(window);
  const int tag = ObjectTag(window);
  if (tag != 1 && tag != 2)
    applier.SetFont(window);
  else
    PinFont(window);  // the editors keep their font
}
