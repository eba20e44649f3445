#pragma once

#include <algorithm>

// The enclosure-type selector lists the types in another order than their numbers:
// "Sealed", "Vented (Ported)", "Bandpass 4th-order", "Bandpass 6th-order", "Infinite Baffle".
// Each lookup clamps its index to 0..4 first.

inline constexpr int encTypeForComboIndexTable[5] = {0, 1, 3, 4, 2};
inline constexpr int comboIndexForEncTypeTable[5] = {0, 1, 4, 2, 3};

// BoxModel::encType of a selector position.
inline int encTypeForComboIndex(int index)
{
    return encTypeForComboIndexTable[std::clamp(index, 0, 4)];
}
// Selector position of a BoxModel::encType.
inline int comboIndexForEncType(int type)
{
    return comboIndexForEncTypeTable[std::clamp(type, 0, 4)];
}
