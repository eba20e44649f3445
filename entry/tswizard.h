#pragma once

#include "core/driverrecord.h"
#include "entry/formhelpers.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <QWizard>
#include <QWizardPage>

class NoScrollSpinBox;
class QDateEdit;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTextEdit;

class ResultsPage;

// Guided series-resistor / added-mass measurement on eight pages. Emits the computed
// record once, when the user finishes; a cancelled run emits nothing.
class TSWizard : public QWizard {
    Q_OBJECT
public:
    explicit TSWizard(QWidget *parent = nullptr);
    ~TSWizard() override;

    // Whether anything was entered since the wizard opened.
    bool hasUnsavedEntry() const;

public slots:
    // Cancel, Escape and the window's close: with something entered, asks first ("Quit and
    // discard the driver being entered?", No unless chosen).
    void reject() override;

signals:
    void recordReady(DriverRecord record);

private:
    void onAccepted();

    ResultsPage *resultsPage = nullptr;
    QString openedInputs; // formInputsText when the wizard was built
};

class IntroPage : public QWizardPage {
    Q_OBJECT
public:
    explicit IntroPage(QWidget *parent = nullptr);
    ~IntroPage() override;
};

class IdentityPage : public QWizardPage {
    Q_OBJECT
public:
    explicit IdentityPage(QWidget *parent = nullptr);
    ~IdentityPage() override;

private:
    QLineEdit *makeEdit = nullptr;
    QLineEdit *modelEdit = nullptr;
    QLineEdit *measuredByEdit = nullptr;
    QDateEdit *dateEdit = nullptr;
};

// A wizard page that holds boxes of the shared measurement set, each registered as the
// wizard field of its box and named for lookup.
class MeasurementPage : public QWizardPage {
public:
    using QWizardPage::QWizardPage;

protected:
    NoScrollSpinBox *measurementField(MeasurementBox box, const char *objectName);
};

class DCResistancePage : public MeasurementPage {
    Q_OBJECT
public:
    explicit DCResistancePage(QWidget *parent = nullptr);
    ~DCResistancePage() override;

private:
    NoScrollSpinBox *reSpin = nullptr;
};

class MeasurementSetupPage : public MeasurementPage {
    Q_OBJECT
public:
    explicit MeasurementSetupPage(QWidget *parent = nullptr);
    ~MeasurementSetupPage() override;

private:
    NoScrollSpinBox *vMeasSpin = nullptr;
    NoScrollSpinBox *rSeriesSpin = nullptr;
    QRadioButton *rmsRadio = nullptr;
    QRadioButton *ppRadio = nullptr;
    // Hidden carrier of the field "voltageMode": 0 RMS, 1 peak-to-peak.
    QDoubleSpinBox *voltageModeBox = nullptr;
};

class FreeAirPage : public MeasurementPage {
    Q_OBJECT
public:
    explicit FreeAirPage(QWidget *parent = nullptr);
    ~FreeAirPage() override;

    bool validatePage() override;

private slots:
    void updateLiveCalc();

private:
    NoScrollSpinBox *fsSpin = nullptr;
    NoScrollSpinBox *vPeakSpin = nullptr;
    NoScrollSpinBox *f1Spin = nullptr;
    NoScrollSpinBox *f2Spin = nullptr;
    QLabel *liveZLabel = nullptr;
    QLabel *liveVerifyLabel = nullptr;
    QLabel *targetHintLabel = nullptr;
};

class AddedMassPage : public MeasurementPage {
    Q_OBJECT
public:
    explicit AddedMassPage(QWidget *parent = nullptr);
    ~AddedMassPage() override;

    bool validatePage() override;

private:
    NoScrollSpinBox *deltaMSpin = nullptr;
    NoScrollSpinBox *foSpin = nullptr;
};

class PhysicalPage : public MeasurementPage {
    Q_OBJECT
public:
    explicit PhysicalPage(QWidget *parent = nullptr);
    ~PhysicalPage() override;

    void initializePage() override;

private slots:
    void updateVoltageHints();

private:
    NoScrollSpinBox *ddSpin = nullptr;
    NoScrollSpinBox *vZminSpin = nullptr;
    NoScrollSpinBox *f3Spin = nullptr;
    QLabel *zminHintLabel = nullptr;
    QLabel *f3TargetHintLabel = nullptr;
};

// Final page: builds a fresh record from the fields on every entry, shows the derived
// parameters and lets the wizard finish only with a record that validates.
class ResultsPage : public QWizardPage {
    Q_OBJECT
public:
    explicit ResultsPage(QWidget *parent = nullptr);
    ~ResultsPage() override;

    const DriverRecord &record() const { return pageRecord; }

    void initializePage() override;
    bool validatePage() override;

private:
    void addParameterRows(QGridLayout *grid);
    void showResults(const DriverRecord &rec);

    QTextEdit *notesEdit = nullptr;
    QLabel *qtsLabel = nullptr;
    QLabel *qmsLabel = nullptr;
    QLabel *qesLabel = nullptr;
    QLabel *fsLabel = nullptr;
    QLabel *mmsLabel = nullptr;
    QLabel *blLabel = nullptr;
    QLabel *cmsLabel = nullptr;
    QLabel *rmsLabel = nullptr;
    QLabel *vasLabel = nullptr;
    QLabel *sdLabel = nullptr;
    QLabel *leLabel = nullptr;
    QLabel *reLabel = nullptr;
    QLabel *verifyLabel = nullptr;
    DriverRecord pageRecord;
};

// Fixed schematic of a driver's impedance sweep with the readings marked on it:
// the resonance peak (Zmax, fs), the side frequencies (Z1 = Z2, f1, f2), the minimum
// above resonance (Zmin) and the +3 dB point (f3). Same colours in both theme modes.
class ImpedanceDiagram : public QWidget {
    Q_OBJECT
public:
    explicit ImpedanceDiagram(QWidget *parent = nullptr);
    ~ImpedanceDiagram() override;

    QSize sizeHint() const override;

    // A text of the picture and the rectangle its letters cover, in widget pixels.
    struct Label {
        QString text;
        QRectF rect;
    };
    // The plot area at the current size: wide and low enough margins that every label fits
    // inside the widget beside or below it.
    QRectF plotRect() const;
    // Every text the picture draws at the current size, the rotated axis title included.
    QList<Label> labels() const;
    // The impedance curve at the current size (drawn with a pen 2.5 pixels wide).
    QPainterPath curvePath() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
