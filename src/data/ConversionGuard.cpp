#include "data/ConversionGuard.h"

#include <QDir>
#include <QMutex>
#include <QSet>

namespace {
QMutex convertingMutex;
QSet<QString> converting;
} // namespace

ConversionGuard::ConversionGuard(const QString& diskName)
    : m_path(QDir::cleanPath(QDir::current().absoluteFilePath(diskName)))
{
}

ConversionGuard::~ConversionGuard()
{
    if (!m_held)
        return;
    QMutexLocker lock(&convertingMutex);
    converting.remove(m_path);
}

bool ConversionGuard::isConverting(const QString& diskName)
{
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(diskName));
    QMutexLocker lock(&convertingMutex);
    return converting.contains(path);
}

bool ConversionGuard::tryAcquire()
{
    if (m_held)
        return true;
    QMutexLocker lock(&convertingMutex);
    if (converting.contains(m_path))
        return false;
    converting.insert(m_path);
    m_held = true;
    return true;
}
