#pragma once

// The tests' and benchmarks' one way into the enclosure page's private state: named reads of
// its models, current position, locks, ports, plots and widgets, and the steps of the pipeline
// a test runs on its own. A renamed member of the page is repointed here only.

#include "enclosure/enclosurewidget.h"
#include "plots/plottable.h"

#include <memory>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

class EnclosurePageProbe {
public:
    explicit EnclosurePageProbe(EnclosureWidget &target) : page(target) {}

    // State.
    int &currentIndex() const { return page.currentIndex; }
    QList<int> &driverIds() const { return page.driverIds; }
    QList<BoxModel> &models() const { return page.models; }
    bool &paramsLocked() const { return page.paramsLocked; }
    bool &updating() const { return page.updating; }
    // The widget of each row of the parameter table.
    std::array<QObject *, std::size_t(ParamBox::Count)> &paramWidgets() const { return page.paramWidgets; }
    // The two ports' controls: the main port, and the second (front) port of a 6th-order bandpass.
    EnclosureWidget::PortControls &mainPort() const { return page.mainPort; }
    EnclosureWidget::PortControls &secondPort() const { return page.secondPort; }
    // The plot of a row of the plot table, with its power box and "Per Driver" button.
    const EnclosureWidget::PlotSlot &plotSlot(PlotId id) const { return page.plotSlot(id); }
    // Widgets.
    QLabel *addedMassHint() const { return page.addedMassHint; }
    QDoubleSpinBox *addedMassSpin() const { return page.addedMassSpin; }
    QLabel *alphaValue() const { return page.alphaValue; }
    QPushButton *b4Button() const { return page.b4Button; }
    QPushButton *besselButton() const { return page.besselButton; }
    QDoubleSpinBox *blSpin() const { return page.blSpin; }
    QLabel *boxVolumeCaption() const { return page.boxVolumeCaption; }
    QDoubleSpinBox *boxVolumeSpin() const { return page.boxVolumeSpin; }
    QPushButton *butterworthButton() const { return page.butterworthButton; }
    QLabel *closedQtcHint() const { return page.closedQtcHint; }
    QComboBox *driverCombo() const { return page.driverCombo; }
    QComboBox *encTypeCombo() const { return page.encTypeCombo; }
    QLabel *eta0Value() const { return page.eta0Value; }
    QPushButton *exportPdfButton() const { return page.exportPdfButton; }
    QLabel *f3Value() const { return page.f3Value; }
    QLabel *fcCaption() const { return page.fcCaption; }
    QLabel *fcValue() const { return page.fcValue; }
    QLabel *fileStatusLabel() const { return page.fileStatusLabel; }
    QLabel *frontFbCaption() const { return page.frontFbCaption; }
    QDoubleSpinBox *frontFbSpin() const { return page.frontFbSpin; }
    QDoubleSpinBox *frontPortFbSpin() const { return page.frontPortFbSpin; }
    QDoubleSpinBox *frontPortQlSpin() const { return page.frontPortQlSpin; }
    QWidget *frontPortSection() const { return page.frontPortSection; }
    QLabel *frontQlCaption() const { return page.frontQlCaption; }
    QDoubleSpinBox *frontQlSpin() const { return page.frontQlSpin; }
    QLabel *frontVolumeCaption() const { return page.frontVolumeCaption; }
    QDoubleSpinBox *frontVolumeSpin() const { return page.frontVolumeSpin; }
    QDoubleSpinBox *fsSpin() const { return page.fsSpin; }
    QLabel *infiniteBaffleLabel() const { return page.infiniteBaffleLabel; }
    QDoubleSpinBox *mmsSpin() const { return page.mmsSpin; }
    QListWidget *modelList() const { return page.modelList; }
    QSpinBox *numDriversSpin() const { return page.numDriversSpin; }
    QRadioButton *parallelRadio() const { return page.parallelRadio; }
    QTabWidget *paramTabs() const { return page.paramTabs; }
    QTabWidget *plotTabs() const { return page.plotTabs; }
    QLabel *portFbCaption() const { return page.portFbCaption; }
    QDoubleSpinBox *portFbSpin() const { return page.portFbSpin; }
    QWidget *portPage() const { return page.portPage; }
    QLabel *portQlCaption() const { return page.portQlCaption; }
    QDoubleSpinBox *portQlSpin() const { return page.portQlSpin; }
    QLabel *portSectionHeader() const { return page.portSectionHeader; }
    QDoubleSpinBox *qesSpin() const { return page.qesSpin; }
    QDoubleSpinBox *qmsSpin() const { return page.qmsSpin; }
    QLabel *qtcCaption() const { return page.qtcCaption; }
    QLabel *qtcValue() const { return page.qtcValue; }
    QDoubleSpinBox *qtsSpin() const { return page.qtsSpin; }
    QDoubleSpinBox *reSpin() const { return page.reSpin; }
    QLabel *rearFbCaption() const { return page.rearFbCaption; }
    QDoubleSpinBox *rearFbSpin() const { return page.rearFbSpin; }
    QLabel *rearQlCaption() const { return page.rearQlCaption; }
    QDoubleSpinBox *rearQlSpin() const { return page.rearQlSpin; }
    QDoubleSpinBox *sdSpin() const { return page.sdSpin; }
    QRadioButton *separateRadio() const { return page.separateRadio; }
    QRadioButton *seriesRadio() const { return page.seriesRadio; }
    QLabel *splValue() const { return page.splValue; }
    QDoubleSpinBox *vasSpin() const { return page.vasSpin; }
    QLabel *ventFbCaption() const { return page.ventFbCaption; }
    QDoubleSpinBox *ventFbSpin() const { return page.ventFbSpin; }
    QLabel *ventQlCaption() const { return page.ventQlCaption; }
    QDoubleSpinBox *ventQlSpin() const { return page.ventQlSpin; }
    QPushButton *viewParamsButton() const { return page.viewParamsButton; }
    QLabel *voiceCoilLabel() const { return page.voiceCoilLabel; }
    QButtonGroup *wiringGroup() const { return page.wiringGroup; }

    // Steps of the pipeline that a test runs on its own.
    void computeResults(int index) const { page.computeResults(index); }
    void loadModelToUi(int index) const { page.loadModelToUi(index); }
    void refreshModelList() const { page.refreshModelList(); }
    void updatePlots() const { page.updatePlots(); }
    void showProject(const QList<BoxModel> &loaded) const { page.showProject(loaded); }
    void onDuplicateModel() const { page.onDuplicateModel(); }
    QObject *paramWidget(ParamBox box) const { return page.paramWidget(box); }
    bool eventFilter(QObject *watched, QEvent *event) const { return page.eventFilter(watched, event); }

private:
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
