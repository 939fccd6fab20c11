#include "parameterlayout.h"

int TParameterLayout::AxisOfValueColumn(int column) const {
  for (int axis = 0; axis < AxisCount(); ++axis)
    if (axisColumns[static_cast<size_t>(axis)].value == column) return axis;
  return -1;
}

const TParameterLayout& K7AParameterLayout() {
  static const TParameterLayout layout = [] {
    TParameterLayout l;
    l.modelTag = "VK7A";
    l.axisLetters = {"X", "Y"};
    l.tableAxis = {0, 1};
    l.axisColumns = {{2, 3, 8}, {4, 5, 9}};
    l.axisColumnCount = 10;
    l.bit32Column = 7;
    l.descriptionColumn = 6;
    l.axisCaptions = {"NO.", "Item", "X-Axis", "Unit", "Y-Axis", "Unit", "Desciption", "Bit32", "X-Dnum", "Y -Dum"};
    l.hiddenAxisColumns = {7, 8, 9};
    l.commonRows = {{"D1799", ""}};
    l.commonRegisterColumn = 5;
    l.commonBit32Column = 4;
    l.commonCaptions = {"NO.", "Item", "Parameter Setting", "Desciption", "Bit32", "D-Number"};
    l.hiddenCommonColumns = {4, 5};
    l.commonValueFromTable = true;
    l.switchLogic = {{0, 3}, {0, 11}};
    l.mechanicalScaleIndex = 0;
    l.subroutineFrame = true;
    l.dwordAsTwoSingleWrites = false;
    l.restoreSavedOnShow = false;
    return l;
  }();
  return layout;
}
