#pragma once

#include "platform/values/Decimal.h"

#include <QString>

// The program's process-wide values, shared by every program thread. Each is
// written by one thread only: GLO:UserID and GLO:Wallpaper once on the first
// thread before the side panel starts, GLO:Assets by the first thread, each
// register total by the thread of the browse that computes it.
struct Globals
{
    qint32 UserID = 0;                 // GLO:UserID, the dbo_usr:UserID of the logged-in user
    QString Wallpaper;                 // GLO:Wallpaper, blank for none
    Decimal Assets{0, 2};              // GLO:Assets, DECIMAL 7 bytes
    Decimal TotalComputersValue{0, 2}; // DECIMAL 5 bytes
    Decimal TotalServersValue{0, 2};
    Decimal TotalPrinterValue{0, 2};
    Decimal TotalTonerValue{0, 2};
    Decimal TotalAccessoriesValue{0, 2};
};
