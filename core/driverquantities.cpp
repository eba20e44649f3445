/*
 * Builds the one table of driver quantities and the texts drawn from it. Each row ties a
 * DriverRecord member to a symbol, captions, a unit, a scale from the stored value to the shown
 * value, and decimals. makeTable builds the table through small helpers that each fill one kind of
 * field, and driverQuantities keeps it in a static. The lookups and text functions read that
 * table, showing each value as the stored value times the row's scale.
 */
#include "core/driverquantities.h"

#include "core/numeric.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using R = DriverRecord;

DriverQuantity row(double R::*member, const char *symbol, const char *caption, const char *unit, double scale,
                   int decimals)
{
    // Fields not passed here keep whatever defaults DriverQuantity gives them.
    return {member, symbol, caption, unit, scale, decimals};
}

DriverQuantity optionalRow(double R::*member, const char *symbol, const char *caption, const char *unit, int decimals)
{
    // Optional rows always have scale 1, and quantityValueText shows a dash for them when the
    // value is not positive.
    DriverQuantity q = row(member, symbol, caption, unit, 1, decimals);
    q.optional = true;
    return q;
}

// A null caption leaves that style on the main caption, since quantityCaption falls back to
// q.caption.
DriverQuantity withCaptions(DriverQuantity q, const char *resultsCaption, const char *compactCaption)
{
    q.resultsCaption = resultsCaption;
    q.compactCaption = compactCaption;
    return q;
}

// The driver list shows the quantity with fewer decimals.
DriverQuantity listedWith(DriverQuantity q, int decimals)
{
    q.listDecimals = decimals;
    return q;
}

QList<DriverQuantity> makeTable()
{
    // Vas is built on its own because it also needs unitCaption and listDecimals; with scale 1000,
    // a stored 0.025 shows as 25.000 L, or 25.00 in the list.
    DriverQuantity vas =
        withCaptions(row(&R::Vas, "Vas", "Equivalent air volume", "L", 1000, 3), nullptr, "Equivalent volume");
    vas.unitCaption = "litres";
    vas.listDecimals = 2;
    return {
        // Raw measurements.
        listedWith(row(&R::Re, "Rₑ", "DC resistance", "Ω", 1, 3), 2),
        listedWith(row(&R::fs, "fₛ", "Free-air resonance", "Hz", 1, 2), 1),
        row(&R::Zmax, "Zmax", "Peak impedance", "Ω", 1, 2),
        row(&R::f1, "f₁", "Lower side frequency", "Hz", 1, 2),
        row(&R::f2, "f₂", "Upper side frequency", "Hz", 1, 2),
        row(&R::delta_m, "Δm", "Added mass (plasticine)", "g", 1000, 2),
        row(&R::fo, "f₀", "Shifted resonance (with Δm)", "Hz", 1, 2),
        row(&R::Dd, "Dᵈ", "Piston diameter", "mm", 1000, 1),
        row(&R::Zmin, "Zmin", "Min impedance above resonance", "Ω", 1, 3),
        row(&R::f3, "f₃", "Frequency at Zmin + 3 dB", "Hz", 1, 0),
        // Thiele/Small parameters.
        row(&R::Z12, "Z₁₂", "Side-freq impedance √(Rₑ·Zmax)", "Ω", 1, 3),
        row(&R::fs_verify, "√f₁f₂", "Resonance verification", "Hz", 1, 2),
        row(&R::R0, "R₀", "Zmax / Rₑ", "", 1, 3),
        withCaptions(row(&R::Qms, "Qms", "Mechanical Q-factor", "", 1, 3), nullptr, "Mechanical Q"),
        withCaptions(row(&R::Qes, "Qes", "Electrical Q-factor", "", 1, 3), nullptr, "Electrical Q"),
        withCaptions(row(&R::Qts, "Qts", "Total Q-factor", "", 1, 3), nullptr, "Total Q"),
        withCaptions(row(&R::mms, "mms", "Moving mass (incl. air)", "g", 1000, 3), "Moving mass incl. air", nullptr),
        withCaptions(row(&R::Cms, "Cms", "Suspension compliance", "mm/N", 1000, 3), nullptr, "Compliance"),
        withCaptions(row(&R::Rms, "Rms", "Mechanical loss resistance", "kg/s", 1, 4), "Mechanical resistance",
                     "Mech. resistance"),
        listedWith(row(&R::BL, "BL", "Force factor", "Tm", 1, 3), 2),
        withCaptions(row(&R::Sd, "Sᵈ", "Effective piston area", "cm²", 10000, 2), nullptr, "Piston area"),
        vas,
        optionalRow(&R::spl, "SPL", "Reference sensitivity (1W/1m)", "dB", 1),
        withCaptions(row(&R::Le, "Lₑ", "Voice-coil inductance (emp.)", "mH", 1000, 4), "Voice-coil inductance",
                     "Voice-coil inductance"),
        // Additional linear parameters.
        optionalRow(&R::Znom, "Znom", "Nominal impedance", "Ω", 1),
        optionalRow(&R::fLe, "fLe", "Le measurement frequency", "Hz", 1),
        optionalRow(&R::KLe, "KLe", "Semi-inductance coefficient", "H·s^(1-n)", 5),
        // Large-signal parameters.
        optionalRow(&R::Xmax, "Xmax", "Peak linear excursion", "mm", 2),
        optionalRow(&R::Xlim, "Xlim", "Mechanical travel limit", "mm", 2),
        optionalRow(&R::Pe, "Pₑ", "Rated continuous power", "W", 1),
        optionalRow(&R::Hg, "Hg", "Magnetic gap height", "mm", 2),
        optionalRow(&R::Vd, "Vd", "Peak volume displacement", "cm³", 2),
    };
}

} // namespace

const QList<DriverQuantity> &driverQuantities()
{
    // Built on the first call only, and the same table is returned after that, so references into
    // it stay valid.
    static const QList<DriverQuantity> table = makeTable();
    return table;
}

const DriverQuantity &driverQuantity(double DriverRecord::*member)
{
    // A linear search on the member pointer; a member without a row stops the program through
    // qFatal, so every caller must pass a member the table holds.
    for (const DriverQuantity &q : driverQuantities())
        if (q.member == member)
            return q;
    qFatal("driver quantity without a row");
}

double displayValue(const DriverRecord &record, double DriverRecord::*member)
{
    const double value = record.*member * driverQuantity(member).scale;
    // A finite stored value that overflows once scaled is clamped to ±max, so it stays finite; for
    // example, 1e306 with scale 10000 gives the largest double rather than infinity.
    if (std::isinf(value) && std::isfinite(record.*member))
        return std::copysign(std::numeric_limits<double>::max(), value);
    return value;
}

QString quantitySymbol(const DriverQuantity &q)
{
    return QString::fromUtf8(q.symbol);
}

QString quantityCaption(const DriverQuantity &q, DriverCaptionStyle style)
{
    const char *caption = q.caption;
    if (style == DriverCaptionStyle::Results && q.resultsCaption)
        caption = q.resultsCaption;
    else if (style == DriverCaptionStyle::Compact && q.compactCaption)
        caption = q.compactCaption;
    return QString::fromUtf8(caption);
}

QString quantityUnitCaption(const DriverQuantity &q, DriverCaptionStyle style)
{
    // An empty unit, as on the Q-factors and R₀, is captioned with an en dash.
    if (*q.unit == '\0')
        return QStringLiteral("–");
    // The Compact style keeps the short unit, so Vas reads "litres" elsewhere but "L" there.
    if (q.unitCaption && style != DriverCaptionStyle::Compact)
        return QString::fromUtf8(q.unitCaption);
    return QString::fromUtf8(q.unit);
}

QString driverValueText(double displayValue, int decimals)
{
    // Seven digits before the point are more than any driver measures.
    if (std::fabs(displayValue) >= 1e7)
        return QString::number(displayValue, 'e', 2);
    return formatFixed(displayValue, decimals);
}

QString quantityNumberText(const DriverQuantity &q, double recordValue, int decimals)
{
    const double shown = recordValue * q.scale;
    // Scaling only overflows a finite value here; a value that was already infinite or NaN goes
    // through driverValueText as it is.
    if (std::isfinite(shown) || !std::isfinite(recordValue))
        return driverValueText(shown, decimals);
    // The scales are powers of ten: the record's digits, the exponent moved by the scale's.
    const QString text = QString::number(recordValue, 'e', 2);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    // For example, 1e306 with scale 10000 gives "1.00e+306", then exponent 306 + 4 = 310, so the
    // result is "1.00e+310"; rightJustified keeps at least two exponent digits, as in "e+05".
    const int exponent = text.sliced(e + 1).toInt() + int(std::lround(std::log10(q.scale)));
    return text.first(e + 1) + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QString::number(std::abs(exponent)).rightJustified(2, QLatin1Char('0'));
}

QString quantityValueText(const DriverQuantity &q, const DriverRecord &record)
{
    const double value = record.*q.member;
    // The negated comparison also sends NaN to the dash.
    if (q.optional && !(value > 0))
        return dashText();
    return quantityNumberText(q, value, q.decimals);
}

QString quantityValueWithUnit(const DriverQuantity &q, const DriverRecord &record)
{
    const QString text = quantityValueText(q, record);
    // A dash never takes a unit suffix.
    if (*q.unit == '\0' || text == dashText())
        return text;
    return text + quantitySuffix(q);
}

int quantityListDecimals(const DriverQuantity &q)
{
    // A negative listDecimals means the list uses the row's own decimals.
    return q.listDecimals >= 0 ? q.listDecimals : q.decimals;
}

QString quantitySuffix(const DriverQuantity &q)
{
    // The suffix starts with a space, so it can be appended straight after a number.
    return *q.unit == '\0' ? QString() : QLatin1Char(' ') + QString::fromUtf8(q.unit);
}
