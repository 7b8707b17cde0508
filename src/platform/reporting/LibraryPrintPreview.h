#pragma once

#include <QObject>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QString>
#include <QStringList>
class MessageSink;
class QPrinter;
class QWidget;

// The plain print preview of a page list, over Qt's preview window; the
// window's placement is kept in the settings file between runs.
class LibraryPrintPreview : public QObject
{
    Q_OBJECT
public:
    static inline const QString SettingsGroup = QStringLiteral("PrintPreview");

    LibraryPrintPreview(QStringList pages, QString title, bool landscape, QString settingsPath,
                        QWidget* parent = nullptr);
    ~LibraryPrintPreview() override;

    // Opens the window (not modal to the event loop) at its kept placement.
    void open();
    QPrintPreviewDialog* dialog() const { return m_dialog; }
    QPrinter* printer() const { return m_printer; }
    // Where a failed print is reported; none leaves it unsaid.
    void setMessageSink(MessageSink* sink) { m_sink = sink; }

signals:
    // The window closed; `printed` when its Print was used and the printer
    // took the pages.
    void closed(bool printed);

private:
    void savePlacement();

    QStringList m_pages;
    QString m_title;
    bool m_landscape;
    QString m_settingsPath;
    QPrinter* m_printer;
    QPointer<QPrintPreviewDialog> m_dialog;
    MessageSink* m_sink = nullptr;
    bool m_printFailed = false;
};
