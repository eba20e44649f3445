#include "app/mainwindow.h"

#include "core/driverdatabase.h"
#include "drivers/driverdetailwidget.h"
#include "drivers/driverlistwidget.h"
#include "enclosure/enclosurewidget.h"
#include "entry/datasheetentrywidget.h"
#include "entry/quickentrywidget.h"

#include <QLabel>
#include <QMessageBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Orvane \u2013 Thiele/Small Parameter Manager"));
    setMinimumSize(1280, 800);
    resize(1440, 900);

    db = new DriverDatabase(QString());
    if (!db->open())
        QMessageBox::critical(nullptr, QStringLiteral("Database error"),
                              QStringLiteral("Cannot open driver database:\n") + db->lastError(), QMessageBox::Ok);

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
    driverList = new DriverListWidget(db);
    stack->addWidget(driverList);
    driverDetail = new DriverDetailWidget;
    stack->addWidget(driverDetail);
    quickEntry = new QuickEntryWidget(db);
    stack->addWidget(quickEntry);
    datasheetEntry = new DatasheetEntryWidget(db);
    stack->addWidget(datasheetEntry);
    stack->setCurrentIndex(0);
}

void MainWindow::buildSidebar()
{
    sidebar = new QWidget;
    sidebar->setObjectName(QStringLiteral("sidebar"));
    auto *layout = new QVBoxLayout(sidebar);
    layout->addStretch(1);
    sidebarStatus = new QLabel;
    layout->addWidget(sidebarStatus);

    splitter = new QSplitter(Qt::Horizontal);
    splitter->setHandleWidth(1);
    splitter->addWidget(sidebar);
    splitter->addWidget(stack);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, false);
    setCentralWidget(splitter);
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
