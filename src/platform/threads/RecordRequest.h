#pragma once

#include <QtGlobal>

// A RecordRequest: what a window is asked to do. ThreadRequest carries its number.
enum class RecordRequest : quint8 {
    None = 0,
    Insert = 1,
    Change = 2,
    Delete = 3,
    Select = 4,
    View = 6,
};

// A RequestResult: the outcome a called window reports. ThreadResponse carries its number.
enum class RequestResult : quint8 {
    None = 0,
    Completed = 1,
    Cancelled = 2,
};
