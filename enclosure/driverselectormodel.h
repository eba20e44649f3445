#pragma once

#include "core/driverrecord.h"
#include "core/textdirection.h"
#include "enclosure/enclosurelogic.h"

#include <QAbstractListModel>
#include <QList>

// The rows of the enclosure page's driver selector: "(manual entry)", then every driver
// that can be modelled, over the shared list as read (not copied); a row's text is made
// only when it is shown.
class DriverSelectorModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // rows: the positions in list of the drivers offered, in order.
    void setDrivers(const QList<DriverRecord> &list, QList<int> rows)
    {
        beginResetModel();
        drivers = list;
        offered = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(offered.size()) + 1;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() > int(offered.size()))
            return {};
        if (role == Qt::ToolTipRole && index.row() > 0) {
            // The whole make and model of a row that shows them cut short.
            const DriverRecord &driver = drivers.at(offered.at(index.row() - 1));
            if (driver.make.size() > maxShownNameChars || driver.model.size() > maxShownNameChars)
                return QString(driver.make + QLatin1Char(' ') + driver.model);
            return {};
        }
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        if (index.row() == 0)
            return QStringLiteral("(manual entry)");
        return driverItemText(drivers.at(offered.at(index.row() - 1)));
    }

private:
    QList<DriverRecord> drivers;
    QList<int> offered;
};
