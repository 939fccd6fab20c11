#pragma once
// The pictures of the parameter dialog: the speed profile of the Speed page
// and the four homing pictures of the MacZero page.
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

#include "speedprofile.h"

class QPainter;

inline constexpr int SpeedProfileWidth = 315;
inline constexpr int SpeedProfileHeight = 150;

// The titles of the profile's axes, speed (in `speedUnit`, the unit of the
// speeds the profile shows) and time, in the current language.
QStringList SpeedProfileTitles(const QString& speedUnit);

// Draws the profile on an image of SpeedProfileWidth x SpeedProfileHeight
// logical pixels; without a geometry only the axes and texts.
void DrawSpeedProfile(QPainter& painter, const std::optional<TSpeedProfileGeometry>& geometry, const QString& maxSpeed,
                      const QString& biasSpeed, const QString& speedUnit);

// Homing picture n (1 to 4): 1 normal mode with the DOG's rising edge, 2
// normal mode with its falling edge, 3 overwrite mode with the rising edge,
// 4 overwrite mode with the falling edge. The travel runs to the right.
QImage DrawHomingPicture(int n);
// The words homing picture n shows, in the current language.
QString HomingPictureWords(int n);

// A homing picture with the direction of its travel marked: an arrow along
// the travel from the sign of the positions it leaves to the sign of those
// it searches, as the units word's homing direction `direction` makes the
// controller search (axisword::HomingIncreasing towards +).
QImage DrawHomingDirection(const QImage& picture, unsigned direction);
