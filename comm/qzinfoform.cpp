/*
 * Builds the controller information dialog in code and keeps its labels in one table, labels_,
 * through which the value texts are reached by index. The constructor lays out four group boxes
 * from arrays of rows and then adds a set of hidden labels, so that their indexes also lead to
 * real labels. Showing the dialog empties the values and then applies the language's texts, so a
 * value written before the dialog is shown is lost. Closing passes through done(), which restores
 * the captions that a job may have disabled.
 */
#include "qzinfoform.h"

#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "formtexts.h"
#include "language.h"

namespace {

// A window without border icons: a title, no close box.
constexpr Qt::WindowFlags NoBorderIcons =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

// Pixels inside a group box. The longest box has fifteen rows: the last starts at 24 + 14 * 24 =
// 360 and ends at 378, within the box height of 393.
constexpr int RowStep = 24;
constexpr int FirstRowY = 24;

// The parent owns the label, and x and y count from the parent's corner. Bold is set on a copy of
// the label's own font, so the family and size inherited from the dialog stay.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int width, bool bold) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(x, y, width, 18);
  if (bold) {
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
  }
  return label;
}

// One caption and value pair. Its place in the array decides its height in the box, while the
// table indexes decide where the labels are stored, so rows can be reordered without touching the
// code that writes the values.
struct Row {
  int table;         // index of the value label
  const char* name;  // its component name
  int captionTable;  // index of the caption label, -1 when it has none
  const char* captionName;
  const char* caption;
};

}  // namespace

// The dialog is the direct or indirect parent of each widget made here, so Qt deletes them with it
// and the pointers need no cleanup.
TForm_QZInfo::TForm_QZInfo(QWidget* parent) : TForm_QZInfoBase(parent, NoBorderIcons) {
  setObjectName(QStringLiteral("Form_QZInfo"));
  setWindowTitle(QStringLiteral("QZ Information"));
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(13);
  setFont(font);
  setFixedSize(585, 472);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 569, 425);

  auto group = [this](const char* name, const char* title, int x, int y, int w, int h) {
    auto* g = new QGroupBox(QString::fromLatin1(title), this);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(x, y, w, h);
    return g;
  };
  cxGroupBox1 = group("cxGroupBox1", " QZ Data ", 16, 24, 353, 393);
  cxGroupBox2 = group("cxGroupBox2", " O100 ", 376, 24, 193, 105);
  cxGroupBox3 = group("cxGroupBox3", " OX", 376, 168, 193, 105);
  cxGroupBox4 = group("cxGroupBox4", "OY", 376, 312, 193, 105);

  // The count must match the array: too large reads past its end, too small leaves table entries
  // null. The value label runs to 8 pixels before the box's right edge, which in the first box is
  // 353 - 208 - 8 = 137 wide.
  auto fill = [this](QGroupBox* box, const Row* rows, int count, int captionX, int valueX, int captionWidth) {
    for (int i = 0; i < count; ++i) {
      const Row& r = rows[i];
      const int y = FirstRowY + i * RowStep;
      QLabel* caption = MakeLabel(box, QString::fromLatin1(r.captionName), QString::fromLatin1(r.caption), captionX, y,
                                  captionWidth, true);
      // Without this test, -1 would become a huge unsigned index and write far outside the table.
      if (r.captionTable >= 0) labels_[static_cast<size_t>(r.captionTable)] = caption;
      labels_[static_cast<size_t>(r.table)] =
          MakeLabel(box, QString::fromLatin1(r.name), QString(), valueX, y, box->width() - valueX - 8, false);
    }
  };
  // Top to bottom order on screen. Only captions that carry an index can be reached through the
  // table later, for example to be greyed.
  static const Row dataRows[] = {
      {ModelNameLabel, "ModelName", -1, "cxLabel_ModelName", "Model Name :"},
      {ProgVersionLabel, "ProgVersion", -1, "cxLabel_ProgVersion", "Program Version :"},
      {ProgSizeLabel, "ProgSize", -1, "cxLabel_ProgSize", "Program Capacity :"},
      {CheckSumLabel, "CheckSum", CheckSumCaptionLabel, "cxLabel1", "Program Check Sum :"},
      {QZCheckSumLabel, "QZCheckSum", -1, "cxLabel_QZCheckSum", "QZ Check Sum :"},
      {ProgStepsLabel, "ProgSteps", ProgStepsCaptionLabel, "cxLabel_ProgSteps", "QZ Program Steps :"},
      {PepStepsLabel, "PepSteps", PepStepsCaptionLabel, "cxLabel_PepSteps", "QZ PEP Steps :"},
      {CamStepsLabel, "CamSteps", CamStepsCaptionLabel, "cxLabel_CamSteps", "QZ CAM Steps :"},
      {StationNoLabel, "StationNo", -1, "cxLabel_StationNo", "Communication Address :"},
      {ComInfoLabel, "ComInfo", -1, "cxLabel_ComInfo", "Communication Protocol :"},
      {PWStatusLabel, "PWStatus", -1, "cxLabel_PWStatus", "Password Status :"},
      {SwitchStatusLabel, "SwitchStatus", -1, "cxLabel_SwitchStatus", "SWITCH Status :"},
      {RightExpQzNoLabel, "RightExpQzNo", -1, "cxLabel_RightExpQzNo", "Extension Module :"},
      {ExpQzNoXLabel, "ExpQzNoX", -1, "cxLabel_ExpQzNoX", "Extension IO(X) :"},
      {ExpQzNoYLabel, "ExpQzNoY", -1, "cxLabel_ExpQzNoY", "Extension IO(Y) :"},
  };
  fill(cxGroupBox1, dataRows, 15, 16, 208, 188);
  static const Row o100Rows[] = {
      {O100StatusLabel, "O100Status", -1, "cxLabel_O100Status", "READY Status :"},
      {O100ErrNoLabel, "O100ErrNo", O100ErrNoCaptionLabel, "cxLabel_O100ErrNo", "Error Number :"},
      {O100ErrAddrLabel, "O100ErrAddr", O100ErrAddrCaptionLabel, "cxLabel_O100ErrAddr", "Error Address :"},
  };
  fill(cxGroupBox2, o100Rows, 3, 8, 112, 102);
  static const Row oxRows[] = {
      {OxStatusLabel, "OxStatus", -1, "cxLabel_OxStatus", "READY Status :"},
      {OxErrNoLabel, "OxErrNo", OxErrNoCaptionLabel, "cxLabel_OxErrNo", "Error Number :"},
      {OxErrAddrLabel, "OxErrAddr", OxErrAddrCaptionLabel, "cxLabel_OxErrAddr", "Error Address :"},
  };
  fill(cxGroupBox3, oxRows, 3, 8, 112, 102);
  // This box has no error address row, and its status caption is in the table, unlike those of the
  // two boxes above.
  static const Row oyRows[] = {
      {OyStatusLabel, "OyStatus", OyStatusCaptionLabel, "cxLabel_OyStatus", "READY Status :"},
      {OyErrNoLabel, "OyErrNo", OyErrNoCaptionLabel, "cxLabel_OyErrNo", "Error Number :"},
  };
  fill(cxGroupBox4, oyRows, 2, 8, 112, 102);

  // Values the dialog never shows: disabled, hidden, outside the client area.
  static const Row hiddenRows[] = {
      {SeriesNameLabel, "SeriesName", -1, "cxLabel_SeriesName", "Series Name :"},
      {MemTypeLabel, "MemType", -1, "cxLabel_MemType", "Memory Type :"},
      {MemSizeLabel, "MemSize", -1, "cxLabel_MemSize", "Memory Size :"},
      {VenderIDLabel, "VenderID", -1, "cxLabel_VenderID", "Vender ID :"},
      {IssuedDateLabel, "IssuedDate", -1, "cxLabel_IssuedDate", "Issued Date :"},
      {QZComPortLabel, "QZComPort", -1, "cxLabel_QZComPort", "QZ Com Port :"},
      {PCComPortLabel, "PCComPort", -1, "cxLabel_PCComPort", "PC Com Port :"},
  };
  // The first row starts at 480, below the fixed height of 472, and the last at 480 + 6 * 24 =
  // 624.
  for (int i = 0; i < 7; ++i) {
    const Row& r = hiddenRows[i];
    const int y = 480 + i * RowStep;
    QLabel* caption =
        MakeLabel(this, QString::fromLatin1(r.captionName), QString::fromLatin1(r.caption), 16, y, 100, true);
    QLabel* value = MakeLabel(this, QString::fromLatin1(r.name), QString(), 120, y, 100, false);
    labels_[static_cast<size_t>(r.table)] = value;
    // An explicit hide() is needed because Qt shows the other children together with their dialog.
    for (QLabel* l : {caption, value}) {
      l->setEnabled(false);
      l->hide();
    }
  }
  // An alias of the table entry, so it can only be set after the loop above has filled it.
  IssuedDate = labels_[IssuedDateLabel];

  cxButton1 = new QPushButton(QStringLiteral("Close"), this);
  cxButton1->setObjectName(QStringLiteral("cxButton1"));
  cxButton1->setGeometry(256, 440, 75, 25);
  cxButton2 = new QPushButton(QStringLiteral("Test"), this);
  cxButton2->setObjectName(QStringLiteral("cxButton2"));
  cxButton2->setGeometry(48, 440, 75, 25);
  cxButton2->hide();
  connect(cxButton1, &QPushButton::clicked, this, &TForm_QZInfo::cxButton1Click);

  ClearInfoTexts();
}

// Captions are left out because their text must survive. The null test lets an entry without a
// label pass.
void TForm_QZInfo::ClearInfoTexts() {
  static constexpr int cleared[] = {
      ModelNameLabel,  ProgVersionLabel, ProgSizeLabel,     CheckSumLabel,     QZCheckSumLabel, StationNoLabel,
      ComInfoLabel,    PWStatusLabel,    SwitchStatusLabel, RightExpQzNoLabel, ExpQzNoXLabel,   ExpQzNoYLabel,
      O100StatusLabel, O100ErrNoLabel,   O100ErrAddrLabel,  OxStatusLabel,     OxErrNoLabel,    OxErrAddrLabel,
      OyStatusLabel,   OyErrNoLabel,     ProgStepsLabel,    PepStepsLabel,     CamStepsLabel};
  for (int i : cleared)
    if (QLabel* l = labels_[static_cast<size_t>(i)]) l->clear();
}

// Clearing comes first so that values of an earlier opening don't reappear. Without a current
// language the constructor's English texts stay.
void TForm_QZInfo::showEvent(QShowEvent* event) {
  ClearInfoTexts();
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QDialog::showEvent(event);
}

void TForm_QZInfo::cxButton1Click() { done(QDialog::Accepted); }

// The request pump can disable these three captions when it skips the step reading for one
// firmware. Enabling them at each close keeps that from carrying over to the next controller
// shown.
void TForm_QZInfo::done(int result) {
  for (int i : {ProgStepsCaptionLabel, PepStepsCaptionLabel, CamStepsCaptionLabel})
    if (QLabel* l = labels_[static_cast<size_t>(i)]) l->setEnabled(true);
  QDialog::done(result);
}
