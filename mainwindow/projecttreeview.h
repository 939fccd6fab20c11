#pragma once
// The project tree control's image list ("PrjTreeImage1"): 16 x 16 marks
// drawn here, indexes 1 to 19 as the project tree model gives them.
#include <QIcon>

QIcon ProjectTreeImage(int index);
