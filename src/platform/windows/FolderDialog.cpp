/*
 * Answers a request for a folder either from a preset, which serves one call, or from a
 * window-modal dialog whose end is awaited.
 */
#include "platform/windows/FolderDialog.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <optional>

namespace {
std::optional<QString>& preset()
{
    static std::optional<QString> next;
    return next;
}
} // namespace

void FolderDialog::setNextChoice(const QString& folder)
{
    preset() = folder;
}

QCoro::Task<QString> FolderDialog::choose(QWidget* parent, const QString& title,
                                          const QString& start)
{
    // The preset is used up here, so the next call shows a dialog again. An empty text still
    // counts as set.
    if (preset()) {
        const QString chosen = *preset();
        preset().reset();
        co_return chosen;
    }
    const QString current = QDir::currentPath();
    QPointer<QFileDialog> dialog = new QFileDialog(parent, title, start);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setNameFilter(QStringLiteral("All Files (*.*)"));
    dialog->setWindowModality(Qt::WindowModal);
    QString chosen;
    // The lambda writes into a local of this coroutine, which lives on across the wait.
    QObject::connect(dialog, &QFileDialog::fileSelected,
                     [&chosen](const QString& folder) { chosen = folder; });
    dialog->open();
    co_await qCoro(dialog.data(), &QFileDialog::finished);
    QDir::setCurrent(current);
    co_return chosen;
}
