#pragma once

// The enclosure page's state without widgets: the models, the current one, the speed of sound
// the results are computed at, the results themselves and what each change touched. The page
// (EnclosureWidget) reaches it under its own names, runs the operations here and brings its
// widgets in line with what they report (refresh); a test drives it without building the page.

#include "acoustics/boxmodel.h"
#include "enclosure/enclosureparamtable.h"

#include <QColor>
#include <QList>
#include <QString>

// What changed; the page's refresh brings its widgets in line with it.
enum class Changed {
    CurrentValues, // a value of the current model: a box, its type, an alignment
    CurrentDriver, // the current model took its driver's values
    NewCurrent,    // a new model is current: added, duplicated or bound to a driver
    LoadedModel,   // a model read from a file is current; it keeps its name
    Selection,     // another existing model is current, or none
    Removal,       // the current model was removed
    ListEntries,   // names, order, colours or visibility of the models
    ListLook,      // nothing of the models: the list shows them in the theme's new colours
    SpeedOfSound,  // every model's results and the port figures
    Project,       // every model was replaced
};

// The steps of the page's refresh, run in this order: automatic name, the current model into
// the widgets (or the cleared page), the closed-box hint, the port read-outs, the current
// model's results, every model's results, the whole list, the current model's row, the plots.
enum RefreshStep : unsigned {
    NameStep = 1u << 0,
    WidgetsStep = 1u << 1,
    HintStep = 1u << 2,
    PortsStep = 1u << 3,
    ResultsStep = 1u << 4,
    AllResultsStep = 1u << 5,
    ListStep = 1u << 6,
    RowStep = 1u << 7,
    PlotsStep = 1u << 8,
};
// The steps a change needs.
unsigned refreshSteps(Changed what);

class EnclosureState {
public:
    QList<BoxModel> models;
    int currentIndex = -1;

    // The current model; null when currentIndex is not a position of models.
    BoxModel *current();
    const BoxModel *current() const;

    // The speed of sound of every model's results and port figures (enclosureSpeedOfSound).
    static double speedOfSound();
    // False, and nothing changed, for a value that is not a speed.
    bool setSpeedOfSound(double c);

    // An edit of box with the box's new value: the one member the box shows for the current
    // model's type and port shapes (writeEditedParam). False without a current model or when
    // the box reaches no member for it.
    bool editParam(ParamBox box, double value);
    // The shape of a port of the current model.
    bool setPortShape(BoxPort BoxModel::*port, int shape);
    // The current model's type, by its position in the type selector.
    bool setTypeAtComboPosition(int position);

    // The results (applyResults) and the main port's second harmonic of model index, from the
    // sizes its boxes show; every model's, worked out on the pool.
    void computeResults(int index);
    void computeAllResults();
    // The second harmonic a model's main port has with the sizes its boxes show.
    static void computePortHarmonic(BoxModel &m);
    // The automatic name of model index from its driver, volume and type; a name the user gave
    // stays.
    void updateAutoName(int index);

    // Model management; each returns what changed.
    Changed select(int row);
    Changed addModel();
    Changed appendModel(const BoxModel &m); // a bound or loaded model becomes current
    Changed duplicateCurrent();
    Changed removeCurrent();
    Changed renameCurrent(const QString &name);
    Changed toggleVisible(int row);
    Changed setColour(int row, const QColor &colour);
    // The models in the order of the list rows (rows[k]: the model shown in row k); false,
    // nothing changed, when the rows are not the models'.
    bool reorder(const QList<int> &rows);
    Changed replaceAll(const QList<BoxModel> &loaded);
};
