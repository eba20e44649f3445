#include "entry/formhelpers.h"

#include "core/driverquantities.h"
#include "core/driverrecord.h"
#include "core/numeric.h"
#include "entry/measurementmath.h"
#include "theme/theme.h"
#include "ui/formwidgets.h"
#include "ui/spinboxes.h"
#include "ui/themeapp.h"

#include <QLabel>

#include <utility>

namespace {

// The colour token of a resonance deviation: the pass green below 3 %, the fail red otherwise.
QString deviationToken(double deviationPercent)
{
    return qAbs(deviationPercent) < 3.0 ? QStringLiteral("%pass%") : QStringLiteral("%fail%");
}

} // namespace

void showResultValues(const ResultLabels &labels, const DriverRecord &record)
{
    using R = DriverRecord;
    const std::pair<QLabel *, double R::*> values[] = {
        {labels.re, &R::Re},   {labels.fs, &R::fs},   {labels.qms, &R::Qms}, {labels.qes, &R::Qes},
        {labels.qts, &R::Qts}, {labels.mms, &R::mms}, {labels.cms, &R::Cms}, {labels.rms, &R::Rms},
        {labels.bl, &R::BL},   {labels.sd, &R::Sd},   {labels.vas, &R::Vas}, {labels.le, &R::Le},
    };
    for (const auto &[label, quantity] : values)
        label->setText(quantityValueText(driverQuantity(quantity), record));

    const double d = resonanceDeviationPercent(record.fs_verify, record.fs);
    setThemedText(labels.verify, QStringLiteral("<span style='color:%1'>%2 Hz  (%3%4 % deviation)</span>")
                                     .arg(deviationToken(d), formatFixed(record.fs_verify, 2),
                                          d >= 0 ? QStringLiteral("+") : QString(), formatFixed(d, 2)));
}

QString resonanceDeviationColor(double deviationPercent)
{
    return Theme::themed(deviationToken(deviationPercent));
}

const MeasurementBoxSetup &measurementBoxSetup(MeasurementBox box)
{
    static const MeasurementBoxSetup setups[] = {
        {0.1, 200, 3, 0.01, " Ω", 0.1, "Re"},
        {0.01, 50, 3, 0.1, " V", 1, "vmeas"},
        {1, 1000, 1, 1, " Ω", 50, "rs"},
        {1, 2000, 2, 0.1, " Hz", 1, "fs"},
        {0.001, 50, 4, 0.001, " V", 0.001, "Vpeak"},
        {1, 2000, 2, 0.1, " Hz", 1, "f1"},
        {1, 2000, 2, 0.1, " Hz", 1, "f2"},
        {0.1, 500, 2, 0.5, " g", 0.1, "deltaM_g"},
        {1, 2000, 2, 0.1, " Hz", 1, "fo"},
        {10, 800, 1, 0.5, " mm", 10, "Dd_mm"},
        {0.0001, 50, 4, 0.001, " V rms", 0.0001, "Zmin"},
        {100, 100000, 0, 100, " Hz", 100, "f3"},
    };
    return setups[int(box)];
}

NoScrollSpinBox *makeMeasurementSpinBox(MeasurementBox box)
{
    const MeasurementBoxSetup &setup = measurementBoxSetup(box);
    NoScrollSpinBox *spin =
        makeSpinBox(setup.minimum, setup.maximum, setup.decimals, setup.step, QString::fromUtf8(setup.suffix));
    spin->setValue(setup.startValue);
    return spin;
}
