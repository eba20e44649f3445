#pragma once

#include "core/driverrecord.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class DriverDatabase;
class NoScrollSpinBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QVBoxLayout;
struct DatasheetInputs;

// The datasheet form: published Thiele/Small parameters typed, cross-computed from one
// another, checked for consistency, marked by origin and saved. Measured records from
// the two measurement forms are reviewed and saved here too.
class DatasheetEntryWidget : public QWidget {
    Q_OBJECT
public:
    explicit DatasheetEntryWidget(DriverDatabase *database, QWidget *parent = nullptr);
    ~DatasheetEntryWidget() override;

    // Whether the form holds a driver not saved as it is: values typed since it was cleared,
    // loaded or saved, or a measured record (loaded without an id) not saved yet.
    bool hasUnsavedEntry() const;

public slots:
    void clearForm();
    void loadRecord(const DriverRecord &record);

signals:
    void driverSaved(int id);

private slots:
    void onSave();
    void onSaveAsNew();
    void onIntegrityCheck();
    void updateHints();
    void updateOriginColors();

private:
    struct Field;
    struct HintButton;
    // The form's value boxes and its hint buttons, one row each (entry/datasheetfields.*).
    static const QList<Field> &fields();
    static const QList<HintButton> &hintButtons();

    // The form top to bottom: one builder a section, then the connections.
    void buildUi();
    void addHeading(QVBoxLayout *layout);
    QGroupBox *buildIdentificationGroup();
    QGroupBox *buildElectricalGroup();
    QGroupBox *buildCoilGroup();
    QGroupBox *buildResonanceGroup();
    QGroupBox *buildMechanicalGroup();
    QGroupBox *buildForceGroup();
    QGroupBox *buildGeometryGroup();
    QGroupBox *buildSensitivityGroup();
    QGroupBox *buildLinearGroup();
    QGroupBox *buildLargeSignalGroup();
    QGroupBox *buildNotesGroup();
    QHBoxLayout *buildButtonRow();
    QGroupBox *buildResultsGroup();
    void connectFields();
    void connectHintButtons();
    DriverRecord buildRecord() const;
    bool saveRecord(DriverRecord &record);
    DatasheetInputs currentInputs() const;
    void applyHint(QPushButton *button, NoScrollSpinBox *target, DriverFieldBit bit);
    void markEdited(NoScrollSpinBox *box, DriverFieldBit bit);
    // The loaded record's exact value while the box still shows what loading put there,
    // else the shown value converted by scale to the record's unit.
    double valueFor(const NoScrollSpinBox *box, double loadedValue, double scale) const;
    bool untouched(const NoScrollSpinBox *box) const;
    static QString vdPromptText();

    DriverDatabase *database;
    int editId = -1;
    DriverRecord loadedRecord;
    // What each box showed right after loadRecord; empty for a new entry.
    QHash<const NoScrollSpinBox *, double> loadedShown;
    bool recordLoaded = false;
    QDate loadedDateShown;
    // What the inputs held when the form last matched what is stored (formInputsText).
    QString savedInputs;

    QLineEdit *makeEdit = nullptr;
    QLineEdit *modelEdit = nullptr;
    QLineEdit *sourceEdit = nullptr;
    QDateEdit *dateEdit = nullptr;

    NoScrollSpinBox *reSpin = nullptr;
    QPushButton *reHintButton = nullptr;
    QLabel *reHintLabel = nullptr;
    NoScrollSpinBox *leSpin = nullptr;

    QRadioButton *svcRadio = nullptr;
    QRadioButton *dvcRadio = nullptr;
    QRadioButton *seriesRadio = nullptr;
    QRadioButton *parallelRadio = nullptr;
    QWidget *dvcPanel = nullptr;
    QLabel *perCoilLabel = nullptr;

    quint64 computedMask = 0;
    quint64 enteredMask = 0;
    bool applyingComputed = false;

    NoScrollSpinBox *fsSpin = nullptr;
    NoScrollSpinBox *qmsSpin = nullptr;
    NoScrollSpinBox *qesSpin = nullptr;
    NoScrollSpinBox *qtsSpin = nullptr;
    QPushButton *qtsHintButton = nullptr;
    QPushButton *qmsHintButton = nullptr;
    QPushButton *qesHintButton = nullptr;
    QLabel *qtsHintLabel = nullptr;
    QLabel *qmsHintLabel = nullptr;
    QLabel *qesHintLabel = nullptr;

    NoScrollSpinBox *mmsSpin = nullptr;
    NoScrollSpinBox *cmsSpin = nullptr;
    NoScrollSpinBox *rmsSpin = nullptr;
    QPushButton *mmsHintButton = nullptr;
    QPushButton *cmsHintButton = nullptr;
    QPushButton *rmsHintButton = nullptr;
    QLabel *mmsHintLabel = nullptr;
    QLabel *cmsHintLabel = nullptr;
    QLabel *rmsHintLabel = nullptr;

    NoScrollSpinBox *blSpin = nullptr;
    QPushButton *blHintButton = nullptr;
    QLabel *blHintLabel = nullptr;

    NoScrollSpinBox *ddSpin = nullptr;
    NoScrollSpinBox *sdSpin = nullptr;
    NoScrollSpinBox *vasSpin = nullptr;
    QPushButton *sdHintButton = nullptr;
    QPushButton *ddHintButton = nullptr;
    QPushButton *vasHintButton = nullptr;
    QLabel *sdHintLabel = nullptr;
    QLabel *ddHintLabel = nullptr;
    QLabel *vasHintLabel = nullptr;

    NoScrollSpinBox *splSpin = nullptr;
    QPushButton *splHintButton = nullptr;
    QLabel *splHintLabel = nullptr;
    QPushButton *qesFromSplButton = nullptr;
    QLabel *qesFromSplLabel = nullptr;
    QPushButton *vasFromSplButton = nullptr;
    QLabel *vasFromSplLabel = nullptr;
    QPushButton *blFromSplButton = nullptr;
    QLabel *blFromSplLabel = nullptr;

    NoScrollSpinBox *znomSpin = nullptr;
    NoScrollSpinBox *fLeSpin = nullptr;
    NoScrollSpinBox *kLeSpin = nullptr;
    NoScrollSpinBox *xmaxSpin = nullptr;
    NoScrollSpinBox *xlimSpin = nullptr;
    NoScrollSpinBox *peSpin = nullptr;
    NoScrollSpinBox *hgSpin = nullptr;
    QLabel *vdLabel = nullptr;

    QTextEdit *notesEdit = nullptr;
    QPushButton *saveAsNewButton = nullptr;
    QLabel *statusLabel = nullptr;
    QGroupBox *resultsGroup = nullptr;
    QLabel *resultsLabel = nullptr;
};

// Stores value in the button's "cv" property, sets its text and enables it only when
// applying the value would change what a box with `precision` decimals shows.
void setHintButton(QPushButton *button, double value, double current, int precision, const QString &text);
