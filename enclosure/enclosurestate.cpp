/*
 * Holds the enclosure page's models and current index and carries out each model operation without
 * touching widgets. Each operation returns a Changed value, and refreshSteps turns that value into
 * the bit set of refresh steps the page must run. Results are computed by applyResults at the one
 * shared speed of sound, and then the main port's second harmonic is stored in each model, so
 * every model has its figures whether it is shown or not. An index of -1, or any index outside
 * models, means there is no current model; every edit of the current model then returns false or
 * changes nothing.
 */
#include "enclosure/enclosurestate.h"

#include "acoustics/resulttexts.h"
#include "core/parallel.h"
#include "enclosure/enclosurelogic.h"

#include <cmath>

unsigned refreshSteps(Changed what)
{
    switch (what) {
    case Changed::CurrentValues:
        return NameStep | HintStep | PortsStep | ResultsStep | RowStep | PlotsStep;
    case Changed::CurrentDriver:
        return NameStep | WidgetsStep | ResultsStep | RowStep | PlotsStep;
    case Changed::NewCurrent:
        return NameStep | WidgetsStep | ResultsStep | ListStep | PlotsStep;
    case Changed::LoadedModel:
        return WidgetsStep | ResultsStep | ListStep | PlotsStep;
    case Changed::Selection:
        return WidgetsStep | PlotsStep;
    case Changed::Removal:
        return WidgetsStep | ListStep | PlotsStep;
    case Changed::ListEntries:
        return ListStep | PlotsStep;
    case Changed::ListLook:
        return ListStep;
    case Changed::SpeedOfSound:
        return PortsStep | AllResultsStep | PlotsStep;
    case Changed::Project:
        return WidgetsStep | AllResultsStep | ListStep | PlotsStep;
    }
    // Reached only for a value outside the enumeration, so no steps run.
    return 0;
}

BoxModel *EnclosureState::current()
{
    return currentIndex >= 0 && currentIndex < models.size() ? &models[currentIndex] : nullptr;
}

const BoxModel *EnclosureState::current() const
{
    return currentIndex >= 0 && currentIndex < models.size() ? &models.at(currentIndex) : nullptr;
}

double EnclosureState::speedOfSound()
{
    return enclosureSpeedOfSound;
}

bool EnclosureState::setSpeedOfSound(double c)
{
    // Written as !(c > 0) so that NaN also fails, since every comparison with NaN is false; zero
    // and negative speeds fail the same test, and infinity fails isfinite.
    if (!(c > 0) || !std::isfinite(c))
        return false;
    enclosureSpeedOfSound = c;
    return true;
}

bool EnclosureState::editParam(ParamBox box, double value)
{
    BoxModel *m = current();
    return m && writeEditedParam(*m, box, value);
}

bool EnclosureState::setPortShape(BoxPort BoxModel::*port, int shape)
{
    BoxModel *m = current();
    if (!m)
        return false;
    (m->*port).shape = shape;
    return true;
}

bool EnclosureState::setTypeAtComboPosition(int position)
{
    BoxModel *m = current();
    if (!m)
        return false;
    m->encType = encTypeAtComboPosition(position);
    return true;
}

namespace {

// The model keeps the harmonic the page shows; a port without figures keeps the last one.
void keepHarmonic(BoxModel &m, const PortReadouts &readouts)
{
    if (readouts.applicable)
        m.portHarmonic2 = readouts.harmonic2_Hz;
}

} // namespace

void EnclosureState::computePortHarmonic(BoxModel &m)
{
    keepHarmonic(m, mainPortReadouts(m, mainShownPortSize(m), enclosureSpeedOfSound));
}

void EnclosureState::computeResults(int index)
{
    if (index < 0 || index >= models.size())
        return;
    BoxModel &m = models[index];
    applyResults(m, enclosureSpeedOfSound);
    // Every model holds its figures, shown or not: the report and the plots need no visit.
    computePortHarmonic(m);
}

void EnclosureState::computeAllResults()
{
    // The figures of the models are independent: worked out on the pool.
    BoxModel *const list = models.data();
    const double c = enclosureSpeedOfSound;
    // applyResults runs on the pool for each model on its own, and then the harmonic pass runs
    // over the models in order on the calling thread.
    parallelFor(models.size(), 4, [list, c](qsizetype i) { applyResults(list[i], c); });
    for (BoxModel &m : models)
        computePortHarmonic(m);
}

void EnclosureState::updateAutoName(int index)
{
    if (index < 0 || index >= models.size() || !models.at(index).autoName)
        return;
    BoxModel &m = models[index];
    // The driver's make and model as stored: a name is isolated where it is shown, never in
    // what the files keep. A model that became a manual entry keeps its driver's names.
    const QString driver = QStringLiteral("%1 %2").arg(m.driverMake, m.driverModel).trimmed();
    m.name = autoModelName(m, driver);
}

Changed EnclosureState::select(int row)
{
    // A row outside models, such as 5 with three models, leaves no current model (-1) rather than
    // keeping the old one.
    currentIndex = row >= 0 && row < models.size() ? row : -1;
    return Changed::Selection;
}

Changed EnclosureState::addModel()
{
    currentIndex = ::addModel(models);
    return Changed::NewCurrent;
}

Changed EnclosureState::appendModel(const BoxModel &m)
{
    models.append(m);
    currentIndex = int(models.size()) - 1;
    return Changed::NewCurrent;
}

Changed EnclosureState::duplicateCurrent()
{
    const int copy = duplicateModel(models, currentIndex);
    // A negative index means no copy was made, so the current model stays and only the Selection
    // steps follow.
    if (copy < 0)
        return Changed::Selection;
    // The copy is in no file yet.
    models[copy].savedForm.clear();
    currentIndex = copy;
    return Changed::NewCurrent;
}

Changed EnclosureState::removeCurrent()
{
    // Without a current model nothing is removed, yet the Removal steps still run; removeModel
    // chooses the index that becomes current.
    if (current())
        currentIndex = removeModel(models, currentIndex);
    return Changed::Removal;
}

Changed EnclosureState::renameCurrent(const QString &name)
{
    if (BoxModel *m = current()) {
        m->name = name;
        // Clearing autoName makes updateAutoName leave this name alone from now on.
        m->autoName = false;
    }
    return Changed::ListEntries;
}

Changed EnclosureState::toggleVisible(int row)
{
    if (row >= 0 && row < models.size())
        models[row].visible = !models.at(row).visible;
    return Changed::ListEntries;
}

Changed EnclosureState::setColour(int row, const QColor &colour)
{
    if (row >= 0 && row < models.size())
        models[row].color = colour;
    return Changed::ListEntries;
}

bool EnclosureState::reorder(const QList<int> &rows)
{
    QList<BoxModel> reordered;
    int newCurrent = -1;
    // The new order is built in a separate list, so a rejected row list leaves models and
    // currentIndex as they were.
    if (!reorderedModels(models, rows, currentIndex, reordered, newCurrent))
        return false;
    models = reordered;
    currentIndex = newCurrent;
    return true;
}

Changed EnclosureState::replaceAll(const QList<BoxModel> &loaded)
{
    models = loaded;
    // A loaded project makes its first model current, or leaves no current model when the project
    // is empty.
    currentIndex = models.isEmpty() ? -1 : 0;
    return Changed::Project;
}
