// The model switch: the compiler, decoder and rule checker of the project's
// controller model.
#include "mainform.h"
#include "projectinfo.h"
#include "qzconst.h"

void TEBarMDIDemoMainForm::CreateModelCodecs() {
  Models.SetModel(ProjectInfo->Model);
  emit ModelChanged(Models.ModelIndex(), QString::fromStdString(ModelTexts[size_t(Models.ModelIndex())]));
}

void TEBarMDIDemoMainForm::SetModel(const std::string& tag) {
  if (!Models.SetModel(tag)) {
    // Files of earlier versions name K7A "QZK7A": taken without a word.
    if (tag != "QZK7A" && ProjectInfo->Model != "QZK7A")
      ShowMessage(QString::fromStdString(::Translate("Model Name Error")));
    ProjectInfo->Model = ModelTexts[0];
  }
  emit ModelChanged(Models.ModelIndex(), QString::fromStdString(ModelTexts[size_t(Models.ModelIndex())]));
}
