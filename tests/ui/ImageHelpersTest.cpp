#include "TestFolder.h"
#include "platform/files/ErrorReporter.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "platform/storage/Record.h"
#include "ui/BlobImage.h"
#include "ui/ImageBitmap.h"
#include "ui/ImageFiles.h"
#include "ui/ImageViewer.h"
#include "ui/PictureButton.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A record of a small file with one BLOB, as the equipment files have.
FileLayout pictureLayout()
{
    FileLayout layout;
    layout.label = "Pictures";
    layout.prefix = "pic";
    layout.fields = {{"Id", FieldType::Long, 4}};
    layout.blobs = {"Picture"};
    return layout;
}

QByteArray encoded(const QSize& size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(ImageFiles, TheFilterHoldsItsPairsInOrder)
{
    const QString filter = ImageFileFilter();
    const QStringList items = filter.split(u'|');
    EXPECT_EQ(filter.size(), 1293);
    ASSERT_EQ(items.size(), 42);
    EXPECT_EQ(items[0], "All images");
    EXPECT_TRUE(items[1].startsWith("*.bmp;*.tif;") && items[1].endsWith("*.j2c;"));
    EXPECT_EQ(items[2], "All files (*.*)");
    EXPECT_EQ(items[41], "*.pcx; *.pcc; *.scr");
    const QStringList dialog = ImageNameFilters();
    ASSERT_EQ(dialog.size(), 21);
    EXPECT_EQ(dialog[1], "All files (*.*)");
    EXPECT_EQ(dialog[7], "JPG images (*.jfif *.jpg *.jpe *.jpeg)");
}

TEST(ImageFiles, AFileThatCannotBeReadLeavesTheBlobAsItWas)
{
    TestFolder folder;
    const FileLayout layout = pictureLayout();
    Record record(layout);
    record.setBlob(0, "old picture");
    write(folder.file("new.png"), "new picture");
    QDir().mkdir(folder.file("folder.png"));
    struct Case
    {
        const char* name;
        QString file;
        bool read;
        QByteArray blob;
    };
    const Case cases[] = {
        {"missing", folder.file("missing.png"), false, "old picture"},
        {"a folder", folder.file("folder.png"), false, "old picture"},
        {"no name", QString(), false, "old picture"},
        {"a file", folder.file("new.png"), true, "new picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadFileToBlob(c.file, record, 0), c.read);
        EXPECT_EQ(record.blob(0), c.blob);
    }
}

TEST(BlobImage, PicturesAreDecodedOffTheWindowsThreadAndScaledToTheControl)
{
    QLabel control;
    control.setFixedSize(160, 120);
    BlobImage image;
    image.setControl(&control);
    QSignalSpy displayed(&image, &BlobImage::displayed);

    // A picture far larger than the control arrives scaled, proportions kept.
    image.Display(encoded({4000, 1000}, "JPG"));
    EXPECT_TRUE(image.isDecoding());
    ASSERT_TRUE(displayed.wait(10000));
    EXPECT_TRUE(displayed.last().at(0).toBool());
    EXPECT_EQ(image.image().size(), QSize(160, 40));
    EXPECT_FALSE(control.pixmap().isNull());

    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool shown;
        QString text;
    };
    const Case cases[] = {
        {"small picture kept at its size", encoded({40, 30}, "PNG"), true, QString()},
        {"empty BLOB clears the control", QByteArray(), false, QString()},
        {"bytes that are no picture", "not a picture at all", false, BlobImage::undecodableText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        displayed.clear();
        image.Display(c.bytes);
        ASSERT_TRUE(displayed.count() > 0 || displayed.wait(10000));
        EXPECT_EQ(displayed.last().at(0).toBool(), c.shown);
        EXPECT_EQ(control.text(), c.text);
        if (c.shown) {
            EXPECT_EQ(image.image().size(), QSize(40, 30));
        }
    }

    // A Display that replaces one still decoding wins.
    displayed.clear();
    image.Display(encoded({3000, 3000}, "JPG"));
    image.Display(encoded({20, 10}, "PNG"));
    ASSERT_TRUE(displayed.wait(10000));
    // Once the replaced decode has ended too, and anything it queued has
    // been delivered, still only the later picture was shown.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(displayed.count(), 1);
    EXPECT_EQ(image.image().size(), QSize(20, 10));
}

TEST(PictureButton, OnlyAReadablePictureReplacesTheRecordsPicture)
{
    TestFolder folder;
    write(folder.file("pc.png"), encoded({30, 20}, "PNG"));
    write(folder.file("notes.png"), "these are notes");
    ScriptedMessageBoxes boxes;
    ErrorReporter errors(boxes);
    const FileLayout layout = pictureLayout();
    QWidget window;
    auto* control = new QLabel(&window);
    control->setFixedSize(100, 100);
    window.show();
    BlobImage image;
    image.setControl(control);
    struct Case
    {
        const char* name;
        const char* file;
        bool taken;
        QStringList messages;
    };
    const Case cases[] = {
        {"not a picture", "notes.png", false, {"Picture Not Loaded"}},
        {"a picture", "pc.png", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        Record record(layout);
        record.setBlob(0, "stored");
        std::optional<bool> result;
        auto run = [&]() -> QCoro::Task<> {
            result = co_await ChoosePicture(&window, errors, record, 0, image);
        };
        QCoro::Task<> task = run();
        QFileDialog* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        }));
        dialog->selectFile(folder.file(QString::fromLatin1(c.file)));
        QMetaObject::invokeMethod(dialog, "accept");
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }));
        EXPECT_EQ(*result, c.taken);
        EXPECT_EQ(boxes.titles(), c.messages);
        EXPECT_EQ(record.blob(0) != "stored", c.taken);
    }
}

TEST(ImageViewer, ZoomIsHeldBetweenItsBoundsAndTheViewerTakesTheControlsPlace)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* control = new QLabel(QStringLiteral("picture"));
    layout->addWidget(control);
    window.show();
    ImageViewer viewer;
    viewer.SetZoom(50); // nothing before the viewer exists
    EXPECT_EQ(viewer.zoom(), 100.0f);
    ASSERT_TRUE(viewer.Create(&window, control));
    EXPECT_FALSE(viewer.Create(&window, control)) << "a second Create is refused";
    EXPECT_TRUE(control->isHidden());
    EXPECT_EQ(layout->indexOf(viewer.viewer()), 0);
    const std::pair<float, float> zooms[] = {{1, 5},       {5, 5},       {100, 100},
                                             {5000, 5000}, {5001, 5000}, {-3, 5}};
    for (const auto& [asked, set] : zooms) {
        viewer.SetZoom(asked);
        EXPECT_EQ(viewer.zoom(), set) << asked;
    }
}

TEST(ImageBitmap, ResourcesAreFoundByTheirNameWithUnderscores)
{
    EXPECT_EQ(ImageBitmap::resourceName("a.b.jpg"), "a_b_jpg");
    EXPECT_EQ(ImageBitmap::resourceType("a.b.jpg"), "JPG");
    ImageBitmap bitmap;
    EXPECT_EQ(bitmap.LoadFromResource("blueback.jpg"), 1);
    EXPECT_FALSE(bitmap.GetObject()->isNull());
    EXPECT_EQ(bitmap.LoadFromResource("nothing.jpg"), 0);
}

// The viewer's notification with code 10 lends its picture to a temporary
// bitmap, which lets it go again: the picture survives.
struct Watching : ImageViewer
{
    int lent = 0;
    float zoomed = 0;
    void OnEvent10(ImageBitmap& b) override { lent += b.GetObject() == bitmap().GetObject(); }
    void OnEvent2(float zoom, float) override { zoomed = zoom; }
};

TEST(ImageViewer, NotificationsReachTheOperationOfTheirCode)
{
    QWidget window;
    auto* control = new QLabel(&window);
    Watching viewer;
    ASSERT_TRUE(viewer.Create(&window, control));
    viewer.SetZoom(250);
    EXPECT_EQ(viewer.zoomed, 250.0f);
    ImageViewer::ViewerCallback(&viewer, 10, 0, 0, 0);
    EXPECT_EQ(viewer.lent, 1);
    ASSERT_NE(viewer.bitmap().GetObject(), nullptr);
    EXPECT_TRUE(viewer.bitmap().GetObject()->isNull()) << "still there, still usable";
    ImageViewer::ViewerCallback(&viewer, 99, 0, 0, 0); // unknown codes pass
}

} // namespace
