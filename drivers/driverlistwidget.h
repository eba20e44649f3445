#pragma once

#include "core/driverrecord.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <vector>

class DriverDatabase;
struct DriverReadingOrder;
class DriverTableModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

// The driver list page: search, table of stored drivers, edit / use / delete, CSV exchange.
class DriverListWidget : public QWidget {
    Q_OBJECT
public:
    explicit DriverListWidget(DriverDatabase *database, QWidget *parent = nullptr);
    ~DriverListWidget() override;

    // The two halves of the CSV slots after their file dialog: every message box of
    // the exchange, for a path already chosen.
    void exportCsvTo(const QString &path);
    void importCsvFrom(const QString &path);

public slots:
    // Fills the list from the stored drivers; a hidden list is filled when it is next shown.
    void refresh();

signals:
    void driverSelected(int id);
    void editRequested(int id);
    void deleteRequested(int id);
    void useRequested(int id);

private slots:
    void onSearch(const QString &text);
    void onRowDoubleClicked(int row, int col);
    void onSelectionChanged();
    void onEditClicked();
    void onDeleteClicked();
    void onUseClicked();
    void onExportCsv();
    void onImportCsv();
    void continueSearch();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The rows at the given places of list (every row when matches is null); byMake is the
    // list's order by make.
    void populateTable(const QList<DriverRecord> &list, std::shared_ptr<const DriverReadingOrder> byMake,
                       const std::vector<int> *matches = nullptr);
    void limitTextColumns();
    // After a delete: selects the row at rowAfterDelete (the last if fewer) and focuses the table.
    void selectRowAfterDelete();
    int selectedDriverId() const;
    // The shared drivers, all or those the search text matches.
    void showDrivers();
    void showSearch();
    void showReadError();

    // How long a slice of a search runs before the window's events come first.
    static constexpr int sliceMs = 15;

    DriverDatabase *database;
    QTableView *table = nullptr;
    DriverTableModel *model = nullptr;
    QLineEdit *searchEdit = nullptr;
    QLabel *countLabel = nullptr;
    QLabel *sortLabel = nullptr;
    QPushButton *editButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *useButton = nullptr;
    // A search looks through the shared drivers in slices; a newer text starts afresh.
    struct Search;
    std::unique_ptr<Search> search;
    QTimer *searchTimer = nullptr;
    // The list waits for the shared read of every driver.
    bool waitingForAll = false;
    // Asked to refresh while hidden: filled when shown.
    bool stale = true;
    // The column whose header holds the sort arrow.
    int arrowColumn = -1;
    // The row of a driver just deleted, selected again when the new rows show; -1 for none.
    int rowAfterDelete = -1;
};
