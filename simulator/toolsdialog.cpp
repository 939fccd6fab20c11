/*
 * Fills a fixed-size window with one list of languages and hands back the user's pick. The
 * constructor copies what it needs from the language unit into the list, and OK and Cancel only
 * close the dialog with their result. Nothing here switches the language, so the caller reads
 * ChosenLanguage while the dialog still exists.
 */
#include "toolsdialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include "formcontrols.h"
#include "simformtexts.h"
#include "simlanguage.h"
#include "simulatorsettings.h"

namespace sim {

TForm_Tools::TForm_Tools(const TLanguage& language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("Form_Tools"));
  setWindowTitle(QStringLiteral("Tools"));
  QFont f(QStringLiteral("Times New Roman"));
  f.setPointSize(9);
  setFont(f);
  setFixedSize(250, 118);

  auto* group = new QGroupBox(QStringLiteral("Language"), this);
  group->setObjectName(QStringLiteral("cxGroupBox1"));
  group->setGeometry(8, 6, 234, 64);
  languages_ = new QComboBox(group);
  languages_->setObjectName(QStringLiteral("cxComboBox_Language"));
  languages_->setGeometry(12, 26, 210, 24);
  // Each language under its own name, which no language file changes, so
  // that a user who cannot read the current language finds theirs; the
  // automatic choice in the current language's words. The names of the
  // language unit are the items' data.
  const std::vector<std::string>& names = language.LanguageNames();
  const std::vector<std::string>& natives = language.NativeNames();
  QStringList itemNames;
  for (size_t i = 0; i < names.size(); ++i) {
    const bool automatic = names[i] == DefaultLanguageName;
    // A native name is matched by index, so a missing or empty one falls back to the unit's own
    // name: with three names and two natives, item 2 shows names[2].
    const std::string shown = automatic                                   ? AutomaticText
                              : i < natives.size() && !natives[i].empty() ? natives[i]
                                                                          : names[i];
    languages_->addItem(QString::fromStdString(shown), QString::fromStdString(names[i]));
    itemNames << (automatic ? QStringLiteral("cxComboBox_Language.Automatic") : QString());
  }
  // Runs parallel to the items, one entry each in the same order; an empty entry marks a text that
  // has no key.
  languages_->setProperty("itemNames", itemNames);
  // findData gives -1 for a name not in the list, which leaves the box with no choice.
  languages_->setCurrentIndex(languages_->findData(QString::fromStdString(language.CurrentLanguage())));

  QPushButton* ok = AddButton(this, "cxButton_OK", QStringLiteral("OK"), QRect(80, 80, 76, 26));
  QPushButton* cancel = AddButton(this, "cxButton_Cancel", QStringLiteral("Cancel"), QRect(164, 80, 76, 26));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns the item's data, not its shown text, so translating the automatic entry does not change
// the result.
std::string TForm_Tools::ChosenLanguage() const {
  return languages_->currentIndex() < 0 ? std::string() : languages_->currentData().toString().toStdString();
}

}  // namespace sim
