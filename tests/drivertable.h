#pragma once

// A cell of the driver table read through its model, as the tests read the table.

#include <QAbstractItemModel>
#include <QBrush>
#include <QTableView>

struct TableCell {
    QModelIndex index;
    QString text() const { return index.data(Qt::DisplayRole).toString(); }
    QVariant data(int role) const { return index.data(role); }
    Qt::ItemFlags flags() const { return index.flags(); }
    int textAlignment() const { return index.data(Qt::TextAlignmentRole).toInt(); }
    QBrush foreground() const { return index.data(Qt::ForegroundRole).value<QBrush>(); }
    const TableCell *operator->() const { return this; }
};

inline TableCell cellAt(const QTableView *table, int row, int column)
{
    return {table->model()->index(row, column)};
}
