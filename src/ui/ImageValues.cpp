#include "ui/ImageValues.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>

namespace {

// The system colour numbers the program uses, in the desktop's numbering,
// mapped to the palette role that plays the same part here.
QPalette::ColorRole roleOf(quint32 number)
{
    switch (number) {
    case 1:  // desktop background
    case 12: // workspace behind the windows
        return QPalette::Dark;
    case 2:  // active caption
    case 13: // highlighted item
        return QPalette::Highlight;
    case 9:  // caption text
    case 14: // highlighted text
        return QPalette::HighlightedText;
    case 5: // window background
        return QPalette::Base;
    case 6:  // window frame
    case 16: // button shadow
        return QPalette::Mid;
    case 8: // window text
        return QPalette::Text;
    case 17: // grey text
        return QPalette::PlaceholderText;
    case 18: // button text
        return QPalette::ButtonText;
    case 20: // button highlight
        return QPalette::Light;
    case 21: // dark shadow
        return QPalette::Shadow;
    case 23: // tip text
        return QPalette::ToolTipText;
    case 24: // tip background
        return QPalette::ToolTipBase;
    case 15: // button face
    default:
        return QPalette::Button;
    }
}

} // namespace

QColor ImageValues::ResolveColor(quint32 colour)
{
    if (colour & 0x80000000u)
        return QApplication::palette().color(QPalette::Active, roleOf(colour & 0x00FFFFFFu));
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

QString ImageValues::FileExtension(const QString& path)
{
    const QString clipped = path.left(260);
    const qsizetype slash = std::max(clipped.lastIndexOf(u'/'), clipped.lastIndexOf(u'\\'));
    const qsizetype dot = clipped.lastIndexOf(u'.');
    if (dot <= slash)
        return {};
    return clipped.mid(dot);
}
