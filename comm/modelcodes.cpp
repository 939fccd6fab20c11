/*
 * Maps a project's model tag to the code its controller reports, and turns codes and tags into the
 * names the model messages use. Both message builders take their names from ControllerModelName
 * and ProjectModelName, so the wording of a model is settled in one place.
 */
#include "modelcodes.h"

#include "language.h"

int ExpectedModelCode(const std::string& modelTag) {
  if (modelTag == "VK7B") return ModelCodeK7B;
  if (modelTag == "VK7A" || modelTag == "VK7AC") return ModelCodeK7A;
  return -1;
}

std::string ControllerModelName(uint16_t code) {
  if (code == ModelCodeK7A) return "K7A";
  if (code == ModelCodeK7B) return "K7B";
  return TranslateArgs("unknown model (code %1)", {std::to_string(code)});
}

std::string ProjectModelName(const std::string& modelTag) {
  // Drops the leading V, so "VK7AC" gives "K7AC". A tag of another form, or a lone "V", is shown
  // as it stands.
  return modelTag.size() > 1 && modelTag[0] == 'V' ? modelTag.substr(1) : modelTag;
}

std::string ModelMismatchMessage(uint16_t controllerCode, const std::string& projectTag) {
  // Every controller reports a model code this program knows: another
  // answer was spoiled on its way.
  if (controllerCode != ModelCodeK7A && controllerCode != ModelCodeK7B)
    return TranslateArgs(
        "The answer to the model read names no QZ model (code %1): it was spoiled on the line. Check the cable, its "
        "connectors, the line settings and the time-out, then try again.",
        {std::to_string(controllerCode)});
  return TranslateArgs("QZ Type Error!! The QZ is a %1, the project is a %2 project.",
                       {ControllerModelName(controllerCode), ProjectModelName(projectTag)});
}

std::string ModelChangeMessage(const std::string& fromTag, const std::string& toTag) {
  return TranslateArgs("The project's model changed from %1 to %2, the model of the QZ.",
                       {ProjectModelName(fromTag), ProjectModelName(toTag)});
}
