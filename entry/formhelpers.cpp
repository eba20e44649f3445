#include "entry/formhelpers.h"

#include "ui/spinboxes.h"
#include "theme/theme.h"
#include "core/driverrecord.h"

#include <QFormLayout>
#include <QLabel>

NoScrollSpinBox *makeSpinBox(double minimum, double maximum, int decimals, double step,
                             const QString &suffix)
{
    auto *box = new NoScrollSpinBox;
    // Decimals first: setDecimals rounds the range already set.
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

QString formatFixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

void showResultValues(const ResultLabels &labels, const DriverRecord &record)
{
    labels.re->setText(formatFixed(record.Re, 3));
    labels.fs->setText(formatFixed(record.fs, 2));
    labels.qms->setText(formatFixed(record.Qms, 3));
    labels.qes->setText(formatFixed(record.Qes, 3));
    labels.qts->setText(formatFixed(record.Qts, 3));
    labels.mms->setText(formatFixed(record.mms * 1000.0, 3));
    labels.cms->setText(formatFixed(record.Cms * 1000.0, 3));
    labels.rms->setText(formatFixed(record.Rms, 4));
    labels.bl->setText(formatFixed(record.BL, 3));
    labels.sd->setText(formatFixed(record.Sd * 10000.0, 2));
    labels.vas->setText(formatFixed(record.Vas * 1000.0, 3));
    labels.le->setText(formatFixed(record.Le * 1000.0, 4));

    const double d = resonanceDeviationPercent(record.fs_verify, record.fs);
    labels.verify->setText(QStringLiteral("<span style='color:%1'>%2 Hz  (%3%4 % deviation)</span>")
                               .arg(resonanceDeviationColor(d), formatFixed(record.fs_verify, 2),
                                    d >= 0 ? QStringLiteral("+") : QString(), formatFixed(d, 2)));
}

QLabel *makeFormLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setStyleSheet(Theme::themed(QStringLiteral("color:%text2%; background:transparent;")));
    return label;
}

void addFormRow(QFormLayout *form, const QString &caption, QWidget *field)
{
    form->addRow(makeFormLabel(caption), field);
}

double impedanceFromVoltage(double vApplied, double rSeries, double vDriver)
{
    const double drop = vApplied - vDriver;
    if (drop <= 0)
        return 0;
    return rSeries * vDriver / drop;
}

double resonanceDeviationPercent(double fsVerify, double fs)
{
    if (fs <= 0)
        return 0;
    return 100.0 * (fsVerify - fs) / fs;
}

QString resonanceDeviationColor(double deviationPercent)
{
    return qAbs(deviationPercent) < 3.0 ? QStringLiteral("#27ae60") : QStringLiteral("#e74c3c");
}

const MeasurementBoxSpec &measurementBoxSpec(MeasurementBox box)
{
    static const MeasurementBoxSpec specs[] = {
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
    return specs[int(box)];
}

NoScrollSpinBox *makeMeasurementSpinBox(MeasurementBox box)
{
    const MeasurementBoxSpec &spec = measurementBoxSpec(box);
    NoScrollSpinBox *spin = makeSpinBox(spec.minimum, spec.maximum, spec.decimals, spec.step,
                                        QString::fromUtf8(spec.suffix));
    spin->setValue(spec.startValue);
    return spin;
}
