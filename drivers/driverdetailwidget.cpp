#include "drivers/driverdetailwidget.h"

#include "theme/theme.h"
#include "ui/formwidgets.h"
#include "ui/themeapp.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString dash = QStringLiteral("\u2013");

// Every value label is named after its member, so a test can find it.
QLabel *makeDetailValueLabel(const char *name)
{
    auto *label = new QLabel(dash);
    label->setObjectName(QLatin1String(name));
    setThemedStyle(label, "font-weight:bold; color:%text2%;");
    return label;
}

// Rows of stored texts (make, model, measured by): shown as typed, never as markup.
void addDetailFormRow(QFormLayout *form, const QString &caption, QLabel *&member, const char *name)
{
    member = makeDetailValueLabel(name);
    member->setTextFormat(Qt::PlainText);
    form->addRow(caption, member);
}

QGroupBox *makeDetailGroupBox(const QString &title)
{
    auto *box = new QGroupBox(title);
    setThemedStyle(box, "QGroupBox{font-weight:bold;border:1px solid %groupLine%;border-radius:6px;margin-top:20px;"
                        "padding:14px 8px 8px 8px;}QGroupBox::title{subcontrol-origin:margin;left:10px;"
                        "padding:0 6px;color:%accent%;}");
    return box;
}

// One row of a parameter grid; the value label becomes member and carries the given name.
void addParameterRow(QGridLayout *grid, int &row, const QString &symbol, const QString &description,
                     const QString &unit, QLabel *&member, const char *name)
{
    ParameterRowLook look;
    look.symbolMinimumWidth = 42;
    look.descriptionStyle = QStringLiteral("color:%note%;");
    look.valueStyle = QStringLiteral("font-weight:bold;color:%text2%;font-size:10pt;");
    member = ::addParameterRow(grid, row, symbol, description, unit, look);
    member->setObjectName(QLatin1String(name));
}

QFormLayout *makeFormLayout(QGroupBox *box)
{
    return makeGroupForm(box, 6);
}

QGridLayout *makeParameterGrid(QGroupBox *box)
{
    auto *grid = new QGridLayout(box);
    grid->setColumnStretch(1, 2);
    grid->setSpacing(6);
    return grid;
}

QString fixed(double value, int decimals, const QString &suffix = QString())
{
    return QString::number(value, 'f', decimals) + suffix;
}

QString positiveOrDash(double value, int decimals, const QString &suffix)
{
    return value > 0 ? fixed(value, decimals, suffix) : dash;
}

} // namespace

DriverDetailWidget::DriverDetailWidget(QWidget *parent) : QWidget(parent)
{
    currentId = -1;
    setupUi();
}

void DriverDetailWidget::setupUi()
{
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(16, 16, 16, 16);
    contentLayout->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Driver Detail"));
    setThemedStyle(title, "font-size:14pt; font-weight:bold; color:%text2%;");
    auto *useButton = new QPushButton(QStringLiteral("Use for Enclosure"));
    setThemedStyle(useButton, "QPushButton{background:%green%;color:%onFill%;border-radius:4px;padding:5px 16px;}"
                              "QPushButton:hover{background:%greenHov%;}");
    auto *editButton = new QPushButton(QStringLiteral("Edit"));
    setThemedStyle(editButton, "QPushButton{background:%orange%;color:%onFill%;border-radius:4px;padding:5px 16px;}"
                               "QPushButton:hover{background:%orangeHov%;}");
    auto *deleteButton = new QPushButton(QStringLiteral("Delete"));
    setThemedStyle(deleteButton, "QPushButton{background:%error%;color:%onFill%;border-radius:4px;padding:5px 16px;}"
                                 "QPushButton:hover{background:%error%;}");
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(useButton);
    titleRow->addWidget(editButton);
    titleRow->addWidget(deleteButton);
    contentLayout->addLayout(titleRow);

    connect(useButton, &QAbstractButton::clicked, this, [this] {
        if (currentId >= 0)
            emit useRequested(currentId);
    });
    connect(editButton, &QAbstractButton::clicked, this, [this] {
        if (currentId >= 0)
            emit editRequested(currentId);
    });
    connect(deleteButton, &QAbstractButton::clicked, this, [this] {
        if (currentId >= 0)
            emit deleteRequested(currentId);
    });

    auto *identityBox = makeDetailGroupBox(QStringLiteral("Identity"));
    QFormLayout *identity = makeFormLayout(identityBox);
    addDetailFormRow(identity, QStringLiteral("Manufacturer:"), makeLabel, "makeLabel");
    addDetailFormRow(identity, QStringLiteral("Model:"), modelLabel, "modelLabel");
    addDetailFormRow(identity, QStringLiteral("Date measured:"), dateLabel, "dateLabel");
    addDetailFormRow(identity, QStringLiteral("Measured by:"), measuredByLabel, "measuredByLabel");

    auto *setupBox = makeDetailGroupBox(QStringLiteral("Measurement Setup"));
    QFormLayout *setup = makeFormLayout(setupBox);
    addDetailFormRow(setup, QStringLiteral("Applied voltage:"), vMeasLabel, "vMeasLabel");
    addDetailFormRow(setup, QStringLiteral("Series resistor:"), rSeriesLabel, "rSeriesLabel");
    addDetailFormRow(setup, QStringLiteral("Voltage format:"), voltageModeLabel, "voltageModeLabel");

    auto *rawBox = makeDetailGroupBox(QStringLiteral("Raw Measurements"));
    auto *raw = new QGridLayout(rawBox);
    raw->setSpacing(6);
    int row = 0;
    addParameterRow(raw, row, QStringLiteral("Rₑ"), QStringLiteral("DC resistance"), QStringLiteral("Ω"), reLabel, "reLabel");
    addParameterRow(raw, row, QStringLiteral("fₛ"), QStringLiteral("Free-air resonance"), QStringLiteral("Hz"), fsLabel, "fsLabel");
    addParameterRow(raw, row, QStringLiteral("Zmax"), QStringLiteral("Peak impedance"), QStringLiteral("Ω"), zmaxLabel, "zmaxLabel");
    addParameterRow(raw, row, QStringLiteral("f₁"), QStringLiteral("Lower side frequency"), QStringLiteral("Hz"), f1Label, "f1Label");
    addParameterRow(raw, row, QStringLiteral("f₂"), QStringLiteral("Upper side frequency"), QStringLiteral("Hz"), f2Label, "f2Label");
    addParameterRow(raw, row, QStringLiteral("Δm"), QStringLiteral("Added mass (plasticine)"), QStringLiteral("g"), deltaMLabel,
                    "deltaMLabel");
    addParameterRow(raw, row, QStringLiteral("f₀"), QStringLiteral("Shifted resonance (with Δm)"), QStringLiteral("Hz"), foLabel,
                    "foLabel");
    addParameterRow(raw, row, QStringLiteral("Dᵈ"), QStringLiteral("Piston diameter"), QStringLiteral("mm"), ddLabel, "ddLabel");
    addParameterRow(raw, row, QStringLiteral("Zmin"), QStringLiteral("Min impedance above resonance"), QStringLiteral("Ω"),
                    zminLabel, "zminLabel");
    addParameterRow(raw, row, QStringLiteral("f₃"), QStringLiteral("Frequency at Zmin + 3 dB"), QStringLiteral("Hz"), f3Label,
                    "f3Label");

    auto *tsBox = makeDetailGroupBox(QStringLiteral("Thiele/Small Parameters"));
    QGridLayout *ts = makeParameterGrid(tsBox);
    const auto addHeaderCell = [ts](int column, const QString &text) {
        auto *cell = new QLabel(QStringLiteral("<b>") + text + QStringLiteral("</b>"));
        setThemedStyle(cell, "color:%faint%;font-size:8pt;");
        ts->addWidget(cell, 0, column);
    };
    addHeaderCell(0, QStringLiteral("Sym"));
    addHeaderCell(1, QStringLiteral("Parameter"));
    addHeaderCell(2, QStringLiteral("Value"));
    addHeaderCell(3, QStringLiteral("Unit"));
    row = 1;
    addParameterRow(ts, row, QStringLiteral("Z₁₂"), QStringLiteral("Side-freq impedance √(Rₑ·Zmax)"), QStringLiteral("Ω"),
                    z12Label, "z12Label");
    addParameterRow(ts, row, QStringLiteral("√f₁f₂"), QStringLiteral("Resonance verification"), QStringLiteral("Hz"),
                    fsVerifyLabel, "fsVerifyLabel");
    addParameterRow(ts, row, QStringLiteral("R₀"), QStringLiteral("Zmax / Rₑ"), dash, r0Label, "r0Label");
    addParameterRow(ts, row, QStringLiteral("Qms"), QStringLiteral("Mechanical Q-factor"), dash, qmsLabel, "qmsLabel");
    addParameterRow(ts, row, QStringLiteral("Qes"), QStringLiteral("Electrical Q-factor"), dash, qesLabel, "qesLabel");
    addParameterRow(ts, row, QStringLiteral("Qts"), QStringLiteral("Total Q-factor"), dash, qtsLabel, "qtsLabel");
    addParameterRow(ts, row, QStringLiteral("mms"), QStringLiteral("Moving mass (incl. air)"), QStringLiteral("g"), mmsLabel,
                    "mmsLabel");
    addParameterRow(ts, row, QStringLiteral("Cms"), QStringLiteral("Suspension compliance"), QStringLiteral("mm/N"), cmsLabel,
                    "cmsLabel");
    addParameterRow(ts, row, QStringLiteral("Rms"), QStringLiteral("Mechanical loss resistance"), QStringLiteral("kg/s"),
                    rmsLabel, "rmsLabel");
    addParameterRow(ts, row, QStringLiteral("BL"), QStringLiteral("Force factor"), QStringLiteral("Tm"), blLabel, "blLabel");
    addParameterRow(ts, row, QStringLiteral("Sᵈ"), QStringLiteral("Effective piston area"), QStringLiteral("cm²"), sdLabel,
                    "sdLabel");
    addParameterRow(ts, row, QStringLiteral("Vas"), QStringLiteral("Equivalent air volume"), QStringLiteral("litres"),
                    vasLabel, "vasLabel");
    addParameterRow(ts, row, QStringLiteral("SPL"), QStringLiteral("Reference sensitivity (1W/1m)"), QStringLiteral("dB"),
                    splLabel, "splLabel");
    addParameterRow(ts, row, QStringLiteral("Lₑ"), QStringLiteral("Voice-coil inductance (emp.)"), QStringLiteral("mH"),
                    leLabel, "leLabel");

    auto *linearBox = makeDetailGroupBox(QStringLiteral("Additional Linear Parameters"));
    QGridLayout *linear = makeParameterGrid(linearBox);
    row = 0;
    addParameterRow(linear, row, QStringLiteral("Znom"), QStringLiteral("Nominal impedance"), QStringLiteral("Ω"), znomLabel,
                    "znomLabel");
    addParameterRow(linear, row, QStringLiteral("fLe"), QStringLiteral("Le measurement frequency"), QStringLiteral("Hz"),
                    fLeLabel, "fLeLabel");
    addParameterRow(linear, row, QStringLiteral("KLe"), QStringLiteral("Semi-inductance coefficient"),
                    QStringLiteral("H·s^(1-n)"), kLeLabel, "kLeLabel");

    auto *largeBox = makeDetailGroupBox(QStringLiteral("Large Signal Parameters"));
    QGridLayout *large = makeParameterGrid(largeBox);
    row = 0;
    addParameterRow(large, row, QStringLiteral("Xmax"), QStringLiteral("Peak linear excursion"), QStringLiteral("mm"),
                    xmaxLabel, "xmaxLabel");
    addParameterRow(large, row, QStringLiteral("Xlim"), QStringLiteral("Mechanical travel limit"), QStringLiteral("mm"),
                    xlimLabel, "xlimLabel");
    addParameterRow(large, row, QStringLiteral("Pₑ"), QStringLiteral("Rated continuous power"), QStringLiteral("W"), peLabel,
                    "peLabel");
    addParameterRow(large, row, QStringLiteral("Hg"), QStringLiteral("Magnetic gap height"), QStringLiteral("mm"), hgLabel,
                    "hgLabel");
    addParameterRow(large, row, QStringLiteral("Vd"), QStringLiteral("Peak volume displacement"), QStringLiteral("cm³"),
                    vdLabel, "vdLabel");

    auto *notesBox = makeDetailGroupBox(QStringLiteral("Notes"));
    auto *notesLayout = new QVBoxLayout(notesBox);
    notesLabel = new QLabel(dash);
    notesLabel->setObjectName(QStringLiteral("notesLabel"));
    notesLabel->setWordWrap(true);
    notesLabel->setTextFormat(Qt::PlainText);
    setThemedStyle(notesLabel, "color:%body%; padding:4px;");
    notesLayout->addWidget(notesLabel);

    for (QGroupBox *box : {identityBox, setupBox, rawBox, tsBox, linearBox, largeBox, notesBox})
        contentLayout->addWidget(box);
    contentLayout->addStretch();

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void DriverDetailWidget::setDriver(const DriverRecord &r)
{
    currentId = r.id;

    makeLabel->setText(r.make);
    modelLabel->setText(r.model);
    // Month names in English whatever the user's locale.
    dateLabel->setText(r.date_measured.isValid()
                           ? QLocale(QLocale::English, QLocale::UnitedStates).toString(r.date_measured, QStringLiteral("dd MMM yyyy"))
                           : dash);
    measuredByLabel->setText(r.measured_by);
    notesLabel->setText(r.notes.isEmpty() ? QStringLiteral("(none)") : r.notes);

    const QString mode = r.voltage_mode == 1 ? QStringLiteral("Peak-to-peak") : QStringLiteral("RMS");
    vMeasLabel->setText(QStringLiteral("%1 V  (%2)").arg(fixed(r.v_meas, 3), mode));
    rSeriesLabel->setText(QStringLiteral("%1 Ω").arg(fixed(r.r_series, 1)));
    voltageModeLabel->setText(mode);

    reLabel->setText(fixed(r.Re, 3, QStringLiteral(" Ω")));
    fsLabel->setText(fixed(r.fs, 2, QStringLiteral(" Hz")));
    zmaxLabel->setText(fixed(r.Zmax, 2, QStringLiteral(" Ω")));
    f1Label->setText(fixed(r.f1, 2, QStringLiteral(" Hz")));
    f2Label->setText(fixed(r.f2, 2, QStringLiteral(" Hz")));
    deltaMLabel->setText(fixed(r.delta_m * 1000.0, 2, QStringLiteral(" g")));
    foLabel->setText(fixed(r.fo, 2, QStringLiteral(" Hz")));
    ddLabel->setText(fixed(r.Dd * 1000.0, 1, QStringLiteral(" mm")));
    zminLabel->setText(fixed(r.Zmin, 3, QStringLiteral(" Ω")));
    f3Label->setText(fixed(r.f3, 0, QStringLiteral(" Hz")));

    z12Label->setText(fixed(r.Z12, 3, QStringLiteral(" Ω")));
    r0Label->setText(fixed(r.R0, 3));
    qmsLabel->setText(fixed(r.Qms, 3));
    qesLabel->setText(fixed(r.Qes, 3));
    qtsLabel->setText(fixed(r.Qts, 3));
    mmsLabel->setText(fixed(r.mms * 1000.0, 3, QStringLiteral(" g")));
    cmsLabel->setText(fixed(r.Cms * 1000.0, 3, QStringLiteral(" mm/N")));
    rmsLabel->setText(fixed(r.Rms, 4, QStringLiteral(" kg/s")));
    blLabel->setText(fixed(r.BL, 3, QStringLiteral(" Tm")));
    sdLabel->setText(fixed(r.Sd * 10000.0, 2, QStringLiteral(" cm²")));
    vasLabel->setText(fixed(r.Vas * 1000.0, 3, QStringLiteral(" L")));
    splLabel->setText(positiveOrDash(r.spl, 1, QStringLiteral(" dB")));
    leLabel->setText(fixed(r.Le * 1000.0, 4, QStringLiteral(" mH")));

    znomLabel->setText(positiveOrDash(r.Znom, 1, QStringLiteral(" Ω")));
    fLeLabel->setText(positiveOrDash(r.fLe, 1, QStringLiteral(" Hz")));
    kLeLabel->setText(positiveOrDash(r.KLe, 5, QStringLiteral(" H·s^(1-n)")));

    xmaxLabel->setText(positiveOrDash(r.Xmax, 2, QStringLiteral(" mm")));
    xlimLabel->setText(positiveOrDash(r.Xlim, 2, QStringLiteral(" mm")));
    peLabel->setText(positiveOrDash(r.Pe, 1, QStringLiteral(" W")));
    hgLabel->setText(positiveOrDash(r.Hg, 2, QStringLiteral(" mm")));
    vdLabel->setText(positiveOrDash(r.Vd, 2, QStringLiteral(" cm³")));

    // Resonance cross-check: √(f1·f2) against fs, green within 3 %. A driver without side
    // frequencies (datasheet, imported) was never checked: no figure and no alarm.
    if (r.fs_verify <= 0) {
        fsVerifyLabel->setText(dash);
    } else {
        const double deviation = r.fs > 0 ? 100.0 * (r.fs_verify - r.fs) / r.fs : 0.0;
        const QString colour = std::fabs(deviation) < 3.0 ? QStringLiteral("%pass%") : QStringLiteral("%fail%");
        const QString sign = deviation >= 0 ? QStringLiteral("+") : QString();
        setThemedText(fsVerifyLabel, QStringLiteral("<span style='color:%1'>%2 Hz  (%3%4 %)</span>")
                                         .arg(colour, fixed(r.fs_verify, 2), sign, fixed(deviation, 2)));
    }

    // Another driver is read from its top, not where the previous one was left.
    if (auto *scroll = findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly))
        scroll->verticalScrollBar()->setValue(0);
}

void DriverDetailWidget::clear()
{
    currentId = -1;
    for (QLabel *label : {makeLabel, modelLabel, dateLabel, measuredByLabel, notesLabel, vMeasLabel, rSeriesLabel,
                          voltageModeLabel, reLabel, fsLabel, zmaxLabel, f1Label, f2Label, deltaMLabel, foLabel, ddLabel,
                          zminLabel, f3Label, z12Label, r0Label, fsVerifyLabel, qmsLabel, qesLabel, qtsLabel, mmsLabel,
                          cmsLabel, rmsLabel, blLabel, sdLabel, vasLabel, splLabel, leLabel, znomLabel, fLeLabel, kLeLabel,
                          xmaxLabel, xlimLabel, peLabel, hgLabel, vdLabel})
        label->setText(dash);
}
