/*
 * Rebuilds the model objects for a tag and only then emits ModelChanged, so a listener already
 * finds the new objects.
 */
#include "modelswitch.h"

#include "language.h"
#include "projectinfo.h"
#include "qzconst.h"
#include "userdialogs.h"

TModelSwitch::TModelSwitch(TProjectInfo& project, TUserDialogs& dialogs, QObject* parent)
    : QObject(parent), project_(project), dialogs_(dialogs) {}

void TModelSwitch::Announce() {
  // Needs a SetModel before it: that leaves an index from 0 to 2, while -1 would reach outside
  // ModelTexts.
  emit ModelChanged(models_.ModelIndex(), QString::fromStdString(ModelTexts[size_t(models_.ModelIndex())]));
}

void TModelSwitch::CreateModelCodecs() {
  models_.SetModel(project_.Model);
  Announce();
}

void TModelSwitch::SetModel(const std::string& tag) {
  if (!models_.SetModel(tag)) {
    // Files of earlier versions name K7A "QZK7A": taken without a word.
    if (tag != "QZK7A" && project_.Model != "QZK7A")
      dialogs_.ShowMessage(QString::fromStdString(::Translate("Model Name Error")));
    project_.Model = ModelTexts[0];
  }
  Announce();
}
