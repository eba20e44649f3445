#pragma once

// The tests' and benchmarks' one way into the enclosure page. Its widgets are found by the
// object names the page gives them; a name that is missing, doubled or of another type stops
// the program, naming it. Labels that carry a name the application style sheet gives many
// labels (the CHAMBERS read-outs, the main port's captions) are found by their place in their
// grid or form. A widget of CHAMBERS or PORT, tabs built on their first visit, is looked for
// after a visit of its tab when the page has not built it yet. Private members are read only
// for what no widget shows: the models, the current position, the locks, the parameter table,
// a port's insertion limit and the steps of the pipeline a test runs on its own. A renamed
// member of the page is repointed here only.

#include "enclosure/enclosurewidget.h"
#include "plots/plots.h"
#include "plots/plottable.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <memory>
#include <type_traits>

class EnclosurePageProbe {
public:
    explicit EnclosurePageProbe(EnclosureWidget &target) : page(target) {}

    // The controls of one port, found by the port's name prefix, in the page's own struct; a
    // control the port lacks (the second port has no flare, wall thickness, air-volume, per-port
    // and harmonic read-outs) is null.
    using PortWidgets = EnclosureWidget::PortControls;

    // The plot of a row of the plot table, with its power box and "Per Driver" button (null
    // for a plot that does not follow power).
    struct PlotWidgets {
        PlotFrame *plot = nullptr;
        QDoubleSpinBox *power = nullptr;
        QAbstractButton *perDriver = nullptr;
    };

    // State.
    int &currentIndex() const { return page.currentIndex; }
    QList<int> &driverIds() const { return page.driverIds; }
    QList<BoxModel> &models() const { return page.models; }
    bool &paramsLocked() const { return page.paramsLocked; }
    bool &updating() const { return page.updating; }
    // The widget of each row of the parameter table.
    std::array<QObject *, std::size_t(ParamBox::Count)> &paramWidgets() const { return page.paramWidgets; }

    // The two ports: the main port, and the second (front) port of a 6th-order bandpass.
    PortWidgets mainPort() const
    {
        PortWidgets port = portWidgets("port", true);
        port.depthLimit_mm = page.mainPort.depthLimit_mm;
        return port;
    }
    PortWidgets secondPort() const
    {
        PortWidgets port = portWidgets("frontPort", false);
        port.depthLimit_mm = page.secondPort.depthLimit_mm;
        return port;
    }

    // Named "splPlot", "splPower", "splPerDriver" by the row's key.
    PlotWidgets plotSlot(PlotId id) const
    {
        const PlotRow &row = plotRow(id);
        const QByteArray key(row.key);
        PlotWidgets slot;
        slot.plot = named<PlotFrame>(key + "Plot");
        if (row.followsPower) {
            slot.power = named<QDoubleSpinBox>(key + "Power");
            slot.perDriver = named<QAbstractButton>(key + "PerDriver");
        }
        return slot;
    }

    // Widgets.
    QLabel *addedMassHint() const { return named<QLabel>("addedMassHint"); }
    QDoubleSpinBox *addedMassSpin() const { return named<QDoubleSpinBox>("addedMass"); }
    QPushButton *b4Button() const { return named<QPushButton>("alignB4"); }
    QPushButton *besselButton() const { return named<QPushButton>("alignBessel"); }
    QDoubleSpinBox *blSpin() const { return named<QDoubleSpinBox>("bl"); }
    QLabel *boxVolumeCaption() const { return named<QLabel>("boxVolumeCaption", chambersTab); }
    QDoubleSpinBox *boxVolumeSpin() const { return named<QDoubleSpinBox>("boxVolume", chambersTab); }
    QPushButton *butterworthButton() const { return named<QPushButton>("alignButterworth"); }
    QLabel *closedQtcHint() const { return named<QLabel>("closedQtcHint"); }
    QComboBox *driverCombo() const { return named<QComboBox>("driverCombo"); }
    QComboBox *encTypeCombo() const { return named<QComboBox>("encType", chambersTab); }
    QPushButton *exportPdfButton() const { return named<QPushButton>("exportPdf"); }
    QLabel *fileStatusLabel() const { return named<QLabel>("fileStatus"); }
    QLabel *driverNoteLabel() const { return named<QLabel>("driverNote"); }
    QLabel *frontFbCaption() const { return named<QLabel>("frontFbCaption", chambersTab); }
    QDoubleSpinBox *frontFbSpin() const { return named<QDoubleSpinBox>("frontFb", chambersTab); }
    QDoubleSpinBox *frontPortFbSpin() const { return named<QDoubleSpinBox>("frontPortFb", portTab); }
    QDoubleSpinBox *frontPortQlSpin() const { return named<QDoubleSpinBox>("frontPortQl", portTab); }
    QWidget *frontPortSection() const { return named<QWidget>("frontPortSection", portTab); }
    QLabel *frontQlCaption() const { return named<QLabel>("frontQlCaption", chambersTab); }
    QDoubleSpinBox *frontQlSpin() const { return named<QDoubleSpinBox>("frontQl", chambersTab); }
    QLabel *frontVolumeCaption() const { return named<QLabel>("frontVolumeCaption", chambersTab); }
    QDoubleSpinBox *frontVolumeSpin() const { return named<QDoubleSpinBox>("frontVolume", chambersTab); }
    QDoubleSpinBox *fsSpin() const { return named<QDoubleSpinBox>("fs"); }
    QLabel *infiniteBaffleLabel() const { return named<QLabel>("infiniteBaffle", chambersTab); }
    QDoubleSpinBox *mmsSpin() const { return named<QDoubleSpinBox>("mms"); }
    QListWidget *modelList() const { return named<QListWidget>("modelList"); }
    QSpinBox *numDriversSpin() const { return named<QSpinBox>("numDrivers"); }
    QRadioButton *parallelRadio() const { return named<QRadioButton>("wiringParallel"); }
    QTabWidget *paramTabs() const { return named<QTabWidget>("encParamTabs"); }
    QTabWidget *plotTabs() const { return named<QTabWidget>("encPlotTabs"); }
    QDoubleSpinBox *portFbSpin() const { return named<QDoubleSpinBox>("portFb", portTab); }
    // The PORT tab's page (built on its first visit or not).
    QWidget *portPage() const { return named<QWidget>("portPage"); }
    QDoubleSpinBox *portQlSpin() const { return named<QDoubleSpinBox>("portQl", portTab); }
    QLabel *portSectionHeader() const { return named<QLabel>("portSectionHeader", portTab); }
    QDoubleSpinBox *qesSpin() const { return named<QDoubleSpinBox>("qes"); }
    QDoubleSpinBox *qmsSpin() const { return named<QDoubleSpinBox>("qms"); }
    QDoubleSpinBox *qtsSpin() const { return named<QDoubleSpinBox>("qts"); }
    QDoubleSpinBox *reSpin() const { return named<QDoubleSpinBox>("re"); }
    QLabel *rearFbCaption() const { return named<QLabel>("rearFbCaption", chambersTab); }
    QDoubleSpinBox *rearFbSpin() const { return named<QDoubleSpinBox>("rearFb", chambersTab); }
    QLabel *rearQlCaption() const { return named<QLabel>("rearQlCaption", chambersTab); }
    QDoubleSpinBox *rearQlSpin() const { return named<QDoubleSpinBox>("rearQl", chambersTab); }
    QDoubleSpinBox *sdSpin() const { return named<QDoubleSpinBox>("sd"); }
    QRadioButton *separateRadio() const { return named<QRadioButton>("wiringSeparate"); }
    QRadioButton *seriesRadio() const { return named<QRadioButton>("wiringSeries"); }
    QDoubleSpinBox *vasSpin() const { return named<QDoubleSpinBox>("vas"); }
    QLabel *ventFbCaption() const { return named<QLabel>("ventFbCaption", chambersTab); }
    QDoubleSpinBox *ventFbSpin() const { return named<QDoubleSpinBox>("ventFb", chambersTab); }
    QLabel *ventQlCaption() const { return named<QLabel>("ventQlCaption", chambersTab); }
    QDoubleSpinBox *ventQlSpin() const { return named<QDoubleSpinBox>("ventQl", chambersTab); }
    QPushButton *viewParamsButton() const { return named<QPushButton>("viewParams"); }
    QLabel *voiceCoilLabel() const { return named<QLabel>("voiceCoil"); }
    QButtonGroup *wiringGroup() const { return named<QButtonGroup>("wiring"); }

    // The read-outs of the CHAMBERS tab, by their row in its results grid (α, Fc, Qtc, f₋₃, η₀,
    // SPL): caption in the first column, value in the second.
    QLabel *alphaValue() const { return resultLabel(0, 1); }
    QLabel *fcCaption() const { return resultLabel(1, 0); }
    QLabel *fcValue() const { return resultLabel(1, 1); }
    QLabel *qtcCaption() const { return resultLabel(2, 0); }
    QLabel *qtcValue() const { return resultLabel(2, 1); }
    QLabel *f3Value() const { return resultLabel(3, 1); }
    QLabel *eta0Value() const { return resultLabel(4, 1); }
    QLabel *splValue() const { return resultLabel(5, 1); }
    // The captions of the main port's tuning and loss boxes, beside them in their form.
    QLabel *portFbCaption() const { return formCaption(portFbSpin()); }
    QLabel *portQlCaption() const { return formCaption(portQlSpin()); }

    // Steps of the pipeline that a test runs on its own.
    void computeResults(int index) const { page.computeResults(index); }
    void loadModelToUi(int index) const { page.loadModelToUi(index); }
    void refreshModelList() const { page.refreshModelList(); }
    void updatePlots() const { page.updatePlots(); }
    void showProject(const QList<BoxModel> &loaded) const { page.showProject(loaded); }
    void onDuplicateModel() const { page.onDuplicateModel(); }
    // The widget of a row; a row of a tab not built yet is looked for after a visit of each
    // tab built on its first visit, in turn.
    QObject *paramWidget(ParamBox box) const
    {
        for (int tab : {chambersTab, portTab}) {
            if (page.paramWidget(box))
                break;
            visitOnce(tab);
        }
        return page.paramWidget(box);
    }
    bool eventFilter(QObject *watched, QEvent *event) const { return page.eventFilter(watched, event); }

    // The parameter tabs built on their first visit.
    static constexpr int chambersTab = 1;
    static constexpr int portTab = 2;

private:
    // The one object of type T named name on the page; anything else stops the program. A
    // widget of a tab built on its first visit (tab) is looked for once the tab was visited:
    // when the page has none of that name, the tab is made current and the one before it
    // current again, as a user's two clicks on the tabs would.
    template <class T>
    T *named(const QByteArray &name, int tab = -1) const
    {
        if (tab >= 0 && !page.findChild<QObject *>(QString::fromLatin1(name)))
            visitOnce(tab);
        const QList<QObject *> found = page.findChildren<QObject *>(QString::fromLatin1(name));
        T *object = found.size() == 1 ? qobject_cast<T *>(found.first()) : nullptr;
        if (!object)
            qFatal("the enclosure page has %d objects named \"%s\", not one %s", int(found.size()), name.constData(),
                   T::staticMetaObject.className());
        return object;
    }

    void visitOnce(int tab) const
    {
        QTabWidget *tabs = paramTabs();
        const int shown = tabs->currentIndex();
        if (shown == tab)
            return;
        tabs->setCurrentIndex(tab);
        tabs->setCurrentIndex(shown);
    }

    PortWidgets portWidgets(const QByteArray &prefix, bool mainPort) const
    {
        PortWidgets port;
        port.forEachControl([&](auto *&control, const char *name, bool everyPort) {
            if (mainPort || everyPort)
                control = named<std::remove_reference_t<decltype(*control)>>(prefix + name, portTab);
        });
        return port;
    }

    QLabel *resultLabel(int row, int column) const
    {
        visitOnce(chambersTab);
        const QList<QGridLayout *> grids = named<QWidget>("encChambersPanel")->findChildren<QGridLayout *>();
        QLayoutItem *item = grids.size() == 1 ? grids.first()->itemAtPosition(row, column) : nullptr;
        auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
        if (!label)
            qFatal("no read-out in row %d, column %d of the CHAMBERS results", row, column);
        return label;
    }

    static QLabel *formCaption(QWidget *field)
    {
        auto *form = field->parentWidget() ? qobject_cast<QFormLayout *>(field->parentWidget()->layout()) : nullptr;
        auto *label = form ? qobject_cast<QLabel *>(form->labelForField(field)) : nullptr;
        if (!label)
            qFatal("\"%s\" has no caption in a form", qPrintable(field->objectName()));
        return label;
    }

    EnclosureWidget &page;
};

inline EnclosurePageProbe probe(EnclosureWidget &page)
{
    return EnclosurePageProbe(page);
}
inline EnclosurePageProbe probe(EnclosureWidget *page)
{
    return EnclosurePageProbe(*page);
}
// Reads only; the page is not changed through a probe of a const page by the tests.
inline EnclosurePageProbe probe(const EnclosureWidget &page)
{
    return EnclosurePageProbe(const_cast<EnclosureWidget &>(page));
}
inline EnclosurePageProbe probe(const EnclosureWidget *page)
{
    return EnclosurePageProbe(const_cast<EnclosureWidget &>(*page));
}
inline EnclosurePageProbe probe(const std::unique_ptr<EnclosureWidget> &page)
{
    return EnclosurePageProbe(*page);
}
