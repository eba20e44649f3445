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
    QString type;
    if (m.isInfiniteBaffle()) {
        volume = QStringLiteral("IB");
        type = QStringLiteral("IB");
    } else if (m.isBandpass()) {
        volume = QStringLiteral("%1+%2 L").arg(volumeText(m.volumeL), volumeText(m.volumeFront_L));
        type = m.isBandpass4() ? QStringLiteral("BP4") : QStringLiteral("BP6");
    } else {
        volume = QStringLiteral("%1 L").arg(volumeText(m.volumeL));
        type = m.isVented() ? QStringLiteral("vented") : QStringLiteral("sealed");
    }
    return QStringLiteral("%1 / %2 / %3").arg(driverNamePart(driverItemText), volume, type);
}

QString modelItemText(const BoxModel &m)
{
    QString summary;
    if (m.isBandpass())
        summary = QStringLiteral("[%1 %2\u2013%3 Hz]")
                      .arg(m.isBandpass4() ? QStringLiteral("BP4") : QStringLiteral("BP6"), fixedOrDash(m.bpLow, 0),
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

// ---- The parameter table -----------------------------------------------------------------

namespace {

constexpr double keep = std::numeric_limits<double>::quiet_NaN();

using TC = TypeCondition;
using SG = ShapeGate;

ParamRow realRow(ParamBox box, double BoxModel::*member, TC when, int decimals, double cleared, bool guardOnly = false,
                 SG copyGate = SG::None, SG loadGate = SG::None, double BoxModel::*bp4 = nullptr)
{
    return ParamRow{box, member, nullptr, when, copyGate, loadGate, bp4, decimals, 0, 0, -1, cleared, guardOnly};
}

ParamRow wholeRow(ParamBox box, int BoxModel::*member, TC when, int lowest, int highest, int outside, double cleared)
{
    return ParamRow{box, nullptr, member,  when,    SG::None, SG::None, nullptr,
                    -1,  lowest,  highest, outside, cleared,  false};
}

QList<ParamRow> buildTable()
{
    using B = ParamBox;
    QList<ParamRow> t;
    // The nine driver values and the box volume are loaded under the guard alone.
    t << realRow(B::Fs, &BoxModel::fs, TC::Always, 2, 0, true)
      << realRow(B::Vas, &BoxModel::Vas_L, TC::Always, 2, 0, true)
      << realRow(B::Qts, &BoxModel::Qts, TC::Always, 3, 0, true)
      << realRow(B::Qes, &BoxModel::Qes, TC::Always, 3, 0, true)
      << realRow(B::BoxVolume, &BoxModel::volumeL, TC::Always, 2, 40, true)
      << realRow(B::Qms, &BoxModel::Qms, TC::Always, 3, 0, true)
      << realRow(B::Re, &BoxModel::Re, TC::Always, 2, 0, true)
      << realRow(B::Mms, &BoxModel::mms_g, TC::Always, 2, 0, true)
      << realRow(B::Bl, &BoxModel::BL, TC::Always, 2, 0, true)
      << realRow(B::Sd, &BoxModel::Sd_cm2, TC::Always, 1, 0, true);
    // The PORT tab's tuning is the model's except for a bandpass; a 4th-order bandpass shows
    // its front tuning there.
    t << realRow(B::PortFb, &BoxModel::fb, TC::NotBandpass, 1, 35, false, SG::None, SG::None, &BoxModel::fbFront)
      << realRow(B::PortQl, &BoxModel::QL, TC::NotBandpass, 1, 7, false, SG::None, SG::None, &BoxModel::QLFront)
      << realRow(B::RearFb, &BoxModel::fb, TC::Bandpass6, 1, keep)
      << realRow(B::RearQl, &BoxModel::QL, TC::Bandpass6, 2, keep)
      << realRow(B::FrontVolume, &BoxModel::volumeFront_L, TC::Always, 2, keep)
      << realRow(B::FrontFb, &BoxModel::fbFront, TC::Always, 1, keep)
      << realRow(B::FrontQl, &BoxModel::QLFront, TC::Always, 2, keep);
    t << wholeRow(B::PortShape, &BoxModel::portShape, TC::Always, 0, 1, 1, keep)
      << wholeRow(B::PortFlare, &BoxModel::portFlare, TC::Always, 0, 2, -1, 0)
      << wholeRow(B::PortWalls, &BoxModel::portWalls, TC::Always, 0, 3, -1, 0)
      << wholeRow(B::NumPorts, &BoxModel::numPorts, TC::Always, 1, INT_MAX, -1, 1)
      << wholeRow(B::NumDrivers, &BoxModel::numDrivers, TC::Always, 1, INT_MAX, -1, 1)
      << wholeRow(B::Wiring, &BoxModel::wiringMode, TC::Always, 0, 2, 0, 0);
    t << realRow(B::PortDiameter, &BoxModel::portWidth_mm, TC::Always, 0, keep, false, SG::MainRound, SG::MainRound)
      << realRow(B::PortWidth, &BoxModel::portWidth_mm, TC::Always, 0, keep, false, SG::MainRect, SG::MainRect)
      << realRow(B::PortHeight, &BoxModel::portHeight_mm, TC::Always, 0, keep)
      << realRow(B::PortWallThick, &BoxModel::portWallThick_mm, TC::Always, 1, 3)
      << realRow(B::PortInsertDepth, &BoxModel::portInsertDepth_mm, TC::Always, 0, 0)
      << realRow(B::PortBracingArea, &BoxModel::portExtraSurfArea_cm2, TC::Always, 1, 0)
      << realRow(B::AddedMass, &BoxModel::addedMass_g, TC::Always, 2, 0);
    // The second port reaches the model only for a 6th-order bandpass.
    t << wholeRow(B::FrontPortShape, &BoxModel::portFrontShape, TC::Bandpass6, 0, 1, 1, keep)
      << wholeRow(B::FrontPortWalls, &BoxModel::portFrontWalls, TC::Bandpass6, 0, 3, -1, keep)
      << wholeRow(B::NumFrontPorts, &BoxModel::numPortsFront, TC::Bandpass6, 1, INT_MAX, -1, keep)
      << realRow(B::FrontPortDiameter, &BoxModel::portFrontWidth_mm, TC::Bandpass6, 0, keep, false, SG::FrontRound,
                 SG::None)
      << realRow(B::FrontPortWidth, &BoxModel::portFrontWidth_mm, TC::Bandpass6, 0, keep, false, SG::FrontRect,
                 SG::FrontRect)
      << realRow(B::FrontPortHeight, &BoxModel::portFrontHeight_mm, TC::Bandpass6, 0, keep)
      << realRow(B::FrontPortInsertDepth, &BoxModel::portFrontInsertDepth_mm, TC::Bandpass6, 0, keep)
      << realRow(B::FrontPortBracingArea, &BoxModel::portFrontExtraSurfArea_cm2, TC::Bandpass6, 1, keep);
    // Mirrors: loaded and cleared, never read (their handlers pass changes on).
    t << realRow(B::VentFb, &BoxModel::fb, TC::Never, 1, 35) << realRow(B::VentQl, &BoxModel::QL, TC::Never, 1, 7)
      << realRow(B::FrontPortFb, &BoxModel::fbFront, TC::Never, 1, 60)
      << realRow(B::FrontPortQl, &BoxModel::QLFront, TC::Never, 1, 7);
    return t;
}

bool typeAllows(TypeCondition when, const BoxModel &m)
{
    switch (when) {
    case TC::Always:
        return true;
    case TC::NotBandpass:
        return !m.isBandpass();
    case TC::Bandpass6:
        return m.isBandpass6();
    case TC::Never:
        return false;
    }
    return false;
}

bool shapeAllows(ShapeGate gate, const BoxModel &m)
{
    switch (gate) {
    case SG::None:
        return true;
    case SG::MainRound:
        return m.portShape == 0;
    case SG::MainRect:
        return m.portShape != 0;
    case SG::FrontRound:
        return m.portFrontShape == 0;
    case SG::FrontRect:
        return m.portFrontShape != 0;
    }
    return false;
}

} // namespace

const QList<ParamRow> &paramTable()
{
    static const QList<ParamRow> table = buildTable();
    return table;
}

const ParamRow &paramRow(ParamBox box)
{
    const QList<ParamRow> &t = paramTable();
    for (const ParamRow &row : t) {
        if (row.box == box)
            return row;
    }
    Q_UNREACHABLE();
    return t.front();
}

void copyParamsToModel(BoxModel &m, const std::function<double(ParamBox)> &read)
{
    for (const ParamRow &row : paramTable()) {
        if (!typeAllows(row.copyWhen, m) || !shapeAllows(row.copyGate, m))
            continue;
        const double v = read(row.box);
        if (row.real)
            m.*row.real = v;
        else
            m.*row.whole = int(std::lround(v));
    }
}

void forEachLoadedParam(const BoxModel &m, const std::function<void(const ParamRow &, double)> &write)
{
    for (const ParamRow &row : paramTable()) {
        if (!shapeAllows(row.loadGate, m))
            continue;
        if (row.real) {
            const double BoxModel::*member = (row.bp4 && m.isBandpass4()) ? row.bp4 : row.real;
            const double v = m.*member;
            // A value that is not a number is shown like 0: the box's lowest value.
            write(row, std::isfinite(v) ? v : 0.0);
        } else {
            const int v = m.*row.whole;
            int shown = v;
            if (v < row.lowest || v > row.highest)
                shown = row.outside >= 0 ? row.outside : std::clamp(v, row.lowest, row.highest);
            write(row, shown);
        }
    }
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
