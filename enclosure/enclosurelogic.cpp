/*
 * Turns enclosure models and driver records into list texts, names, colours, status lines and plot
 * input, without touching any widget. Automatic names pass from driverItemText through
 * driverNamePart into autoModelName; shownModelName rebuilds the name to check that the stored one
 * still matches its driver and volume. Driver binding compares a model with a database record
 * through a copy filled by applyDriverToModel, so values are judged as their parameter boxes round
 * them. Port read-outs run a chamber's volume and tuning through portGeometry and stop at the
 * first check that fails. The model-list helpers return the position to select after each change.
 */
#include "enclosure/enclosurelogic.h"

#include "core/driverquantities.h"
#include "core/numeric.h"
#include "core/textdirection.h"
#include "theme/modelcolors.h"
#include "theme/theme.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// Placeholder for any figure that cannot be shown. It is taken once, when this file's statics are
// set up.
const QString dash = dashText();

QString volumeText(double litres)
{
    // An infinite or NaN volume shows the dash instead of a number; otherwise whole litres are
    // shown.
    return std::isfinite(litres) ? formatFixed(litres, 0) : dash;
}

} // namespace

QString driverItemText(const DriverRecord &driver)
{
    // All four values go to one arg call, which fills the placeholders in a single pass, so a "%1"
    // typed in a make or model is not replaced again.
    return QStringLiteral("%1 %2  (f\u209B=%3, Qts=%4)")
        .arg(isolatedName(shortenedName(driver.make)), isolatedName(shortenedName(driver.model)),
             driverValueText(driver.fs, 1), driverValueText(driver.Qts, 3));
}

QString driverNamePart(const QString &itemText)
{
    QString part = itemText;
    // A "(" at position 0, or none at all, leaves the whole text; "Acme X12  (fₛ=...)" gives "Acme
    // X12" after trimming.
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
    // Infinite baffle is tested before bandpass, so an IB model never shows two volumes.
    if (m.isInfiniteBaffle())
        volume = QStringLiteral("IB");
    else if (m.isBandpass())
        volume = QStringLiteral("%1+%2 L").arg(volumeText(m.volumeL), volumeText(m.volumeFront_L));
    else
        volume = QStringLiteral("%1 L").arg(volumeText(m.volumeL));
    // For example, a vented model of 39.6 L gives "Acme X12 / 40 L / vented".
    return QStringLiteral("%1 / %2 / %3").arg(driverNamePart(driverItemText), volume, type);
}

QString shownModelName(const BoxModel &m)
{
    // A user-given name, or a model that names no driver, is shown exactly as stored.
    if (!m.autoName || (m.driverMake.isEmpty() && m.driverModel.isEmpty()))
        return m.name;
    // Rebuilds the automatic name from the plain stored make and model. If it differs from the
    // stored name, the volume, type or driver changed without renaming, so the stored text is
    // kept.
    const QString stored = QStringLiteral("%1 %2").arg(m.driverMake, m.driverModel).trimmed();
    if (m.name != autoModelName(m, stored))
        return m.name;
    // Same name, but with make and model each isolated, so that right-to-left text in one cannot
    // reorder the rest.
    const QString shown =
        QStringLiteral("%1 %2").arg(isolatedName(m.driverMake), isolatedName(m.driverModel)).trimmed();
    return autoModelName(m, shown);
}

QString modelItemText(const BoxModel &m)
{
    QString summary;
    if (m.isBandpass())
        summary =
            QStringLiteral("[%1 %2\u2013%3 Hz]")
                .arg(QString::fromUtf8(encTypeInfo(m.encType).tag), fixedOrDash(m.bpLow, 0), fixedOrDash(m.bpHigh, 0));
    else if (m.isVented())
        summary = QStringLiteral("[fb=%1, F3=%2]").arg(fixedOrDash(m.fb, 1), fixedOrDash(m.f3, 1));
    else
        summary = QStringLiteral("[Fc=%1, Qtc=%2]").arg(fixedOrDash(m.fc, 1), fixedOrDash(m.qtc, 3));
    // Two spaces separate the name from the summary, for example "Acme X12 / 40 L / vented
    // [fb=34.6, F3=41.2]".
    return QStringLiteral("%1  %2").arg(isolatedName(middleShortenedName(shownModelName(m))), summary);
}

QColor hiddenSwatchColor(const QColor &c)
{
    // Integer halving keeps lightness between 30 and 157. For example, saturation 200 and
    // lightness 120 become 50 and 90.
    QColor out = QColor::fromHsl(c.hslHue(), c.hslSaturation() / 4, c.lightness() / 2 + 30);
    out.setAlpha(255);
    return out;
}

QColor firstFreeColor(const QList<BoxModel> &models)
{
    // A model made in the other mode holds that mode's colour of the same entry.
    for (int i = 0; i < modelColorCount(); ++i) {
        const QColor candidate = modelColor(i);
        const bool used = std::any_of(models.begin(), models.end(), [&](const BoxModel &m) {
            // The palette-index test catches a model coloured from the other mode's palette, whose
            // colour is not equal to this mode's entry.
            return m.color == candidate || Theme::plotPaletteIndex(m.color) == i;
        });
        if (!used)
            return candidate;
    }
    // Reached when every entry is taken. What modelColor does with an index at or past its count
    // decides the colour.
    return modelColor(int(models.size()));
}

void applyDriverToModel(BoxModel &m, const DriverRecord &driver)
{
    // Vas, mms and Sd go through displayValue, which converts them to the model's litres, grams
    // and square centimetres. Box volumes, ports and the name are left as they were.
    m.fs = driver.fs;
    m.Vas_L = displayValue(driver, &DriverRecord::Vas);
    m.Qts = driver.Qts;
    m.Qes = driver.Qes;
    m.Qms = driver.Qms;
    m.Re = driver.Re;
    m.mms_g = displayValue(driver, &DriverRecord::mms);
    m.BL = driver.BL;
    m.Sd_cm2 = displayValue(driver, &DriverRecord::Sd);
    m.xmax_mm = driver.Xmax;
    m.xlim_mm = driver.Xlim;
    m.driverMake = driver.make;
    m.driverModel = driver.model;
    m.isDVC = driver.is_dvc;
    m.dvcWiring = driver.dvc_wiring;
}

namespace {

// The driver's record member behind each T/S value of a model, for its symbol.
struct DriverValueSource {
    // The model member that a parameter box edits, paired with the record member that supplies it.
    double BoxModel::*model;
    double DriverRecord::*record;
};
// Maps a box's model member back to the record member, whose quantity symbol names the difference.
constexpr DriverValueSource driverValueSources[] = {
    {&BoxModel::fs, &DriverRecord::fs},     {&BoxModel::Vas_L, &DriverRecord::Vas},
    {&BoxModel::Qts, &DriverRecord::Qts},   {&BoxModel::Qes, &DriverRecord::Qes},
    {&BoxModel::Qms, &DriverRecord::Qms},   {&BoxModel::Re, &DriverRecord::Re},
    {&BoxModel::mms_g, &DriverRecord::mms}, {&BoxModel::BL, &DriverRecord::BL},
    {&BoxModel::Sd_cm2, &DriverRecord::Sd},
};

bool namesDriver(const BoxModel &m)
{
    return !m.driverMake.isEmpty() || !m.driverModel.isEmpty();
}

// The T/S values of m that the driver's, as their boxes show them, differ from; by symbol.
QStringList valueDifferences(const BoxModel &m, const DriverRecord &driver)
{
    // Applying the driver to a copy puts both sides in model units. shownBoxValue then rounds each
    // to its box's decimals, so differences the box cannot show are not counted.
    BoxModel fromDriver = m;
    applyDriverToModel(fromDriver, driver);
    QStringList out;
    for (ParamBox box : driverParamBoxes()) {
        const ModelMember<double> &member = paramRow(box).real;
        if (shownBoxValue(box, member.of(m)) == shownBoxValue(box, member.of(fromDriver)))
            continue;
        for (const DriverValueSource &source : driverValueSources) {
            // A box whose member has no source in the table adds no symbol.
            if (member.own == source.model)
                out << quantitySymbol(driverQuantity(source.record));
        }
    }
    return out;
}

// A limit as the datasheet form shows it: 0.01 mm.
bool sameLimit(double a, double b)
{
    // Compares at hundredths of a millimetre: 5.004 and 4.996 both round to 500 and count as
    // equal, while 5.006 rounds to 501 and differs.
    return std::llround(a * 100) == std::llround(b * 100);
}

} // namespace

bool isBoundDriver(const BoxModel &m, const DriverRecord &driver)
{
    // A negative driverId marks a manual entry. A different id, or a record that cannot be
    // modelled, ends the binding.
    if (m.driverId < 0 || driver.id != m.driverId || !driver.isValid() || !driver.hasEnclosureParams())
        return false;
    const bool sameValues = valueDifferences(m, driver).isEmpty();
    if (!namesDriver(m))
        return sameValues;
    // Matching values or matching names are enough. A remeasured driver with its old names, or a
    // renamed one with its old values, stays bound; a driver that differs in both does not.
    return sameValues || (driver.make == m.driverMake && driver.model == m.driverModel);
}

void takeBoundDriver(BoxModel &m, const DriverRecord &driver)
{
    // Names are copied only when the model holds neither, so a model's own names are never
    // overwritten.
    if (!namesDriver(m)) {
        m.driverMake = driver.make;
        m.driverModel = driver.model;
    }
    // The limits are taken only when both are zero, which is how a file without them reads.
    if (m.xmax_mm == 0 && m.xlim_mm == 0) {
        m.xmax_mm = driver.Xmax;
        m.xlim_mm = driver.Xlim;
    }
}

QStringList driverDifferences(const BoxModel &m, const DriverRecord &driver)
{
    QStringList out;
    if (namesDriver(m)) {
        if (driver.make != m.driverMake)
            out << QStringLiteral("make");
        if (driver.model != m.driverModel)
            out << QStringLiteral("model");
    }
    out << valueDifferences(m, driver);
    if (!sameLimit(driver.Xmax, m.xmax_mm))
        out << QStringLiteral("Xmax");
    if (!sameLimit(driver.Xlim, m.xlim_mm))
        out << QStringLiteral("Xlim");
    // Wiring counts only for dual-coil models; a single-coil model's wiring value is ignored.
    if (driver.is_dvc != m.isDVC || (m.isDVC && driver.dvc_wiring != m.dvcWiring))
        out << QStringLiteral("voice coil");
    return out;
}

QString driverDifferencesText(const QStringList &differences)
{
    if (differences.isEmpty())
        return QString();
    return QStringLiteral("The stored driver's values differ from this model's (%1): Reset takes the driver's values.")
        .arg(differences.join(QStringLiteral(", ")));
}

QString driverDifferencesMark()
{
    return QStringLiteral("\u00B7 differs from its stored driver");
}

QString statusName(const QString &name, bool shortened)
{
    QString flat = name;
    // Newlines, tabs, and the Unicode line and paragraph separators all become spaces, keeping a
    // status on the lines its own text makes.
    for (QChar &c : flat) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    return isolatedName(shortened ? middleShortenedName(flat) : flat);
}

QString manualEntriesText(const QStringList &names)
{
    constexpr qsizetype named = 4;
    if (names.isEmpty())
        return QString();
    QStringList quoted;
    // Names at most the first four. With six names the result is "'a', 'b', 'c', 'd' and 2 more";
    // with three it is "'a', 'b' and 'c'"; with one it is just "'a'".
    for (qsizetype i = 0; i < names.size() && i < named; ++i)
        quoted << QStringLiteral("'%1'").arg(statusName(names.at(i), true));
    const qsizetype rest = names.size() - quoted.size();
    QString who;
    if (rest > 0)
        who = QStringLiteral("%1 and %2 more").arg(quoted.join(QStringLiteral(", ")), QString::number(rest));
    else if (quoted.size() > 1)
        who =
            QStringLiteral("%1 and %2").arg(quoted.mid(0, quoted.size() - 1).join(QStringLiteral(", ")), quoted.last());
    else
        who = quoted.first();
    // The single case gets singular wording; every larger count uses the plural.
    if (names.size() == 1)
        return QStringLiteral("%1 is now a manual entry: its driver is not in the database as it was.").arg(who);
    return QStringLiteral("%1 are now manual entries: their drivers are not in the database as they were.").arg(who);
}

QString voiceCoilText(const BoxModel &m)
{
    if (!m.isDVC)
        return QStringLiteral("Voice coil: SVC");
    // Any non-zero wiring value reads as parallel.
    return m.dvcWiring != 0 ? QStringLiteral("Voice coil: DVC \u2013 Parallel")
                            : QStringLiteral("Voice coil: DVC \u2013 Series");
}

QString addedMassHintText(const BoxModel &m)
{
    if (!positive(m.addedMass_g) || !positive(m.mms_g) || !positive(m.fs))
        return QString();
    const double mass = m.mms_g + m.addedMass_g;
    // Resonance falls with the square root of the mass ratio, stiffness unchanged. For example, fs
    // 30 Hz, mms 50 g and 150 g added give 200 g, a ratio of 4 and fs 15 Hz.
    const double fs = m.fs / std::sqrt(mass / m.mms_g);
    return QStringLiteral("\u2192 f\u209B \u2248 %1 Hz, m\u2098\u209B \u2248 %2 g")
        .arg(formatFixed(fs, 2), formatFixed(mass, 2));
}

double depthFromPercent(int percent, double maximum)
{
    // For example, 40 % of a 120 mm limit gives 48 mm.
    return percent / 100.0 * maximum;
}

// ---- Model management --------------------------------------------------------------------

int addModel(QList<BoxModel> &models)
{
    BoxModel m;
    // The colour is chosen before the append, so the new model does not count against itself.
    m.color = firstFreeColor(models);
    models.append(m);
    return int(models.size()) - 1;
}

int duplicateModel(QList<BoxModel> &models, int index)
{
    if (index < 0 || index >= models.size())
        return -1;
    BoxModel copy = models.at(index);
    // Chosen before the insert, so the original's colour counts as used and the copy gets another.
    copy.color = firstFreeColor(models);
    // An automatic name is left alone, since it is rebuilt from the driver and volume.
    if (!copy.autoName)
        copy.name += QStringLiteral(" (copy)");
    models.insert(index + 1, copy);
    return index + 1;
}

int removeModel(QList<BoxModel> &models, int index)
{
    if (index < 0 || index >= models.size())
        return -1;
    models.removeAt(index);
    // Keeps the same index unless it was the last. With three models, removing index 2 selects 1
    // and removing 0 selects 0.
    return models.isEmpty() ? -1 : std::min(index, int(models.size()) - 1);
}

// ---- Port read-outs ----------------------------------------------------------------------

PortSize mainShownPortSize(const BoxModel &m)
{
    // The diameter and width boxes both read width_mm, each rounded the way its own box shows it.
    return mainPortSize(m, shownBoxValue(ParamBox::PortDiameter, m.mainPort.width_mm),
                        shownBoxValue(ParamBox::PortWidth, m.mainPort.width_mm),
                        shownBoxValue(ParamBox::PortHeight, m.mainPort.height_mm));
}

PortSize secondShownPortSize(const BoxModel &m)
{
    return secondPortSize(m, shownBoxValue(ParamBox::FrontPortDiameter, m.frontPort.width_mm),
                          shownBoxValue(ParamBox::FrontPortWidth, m.frontPort.width_mm),
                          shownBoxValue(ParamBox::FrontPortHeight, m.frontPort.height_mm));
}

bool portFitsInChamber(const PortGeometry &g, double chamberVolume_L)
{
    // Strict comparison: a port whose air or tubes take exactly the chamber's volume does not fit.
    return g.fits() && g.airVolume_L < chamberVolume_L && g.inBoxVolume_L < chamberVolume_L;
}

namespace {

const QString narrowText = QStringLiteral("<span style='color:%error%;'>Too narrow<br>for tuning</span>");
const QString tooBigText = QStringLiteral("<span style='color:%error%;'>Does not fit<br>in the box</span>");

QString squareCentimetres(double v)
{
    return QStringLiteral("%1 cm\u00B2").arg(formatFixed(v, 1));
}

// The figures both ports show; length and harmonic as the main port writes them.
PortReadouts portReadouts(const PortChamber &chamber, const PortSize &size, double c)
{
    PortReadouts r;
    // Every text starts as the dash, so each early return leaves the texts not yet filled showing
    // it.
    r.area = r.surface = r.airVolume = r.inBoxVolume = r.length = r.lengthEach = r.harmonic = dash;
    if (!chamber.applicable)
        return r;
    const PortGeometry g = portGeometry(chamber.volume_L, chamber.tuning_Hz, size, c);
    if (!g.valid)
        return r;
    r.applicable = true;
    // Converts square metres to square centimetres: 0.005 m² shows as "50.0 cm²".
    r.area = squareCentimetres(10000 * g.area_m2);
    r.depthLimit_mm = g.maxInsertDepth_mm;
    r.depthShown_mm = g.insertDepth_mm;
    r.percent = g.insertPercent;
    r.inBoxShown = !size.rectangular;
    if (!size.rectangular)
        r.inBoxVolume =
            g.insertDepth_mm > 0 ? QStringLiteral("%1 L").arg(formatFixed(g.inBoxVolume_L, 3)) : QStringLiteral("0 L");
    // A too-narrow port still shows area and depth, but nothing that needs a length.
    if (!g.fits()) {
        // The end corrections outgrow the acoustic length: the port is too narrow.
        r.length = narrowText;
        return r;
    }
    if (!portFitsInChamber(g, chamber.volume_L)) {
        r.length = tooBigText;
        // The in-box volume set above is withdrawn, because the port cannot be built.
        r.inBoxVolume = dash;
        return r;
    }
    r.surface = squareCentimetres(g.surface_cm2);
    if (size.extraSurface_cm2 > 0)
        r.surface += QStringLiteral(" (+%1)").arg(formatFixed(size.extraSurface_cm2, 1));
    r.airVolume = QStringLiteral("%1 L").arg(formatFixed(g.airVolume_L, 3));
    // Metres to whole millimetres: 0.2346 m shows "235 mm". The same figure is reused for the
    // per-port text when there are several ports.
    const QString length = formatFixed(1000 * g.length_m, 0);
    r.length = QStringLiteral("<b>%1 mm</b>").arg(length);
    r.lengthEach = size.count > 1 ? QStringLiteral("%1 mm each").arg(length) : dash;
    // A harmonic that is not above zero leaves harmonic2_Hz at 0 and the dash in place.
    if (positive(g.harmonic2_Hz)) {
        r.harmonic2_Hz = g.harmonic2_Hz;
        r.harmonic = QStringLiteral("%1 Hz").arg(formatFixed(g.harmonic2_Hz, 1));
    }
    return r;
}

} // namespace

PortReadouts mainPortReadouts(const BoxModel &m, const PortSize &size, double speedOfSound)
{
    return portReadouts(mainPortChamber(m), size, speedOfSound);
}

PortReadouts secondPortReadouts(const BoxModel &m, const PortSize &size, double speedOfSound)
{
    return portReadouts(secondPortChamber(m), size, speedOfSound);
}

PlotFeed plotFeed(const QList<BoxModel> &models, int currentIndex)
{
    PlotFeed feed;
    for (int i = 0; i < models.size(); ++i) {
        if (!models.at(i).visible || !modelDrawable(models.at(i), enclosureSpeedOfSound))
            continue;
        // The highlight counts only models that were fed. With model 0 hidden and currentIndex 2,
        // highlight becomes 1.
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
        // Any position outside the list aborts before out and newCurrent are written, so the
        // caller's values stay as they were.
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
