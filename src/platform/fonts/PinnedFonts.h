#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The faces that pages and windows are laid out with. The program names faces
// as its layouts were drawn ("Arial" on the report pages, "MS Sans Serif" in
// the windows); left to the machine's font matching, such a name becomes
// whatever family the installed font packages prefer, so two stations would
// print one report with other widths and line breaks. Each name therefore
// resolves to one family installed with the program: Liberation Sans, which
// has Arial's widths, for "Arial", and DejaVu Sans, which the windows' dialog
// units were measured with, for the window faces and for any other name.
// Windows and pages ask for these families by name, so the font matching has
// nothing to choose.
class PinnedFonts
{
public:
    // The installed family that `face` is drawn in.
    static QString family(const QString& face);

    // `face` at `pointSize` (the default size when -1) in its pinned family.
    static QFont font(const QString& face, int pointSize = -1, int weight = -1);

    // Makes the application's default font the window face's family at the
    // default size, so that windows that set no font of their own do not
    // depend on the desktop's choice of sans-serif face either.
    static void pinApplicationFont();
};
