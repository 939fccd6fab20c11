#pragma once
// The model codes a controller reports in D1119, and the names users know
// the models by, for the messages that find a controller of another model
// than the project's.
#include <cstdint>
#include <string>

inline constexpr uint16_t ModelCodeK7A = 64;
inline constexpr uint16_t ModelCodeK7B = 65;

// The code a controller for a project of the model tag reports (a K7AC
// project goes to a controller that reports K7A's); -1 for an unknown tag.
int ExpectedModelCode(const std::string& modelTag);
// "K7A", "K7B"; another code as an unknown model with its number.
std::string ControllerModelName(uint16_t code);
// "K7A", "K7B", "K7AC" for the model tags "VK7A", "VK7B", "VK7AC".
std::string ProjectModelName(const std::string& modelTag);
// The download's type error, naming the controller's model and the
// project's; for a code of no model, a message that names the line.
std::string ModelMismatchMessage(uint16_t controllerCode, const std::string& projectTag);
// The upload's words when the project built is of another model than the
// open project was.
std::string ModelChangeMessage(const std::string& fromTag, const std::string& toTag);
