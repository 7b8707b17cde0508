#pragma once

#include "platform/windows/FileDialogs.h"

#include <QStringList>

// The real file dialogs, opened (not executed) and awaited.
class WidgetFileDialogs : public FileDialogs
{
public:
    QCoro::Task<QString> saveFileName(QWidget* parent, QString title, QString start,
                                      QString filter) override;

    // "Text File|*.TXT|All Files|*.*" as the dialog's name filters.
    static QStringList nameFilters(const QString& filter);
};
