#pragma once

#include "core/driverrecord.h"

#include <QList>
#include <QWidget>

class ElidedLabel;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QPushButton;

// Read-only view of one driver with its measured and derived parameters.
class DriverDetailWidget : public QWidget {
    Q_OBJECT
public:
    explicit DriverDetailWidget(QWidget *parent = nullptr);

    void setDriver(const DriverRecord &record);
    void clear();
    // Shows or hides "Use for Enclosure" and "Delete", for a view that only offers "Edit"
    // (the enclosure page's driver-parameters dialog). Shown at start.
    void setUseAndDeleteVisible(bool visible);

signals:
    void editRequested(int id);
    void deleteRequested(int id);
    void useRequested(int id);

private:
    // One row of a parameter grid: the quantity (core/driverquantities) and the value label it fills.
    struct ParameterRow {
        double DriverRecord::*quantity;
        QLabel *DriverDetailWidget::*member;
        const char *name;
    };

    void setupUi();
    QLayout *buildTitleRow();
    QGroupBox *buildIdentityBox();
    QGroupBox *buildSetupBox();
    QGroupBox *buildParameterBox(const QString &title, const ParameterRow *rows, int count, bool withHeader);
    QGroupBox *buildNotesBox();

    // Every parameter row built, in order; setDriver fills them.
    QList<ParameterRow> parameterRows;

    QPushButton *useButton = nullptr;
    QPushButton *deleteButton = nullptr;

    // Identity
    ElidedLabel *makeLabel = nullptr;
    ElidedLabel *modelLabel = nullptr;
    QLabel *dateLabel = nullptr;
    ElidedLabel *measuredByLabel = nullptr;
    QLabel *notesLabel = nullptr;
    // Measurement Setup
    QLabel *vMeasLabel = nullptr;
    QLabel *rSeriesLabel = nullptr;
    QLabel *voltageModeLabel = nullptr;
    // Raw Measurements
    QLabel *reLabel = nullptr;
    QLabel *fsLabel = nullptr;
    QLabel *zmaxLabel = nullptr;
    QLabel *f1Label = nullptr;
    QLabel *f2Label = nullptr;
    QLabel *deltaMLabel = nullptr;
    QLabel *foLabel = nullptr;
    QLabel *ddLabel = nullptr;
    QLabel *zminLabel = nullptr;
    QLabel *f3Label = nullptr;
    // Thiele/Small
    QLabel *z12Label = nullptr;
    QLabel *r0Label = nullptr;
    QLabel *fsVerifyLabel = nullptr;
    QLabel *qmsLabel = nullptr;
    QLabel *qesLabel = nullptr;
    QLabel *qtsLabel = nullptr;
    QLabel *mmsLabel = nullptr;
    QLabel *cmsLabel = nullptr;
    QLabel *rmsLabel = nullptr;
    QLabel *blLabel = nullptr;
    QLabel *sdLabel = nullptr;
    QLabel *vasLabel = nullptr;
    QLabel *splLabel = nullptr;
    QLabel *leLabel = nullptr;
    // Additional Linear
    QLabel *znomLabel = nullptr;
    QLabel *fLeLabel = nullptr;
    QLabel *kLeLabel = nullptr;
    // Large Signal
    QLabel *xmaxLabel = nullptr;
    QLabel *xlimLabel = nullptr;
    QLabel *peLabel = nullptr;
    QLabel *hgLabel = nullptr;
    QLabel *vdLabel = nullptr;

    int currentId = -1;
};
