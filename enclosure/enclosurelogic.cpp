#include "enclosure/enclosurelogic.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

const QString dash = QStringLiteral("\u2013");

bool positive(double v)
{
    return std::isfinite(v) && v > 0;
}

QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QString volumeText(double litres)
{
    return std::isfinite(litres) ? fixed(litres, 0) : dash;
}

} // namespace

QString fixedOrDash(double v, int decimals)
{
    return positive(v) ? fixed(v, decimals) : dash;
}

QString driverItemText(const DriverRecord &driver)
{
    return QStringLiteral("%1 %2  (f\u209B=%3, Qts=%4)")
        .arg(driver.make, driver.model, fixed(driver.fs, 1), fixed(driver.Qts, 3));
}

QString driverNamePart(const QString &itemText)
{
    QString part = itemText;
    const int bracket = part.indexOf(QLatin1Char('('));
    if (bracket > 0)
        part = part.left(bracket);
    part = part.trimmed();
    return part.isEmpty() ? QStringLiteral("Driver") : part;
}

QString autoModelName(const BoxModel &m, const QString &driverItemText)
{
    QString volume;
    // A type number outside the table computes as sealed and is named so.
    const bool known = m.encType >= 0 && m.encType < encTypeCount;
    const QString type = QString::fromUtf8(encTypeInfo(known ? m.encType : EncSealed).tag);
    if (m.isInfiniteBaffle())
        volume = QStringLiteral("IB");
    else if (m.isBandpass())
        volume = QStringLiteral("%1+%2 L").arg(volumeText(m.volumeL), volumeText(m.volumeFront_L));
    else
        volume = QStringLiteral("%1 L").arg(volumeText(m.volumeL));
    return QStringLiteral("%1 / %2 / %3").arg(driverNamePart(driverItemText), volume, type);
}

QString modelItemText(const BoxModel &m)
{
    QString summary;
    if (m.isBandpass())
        summary = QStringLiteral("[%1 %2\u2013%3 Hz]")
                      .arg(QString::fromUtf8(encTypeInfo(m.encType).tag), fixedOrDash(m.bpLow, 0),
                           fixedOrDash(m.bpHigh, 0));
    else if (m.isVented())
        summary = QStringLiteral("[fb=%1, F3=%2]").arg(fixedOrDash(m.fb, 1), fixedOrDash(m.f3, 1));
    else
        summary = QStringLiteral("[Fc=%1, Qtc=%2]").arg(fixedOrDash(m.fc, 1), fixedOrDash(m.qtc, 3));
    return QStringLiteral("%1  %2").arg(m.name, summary);
}

QColor hiddenSwatchColor(const QColor &c)
{
    QColor out = QColor::fromHsl(c.hslHue(), c.hslSaturation() / 4, c.lightness() / 2 + 30);
    out.setAlpha(255);
    return out;
}

QColor firstFreeColor(const QList<BoxModel> &models)
{
    for (int i = 0; i < modelColorCount(); ++i) {
        const QColor candidate = modelColor(i);
        const bool used =
            std::any_of(models.begin(), models.end(), [&](const BoxModel &m) { return m.color == candidate; });
        if (!used)
            return candidate;
    }
    return modelColor(int(models.size()));
}

void applyDriverToModel(BoxModel &m, const DriverRecord &driver)
{
    m.fs = driver.fs;
    m.Vas_L = driver.Vas * 1000.0;
    m.Qts = driver.Qts;
    m.Qes = driver.Qes;
    m.Qms = driver.Qms;
    m.Re = driver.Re;
    m.mms_g = driver.mms * 1000.0;
    m.BL = driver.BL;
    m.Sd_cm2 = driver.Sd * 10000.0;
    m.xmax_mm = driver.Xmax;
    m.xlim_mm = driver.Xlim;
    m.isDVC = driver.is_dvc;
    m.dvcWiring = driver.dvc_wiring;
}

QString voiceCoilText(const BoxModel &m)
{
    if (!m.isDVC)
        return QStringLiteral("Voice coil: SVC");
    return m.dvcWiring != 0 ? QStringLiteral("Voice coil: DVC \u2013 Parallel")
                            : QStringLiteral("Voice coil: DVC \u2013 Series");
}

ResultTexts resultTexts(const BoxModel &m)
{
    ResultTexts t;
    if (m.isBandpass()) {
        t.alpha = dash;
        t.fc = fixedOrDash(m.fc, 2);
        t.qtc = positive(m.bpRipple) ? QStringLiteral("%1 dB").arg(fixed(m.bpRipple, 2)) : dash;
        t.f3 = positive(m.bpLow) && positive(m.bpHigh)
                   ? QStringLiteral("%1 \u2013 %2").arg(fixed(m.bpLow, 1), fixed(m.bpHigh, 1))
                   : dash;
        t.eta0 = dash;
        t.spl = fixedOrDash(m.bpPeak, 2);
        return t;
    }
    t.alpha = m.isInfiniteBaffle() ? dash : fixedOrDash(m.alpha, 3);
    t.fc = fixedOrDash(m.fc, 2);
    t.qtc = m.isVented() ? dash : fixedOrDash(m.qtc, 3);
    t.f3 = fixedOrDash(m.f3, 2);
    t.eta0 = fixedOrDash(100.0 * m.eta0, 3);
    t.spl = fixedOrDash(m.spl, 2);
    return t;
}

QString addedMassHintText(const BoxModel &m)
{
    if (!positive(m.addedMass_g) || !positive(m.mms_g) || !positive(m.fs))
        return QString();
    const double mass = m.mms_g + m.addedMass_g;
    const double fs = m.fs / std::sqrt(mass / m.mms_g);
    return QStringLiteral("\u2192 f\u209B \u2248 %1 Hz, m\u2098\u209B \u2248 %2 g").arg(fixed(fs, 2), fixed(mass, 2));
}

double depthFromPercent(int percent, double maximum)
{
    return percent / 100.0 * maximum;
}

PlotFeed plotFeed(const QList<BoxModel> &models, int currentIndex)
{
    PlotFeed feed;
    for (int i = 0; i < models.size(); ++i) {
        if (!models.at(i).visible)
            continue;
        if (i == currentIndex)
            feed.highlight = int(feed.models.size());
        feed.models.append(effectiveModel(models.at(i)));
    }
    return feed;
}

bool reorderedModels(const QList<BoxModel> &models, const QList<int> &rows, int currentIndex, QList<BoxModel> &out,
                     int &newCurrent)
{
    if (rows.size() != models.size())
        return false;
    QList<BoxModel> result;
    int current = -1;
    for (int row = 0; row < rows.size(); ++row) {
        const int pos = rows.at(row);
        if (pos < 0 || pos >= models.size())
            return false;
        result.append(models.at(pos));
        if (pos == currentIndex)
            current = row;
    }
    out = result;
    newCurrent = current;
    return true;
}
