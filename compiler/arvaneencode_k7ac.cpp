/*
 * Selects the K7AC model; the shared base class does the rest.
 */
#include "arvaneencode_k7ac.h"

TArvaneEncode_K7AC::TArvaneEncode_K7AC() : TArvaneEncode(TArvaneModel::K7AC) {}
