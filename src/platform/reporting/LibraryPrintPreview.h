#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class MessageSink;
class QPrinter;
class QProgressDialog;
class QWidget;

// The plain print preview of a page list, over Qt's preview window; the
// window's placement is kept in the settings file between runs. The window
// draws every page at once to show them; its Print sends them in slices with
// their progress shown, so that every other window stays live meanwhile.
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
    QPrinter* printer() const { return m_printer.get(); }
    // The progress window of the print under way; null when none is.
    QProgressDialog* printing() const;
    // Where a failed print is reported; none leaves it unsaid.
    void setMessageSink(MessageSink* sink) { m_sink = sink; }

signals:
    // The window closed, and the print its Print started ended; `printed`
    // when the printer took every page (not when it failed or was cancelled).
    void closed(bool printed);

private:
    QCoro::Task<> printInSlices(QPrinter* printer);
    void savePlacement();

    QStringList m_pages;
    QString m_title;
    bool m_landscape;
    QString m_settingsPath;
    // Shared with the print under way, which may outlive this object.
    std::shared_ptr<QPrinter> m_printer;
    QPointer<QPrintPreviewDialog> m_dialog;
    MessageSink* m_sink = nullptr;
    std::optional<QCoro::Task<>> m_print;
    QPointer<QProgressDialog> m_printing;
    bool m_printRunning = false;
    bool m_dialogClosed = false;
    bool m_printed = false;
};
