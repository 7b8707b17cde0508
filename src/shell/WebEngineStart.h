#pragma once

#include <QByteArray>

// How the browser window's engine is started. The engine refuses to run its
// sandbox for the root user and would end the whole program the first time a
// browser window opens; as root it therefore runs without that sandbox, its
// pages kept to the same rules as ever (LocalPageRules, the request filter).
class WebEngineStart
{
public:
    // Sets the engine's start flags for this process; call before the
    // application object is made.
    static void prepare();
    // The engine's flags for a user who is (or is not) root, given those
    // already set in the environment.
    static QByteArray flagsFor(bool root, const QByteArray& flags);
};
