#pragma once

#include "platform/windows/BrowseModel.h"

#include <QStyledItemDelegate>
#include <optional>
#include <vector>

// Lists whose every record takes two lines: each column shows its own cell
// on the first line and, on the second, a further field of the same row
// through its picture (nothing where a column has none). The list's rows
// must be high enough for two lines.
class SecondLineDelegate : public QStyledItemDelegate
{
public:
    SecondLineDelegate(const BrowseModel& model, std::vector<std::optional<BrowseColumn>> below,
                       QObject* parent = nullptr);

    // The second line of a cell, as shown.
    QString secondLine(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    const BrowseModel& m_model;
    std::vector<std::optional<BrowseColumn>> m_below;
};
