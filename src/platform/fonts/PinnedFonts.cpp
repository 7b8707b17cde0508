#include "platform/fonts/PinnedFonts.h"

#include <QGuiApplication>

namespace {

const QString PageFamily = QStringLiteral("Liberation Sans");
const QString WindowFamily = QStringLiteral("DejaVu Sans");

} // namespace

QString PinnedFonts::family(const QString& face)
{
    // Faces with Arial's widths share its family; every other face the
    // program names (window faces, "Small Fonts") is drawn in the window one.
    static const QStringList arialLike = {QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                                          QStringLiteral("Liberation Sans"),
                                          QStringLiteral("Arimo")};
    for (const QString& name : arialLike)
        if (face.compare(name, Qt::CaseInsensitive) == 0)
            return PageFamily;
    return WindowFamily;
}

QFont PinnedFonts::font(const QString& face, int pointSize, int weight)
{
    return QFont(family(face), pointSize, weight);
}

void PinnedFonts::pinApplicationFont()
{
    QFont pinned = QGuiApplication::font();
    pinned.setFamilies({WindowFamily});
    QGuiApplication::setFont(pinned);
}
