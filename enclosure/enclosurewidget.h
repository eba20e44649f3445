#pragma once

#include "acoustics/boxmodel.h"
#include "acoustics/enctypelayout.h"
#include "acoustics/resulttexts.h"
#include "enclosure/enclosureparamtable.h"
#include "enclosure/enclosurestate.h"
#include "plots/plottable.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <utility>

class DriverDatabase;
enum class ParamBox;
struct PortReadouts;
class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QEvent;
class QFormLayout;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QVBoxLayout;
class PlotFrame;

// The controls of a port, once: type, member, the name after the port's prefix ("portDiameter",
// "frontPortDiameter") and whether every port has it (the second port lacks the flare, the
// wall thickness, the air-volume, per-port and harmonic read-outs).
#define ORVANE_PORT_CONTROLS(X)                                                                                        \
    X(QSpinBox, count, "Count", true)                                                                                  \
    X(QComboBox, shape, "Shape", true)                                                                                 \
    X(QComboBox, flare, "Flare", false)                                                                                \
    X(QWidget, roundGroup, "RoundGroup", true)                                                                         \
    X(QDoubleSpinBox, diameter, "Diameter", true)                                                                      \
    X(QDoubleSpinBox, wallThickness, "WallThickness", false)                                                           \
    X(QDoubleSpinBox, depth, "Depth", true)                                                                            \
    X(QSlider, slider, "Slider", true)                                                                                 \
    X(QLabel, percent, "Percent", true)                                                                                \
    X(QWidget, rectGroup, "RectGroup", true)                                                                           \
    X(QDoubleSpinBox, width, "Width", true)                                                                            \
    X(QDoubleSpinBox, height, "Height", true)                                                                          \
    X(QComboBox, walls, "Walls", true)                                                                                 \
    X(QLabel, flareDiagram, "FlareDiagram", false)                                                                     \
    X(QDoubleSpinBox, bracing, "Bracing", true)                                                                        \
    X(QLabel, area, "Area", true)                                                                                      \
    X(QLabel, surface, "Surface", true)                                                                                \
    X(QLabel, airVolume, "AirVolume", false)                                                                           \
    X(QLabel, inBoxVolume, "InBoxVolume", true)                                                                        \
    X(QLabel, length, "Length", true)                                                                                  \
    X(QLabel, lengthEach, "LengthEach", false)                                                                         \
    X(QLabel, harmonic, "Harmonic", false)

// The enclosure modeller page (start page): the model list with the FILES buttons, the plots
// of the plot table and three parameter tabs. The class is a composition root spread over one
// source file per concern (the one map of the page's files):
//   enclosurelayout.cpp   constructor, frame, plot tabs, widget factories
//   enclosureparams.cpp   DRIVER (one builder per section), CHAMBERS and PORT tabs, the port
//                         descriptions (PortDescription) and their one row builder; the tabs
//                         built on their first visit (lazyTabs, buildParamTab)
//   enclosurewiring.cpp   every signal connection, in its fixed order; one connectPort per port,
//                         every box of the parameter table by connectParamBoxes
//   enclosuremodels.cpp   model list and model management, event filter
//   enclosuredriver.cpp   driver selector, binding, lock of the T/S boxes
//   enclosurepipeline.cpp an edit into its member, the model into the widgets, results, plots,
//                         the one refresh after a change
//   enclosuretype.cpp     applies the type layout (encTypeLayouts), reloads the tuning boxes on a
//                         type change; alignments
//   enclosureports.cpp    port geometry calculator, per port (PortControls): read-outs, clear,
//                         shape change
//   enclosureair.cpp      speed of sound and plot ranges
//   enclosurefiles.cpp    model and project files, PDF export
//   driverselectormodel.h the driver selector, a model over the shared driver cache
//   enclosuresetters.h    the small setters the sources share (quiet box values, shown, tabs)
// Without widgets: enclosurelogic (names, read-out texts, model management, port read-outs and
// fit, what the plots are given) and enclosureparamtable (one row per parameter box: member,
// range, step, suffix, decimals, built value; the boxes are built, loaded and cleared from it,
// an edit's member found, and the tuning boxes and their mirrors).
// The widget pointers never own: every widget belongs to the Qt tree of the page.
class EnclosureWidget : public QWidget {
    Q_OBJECT
public:
    explicit EnclosureWidget(DriverDatabase *database, QWidget *parent = nullptr);
    ~EnclosureWidget() override;

    // Driver binding (enclosuredriver.cpp).
    // Fills the selector from the shared drivers: now when they are at hand, else once read.
    void refreshDriverList();
    void useDriver(int id);

    // Speed of sound and plot ranges (enclosureair.cpp).
    void setSpeedOfSound(double c);
    void setPlotRanges(const PlotRanges &ranges);
    PlotRanges plotRanges() const;

    // Models on the page that changed since a file last held them, or never were in one
    // (enclosurefiles.cpp).
    int changedModelCount() const;

signals:
    void editDriverRequested(int id);

protected:
    // Drops and swatch clicks on the list, double clicks into locked T/S boxes (enclosuremodels.cpp).
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // Model list (enclosuremodels.cpp).
    void onModelSelected(int row);
    void onAddModel();
    void onDuplicateModel();
    void onRemoveModel();
    void onRenameModel();
    // Driver binding (enclosuredriver.cpp).
    void onDriverChanged(int index);
    void onResetToDriver();
    // Pipeline (enclosurepipeline.cpp): an edit of box writes its one member of the current
    // model (writeEditedParam), the other boxes of a tuning or loss show it, and what depends on
    // it follows.
    void onParamChanged(ParamBox box);
    // Type and alignments (enclosuretype.cpp).
    void onEncTypeChanged(int index);
    void onAlignBessel();
    void onAlignB2();
    void onAlignB4();
    // Driver binding (enclosuredriver.cpp).
    void onViewDriverParams();
    // Files and report (enclosurefiles.cpp).
    void onSaveModel();
    void onLoadModel();
    void onSaveProject();
    void onLoadProject();
    void onExportPdf();

private:
    // The frame buttons that are not kept as members; buildUi hands them to connectSignals.
    struct FrameButtons {
        QPushButton *add = nullptr;
        QPushButton *remove = nullptr;
        QPushButton *duplicate = nullptr;
        QPushButton *rename = nullptr;
        QPushButton *saveModel = nullptr;
        QPushButton *loadModel = nullptr;
        QPushButton *saveProject = nullptr;
        QPushButton *loadProject = nullptr;
        QPushButton *reset = nullptr; // DRIVER tab
    };

    // One plot of the plot table (plots/plottable.h), in its row's position; a plot that follows
    // power has its APPLIED POWER box and "Per Driver" button, the others none (null).
    struct PlotSlot {
        PlotFrame *plot = nullptr;
        QDoubleSpinBox *power = nullptr;
        QAbstractButton *perDriver = nullptr;
    };
    const PlotSlot &plotSlot(PlotId id) const;

    // ---- Frame and parameter tabs (enclosurelayout.cpp, enclosureparams.cpp) ----
    void buildUi();
    // Each part fills a widget already in its place.
    void buildLeftPanel(QWidget *panel, FrameButtons &buttons);
    // The plot tabs, one per row of the plot table.
    void buildPlotTabs(QSplitter *splitter);
    // The tab page of a plot that follows power: its APPLIED POWER row above the plot.
    void buildPowerPage(QWidget *page, PlotSlot &slot);
    void buildDriverPage(QWidget *page, FrameButtons &buttons);
    // The DRIVER tab's sections: its column top to bottom, then the two forms of T/S boxes.
    QComboBox *buildDriverSelector();
    void addDriverButtons(QVBoxLayout *driverColumn, FrameButtons &buttons);
    QHBoxLayout *buildWiringRow();
    void addAddedMassRows(QVBoxLayout *driverColumn);
    void addAlignmentRows(QVBoxLayout *driverColumn);
    void addDriverParamForms(QHBoxLayout *layout);
    void buildChambersPage(QWidget *page);
    void buildPortPage(QWidget *page);
    // CHAMBERS and PORT are built on their first visit: until then their boxes do not exist
    // and the current model holds their values (a copy into the model passes them by, a load
    // leaves them in the model). The first visit builds the tab, connects it, puts its widgets
    // in their place in the focus chain and shows the current model on it.
    struct LazyTab {
        int index;                                 // position among the parameter tabs
        void (EnclosureWidget::*build)(QWidget *); // fills the tab's page
        void (EnclosureWidget::*connectTab)();     // its connections, tuning mirrors aside
        QWidget *page = nullptr;                   // the empty page, in its place from the start
        bool built = false;
    };
    void buildParamTab(int index);
    // Shows the current model on a tab just built: its boxes (the rows of the table it built),
    // the type's rows, the port shapes, read-outs and results; without a model the tab stays as
    // it was built, as the page starts.
    void showModelOnBuiltTab(QWidget *page, const QList<ParamBox> &boxes);
    QWidget *buildFrontPortSection();
    // What differs between the main port and the second (front) port, and their one builder,
    // which fills the port's controls.
    struct PortControls;
    struct PortDescription;
    QHBoxLayout *buildPortRow(const PortDescription &description);
    // A port's row: form column | shape column | read-outs, each pair split by a rule.
    static QHBoxLayout *makePortRow(QWidget *formColumn, QWidget *shapeColumn, QGridLayout *results);

    // Widget factories: stateless, each returns a new object without parent.
    static QLabel *makeCaptionLabel(const QString &text);
    static QLabel *makeMonoValueLabel(const QString &text);
    static QLabel *makeResultValueLabel();
    static QDoubleSpinBox *makeNoScrollSpin(double minimum, double maximum, int decimals, double step,
                                            const QString &suffix);
    static QDoubleSpinBox *makeWheelSpin(double minimum, double maximum, int decimals, double step,
                                         const QString &suffix);
    // A round swatch; with an edge colour, ringed in it.
    static QPixmap makeSwatchPixmap(const QColor &color, int size, const QColor &edge = QColor());
    static QPushButton *makePanelButton(const QString &text, bool accent);
    static QPushButton *makeFileButton(const QString &text);
    static QDoubleSpinBox *makePowerSpin();
    static QAbstractButton *makePowerModeRadios(QWidget *groupParent, QBoxLayout *row);
    static QPushButton *makeAlignButton(const QString &text);
    // The boxes of the parameter table, built from their rows and kept for paramWidget.
    QDoubleSpinBox *makeParamSpin(ParamBox box);
    QSpinBox *makeParamCount(ParamBox box);
    void keepParamWidget(ParamBox box, QObject *widget);
    void addSpinRow(QFormLayout *form, const QString &caption, QDoubleSpinBox *&member, ParamBox box);
    static QLabel *makeResultCaption(const QString &text);
    static void addResultRow(QGridLayout *grid, int row, const QString &caption, QLabel *&value, const QString &unit,
                             QLabel *&captionMember);
    static QWidget *leftAligned(QWidget *widget);
    static QFrame *makeVerticalSeparator();
    static void addPortResultRow(QGridLayout *grid, int &row, const QString &caption, QLabel *&value);

    // ---- Wiring (enclosurewiring.cpp) ----
    // Every connection of buildUi in its fixed order, and the event filters of the page.
    void connectSignals(const FrameButtons &buttons);
    // Its groups, in the order connectSignals calls them.
    void connectFrameButtons(const FrameButtons &buttons);
    void connectPowerRows();
    void connectDriverTab(const FrameButtons &buttons);
    void connectChambersTab();
    // Both ports.
    void connectPortTab();
    // A port: its boxes, insertion slider and choices.
    void connectPort(PortControls &port);
    // The boxes of the parameter table just built, each to onParamChanged with its row (the
    // port shapes have their own handler).
    void connectParamBoxes(const QList<ParamBox> &boxes);
    void connectModelList();
    // Slider to depth, then depth to slider.
    void connectInsertionSlider(PortControls &port);
    // The theme hook; made by the constructor after refreshDriverList.
    void connectThemeHook();
    // The selector offers the usable drivers of list, read at the database's change count generation.
    void fillDriverSelector(const QList<DriverRecord> &list, quint64 generation);
    // The shared drivers were let go (an import reads and writes many): the selector lets go of
    // them too until the next read fills it, keeping only the drivers the models are bound to,
    // against which that read is checked (unbindChangedDrivers).
    void releaseDriverSelector();
    // Every bound model whose id in list holds no driver, or a driver that is neither the one
    // the model was made with (isBoundDriver) nor the one the last read held at that id, becomes
    // a manual entry with its own values, names and limits; the status line names them. The
    // drivers of the models kept are remembered (storedDrivers).
    void unbindChangedDrivers(const QList<DriverRecord> &list);
    // What of its driver the model holds otherwise than its stored driver, as last read
    // (driverDifferences); empty for a manual entry or a driver not read.
    QStringList storedDriverDifferences(const BoxModel &m) const;
    // The DRIVER tab's note on the current model's stored driver.
    void updateDriverNote();
    // Every APPLIED POWER row shows perDriver; the plots that follow power get it.
    void setPerDriver(bool perDriver);

    // ---- Model list (enclosuremodels.cpp) ----
    QColor nextFreeColor() const;
    void refreshModelList();
    // The row of the model at index filled again, the others kept (the whole list when its rows
    // are not the models').
    void refreshModelRow(int index);
    void fillModelItem(QListWidgetItem &item, int index) const;
    void updateAutoName(int index);
    void syncOrderFromList();

    // ---- Driver binding (enclosuredriver.cpp) ----
    void lockDriverParams();
    void unlockDriverParams();
    // What a locked T/S box says: in its tool tip, and where a key is typed into it.
    static QString lockedDriverParamsTip();
    // The controls that act on the current model are enabled only while there is one, the
    // buttons that read its driver only while that driver is offered by the selector.
    void updateModelControls();

    // ---- Pipeline (enclosurepipeline.cpp) ----
    void loadModelToUi(int index);
    void clearUi();
    void scrollPortPageToTop();
    void computeResults(int index);
    void computeAllResults();
    void updatePlots();
    // The widget of a row of the parameter table, and what the loaders show.
    QObject *paramWidget(ParamBox box) const;
    // The row of a widget of the parameter table.
    ParamBox paramBoxOf(const QObject *widget) const;
    // After an edit wrote the current model: the added-mass hint and the one refresh.
    void followEdit();
    // A member of the current model changed elsewhere: every box that shows it for the model's
    // type and port shapes shows its value, quietly.
    void showMember(ModelMember<double> member);
    // The T/S boxes built so far, in table order.
    QList<QDoubleSpinBox *> driverSpins() const;
    double readParam(ParamBox box) const;
    void writeParam(ParamBox box, double value, bool quietly);
    void showResultTexts(const BoxModel &model);
    void showAddedMassHint(const BoxModel &model);

    // ---- Type and alignments (enclosuretype.cpp) ----
    // The type selectors built show the type, quietly.
    void showTypeInSelectors(int encType);
    // A row the type's layout shows (its flag; null: always) and whose caption it may rename
    // (a null text keeps the caption). Each tab adds its rows when it is built.
    struct TypeRow {
        QList<QWidget *> widgets;
        bool EncTypeLayout::*shown = nullptr;
        QLabel *caption = nullptr;
        const char *EncTypeLayout::*captionText = nullptr;
    };
    static void applyTypeRow(const TypeRow &row, const EncTypeLayout &layout);
    // A type's layout (encTypeLayouts), in three pieces that the loaders call in their own
    // order: the rows (alignment buttons included), the two tabs, the two result rows.
    void applyTypeRows(const EncTypeLayout &layout);
    void applyTypeTabs(const EncTypeLayout &layout);
    void applyResultRows(const EncTypeLayout &layout);
    void updateClosedQtcHint();
    // A closed-box preset at the target Qtc; title heads the refusal.
    void alignClosedBox(double targetQtc, const QString &title);
    void followAlignment();

    // ---- Port geometry (enclosureports.cpp) ----
    void updatePortGeometry();
    // A port's new shape: its round or rectangular controls, the model's shape and size, the
    // read-outs, the results and plots.
    void onPortShapeChanged(PortControls &port, int index);
    // A port's sketch of its flare (hidden for a straight port; the second port has none).
    static void showFlareSketch(PortControls &port, int flare);
    // A port's round or rectangular controls, and its in-box volume (round only), for shape.
    static void showPortShape(PortControls &port, int shape);
    // What a port shows without a model: dashes, the slider at 0, no flare sketch.
    static void clearPortReadouts(PortControls &port);

    // ---- Plot ranges (enclosureair.cpp) ----
    static void applyAxisRange(PlotFrame *plot, const AxisRange &range);

    // ---- State and widgets, in the order of the page's member table ----
    DriverDatabase *database = nullptr;
    // The models, the current one and their results, without widgets; the page reaches them
    // under its own names.
    EnclosureState state;
    QList<BoxModel> &models = state.models;
    int &currentIndex = state.currentIndex;
    bool updating = false;
    bool paramsLocked = true;

    QListWidget *modelList = nullptr;
    QComboBox *driverCombo = nullptr;
    QSpinBox *numDriversSpin = nullptr;
    QPushButton *viewParamsButton = nullptr;
    QLabel *voiceCoilLabel = nullptr;
    QLabel *driverNoteLabel = nullptr;
    QDoubleSpinBox *fsSpin = nullptr;
    QDoubleSpinBox *vasSpin = nullptr;
    QDoubleSpinBox *qtsSpin = nullptr;
    QDoubleSpinBox *qesSpin = nullptr;
    QDoubleSpinBox *addedMassSpin = nullptr;
    QLabel *addedMassHint = nullptr;
    QTabWidget *paramTabs = nullptr;
    QWidget *portPage = nullptr;
    QDoubleSpinBox *qmsSpin = nullptr;
    QDoubleSpinBox *reSpin = nullptr;
    QDoubleSpinBox *blSpin = nullptr;
    QDoubleSpinBox *mmsSpin = nullptr;
    QDoubleSpinBox *sdSpin = nullptr;
    QLabel *fileStatusLabel = nullptr;
    QPushButton *exportPdfButton = nullptr;
    QTabWidget *plotTabs = nullptr;
    std::array<PlotSlot, plotCount> plotSlots{};
    QPushButton *besselButton = nullptr;
    QPushButton *butterworthButton = nullptr;
    QPushButton *b4Button = nullptr;
    QLabel *closedQtcHint = nullptr;
    QButtonGroup *wiringGroup = nullptr;
    QRadioButton *seriesRadio = nullptr;
    QRadioButton *parallelRadio = nullptr;
    QRadioButton *separateRadio = nullptr;
    QList<int> driverIds;
    // The selector's rows over the shared drivers, and the change count they were read at.
    class DriverSelectorModel *driverModel = nullptr;
    quint64 selectorGeneration = 0;
    bool selectorFilled = false;
    // The drivers of the last good read (shared with the cache, not copied); once they are let
    // go, those of them that models are bound to.
    QList<DriverRecord> selectorDrivers;
    // The stored driver at each id a model is bound to, as last read; a model keeps its own
    // values, and the page says where they differ from these.
    QHash<int, DriverRecord> storedDrivers;
    PlotRanges appliedPlotRanges;
    QPushButton *resetButton = nullptr;
    // The rows the type's layout shows, of every tab built: the parameter rows, the result rows.
    QList<TypeRow> typeRows;
    // The type selector of a built CHAMBERS tab.
    QList<QComboBox *> typeSelectors;
    QList<TypeRow> resultRows;
    // The result read-outs of CHAMBERS, once built, with the text each shows.
    QList<std::pair<QLabel *, QString ResultTexts::*>> resultValues;
    // What updateModelControls enables with a current model (besides the two driver buttons).
    QList<QWidget *> modelControls;
    // The widget of each row of the parameter table, in ParamBox order; null until its tab is built.
    std::array<QObject *, std::size_t(ParamBox::Count)> paramWidgets{};
    // CHAMBERS and PORT, in tab order.
    std::array<LazyTab, 2> lazyTabs{{
        {1, &EnclosureWidget::buildChambersPage, &EnclosureWidget::connectChambersTab},
        {2, &EnclosureWidget::buildPortPage, &EnclosureWidget::connectPortTab},
    }};

    // ---- Project load (enclosuremodels.cpp) ----
    // Replaces the models by a read project, checks their bindings (checkLoadedBindings),
    // computes them and shows the first one; returns the names of those that became manual
    // entries.
    QStringList showProject(const QList<BoxModel> &loaded);
    // Every bound model of a file keeps its binding while its driver is the one it was made with
    // (isBoundDriver), taking what takeBoundDriver gives; any other becomes a manual entry with
    // the values and limits its file holds. Returns the names (shownModelName) of those that
    // did; none without an open database (enclosuredriver.cpp).
    QStringList checkLoadedBindings(QList<BoxModel> &list);
    // The status line under the FILES buttons: a success, or (caution) what the user must know;
    // cleared with an empty text (enclosurefiles.cpp).
    void showFileStatus(const QString &text, bool caution = false);

    // ---- The current model and the one refresh (enclosurepipeline.cpp) ----
    // The current model; null when currentIndex is not a position of models.
    BoxModel *currentModel();
    const BoxModel *currentModel() const;

    // Runs the steps that the change needs (refreshSteps), always in this order: automatic name,
    // the current model into the widgets (else the cleared page), the closed-box hint, the port
    // read-outs, results, model list, plots.
    void refresh(Changed what);

    // ---- Port controls (enclosureports.cpp) ----
    // The widgets of one port, its insertion limit and what the page last gave its depth box. A null widget is a
    // control the port lacks: the second port has no flare, wall thickness, air-volume,
    // per-port and harmonic read-outs.
    struct PortControls {
#define ORVANE_PORT_CONTROL_MEMBER(Type, member, name, everyPort) Type *member = nullptr;
        ORVANE_PORT_CONTROLS(ORVANE_PORT_CONTROL_MEMBER)
#undef ORVANE_PORT_CONTROL_MEMBER
        BoxPort BoxModel::*modelPort = nullptr; // the port in the model, named before any control is built
        double depthLimit_mm = 0;               // the insertion limit, not rounded to the box's decimals
        double depthShown_mm = 0;               // the depth the box was last given by the page

        PortControls() = default;
        explicit PortControls(BoxPort BoxModel::*port) : modelPort(port) {}

        // Calls f(control, name, everyPort) for each control, the pointer by reference.
        template <class F>
        void forEachControl(F &&f)
        {
#define ORVANE_PORT_CONTROL_VISIT(Type, member, name, everyPort) f(member, name, everyPort);
            ORVANE_PORT_CONTROLS(ORVANE_PORT_CONTROL_VISIT)
#undef ORVANE_PORT_CONTROL_VISIT
        }
    };
    // Shows one port's read-outs; a port without figures keeps its depth box and harmonic.
    static void showPortReadouts(PortControls &port, const PortReadouts &readouts);
    // The insertion limit of a port's depth box, not rounded to the box's decimals.
    static double insertLimit(const PortControls &port);

    // The main port, and the second (front) port of a 6th-order bandpass.
    PortControls mainPort{&BoxModel::mainPort};
    PortControls secondPort{&BoxModel::frontPort};
    // The ports whose controls are built (the PORT tab's), in its order.
    QList<PortControls *> builtPorts;

    friend class EnclosurePageProbe;
};
