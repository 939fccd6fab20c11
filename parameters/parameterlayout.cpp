#include "parameterlayout.h"

#include "axisparameterwords.h"

int TParameterLayout::AxisOfValueColumn(int column) const {
  for (int axis = 0; axis < AxisCount(); ++axis)
    if (axisColumns[static_cast<size_t>(axis)].value == column) return axis;
  return -1;
}

const TParameterLayout& K7AParameterLayout() {
  static const TParameterLayout layout = [] {
    TParameterLayout l;
    l.modelTag = "VK7A";
    l.formName = "Form_MainParameter";
    l.formCaption = "Main Parameter";
    l.formWidth = 512;
    l.formHeight = 431;
    l.axisLetters = {"X", "Y"};
    l.tableAxis = {0, 1};
    l.axisColumns = {{2, 3, 8}, {4, 5, 9}};
    l.axisColumnCount = 10;
    l.bit32Column = 7;
    l.descriptionColumn = 6;
    l.axisCaptions = {"NO.", "Item", "X-Axis", "Unit", "Y-Axis", "Unit", "Description", "Bit32", "X-Dnum", "Y -Dum"};
    l.hiddenAxisColumns = {7, 8, 9};
    l.commonRows = {{"D1799", ""}};
    l.commonRegisterColumn = 5;
    l.commonBit32Column = 4;
    l.commonCaptions = {"NO.", "Item", "Parameter Setting", "Description", "Bit32", "D-Number"};
    l.hiddenCommonColumns = {4, 5};
    l.commonValueFromTable = true;
    l.mechanicalScaleIndex = 0;
    l.subroutineFrame = true;
    l.dwordAsTwoSingleWrites = false;
    l.restoreSavedOnShow = false;
    return l;
  }();
  return layout;
}

const TParameterLayout& K7BParameterLayout() {
  static const TParameterLayout layout = [] {
    TParameterLayout l;
    l.modelTag = "VK7B";
    l.formName = "Form_MainParameterK7B";
    l.formCaption = "Main Parameter";
    l.formWidth = 527;
    l.formHeight = 441;
    l.axisLetters = {"X", "Y", "Z"};
    l.tableAxis = {0, 1, 2};
    l.storedPositionWord = axisword::StoredPositionWordThreeAxes;
    // Values and unit texts side by side, then the description, the three
    // registers and the one 32-bit flag of the row.
    l.axisColumns = {{2, 3, 9}, {4, 5, 10}, {6, 7, 11}};
    l.axisColumnCount = 13;
    l.bit32Column = 12;
    l.descriptionColumn = 8;
    l.axisCaptions = {"NO.",  "Item",        "X-Axis", "Unit",   "Y-Axis", "Unit", "Z-Axis",
                      "Unit", "Description", "X-Dnum", "Y-Dnum", "Z-Dnum", "Bit32"};
    l.hiddenAxisColumns = {9, 10, 11, 12};
    // The first common word holds the switch logic of X and Y, the second Z's.
    l.commonRows = {{"D1799", "X-Y Axis"}, {"D1804", "Z Axis"}};
    l.commonRegisterColumn = 4;
    l.commonBit32Column = 5;
    l.commonCaptions = {"NO.", "Item", "Parameter Setting", "Description", "D-Num", "Bit32"};
    l.hiddenCommonColumns = {4, 5};
    l.commonValueFromTable = false;
    l.mechanicalScaleIndex = 1;
    // The K7B checks its programs as the K7A: an instruction outside a
    // program block fails, so its block is the subroutine P255 as well.
    l.subroutineFrame = true;
    l.dwordAsTwoSingleWrites = true;
    l.restoreSavedOnShow = false;
    return l;
  }();
  return layout;
}

const TParameterLayout& K7ACParameterLayout() {
  static const TParameterLayout layout = [] {
    TParameterLayout l = K7AParameterLayout();
    l.modelTag = "VK7AC";
    l.formName = "Form_MainParameterK7AC";
    l.formCaption = "";  // the language's texts name it
    // Z in the place of Y, with the table's second axis.
    l.axisLetters = {"X", "Z"};
    l.axisCaptions = {"NO.", "Item", "X-Axis", "Unit", "Z-Axis", "Unit", "Description", "Bit32", "X-Dnum", "Z -Dum"};
    // The K7AC checks its programs as the K7A: an instruction outside a
    // program block fails, so the block is the K7A's subroutine P255.
    // Edits closed with "Cancel" are undone when the dialog is shown again.
    l.restoreSavedOnShow = true;
    return l;
  }();
  return layout;
}
