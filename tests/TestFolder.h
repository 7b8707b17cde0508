#pragma once

#include <QDir>
#include <QTemporaryDir>

// A fresh, empty working folder for one test: the data files' disk names are
// relative to the current directory, so the test runs inside it.
class TestFolder
{
public:
    TestFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~TestFolder() { QDir::setCurrent(m_previous); }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
