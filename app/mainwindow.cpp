#include "app/mainwindow.h"

#include "app/aboutbox.h"
#include "core/driverdatabase.h"
#include "core/driverreader.h"
#include "core/textdirection.h"
#include "drivers/driverdetailwidget.h"
#include "drivers/driverlistwidget.h"
#include "enclosure/enclosurewidget.h"
#include "entry/datasheetentrywidget.h"
#include "entry/formhelpers.h"
#include "entry/quickentrywidget.h"
#include "entry/tswizard.h"
#include "ui/plainmessagebox.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Orvane \u2013 Thiele/Small Parameter Manager"));
    setMinimumSize(1280, 800);
    // The usual size, but never larger than the screen leaves room for.
    QSize initial(1440, 900);
    if (const QScreen *s = screen())
        initial = initial.boundedTo(s->availableGeometry().size());
    resize(initial.expandedTo(minimumSize()));

    db = new DriverDatabase(QString());
    if (!db->open()) {
        // The file the user must look at, then the driver's reason; shown as plain text,
        // since a path may hold characters that read as markup.
        plainMessageBox(this, QMessageBox::Critical, QStringLiteral("Database error"),
                        QStringLiteral("Cannot open driver database:\n") + db->path() + QLatin1Char('\n') +
                            db->lastError());
    }

    // The database is open before the pages exist: the enclosure page and the list read it
    // in their constructors.
    buildPages();
    buildSidebar();
    // The number of drivers comes from the shared drivers once they are read.
    connect(db->cache(), &DriverCache::updated, this, &MainWindow::updateStatus);
    updateStatus();
}

MainWindow::~MainWindow()
{
    db->close();
    delete db;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A driver being entered on a form, then the models: each asked about, No unless chosen.
    const int entries =
        int(quickEntry && quickEntry->hasUnsavedEntry()) + int(datasheetEntry && datasheetEntry->hasUnsavedEntry());
    if (entries > 0 && !confirmDiscardEntries(this, entries)) {
        event->ignore();
        return;
    }
    const int changed = enclosure ? enclosure->changedModelCount() : 0;
    if (changed > 0) {
        const QString text = changed == 1 ? QStringLiteral("Quit and discard the changes to 1 model?")
                                          : QStringLiteral("Quit and discard the changes to %1 models?").arg(changed);
        if (plainQuestion(this, QMessageBox::Question, QStringLiteral("Quit"), text, QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::No) != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}

namespace {

// The stack order is part of the window: enclosure, list, detail, quick form, datasheet form.
enum PageIndex { EnclosureIndex, DriverListIndex, DriverDetailIndex, QuickEntryIndex, DatasheetIndex, PageCount };

} // namespace

void MainWindow::buildPages()
{
    // Every page is built where it lives, inside the window, so the style sheet is matched
    // once and not again when a finished page is put in its place. The pages not shown yet
    // keep their places with empty stand-ins until first used.
    splitter = new QSplitter(Qt::Horizontal);
    splitter->setHandleWidth(1);
    setCentralWidget(splitter);
    stack = new QStackedWidget(splitter);
    splitter->addWidget(stack);

    enclosure = new EnclosureWidget(db, stack);
    stack->addWidget(enclosure);
    connect(enclosure, &EnclosureWidget::editDriverRequested, this, &MainWindow::onEditRequested);
    for (int index = EnclosureIndex + 1; index < PageCount; ++index)
        stack->addWidget(new QWidget(stack));

    stack->setCurrentWidget(enclosure);
}

void MainWindow::placePage(QWidget *page, int index)
{
    QWidget *standIn = stack->widget(index);
    stack->insertWidget(index, page);
    stack->removeWidget(standIn);
    delete standIn;
}

DriverListWidget *MainWindow::driverListPage()
{
    if (driverList)
        return driverList;
    driverList = new DriverListWidget(db, stack);
    placePage(driverList, DriverListIndex);
    connect(driverList, &DriverListWidget::driverSelected, this, &MainWindow::showDetail);
    connect(driverList, &DriverListWidget::editRequested, this, &MainWindow::onEditRequested);
    // The list has already deleted the driver itself (or imported a CSV file, id -1) and
    // refreshed its table: only the driver counts are left to update.
    connect(driverList, &DriverListWidget::deleteRequested, this, [this](int) { updateStatus(); });
    connect(driverList, &DriverListWidget::useRequested, this, &MainWindow::onUseDriverRequested);
    return driverList;
}

DriverDetailWidget *MainWindow::driverDetailPage()
{
    if (driverDetail)
        return driverDetail;
    driverDetail = new DriverDetailWidget(stack);
    placePage(driverDetail, DriverDetailIndex);
    connect(driverDetail, &DriverDetailWidget::editRequested, this, &MainWindow::onEditRequested);
    connect(driverDetail, &DriverDetailWidget::deleteRequested, this, &MainWindow::onDeleteRequested);
    connect(driverDetail, &DriverDetailWidget::useRequested, this, &MainWindow::onUseDriverRequested);
    return driverDetail;
}

QuickEntryWidget *MainWindow::quickEntryPage()
{
    if (quickEntry)
        return quickEntry;
    quickEntry = new QuickEntryWidget(db, stack);
    placePage(quickEntry, QuickEntryIndex);
    connect(quickEntry, &QuickEntryWidget::recordCalculated, this, &MainWindow::onRecordReady);
    return quickEntry;
}

DatasheetEntryWidget *MainWindow::datasheetPage()
{
    if (datasheetEntry)
        return datasheetEntry;
    datasheetEntry = new DatasheetEntryWidget(db, stack);
    placePage(datasheetEntry, DatasheetIndex);
    connect(datasheetEntry, &DatasheetEntryWidget::driverSaved, this, &MainWindow::onDriverSaved);
    return datasheetEntry;
}

void MainWindow::updateStatus()
{
    bool counted = false;
    int n = 0;
    if (db->isOpen()) {
        // The shared drivers when they are current; a read of them under way shows its
        // number when it ends; counted only when neither (right after a change, say).
        DriverCache *cache = db->cache();
        if (cache->isCurrent() && cache->ok()) {
            n = int(cache->drivers().size());
            counted = true;
        } else if (cache->isLoading()) {
            return;
        } else {
            n = db->count(&counted);
        }
    }
    // A count that failed is no count of 0.
    const bool unreadable = db->isOpen() && !counted;
    const QString readOnly = db->isReadOnly() ? QStringLiteral(", read-only") : QString();
    if (sidebarStatus) {
        const QString path = db->path();
        const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        if (unreadable)
            sidebarStatus->setText(QStringLiteral("Database: drivers unreadable\n%1").arg(fileName));
        else
            sidebarStatus->setText(
                QStringLiteral("Database: %1 driver%2%3\n%4")
                    .arg(QString::number(n), n == 1 ? QString() : QStringLiteral("s"), readOnly, fileName));
    }
    if (!db->isOpen())
        statusBar()->showMessage(QStringLiteral("Database not open"));
    else if (unreadable)
        statusBar()->showMessage(
            QStringLiteral("Database open: %1  (the drivers cannot be read: %2)").arg(db->path(), db->lastError()));
    else if (db->isReadOnly())
        statusBar()->showMessage(QStringLiteral("Database open read-only: %1  (%2 drivers; nothing can be changed)")
                                     .arg(db->path(), QString::number(n)));
    else
        statusBar()->showMessage(QStringLiteral("Database open: %1  (%2 drivers)").arg(db->path(), QString::number(n)));
}

void MainWindow::showDatabase()
{
    driverListPage()->refresh();
    stack->setCurrentWidget(driverList);
}

void MainWindow::showDetail(int id)
{
    if (!db->isOpen())
        return;
    const DriverRecord record = db->getDriver(id);
    if (!record.isValid()) {
        // An incomplete driver (an imported row without fs, say) opens where it can be completed.
        onEditRequested(id);
        return;
    }
    driverDetailPage()->setDriver(record);
    stack->setCurrentWidget(driverDetail);
}

void MainWindow::showQuickMeasurement()
{
    quickEntryPage()->clearForm();
    stack->setCurrentWidget(quickEntry);
}

void MainWindow::showDatasheetEntry()
{
    datasheetPage()->clearForm();
    stack->setCurrentWidget(datasheetEntry);
}

void MainWindow::showEnclosureModel()
{
    enclosure->refreshDriverList();
    stack->setCurrentWidget(enclosure);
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
    datasheetPage()->loadRecord(record);
    stack->setCurrentWidget(datasheetEntry);
}

void MainWindow::onDriverSaved(int id)
{
    updateStatus();
    enclosure->refreshDriverList();
    // A driver saved still incomplete stays on the form, where it can be completed.
    if (id >= 0 && db->getDriver(id).isValid())
        showDetail(id);
}

void MainWindow::onEditRequested(int id)
{
    // Any stored driver opens, also one that fails the validity test, so it can be completed.
    bool readOk = false;
    const DriverRecord record = db->getDriver(id, &readOk);
    if (record.id < 0) {
        const QString reason = !db->isOpen() ? QStringLiteral("The driver database is not open.")
                               : readOk
                                   ? QStringLiteral("No stored driver has the id %1; it may have been deleted.").arg(id)
                                   : QStringLiteral("The driver could not be read:\n%1").arg(db->lastError());
        plainMessageBox(this, QMessageBox::Warning, QStringLiteral("Cannot open driver"), reason);
        return;
    }
    datasheetPage()->loadRecord(record);
    stack->setCurrentWidget(datasheetEntry);
}

void MainWindow::onDeleteRequested(int id)
{
    // Nothing to ask about when the database is closed or the driver is already gone.
    if (!db->isOpen())
        return;
    const DriverRecord record = db->getDriver(id);
    if (record.id < 0)
        return;

    const QMessageBox::StandardButton answer = plainQuestion(
        this, QMessageBox::Question, QStringLiteral("Delete driver"),
        QStringLiteral("Permanently delete  %1 %2?").arg(isolatedName(record.make), isolatedName(record.model)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;

    if (!db->remove(id)) {
        // The driver is still stored: keep it on the detail page.
        plainMessageBox(this, QMessageBox::Critical, QStringLiteral("Database error"),
                        QStringLiteral("Cannot delete driver:\n") + db->lastError());
        return;
    }
    driverDetailPage()->clear();
    driverListPage()->refresh();
    stack->setCurrentWidget(driverList);
    updateStatus();
}

void MainWindow::showAbout()
{
    showAboutBox(this);
}

void MainWindow::onUseDriverRequested(int id)
{
    // A driver the enclosure modeller cannot take keeps the user where they are, told why.
    const DriverRecord record = db->getDriver(id);
    const QString problem = record.id >= 0 ? enclosureUseProblem(record) : QString();
    if (!problem.isEmpty()) {
        statusBar()->showMessage(QStringLiteral("Cannot use %1 %2 for an enclosure. %3")
                                     .arg(isolatedName(record.make), isolatedName(record.model), problem));
        return;
    }
    enclosure->refreshDriverList();
    enclosure->useDriver(id);
    stack->setCurrentWidget(enclosure);
}
