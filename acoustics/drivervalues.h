#pragma once

#include "acoustics/boxmodel.h"

#include <cmath>
#include <cstddef>
#include <iterator>

// The nine driver values of a model, once: the member and the lowest value its T/S box on the
// enclosure page takes. A box still at its lowest value holds a placeholder, not a value the
// user gave, so a value counts as given only when it is finite and above that lowest value.
// The page's parameter rows, its list of driver boxes, the model's "given" tests and the
// report's driver rows all come from this table; the rows are in the page's order.
struct DriverValue {
    double BoxModel::*member;
    double minimum;
};

inline constexpr DriverValue driverValues[] = {
    {&BoxModel::fs, 1},       {&BoxModel::Vas_L, 0.01}, {&BoxModel::Qts, 0.01},
    {&BoxModel::Qes, 0.01},   {&BoxModel::Qms, 0.01},   {&BoxModel::Re, 0.01},
    {&BoxModel::mms_g, 0.01}, {&BoxModel::BL, 0.01},    {&BoxModel::Sd_cm2, 0.1},
};
inline constexpr std::size_t driverValueCount = std::size(driverValues);

// Whether member is one of the driver values.
constexpr bool isDriverValue(double BoxModel::*member)
{
    for (const DriverValue &v : driverValues) {
        if (v.member == member)
            return true;
    }
    return false;
}

// The lowest value of a driver value's box; 0 for any other member.
constexpr double driverValueMinimum(double BoxModel::*member)
{
    for (const DriverValue &v : driverValues) {
        if (v.member == member)
            return v.minimum;
    }
    return 0;
}

// A driver value is given: finite and above the lowest value of its box.
inline bool driverValueGiven(double value, double minimum)
{
    return std::isfinite(value) && value > minimum;
}
inline bool driverValueGiven(const BoxModel &m, double BoxModel::*member)
{
    return driverValueGiven(m.*member, driverValueMinimum(member));
}
