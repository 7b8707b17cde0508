#include "data/ConversionGuard.h"

#include <QDir>
#include <QSet>

namespace {
// The files being converted in this process. Conversions of every program
// thread run on the GUI thread, so only it touches the set.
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
    converting.remove(m_path);
}

bool ConversionGuard::isConverting(const QString& diskName)
{
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(diskName));
    return converting.contains(path);
}

bool ConversionGuard::tryAcquire()
{
    if (m_held)
        return true;
    if (converting.contains(m_path))
        return false;
    converting.insert(m_path);
    m_held = true;
    return true;
}
