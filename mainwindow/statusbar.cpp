/*
 * Keeps a row of picture-and-text panels in the main window's status bar and fills the first four
 * from the active child window. Nothing here watches the editors: caret position, network and
 * modified state are read when UpdateStatusBar() is called, so a caller must call it after a
 * change. Texts come in two kinds, plain ones and ones remembered with their source text, which
 * Retranslate() can show again in a new language. The setters ignore a panel number out of range.
 */
#include "statusbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <iterator>

#include "childwindows.h"
#include "formtexts.h"
#include "ladderform.h"
#include "language.h"
#include "ldnetwork.h"
#include "projectinfo.h"
#include "qzconst.h"
#include "routededitcommands.h"

namespace {

// Indexed by panel number. The widths are for the text; the constructor adds the picture's room to
// the first three.
constexpr std::array<int, TStatusPanels::PanelCount> PanelWidths = {120, 60, 70, 20, 70, 70, 72, 70, 70, 120, 150};

// The status bar's image list, drawn here: 16 x 16 marks.
QPixmap StatusImagePixmap(int index) {
  QPixmap pixmap(16, 16);
  // A new pixmap's content is undefined, so it is cleared first. The empty states draw nothing
  // more and yield a fully transparent picture.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (index) {
    case StatusImage::Insert:  // a text cursor
      p.setPen(QPen(QColor(0, 0, 160), 2));
      p.drawLine(8, 2, 8, 14);
      p.drawLine(5, 2, 11, 2);
      p.drawLine(5, 14, 11, 14);
      break;
    case StatusImage::Modified:  // a pencil
      p.setPen(QPen(QColor(200, 0, 0), 3));
      p.drawLine(3, 13, 12, 4);
      p.setPen(QPen(QColor(90, 40, 0), 2));
      p.drawPoint(2, 14);
      break;
    case StatusImage::Position:  // a cross-hair
      p.setPen(QPen(QColor(0, 110, 0), 1.5));
      p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
      p.drawLine(8, 1, 8, 15);
      p.drawLine(1, 8, 15, 8);
      break;
    case StatusImage::Monitoring:
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 170, 0));
      p.drawEllipse(QPointF(8, 8), 6, 6);
      break;
    case StatusImage::NotMonitoring:
      p.setPen(QPen(QColor(110, 110, 110), 1));
      p.setBrush(QColor(200, 200, 200));
      p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
      break;
    default:  // NoMode, NotModified, NoPosition: empty
      break;
  }
  return pixmap;
}

QString Tr(const char* text) { return QString::fromStdString(::Translate(text)); }

}  // namespace

TStatusPanels::TStatusPanels(QStatusBar& bar, TChildWindows& children) : bar_(bar), children_(children) {
  bar_.setObjectName("dxStatusBar");
  bar_.setSizeGripEnabled(true);
  QFont bold = bar_.font();
  bold.setBold(true);
  bold.setPointSize(8);
  // Each panel is a frame holding a picture label and a text label, and the text takes the
  // remaining width. The 18 extra pixels are the 16 of the picture plus the spacing of 2, so panel
  // 0 is 120 + 18 = 138 wide.
  for (int i = 0; i < PanelCount; ++i) {
    auto* panel = new QFrame(&bar_);
    panel->setObjectName(QString("dxStatusBarPanel%1").arg(i));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The panels with a picture get its width besides their text's.
    panel->setFixedWidth(PanelWidths[size_t(i)] + (i < 3 ? 18 : 0));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    auto* image = new QLabel(panel);
    image->setFixedSize(16, 16);
    // A hidden label takes no room in the layout, so a panel that never gets a picture starts with
    // its text.
    image->hide();
    auto* text = new QLabel(panel);
    text->setObjectName(QString("dxStatusBarPanel%1Text").arg(i));
    if (i >= 4 && i <= 8) text->setFont(bold);
    layout->addWidget(image);
    layout->addWidget(text, 1);
    images_[size_t(i)] = image;
    texts_[size_t(i)] = text;
    imageIndex_[size_t(i)] = -1;
    bar_.addWidget(panel);
  }
  // Comes last because the bar's natural height depends on the panels it holds.
  Fit();
}

// The panels reach the window's bottom edge. The status bar lays its items
// out with three pixel rows above them and two below; held to its natural
// height less the rows below, with the panels as tall as the row, it leaves
// no strip under them.
void TStatusPanels::Fit() {
  constexpr int rowsAbove = 3, rowsBelow = 2;
  // The limits from an earlier call are lifted before measuring. Otherwise the size hint would
  // reflect the heights fixed last time and not the current font.
  for (QLabel* text : texts_) {
    text->parentWidget()->setMinimumHeight(0);
    text->parentWidget()->setMaximumHeight(QWIDGETSIZE_MAX);
  }
  bar_.setMinimumHeight(0);
  bar_.setMaximumHeight(QWIDGETSIZE_MAX);
  const int natural = bar_.sizeHint().height();
  // With a natural height of 27, the panels become 22 high and the bar 25.
  for (QLabel* text : texts_) text->parentWidget()->setFixedHeight(natural - rowsAbove - rowsBelow);
  bar_.setFixedHeight(natural - rowsBelow);
}

void TStatusPanels::SetText(int panel, const QString& text) {
  if (panel < 0 || panel >= PanelCount) return;
  // Forgets any remembered source text, so Retranslate() will not overwrite this plain text.
  languageTexts_[size_t(panel)].reset();
  texts_[size_t(panel)]->setText(text);
}

// The source text is copied, so the caller's pointer need not outlive the call. A null or empty
// text shows the value alone.
void TStatusPanels::SetLanguageText(int panel, const char* text, const QString& value) {
  if (panel < 0 || panel >= PanelCount) return;
  const std::string source = text ? text : "";
  texts_[size_t(panel)]->setText((source.empty() ? QString() : Tr(source.c_str())) + value);
  languageTexts_[size_t(panel)] = TLanguageText{source, value};
}

// Panels filled through SetText() are skipped, even where the text was translated beforehand, as
// in panels 0 and 2. Those change language at the next UpdateStatusBar().
void TStatusPanels::Retranslate() {
  for (int panel = 0; panel < PanelCount; ++panel)
    if (const auto& shown = languageTexts_[size_t(panel)]; shown && !shown->text.empty())
      texts_[size_t(panel)]->setText(Tr(shown->text.c_str()) + shown->value);
}

QString TStatusPanels::Text(int panel) const {
  return panel >= 0 && panel < PanelCount ? texts_[size_t(panel)]->text() : QString();
}

void TStatusPanels::SetTextColor(int panel, uint32_t rgb) {
  if (panel < 0 || panel >= PanelCount) return;
  // The top byte is masked off and the rest padded to six hex digits: 0x0000FF gives "color:
  // #0000ff". As 0 means the default colour, explicit black needs a bit set in the top byte, such
  // as 0xFF000000.
  texts_[size_t(panel)]->setStyleSheet(rgb ? QString("color: #%1").arg(rgb & 0xFFFFFF, 6, 16, QChar('0')) : QString());
}

// A picture once set can be replaced but not removed. To blank it, pass one of the empty images,
// which keeps its 16 pixels in the layout.
void TStatusPanels::SetImage(int panel, int image) {
  if (panel < 0 || panel >= PanelCount || image < 0 || image >= StatusImage::Count) return;
  imageIndex_[size_t(panel)] = image;
  images_[size_t(panel)]->setPixmap(StatusImagePixmap(image));
  images_[size_t(panel)]->show();
}

int TStatusPanels::Image(int panel) const { return panel >= 0 && panel < PanelCount ? imageIndex_[size_t(panel)] : -1; }

void TStatusPanels::UpdateStatusBar(int kind, bool show) {
  if (kind != 4) return;
  // Panel 2: the project's changes, and an editor's own.
  auto showModified = [this](bool editorModified) {
    // The project query may be unset and is then taken as no changes. It is not called when the
    // editor already reports its own.
    const bool modified = editorModified || (projectModified_ && projectModified_());
    SetText(2, modified ? Tr("Modified") : QString());
    SetImage(2, modified ? StatusImage::Modified : StatusImage::NotModified);
  };
  auto empty = [this] {
    for (int i = 0; i < 2; ++i) SetText(i, QString());
    SetImage(0, StatusImage::NoPosition);
    SetImage(1, StatusImage::NoMode);
  };
  // Panel 3 is written on this path alone; the paths below leave it as it is.
  if (!show) {
    empty();
    showModified(false);
    SetText(3, QString());
    SetImage(3, StatusImage::NotMonitoring);
    return;
  }
  QWidget* child = children_.ActiveChild();
  // With no active child just panel 2 is refreshed; panels 0 and 1 keep what they show.
  if (!child) {
    showModified(false);
    return;
  }
  const int childKind = children_.ActiveChildKind();
  // Kept as source texts, since SetLanguageText() does the translating and must remember the
  // original for a later change of language.
  const char* const mode = insertMode_ ? TrNoop("INS") : TrNoop("OVR");
  if (childKind == KindILEditor) {
    const auto* editor = dynamic_cast<TRoutedEditCommands*>(child);
    // Counted from 1, as the editor numbers its lines and the error list
    // names them.
    SetText(0, Tr("Row: ") + QString::number(children_.GetILCaretLine() + 1) + Tr(" Col: ") +
                   QString::number(children_.GetILCaretColumn() + 1));
    SetLanguageText(1, mode, QString());
    SetImage(0, StatusImage::Position);
    SetImage(1, StatusImage::Insert);
    showModified(editor && editor->IsContentModified());
  } else if (childKind == KindLadderEditor) {
    auto* ladder = qobject_cast<TForm_Ladder*>(child);
    // The cursor network's place in the list: the networks' own numbers
    // follow only at the next layout after a delete or an insert.
    int network = 0;
    // Validity is tested first because a distance to an iterator outside the list is undefined. A
    // cursor on the third network gives 2 + 1 = 3; with no ladder, no networks or no valid cursor
    // the panel shows 0.
    if (ladder && ladder->ladder && ladder->ladder->NetworkCount() > 0 &&
        ladder->ladder->IsNetworkValid(ladder->CursorNetwork()))
      network = int(std::distance(ladder->ladder->networkList.begin(), ladder->CursorNetwork())) + 1;
    // In the current language, as the IL editor's panels are.
    SetText(0, Tr("Net Id: ") + QString::number(network));
    SetLanguageText(1, mode, QString());
    SetImage(0, StatusImage::Position);
    SetImage(1, StatusImage::Insert);
    showModified(ladder && ladder->IsModified());
  } else {
    // Other kinds of child have no caret position or insert mode to show, so what an editor left
    // in panels 0 and 1 is cleared.
    empty();
    showModified(false);
  }
}
