#pragma once
// The model switch: the compiler, decoder and rule checker of the project's
// controller model, and the signal the windows that depend on the model
// follow (parameter dialogs, controller information, the model chooser).
#include <QObject>
#include <string>

#include "modelobjects.h"

class TProjectInfo;
class TUserDialogs;

class TModelSwitch : public QObject {
  Q_OBJECT
public:
  TModelSwitch(TProjectInfo& project, TUserDialogs& dialogs, QObject* parent);

  TModelObjects& Models() { return models_; }
  TEncodeBase* Encoder() const { return models_.Encoder(); }
  TDecodeBase* Decoder() const { return models_.Decoder(); }
  TRuleCheckBase* RuleChecker() const { return models_.RuleChecker(); }

  // Creates the model objects of the project's model (start-up).
  void CreateModelCodecs();
  // Replaces the model objects; an unknown tag gives K7A and, unless it is
  // the earlier tag "QZK7A", the message "Model Name Error".
  void SetModel(const std::string& tag);

signals:
  // The model objects changed: index 0 K7A, 1 K7B, 2 K7AC.
  void ModelChanged(int modelIndex, const QString& tag);

private:
  void Announce();

  TProjectInfo& project_;
  TUserDialogs& dialogs_;
  TModelObjects models_;
};
