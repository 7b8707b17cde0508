#pragma once

#include <QString>

// Where the report machinery's messages go: the program's message boxes, or
// a script in tests.
class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual void show(const QString& title, const QString& text) = 0;
};
