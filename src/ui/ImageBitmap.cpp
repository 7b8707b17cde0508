/*
 * Holds a picture on the heap with its drawing settings, and fills it from the linked resources by
 * matching names in a folded form. The settings are only stored here; whoever paints the picture
 * applies them.
 */
#include "ui/ImageBitmap.h"

#include "platform/windows/IconMap.h"
#include "ui/ImageValues.h"

#include <QDirIterator>
#include <QImageReader>
#include <algorithm>

ImageBitmap::ImageBitmap() : m_object(new QImage) {}

ImageBitmap::~ImageBitmap()
{
    delete m_object;
}

// Ownership of the object passes to this bitmap, whose destructor deletes it. Setting the picture
// already held deletes nothing, even with destroyOld.
void ImageBitmap::SetObject(QImage* object, bool destroyOld)
{
    if (destroyOld && m_object != object)
        delete m_object;
    m_object = object;
}

void ImageBitmap::SetStretchFilter(int filter)
{
    m_filter = filter;
}

void ImageBitmap::SetMasterAlpha(int alpha)
{
    m_alpha = std::clamp(alpha, 0, 255);
}

void ImageBitmap::SetDrawMode(int mode)
{
    m_mode = mode;
}

// Dots and underscores become equal: logo.old.png and logo_old.png both give logo_old_png.
QString ImageBitmap::resourceName(const QString& name)
{
    QString clipped = name.left(255);
    clipped.replace(u'.', u'_');
    return clipped;
}

QString ImageBitmap::resourceType(const QString& name)
{
    QString type = ImageValues::FileExtension(name.left(255)).toUpper();
    if (type.startsWith(u'.'))
        type.remove(0, 1);
    return type;
}

int ImageBitmap::LoadFromResource(const QString& name, const QString& module, int)
{
    if (!m_object)
        return 0;
    IconMap::ensureResources();
    const QString wanted = resourceName(name);
    const QString type = resourceType(name);
    // The program's pictures are resources under their own folder; each is
    // found by its name with the dots turned into underscores.
    const QString folder =
        module.left(255).trimmed().isEmpty() ? QStringLiteral(":/") : QStringLiteral(":/") + module;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Only the file name is compared, not its sub-folder, so among equal names the first one
        // the iterator yields is taken.
        if (resourceName(it.fileName()).compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        QImageReader reader(path, type.toLower().toLatin1());
        QImage image = reader.read();
        // An unreadable match ends the search and leaves the old picture untouched. A good one is
        // moved into the existing QImage, so pointers from GetObject stay valid.
        if (image.isNull())
            return 0;
        *m_object = std::move(image);
        return 1;
    }
    return 0;
}
