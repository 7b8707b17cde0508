#pragma once

#include <QString>

// One conversion at a time per data file within the process: a guard holds
// the file's absolute path while its conversion runs. Other stations are
// kept out by the conversion's exclusive opens.
class ConversionGuard
{
public:
    explicit ConversionGuard(const QString& diskName);
    ConversionGuard(const ConversionGuard&) = delete;
    ConversionGuard& operator=(const ConversionGuard&) = delete;
    ~ConversionGuard();

    // False while another program thread converts the same file.
    bool tryAcquire();
    // Whether a program thread of this process converts that file now.
    static bool isConverting(const QString& diskName);
    bool isHeld() const { return m_held; }

private:
    QString m_path;
    bool m_held = false;
};
