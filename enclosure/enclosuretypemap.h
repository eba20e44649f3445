#pragma once

#include "acoustics/boxmodel.h"

// The enclosure-type selector lists the types in another order than their numbers (see
// encTypeTable). Each lookup clamps its index to 0..4 first.

// BoxModel::encType of a selector position.
inline int encTypeForComboIndex(int index)
{
    return encTypeAtComboPosition(index);
}
// Selector position of a BoxModel::encType.
inline int comboIndexForEncType(int type)
{
    return encTypeInfo(type).comboPosition;
}
