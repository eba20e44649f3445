#pragma once

#include "core/driverrecord.h"

#include <QList>
#include <QMainWindow>
#include <QString>

class DriverDatabase;
class DriverDetailWidget;
class DriverListWidget;
class DatasheetEntryWidget;
class EnclosureWidget;
class QuickEntryWidget;
class QCloseEvent;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;

// The one top-level window: a collapsible sidebar and the page stack side by side.
// Pages never call one another; the window relays their requests.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The pages at their fixed places in the stack. The enclosure page, the one a start
    // shows, is built with the window; each other page is built where it lives on first use.
    EnclosureWidget *enclosurePage() const { return enclosure; }
    DriverListWidget *driverListPage();
    DriverDetailWidget *driverDetailPage();
    QuickEntryWidget *quickEntryPage();
    DatasheetEntryWidget *datasheetPage();

protected:
    // Asks before a driver being entered on the quick or datasheet form, and models changed since
    // their files last held them, are lost; No unless chosen.
    void closeEvent(QCloseEvent *event) override;

private slots:
    void showDatabase();
    void showDetail(int id);
    void showQuickMeasurement();
    void showDatasheetEntry();
    void showEnclosureModel();
    void launchWizard();
    void onRecordReady(DriverRecord record);
    void onDriverSaved(int id);
    void onEditRequested(int id);
    void onDeleteRequested(int id);
    void showAbout();
    void onUseDriverRequested(int id);
    void showAdvancedSettings();

private:
    // One navigation button of the sidebar: the icon stays when the panel collapses.
    struct SidebarNavItem {
        QPushButton *button = nullptr;
        QString icon;
        QString label;
    };

    void buildPages();
    // Puts a newly built page in the place its stand-in kept.
    void placePage(QWidget *page, int index);
    void buildSidebar();
    void updateStatus();
    void applySidebarTheme();
    void updateSidebarLabels();
    void toggleSidebar();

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
    QList<SidebarNavItem> navItems;
};
