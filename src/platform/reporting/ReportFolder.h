#pragma once

#include <QString>
#include <QTemporaryDir>

// The folder of one report run ("velmora-report-XXXXXX"), which holds its
// page files, staff names and e-mail addresses among them. It is removed
// with the object, and at every other way out of the program: an end through
// exit() (a fatal message, the login's end) and an end by SIGTERM, SIGINT or
// SIGHUP. While the program runs, it holds a lock on the folder, so that the
// next start can tell the folder of a program that is gone (killed, or
// crashed) from one in use, and removes the former.
class ReportFolder
{
public:
    // A new folder inside `parent`.
    explicit ReportFolder(const QString& parent);
    ReportFolder(const ReportFolder&) = delete;
    ReportFolder& operator=(const ReportFolder&) = delete;
    ~ReportFolder();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString errorString() const { return m_dir.errorString(); }
    // Removes the folder with its files now; false when some stay.
    bool remove();

    // Removes the report folders inside `parent` whose program is gone.
    // Returns how many went.
    static int removeLeftovers(const QString& parent);
    // Makes an end by SIGTERM, SIGINT or SIGHUP remove the folders of the
    // reports still open before the program goes.
    static void removeAtSignals();

private:
    QTemporaryDir m_dir;
    int m_slot = -1;
};
