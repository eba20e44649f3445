#pragma once

#include <QList>
#include <QMainWindow>

class DriverDatabase;
class DriverDetailWidget;
class DriverListWidget;
class DatasheetEntryWidget;
class EnclosureWidget;
class QuickEntryWidget;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

private:
    void buildPages();
    void buildSidebar();
    void updateStatus();

    DriverDatabase *db = nullptr;
    QStackedWidget *stack = nullptr;
    DriverListWidget *driverList = nullptr;
    DriverDetailWidget *driverDetail = nullptr;
    QuickEntryWidget *quickEntry = nullptr;
    DatasheetEntryWidget *datasheetEntry = nullptr;
    EnclosureWidget *enclosure = nullptr;
    QLabel *sidebarStatus = nullptr;
    QSplitter *splitter = nullptr;
    QWidget *sidebar = nullptr;
    QPushButton *titleButton = nullptr;
    QLabel *subtitle = nullptr;
    bool sidebarExpanded = true;
};
