#pragma once

#include <QImage>
#include <QString>

// A picture object of the picture viewer: the picture itself and how it is
// drawn (stretch filter, master alpha, draw mode). The object owns its
// picture: made with it, destroyed with it.
class ImageBitmap
{
public:
    ImageBitmap();
    ~ImageBitmap();
    ImageBitmap(const ImageBitmap&) = delete;
    ImageBitmap& operator=(const ImageBitmap&) = delete;

    // The draw modes: the picture at its own size, fitted into the viewer
    // keeping its proportions, or stretched over the whole viewer.
    enum DrawMode : int { ActualSize = 0, Fit = 1, Stretch = 2 };

    QImage* GetObject() const { return m_object; }
    // Takes `object` as the picture; with `destroyOld` the one held before is
    // destroyed, without it the old one is only let go (null detaches).
    void SetObject(QImage* object, bool destroyOld);
    // 0 draws fast, any other value smooths when the picture is scaled.
    void SetStretchFilter(int filter);
    void SetMasterAlpha(int alpha);
    void SetDrawMode(int mode);
    int stretchFilter() const { return m_filter; }
    int masterAlpha() const { return m_alpha; }
    int drawMode() const { return m_mode; }

    // Loads the picture linked into the program under `name` (a.b.jpg is
    // the resource A_B_JPG, of type JPG); `module` names the resource folder,
    // the program's own when blank. 1 when loaded, 0 when not.
    int LoadFromResource(const QString& name, const QString& module = {}, int flags = 0);

    // The resource name and type that `name` is looked up by.
    static QString resourceName(const QString& name);
    static QString resourceType(const QString& name);

private:
    QImage* m_object = nullptr;
    int m_filter = 0;
    int m_alpha = 255;
    int m_mode = ActualSize;
};
