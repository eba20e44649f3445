/*
 * Shared pieces of the measurement forms. showResultValues writes a computed DriverRecord into a
 * results grid through quantityValueText and colours the resonance check. measurementBoxSetups
 * gives each measurement box its range, decimals, step, suffix and start value, which
 * makeMeasurementSpinBox applies. A compile-time check ties that table to the MeasurementBox
 * enumeration. confirmDiscardEntries asks before entries are lost on quitting.
 */
#include "entry/formhelpers.h"

#include "core/driverquantities.h"
#include "core/driverrecord.h"
#include "core/numeric.h"
#include "entry/measurementmath.h"
#include "theme/theme.h"
#include "ui/formwidgets.h"
#include "ui/plainmessagebox.h"
#include "ui/spinboxes.h"
#include "ui/themeapp.h"

#include <QLabel>

#include <iterator>
#include <utility>

namespace {

// The colour token of a resonance deviation: the pass green below 3 %, the fail red otherwise.
QString deviationToken(double deviationPercent)
{
    // qAbs makes -3.5 red just like +3.5. Exactly 3.0 is red too.
    return qAbs(deviationPercent) < 3.0 ? QStringLiteral("%pass%") : QStringLiteral("%fail%");
}

} // namespace

void showResultValues(const ResultLabels &labels, const DriverRecord &record)
{
    using R = DriverRecord;
    // driverQuantity(member) supplies each value's unit and scale, so the record's stored SI value
    // is shown in the grid's unit.
    const std::pair<QLabel *, double R::*> values[] = {
        {labels.re, &R::Re},   {labels.fs, &R::fs},   {labels.qms, &R::Qms}, {labels.qes, &R::Qes},
        {labels.qts, &R::Qts}, {labels.mms, &R::mms}, {labels.cms, &R::Cms}, {labels.rms, &R::Rms},
        {labels.bl, &R::BL},   {labels.sd, &R::Sd},   {labels.vas, &R::Vas}, {labels.le, &R::Le},
    };
    for (const auto &[label, quantity] : values)
        label->setText(quantityValueText(driverQuantity(quantity), record));

    const double d = resonanceDeviationPercent(record.fs_verify, record.fs);
    // The "+" is added only when d >= 0. For example, d = 1.25 shows "(+1.25 % deviation)" with
    // the pass token.
    setThemedText(labels.verify, QStringLiteral("<span style='color:%1'>%2 Hz  (%3%4 % deviation)</span>")
                                     .arg(deviationToken(d), formatFixed(record.fs_verify, 2),
                                          d >= 0 ? QStringLiteral("+") : QString(), formatFixed(d, 2)));
}

QString resonanceDeviationColor(double deviationPercent)
{
    // This resolves the token to a colour, for callers that build their own styled text.
    return Theme::themed(deviationToken(deviationPercent));
}

namespace {

// In MeasurementBox order.
constexpr MeasurementBoxSetup measurementBoxSetups[] = {
    {MeasurementBox::Re, 0.1, 200, 3, 0.01, " Ω", 0.1, "Re"},
    {MeasurementBox::VMeas, 0.01, 50, 3, 0.1, " V", 1, "vmeas"},
    {MeasurementBox::RSeries, 1, 1000, 1, 1, " Ω", 50, "rs"},
    {MeasurementBox::Fs, 1, 2000, 2, 0.1, " Hz", 1, "fs"},
    {MeasurementBox::VPeak, 0.001, 50, 4, 0.001, " V", 0.001, "Vpeak"},
    {MeasurementBox::F1, 1, 2000, 2, 0.1, " Hz", 1, "f1"},
    {MeasurementBox::F2, 1, 2000, 2, 0.1, " Hz", 1, "f2"},
    {MeasurementBox::DeltaM, 0.1, 500, 2, 0.5, " g", 0.1, "deltaM_g"},
    {MeasurementBox::Fo, 1, 2000, 2, 0.1, " Hz", 1, "fo"},
    {MeasurementBox::Dd, 10, 800, 1, 0.5, " mm", 10, "Dd_mm"},
    {MeasurementBox::VZmin, 0.0001, 50, 4, 0.001, " V rms", 0.0001, "Zmin"},
    {MeasurementBox::F3, 100, 100000, 0, 100, " Hz", 100, "f3"},
};

constexpr bool measurementBoxesInOrder()
{
    for (int i = 0; i < int(std::size(measurementBoxSetups)); ++i) {
        if (int(measurementBoxSetups[i].box) != i)
            return false;
    }
    // The check requires one row per enumerator, each at the index of its own value, with F3 as
    // the last. Adding an enumerator without a matching row, or placing a row out of order, stops
    // compilation.
    return std::size(measurementBoxSetups) == std::size_t(MeasurementBox::F3) + 1;
}
static_assert(measurementBoxesInOrder(), "one setup per measurement box, in the order of the enumeration");

} // namespace

const MeasurementBoxSetup &measurementBoxSetup(MeasurementBox box)
{
    // There is no bounds check, so box must be one of the enumerators.
    return measurementBoxSetups[int(box)];
}

NoScrollSpinBox *makeMeasurementSpinBox(MeasurementBox box)
{
    const MeasurementBoxSetup &setup = measurementBoxSetup(box);
    NoScrollSpinBox *spin =
        makeSpinBox(setup.minimum, setup.maximum, setup.decimals, setup.step, QString::fromUtf8(setup.suffix));
    // The start value is set after the range, so it lies within the range. For example, RSeries
    // starts at 50 within 1 to 1000.
    spin->setValue(setup.startValue);
    return spin;
}

bool confirmDiscardEntries(QWidget *parent, int count)
{
    // A count of 1 uses the singular wording. Any other count is written into the text.
    const QString text = count == 1 ? QStringLiteral("Quit and discard the driver being entered?")
                                    : QStringLiteral("Quit and discard the %1 drivers being entered?").arg(count);
    // No is the default button, and the function returns true only for Yes.
    return plainQuestion(parent, QMessageBox::Question, QStringLiteral("Quit"), text,
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
