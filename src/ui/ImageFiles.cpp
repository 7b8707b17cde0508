/*
 * Reads picture files into a record's BLOB and builds the filter lists for choosing them. The
 * filter is kept as one string of alternating descriptions and patterns, which ImageNameFilters
 * takes apart again for the toolkit's dialogs.
 */
#include "ui/ImageFiles.h"

#include "platform/storage/Record.h"

#include <QFile>
#include <QFileInfo>

bool LoadFileToBlob(const QString& fileName, Record& record, int blob)
{
    const QString name = fileName.left(255);
    if (name.isEmpty() || !QFileInfo(name).isFile())
        return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The size is noted before reading to check the result: a file of 5000 bytes that yields 4096
    // is refused. An empty file passes with 0 equal to 0 and stores an empty BLOB.
    const qint64 size = file.size();
    QByteArray bytes = file.readAll();
    // A short read would store half a picture: the record keeps its own.
    if (file.error() != QFileDevice::NoError || bytes.size() != size)
        return false;
    record.setBlob(blob, bytes);
    return true;
}

QString ImageFileFilter()
{
    // Descriptions and patterns must stay in pairs and may not contain the bar character, since
    // ImageNameFilters splits on it and takes the items two by two.
    static const char* const pairs[][2] = {
        {"All images",
         "*.bmp;*.tif;*.tiff;*.fax;*.bw;*.rgb;*.rgba;*.sgi;*.cel;*.pic;*.pcx;*.pcc;*.ppm;*.pgm;"
         "*.pbm;*.cut;*.pcd;*.tga;*.vst;*.icb;*.vda;*.win;*.gif;*.rla;*.rpf;*.rle;*.dib;*.psd;"
         "*.pdd;*.psp;*.png;*.jpeg;*.jpg;*.jpe;*.jfif;*.eps;*.ico;*.wmf;*.emf;*.jp2;*.j2k;*.jpc;"
         "*.j2c;"},
        {"All files (*.*)", "*.*"},
        {"Alias/Wavefront images (*.rpf; *.rla)", "*.rpf; *.rla"},
        {"Autodesk images (*.cel; *.pic)", "*.cel; *.pic"},
        {"CompuServe images (*.gif)", "*.gif"},
        {"Dr. Halo images (*.cut)", "*.cut"},
        {"Encapsulated Postscript images (*.eps)", "*.eps"},
        {"JPG images (*.jpg; *.jfif; *.jpe; *.jpeg)", "*.jfif; *.jpg; *.jpe; *.jpeg"},
        {"JPEG 2000 images (*.jp2; *.j2k; *.jpc; *.j2c;)", "*.jp2; *.j2k; *.jpc; *.j2c;"},
        {"Kodak Photo-CD images (*.pcd)", "*.pcd"},
        {"Paintshop Pro images (*.psp)", "*.psp"},
        {"Photoshop images (*.psd; *.pdd)", "*.psd; *.pdd"},
        {"Portable map images (*.ppm; *.pgm; *.pbm)", "*.ppm; *.pgm; *.pbm"},
        {"Portable network graphic images (*.png)", "*.png"},
        {"SGI images (*.sgi; *.rgba; *.rgb; *.bw)", "*.sgi; *.rgba; *.rgb; *.bw"},
        {"Tagged image file format images (*.tiff; *.tif; *.fax)", "*.tiff; *.tif; *.fax"},
        {"Truevision images (*.win; *.vst; *.vda; *.tga; *.icb)",
         "*.win; *.vst; *.vda; *.tga; *.icb"},
        {"Windows bitmaps (*.bmp; *.rle; *.dib)", "*.bmp; *.rle; *.dib"},
        {"Windows icons (*.ico)", "*.ico"},
        {"Windows metafiles (*.wmf; *.emf)", "*.wmf; *.emf"},
        {"ZSoft Paintbrush images (*.pcx; *.pcc; *.scr)", "*.pcx; *.pcc; *.scr"},
    };
    QStringList items;
    for (const auto& pair : pairs)
        items << QString::fromLatin1(pair[0]) << QString::fromLatin1(pair[1]);
    return items.join(u'|');
}

QStringList ImageNameFilters(const QString& filter)
{
    const QStringList items = filter.split(u'|');
    QStringList out;
    // A last item without a partner is ignored, and an empty filter, which splits into one empty
    // item, gives an empty list.
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        // The toolkit wants the patterns blank-separated, in parentheses.
        QStringList patterns;
        // Some pattern lists end in a semicolon or have blanks after one; skipping empty parts and
        // trimming keeps blank patterns out.
        for (const QString& p : items[i + 1].split(u';', Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty())
                patterns << p.trimmed();
        QString description = items[i];
        // The description may already list its patterns, which would then appear twice. "Photoshop
        // images (*.psd; *.pdd)" is cut to "Photoshop images" and comes out as "Photoshop images
        // (*.psd *.pdd)"; "All images" has no parenthesis and stays whole.
        const qsizetype paren = description.indexOf(QLatin1String(" ("));
        if (paren > 0)
            description.truncate(paren);
        out << QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
    }
    return out;
}
