#include "app/mainwindow.h"

#include "core/driverdatabase.h"
#include "drivers/driverdetailwidget.h"
#include "drivers/driverlistwidget.h"
#include "enclosure/enclosurewidget.h"
#include "entry/datasheetentrywidget.h"
#include "entry/quickentrywidget.h"
#include "entry/tswizard.h"

#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>
#include <QStatusBar>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Orvane \u2013 Thiele/Small Parameter Manager"));
    setMinimumSize(1280, 800);
    resize(1440, 900);

    db = new DriverDatabase(QString());
    if (!db->open())
        QMessageBox::critical(nullptr, QStringLiteral("Database error"),
                              QStringLiteral("Cannot open driver database:\n") + db->lastError(), QMessageBox::Ok);

    // The database is open before the pages exist: the enclosure page and the list read it
    // in their constructors.
    buildPages();
    buildSidebar();
    updateStatus();
}

MainWindow::~MainWindow()
{
    db->close();
    delete db;
}

void MainWindow::buildPages()
{
    stack = new QStackedWidget;

    enclosure = new EnclosureWidget(db);
    stack->addWidget(enclosure);
    connect(enclosure, &EnclosureWidget::editDriverRequested, this, &MainWindow::onEditRequested);

    driverList = new DriverListWidget(db);
    stack->addWidget(driverList);
    connect(driverList, &DriverListWidget::driverSelected, this, &MainWindow::showDetail);
    connect(driverList, &DriverListWidget::editRequested, this, &MainWindow::onEditRequested);
    // The list has already deleted the driver itself (or imported a CSV file, id -1):
    // refresh it, and the driver counts, which changed with it.
    connect(driverList, &DriverListWidget::deleteRequested, this, [this](int) {
        driverList->refresh();
        updateStatus();
    });
    connect(driverList, &DriverListWidget::useRequested, this, &MainWindow::onUseDriverRequested);

    driverDetail = new DriverDetailWidget;
    stack->addWidget(driverDetail);
    connect(driverDetail, &DriverDetailWidget::editRequested, this, &MainWindow::onEditRequested);
    connect(driverDetail, &DriverDetailWidget::deleteRequested, this, &MainWindow::onDeleteRequested);
    connect(driverDetail, &DriverDetailWidget::useRequested, this, &MainWindow::onUseDriverRequested);

    quickEntry = new QuickEntryWidget(db);
    stack->addWidget(quickEntry);
    connect(quickEntry, &QuickEntryWidget::recordCalculated, this, &MainWindow::onRecordReady);

    datasheetEntry = new DatasheetEntryWidget(db);
    stack->addWidget(datasheetEntry);
    connect(datasheetEntry, &DatasheetEntryWidget::driverSaved, this, &MainWindow::onDriverSaved);

    stack->setCurrentIndex(0);
}

void MainWindow::updateStatus()
{
    const int n = db->isOpen() ? db->count() : 0;
    if (sidebarStatus) {
        const QString path = db->path();
        const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        sidebarStatus->setText(QStringLiteral("Database: %1 driver%2\n%3")
                                   .arg(QString::number(n), n == 1 ? QString() : QStringLiteral("s"), fileName));
    }
    if (db->isOpen())
        statusBar()->showMessage(
            QStringLiteral("Database open: %1  (%2 drivers)").arg(db->path(), QString::number(n)));
    else
        statusBar()->showMessage(QStringLiteral("Database not open"));
}

void MainWindow::showDatabase()
{
    driverList->refresh();
    stack->setCurrentIndex(1);
}

void MainWindow::showDetail(int id)
{
    if (!db->isOpen())
        return;
    const DriverRecord record = db->getDriver(id);
    if (!record.isValid())
        return;
    driverDetail->setDriver(record);
    stack->setCurrentIndex(2);
}

void MainWindow::showQuickMeasurement()
{
    quickEntry->clearForm();
    stack->setCurrentIndex(3);
}

void MainWindow::showDatasheetEntry()
{
    datasheetEntry->clearForm();
    stack->setCurrentIndex(4);
}

void MainWindow::showEnclosureModel()
{
    enclosure->refreshDriverList();
    stack->setCurrentIndex(0);
}

void MainWindow::launchWizard()
{
    auto *wizard = new TSWizard(this);
    connect(wizard, &TSWizard::recordReady, this, &MainWindow::onRecordReady);
    // A finished wizard has already handed over its record; the result is not needed.
    wizard->exec();
    wizard->deleteLater();
}

void MainWindow::onRecordReady(DriverRecord record)
{
    // Measured results are reviewed and saved on the datasheet form as a new driver.
    record.id = -1;
    datasheetEntry->loadRecord(record);
    stack->setCurrentIndex(4);
}

void MainWindow::onDriverSaved(int id)
{
    updateStatus();
    enclosure->refreshDriverList();
    if (id >= 0)
        showDetail(id);
}

void MainWindow::onEditRequested(int id)
{
    const DriverRecord record = db->getDriver(id);
    if (!record.isValid())
        return;
    datasheetEntry->loadRecord(record);
    stack->setCurrentIndex(4);
}

void MainWindow::onDeleteRequested(int id)
{
    // Nothing to ask about when the database is closed or the driver is already gone.
    if (!db->isOpen())
        return;
    const DriverRecord record = db->getDriver(id);
    if (record.id < 0)
        return;

    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, QStringLiteral("Delete driver"),
        QStringLiteral("Permanently delete  %1 %2?").arg(record.make, record.model),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;

    if (!db->remove(id)) {
        // The driver is still stored: keep it on the detail page.
        QMessageBox::critical(this, QStringLiteral("Database error"),
                              QStringLiteral("Cannot delete driver:\n") + db->lastError());
        return;
    }
    driverDetail->clear();
    driverList->refresh();
    stack->setCurrentIndex(1);
    updateStatus();
}

void MainWindow::showAbout()
{
    const QString text = QStringLiteral(
        "<h3>Orvane</h3>"
        "<p>Loudspeaker Thiele/Small parameter management and enclosure-modelling tool.</p>"
        "<hr>"
        "<p><b>What it does:</b></p>"
        "<ul><li><b>Driver database</b> &mdash; capture raw impedance and added-mass measurements, compute the "
        "full Thiele/Small parameter set (small- and large-signal), and store drivers in a local SQLite database "
        "with CSV import/export and side-by-side detail views.</li><li><b>Measurement entry</b> &mdash; full "
        "datasheet form, a minimal quick-entry form, and a step-by-step wizard that walks through impedance "
        "sweep, &minus;3&nbsp;dB bandwidth extraction, and the delta-mass procedure.</li><li><b>Enclosure "
        "modeller</b> &mdash; compare multiple sealed and vented box designs simultaneously, with SPL response, "
        "group delay, and required-voltage plots. Includes a port calculator for round and rectangular ports, "
        "with optional shared-wall end correction.</li>"
        "</ul>"
        "<p><b>Measurement method:</b><br>Delta-mass / constant-voltage impedance technique. Resonance and "
        "quality factors are extracted from the &minus;3&nbsp;dB bandwidth around f<sub>s</sub>; m<sub>ms</sub> "
        "is recovered from the resonance shift after adding a known mass to the cone; BL, C<sub>ms</sub>, "
        "V<sub>as</sub>, S<sub>d</sub> and L<sub>e</sub> then follow analytically.</p>"
        "<p><b>Formulae implemented:</b><br>Z₁₂ = √(Rₑ·Zmax)<br>R₀ = Zmax/Rₑ<br>Qms = fₛ/(f₂−f₁)·√R₀<br>"
        "Qes = Qms/(R₀−1)<br>Qts = Qms·Qes/(Qms+Qes)<br>mms = Δm/((fₛ/f₀)²−1)<br>Rms = 2π·fₛ·mms/Qms<br>"
        "BL  = √((Zmax−Rₑ)·Rms)<br>Cms = 1/((2π·fₛ)²·mms)<br>Sᵈ  = π·(Dᵈ/2)²<br>"
        "Vas = Cms·ρ·c²·Sᵈ²  (ρ=1.2 kg/m³, c=344 m/s)<br>Lₑ  = [(Rₑ·20000/(2π·f₃))+0.5]·10⁻³/20</p>"
        "<p><b>Vented-box acoustics:</b><br>Cone and port volume velocities are taken from the coupled "
        "mechanical/acoustical admittance circuit and summed coherently. f₃ is located by binary search on the "
        "resulting SPL curve; group delay is the numerical phase derivative of the total acoustic output.</p>"
        "<p><b>Database:</b> SQLite, stored in the application data directory; schema is migrated forward via "
        "additive ALTER&nbsp;TABLE steps.</p>"
        "<hr>"
        "<p>Orvane is free to use. If it is useful to you, a donation helps keep it maintained: "
        "<a href=\"https://orvane.example/donate\">orvane.example/donate</a>.</p>"
        "<p>Feedback and bug reports are welcome at "
        "<a href=\"mailto:feedback@orvane.example\">feedback@orvane.example</a>.</p>");
    QMessageBox::about(this, QStringLiteral("Orvane \u2013 About"), text);
}

void MainWindow::onUseDriverRequested(int id)
{
    enclosure->refreshDriverList();
    enclosure->useDriver(id);
    stack->setCurrentIndex(0);
}

void MainWindow::showAdvancedSettings()
{
    // The Advanced Settings dialog is not part of the program yet.
}
