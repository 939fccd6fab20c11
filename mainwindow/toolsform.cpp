/*
 * Builds two dialogs from Qt widgets and layouts: one collects a language, a diagnosis choice and
 * three check boxes, the other shows the program's version, rights and web page. The first carries
 * out none of the choices: the caller fills it before showing it and reads the widgets back once
 * it has closed. Fixed captions are written in English at construction and replaced by the current
 * language's texts in showEvent, while widgets tagged -1 are left out of that. With no current
 * language the English captions stay.
 */
#include "toolsform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <sstream>

#include "formtexts.h"
#include "language.h"
#include "qzconst.h"

// ---------------------------------------------------------------- Tools

TForm_Tools::TForm_Tools(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_Tools");
  setWindowTitle("Tools");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  cxGroupBox_Language = new QGroupBox("Language", this);
  cxGroupBox_Language->setObjectName("cxGroupBox_Language");
  cxComboBox_Language = new QComboBox(cxGroupBox_Language);
  cxComboBox_Language->setObjectName("cxComboBox_Language");
  cxComboBox_Language->setEditable(false);
  // The languages' own names are the same in every language.
  SetObjectTag(cxComboBox_Language, -1);
  auto* languageLayout = new QVBoxLayout(cxGroupBox_Language);
  languageLayout->addWidget(cxComboBox_Language);

  cxRadioGroup_Diagnosis = new QGroupBox("Diagnosis", this);
  cxRadioGroup_Diagnosis->setObjectName("cxRadioGroup_Diagnosis");
  // The group is exclusive by default, so at most one choice is checked. The ids given below, 0 to
  // 3, are the numbers that DiagnosisIndex returns and SetDiagnosisIndex takes; reordering the
  // items changes what those numbers mean to callers.
  diagnosis_ = new QButtonGroup(this);
  auto* diagnosisLayout = new QGridLayout(cxRadioGroup_Diagnosis);
  const char* items[] = {"O100", "Ox", "Oy", "Clear Error"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QRadioButton(items[i], cxRadioGroup_Diagnosis);
    b->setObjectName(QString("cxRadioGroup_Diagnosis_Item%1").arg(i));
    diagnosis_->addButton(b, i);
    diagnosisLayout->addWidget(b, i / 2, i % 2);  // two columns
  }

  cxGroupBox_Misc = new QGroupBox("Miscellaneous", this);
  cxGroupBox_Misc->setObjectName("cxGroupBox_Misc");
  cxCheckBox_MRUclr = new QCheckBox("Clear MRU List", cxGroupBox_Misc);
  cxCheckBox_MRUclr->setObjectName("cxCheckBox_MRUclr");
  cxCheckBox_LoadDefaultLayout = new QCheckBox("Load Default Layout", cxGroupBox_Misc);
  cxCheckBox_LoadDefaultLayout->setObjectName("cxCheckBox_LoadDefaultLayout");
  cxCheckBox_LoadPreviousPQZ = new QCheckBox("Load Previous PQZ", cxGroupBox_Misc);
  cxCheckBox_LoadPreviousPQZ->setObjectName("cxCheckBox_LoadPreviousPQZ");
  auto* miscLayout = new QVBoxLayout(cxGroupBox_Misc);
  miscLayout->addWidget(cxCheckBox_MRUclr);
  miscLayout->addWidget(cxCheckBox_LoadDefaultLayout);
  miscLayout->addWidget(cxCheckBox_LoadPreviousPQZ);

  cxButton_OK = new QPushButton("OK", this);
  cxButton_OK->setObjectName("cxButton_OK");
  cxButton_OK->setDefault(true);
  cxButton_Cancel = new QPushButton("Cancel", this);
  cxButton_Cancel->setObjectName("cxButton_Cancel");
  // OK and Cancel only close the dialog with their result; the choices stay in the widgets, where
  // the caller reads them after an accept.
  connect(cxButton_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cxButton_Cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cxButton_OK);
  buttons->addWidget(cxButton_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cxGroupBox_Language);
  layout->addWidget(cxRadioGroup_Diagnosis);
  layout->addWidget(cxGroupBox_Misc);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Each entry carries two strings: the text shown and, as item data, the name passed in, which is
// what ChosenLanguage returns. A name the current language does not know is shown as it stands.
// Old entries are cleared first, so the list can be filled again.
void TForm_Tools::SetLanguages(const std::vector<std::string>& names, const std::string& current) {
  const TLanguage* language = CurrentLanguage();
  cxComboBox_Language->clear();
  for (const std::string& name : names) {
    // Each language under its own name, so that a user who cannot read the
    // current one finds theirs.
    std::string shown = name;
    if (language) {
      const int i = language->IndexOfLanguage(name);
      if (i >= 0 && size_t(i) < language->NativeNames().size()) shown = language->NativeNames()[size_t(i)];
    }
    cxComboBox_Language->addItem(QString::fromStdString(shown), QString::fromStdString(name));
  }
  // findData gives -1 when `current` is not among the names; the box then has nothing selected and
  // ChosenLanguage returns an empty string.
  cxComboBox_Language->setCurrentIndex(cxComboBox_Language->findData(QString::fromStdString(current)));
}

std::string TForm_Tools::ChosenLanguage() const { return cxComboBox_Language->currentData().toString().toStdString(); }

int TForm_Tools::DiagnosisIndex() const { return diagnosis_->checkedId(); }

// An index without a button, such as -1, leaves the present choice as it is.
void TForm_Tools::SetDiagnosisIndex(int index) {
  if (QAbstractButton* b = diagnosis_->button(index)) b->setChecked(true);
}

void TForm_Tools::showEvent(QShowEvent* event) {
  // The form texts go first, so that they cannot overwrite the model's caption set next. Button 2
  // reads "Oy" by construction; SetModelTag has to be called before the dialog is shown for "Oz"
  // to appear.
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  if (modelTag_ == "VK7AC")
    if (QAbstractButton* b = diagnosis_->button(2)) b->setText(QStringLiteral("Oz"));
  QDialog::showEvent(event);
}

// ---------------------------------------------------------------- About

namespace {

// The box's picture: a controller front with its two rows of lamps.
QPixmap AboutPicture() {
  QPixmap pixmap(96, 96);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 60, 90), 2));
  p.setBrush(QColor(70, 110, 160));
  p.drawRoundedRect(QRectF(8, 14, 80, 68), 8, 8);
  p.setBrush(QColor(220, 230, 240));
  p.drawRect(QRectF(18, 24, 60, 22));
  // Six columns, ten pixels apart: the last lamp starts at x = 18 + 5 * 10 = 68 and ends at 75,
  // inside the body, which ends at 88.
  for (int i = 0; i < 6; ++i) {
    p.setBrush(i % 2 ? QColor(60, 200, 90) : QColor(240, 190, 40));
    p.drawEllipse(QRectF(18 + i * 10, 54, 7, 7));
    p.setBrush(QColor(200, 60, 50));
    p.drawEllipse(QRectF(18 + i * 10, 66, 7, 7));
  }
  p.setPen(QColor(40, 60, 90));
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(14);
  p.setFont(f);
  p.drawText(QRectF(18, 24, 60, 22), Qt::AlignCenter, "QZ");
  return pixmap;
}

}  // namespace

std::string TAboutFrm::AboutVersionText(const std::string& buildDate) {
  // "Aug  7 2009": the month by its name and its number, the day, the year.
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Reading by >> skips runs of blanks, so the two spaces before a one-digit day do no harm: "Aug
  // 7 2009" gives "Aug", "7" and "2009".
  std::istringstream in(buildDate);
  std::string month, day, year;
  in >> month >> day >> year;
  // Starts as the name itself, so a month not in the table stays as written; "Aug" is found at
  // index 7 and becomes "8".
  std::string monthNumber = month;
  for (int i = 0; i < 12; ++i)
    if (month == months[i]) monthNumber = std::to_string(i + 1);
  const std::string longDate = BuildLongDateOf(buildDate);
  // The first word of the long date is taken as the month's full name; without a space, find gives
  // npos and substr keeps the whole text.
  const std::string longMonth = longDate.substr(0, longDate.find(' '));
  std::string number = VersionNumberText;
  // Keeps what follows the first blank, "1.03.5" here. Without a blank, npos + 1 wraps to 0 and
  // the text stays whole.
  number = number.substr(number.find(' ') + 1);  // "Version: 1.03.5"
  return TranslateArgs("Version: %1 (Build %2 %3 %4)", {number, longMonth, day, year, monthNumber});
}

TAboutFrm::TAboutFrm(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutFrm");
  setWindowTitle("About Arvane");
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setPixmap(AboutPicture());
  Label_Product = new QLabel("Arvane", this);
  Label_Product->setObjectName("Label_Product");
  QFont big = Label_Product->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  Label_Product->setFont(big);
  Label_Version = new QLabel(QString::fromStdString(AboutVersionText(BuildDate)), this);
  Label_Version->setObjectName("Label_Version");
  Label_Rights = new QLabel(QString::fromStdString(TranslateArgs(
                                "Copyright (C) %1 Norvik Automation. All rights reserved.", {BuildYearText()})),
                            this);
  Label_Rights->setObjectName("Label_Rights");
  Label_Internet = new QLabel("Internet:", this);
  Label_Internet->setObjectName("Label_Internet");
  CmpAddr_Lab = new QLabel(EnglishAddress, this);
  CmpAddr_Lab->setObjectName("CmpAddr_Lab");
  CmpAddr_Lab->setCursor(Qt::PointingHandCursor);
  CmpAddr_Lab->setStyleSheet("color: blue; text-decoration: underline;");
  // A QLabel has no clicked signal, so eventFilter below watches this label's mouse events and
  // turns them into clicks.
  CmpAddr_Lab->installEventFilter(this);
  // The product's name and the address are the same in every language; the
  // version and rights lines are in the current language already.
  for (QLabel* fixed : {Label_Product, Label_Version, Label_Rights, CmpAddr_Lab}) SetObjectTag(fixed, -1);
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  auto* texts = new QVBoxLayout;
  texts->addWidget(Label_Product);
  texts->addWidget(Label_Version);
  texts->addWidget(Label_Rights);
  auto* link = new QHBoxLayout;
  link->addWidget(Label_Internet);
  link->addWidget(CmpAddr_Lab);
  link->addStretch();
  texts->addLayout(link);
  auto* top = new QHBoxLayout;
  top->addWidget(Image1, 0, Qt::AlignTop);
  top->addLayout(texts);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(OKButton, 0, Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TAboutFrm::AddressFor(const std::string& languageName) {
  return languageName == "English" ? EnglishAddress : OtherAddress;
}

// languageName is read at the click, so the caller can set it after construction. A function set
// in `open` takes the place of the desktop's handler.
void TAboutFrm::CmpAddr_LabClick() {
  const QUrl url(AddressFor(languageName));
  if (open)
    open(url);
  else
    QDesktopServices::openUrl(url);
}

void TAboutFrm::showEvent(QShowEvent* event) {
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QDialog::showEvent(event);
}

// The event type is tested before the cast, as only then is the event known to be a QMouseEvent.
// Returning true stops it here; everything else goes on to QDialog.
bool TAboutFrm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == CmpAddr_Lab && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    CmpAddr_LabClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
