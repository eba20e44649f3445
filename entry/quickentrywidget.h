#pragma once

#include "core/driverrecord.h"

#include <QString>
#include <QWidget>

class DriverDatabase;
class NoScrollSpinBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTextEdit;
class QVBoxLayout;
struct MeasurementReadings;

// One-page quick measurement: the readings of the series-resistor and added-mass
// method in, the derived Thiele/Small set out through recordCalculated.
// The form never reads or writes the database.
class QuickEntryWidget : public QWidget {
    Q_OBJECT
public:
    explicit QuickEntryWidget(DriverDatabase *database, QWidget *parent = nullptr);
    ~QuickEntryWidget() override;

    // Whether readings were typed since the form was cleared or last handed on its record.
    bool hasUnsavedEntry() const;

public slots:
    void clearForm();

signals:
    void recordCalculated(DriverRecord record);

private slots:
    void onCalculate();
    void updateFreeAirHints();
    void updatePhysicalHints();

private:
    // The form top to bottom: one builder a section, then the connections.
    void setupUi();
    void addHeading(QVBoxLayout *layout);
    QGroupBox *buildIdentificationGroup();
    QGroupBox *buildSetupGroup();
    QGroupBox *buildCoilGroup();
    QGroupBox *buildResistanceGroup();
    QGroupBox *buildFreeAirGroup();
    QGroupBox *buildAddedMassGroup();
    QGroupBox *buildDimensionsGroup();
    QGroupBox *buildNotesGroup();
    QHBoxLayout *buildButtonRow();
    void connectInputs();
    QGroupBox *buildResultsGroup();
    MeasurementReadings readings() const;
    void showResults(const DriverRecord &record);

    DriverDatabase *database;

    QLineEdit *makeEdit = nullptr;
    QLineEdit *modelEdit = nullptr;
    QLineEdit *measuredByEdit = nullptr;
    QDateEdit *dateEdit = nullptr;

    NoScrollSpinBox *vMeasSpin = nullptr;
    NoScrollSpinBox *rSeriesSpin = nullptr;
    QRadioButton *rmsRadio = nullptr;
    QRadioButton *ppRadio = nullptr;

    NoScrollSpinBox *reSpin = nullptr;
    NoScrollSpinBox *fsSpin = nullptr;
    NoScrollSpinBox *vPeakSpin = nullptr;
    NoScrollSpinBox *f1Spin = nullptr;
    NoScrollSpinBox *f2Spin = nullptr;
    NoScrollSpinBox *deltaMSpin = nullptr;
    NoScrollSpinBox *foSpin = nullptr;
    NoScrollSpinBox *ddSpin = nullptr;
    NoScrollSpinBox *vZminSpin = nullptr;
    NoScrollSpinBox *f3Spin = nullptr;

    QLabel *zmaxHintLabel = nullptr;
    QLabel *f12TargetHintLabel = nullptr;
    QLabel *zminHintLabel = nullptr;
    QLabel *f3TargetHintLabel = nullptr;

    QRadioButton *svcRadio = nullptr;
    QRadioButton *dvcRadio = nullptr;
    QRadioButton *seriesRadio = nullptr;
    QRadioButton *parallelRadio = nullptr;
    QWidget *wiringPanel = nullptr;

    QTextEdit *notesEdit = nullptr;

    QGroupBox *resultsGroup = nullptr;
    QLabel *reValue = nullptr;
    QLabel *fsValue = nullptr;
    QLabel *qmsValue = nullptr;
    QLabel *qesValue = nullptr;
    QLabel *qtsValue = nullptr;
    QLabel *mmsValue = nullptr;
    QLabel *cmsValue = nullptr;
    QLabel *rmsValue = nullptr;
    QLabel *blValue = nullptr;
    QLabel *sdValue = nullptr;
    QLabel *vasValue = nullptr;
    QLabel *leValue = nullptr;
    QLabel *verifyLabel = nullptr;

    QLabel *statusLabel = nullptr;
    // What the inputs held when the form was cleared or handed on its record (formInputsText).
    QString handedInputs;
};
