/*
 * Pins the stored shape of the older file layouts: record sizes, field offsets, keys and blobs.
 * Each layout is looked up by file and version number, counted from 1, where the highest version
 * is the current layout itself. The expected numbers are written out instead of computed, so a
 * change to a field's length or place shows up as a failed comparison.
 */
#include "data/Layouts.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// A missing field fails the test and gives -1, which equals no real offset, so the remaining
// fields are still checked.
int offsetOf(const FileLayout& layout, const char* field)
{
    const std::optional<FieldRef> f = layout.fieldNamed(QString::fromLatin1(field));
    EXPECT_TRUE(f.has_value()) << field;
    return f ? layout.offset(*f) : -1;
}

} // namespace

// The older layouts are file formats of earlier releases: their sizes and
// offsets must be exactly those the old files were written with.
TEST(LayoutVersions, SizesAndOffsetsAreThoseOfTheEarlierReleases)
{
    struct Size
    {
        FileId file;
        int version;
        int bytes;
    };
    const Size sizes[] = {
        {FileId::Code, 1, 49},       {FileId::Devices, 1, 1063},    {FileId::Computers, 1, 809},
        {FileId::Computers, 2, 844}, {FileId::SystemUSer, 1, 94},   {FileId::Buildings, 1, 39},
        {FileId::Printers, 1, 608},  {FileId::Printers, 2, 783},    {FileId::Printers, 3, 698},
        {FileId::Config, 1, 524},    {FileId::SystemLevels, 1, 17}, {FileId::SystemLevels, 2, 15},
    };
    for (const Size& s : sizes)
        EXPECT_EQ(layoutVersion(s.file, s.version).recordSize(), s.bytes)
            << versionLabel(s.file, s.version).toStdString();

    struct Offset
    {
        int version;
        const char* field;
        int at;
    };
    // Versions 1 and 2 differ by 175 bytes before Tray1: it moves from 404 to 579, and Cost from
    // 604 to 779. The record grows by the same amount, from 608 to 783. In each version Cost ends
    // the record, as in 694 + 4 = 698.
    const Offset printers[] = {
        {1, "Host_Name_Server", 379},
        {1, "Tray1", 404},
        {1, "Tray2", 424},
        {1, "Tray3", 444},
        {1, "BW", 464},
        {1, "Color", 484},
        {1, "IP_Adrress_Link", 504},
        {1, "Department", 564},
        {1, "Sub_Department", 584},
        {1, "Cost", 604},
        {2, "Tray1", 579},
        {2, "Color", 659},
        {2, "Cost", 779},
        {3, "Tray2", 582},
        {3, "IP_Adrress_Link", 594},
        {3, "Cost", 694},
    };
    for (const Offset& o : printers)
        EXPECT_EQ(offsetOf(layoutVersion(FileId::Printers, o.version), o.field), o.at)
            << o.version << " " << o.field;

    const FileLayout& levels = layoutVersion(FileId::SystemLevels, 1);
    EXPECT_EQ(offsetOf(levels, "Modems"), 13);
    EXPECT_EQ(offsetOf(levels, "Keyboards"), 14);
    EXPECT_EQ(offsetOf(levels, "Staff"), 15);
    EXPECT_EQ(offsetOf(levels, "Monitors"), 16);
    // Version 2 has ControlCodes at 13, the place Modems takes in version 1, so the two versions
    // must not be read with each other's layout.
    EXPECT_EQ(layoutVersion(FileId::SystemLevels, 1).fieldNamed("ControlCodes"), std::nullopt);
    EXPECT_EQ(offsetOf(layoutVersion(FileId::SystemLevels, 2), "ControlCodes"), 13);
    EXPECT_EQ(offsetOf(layoutVersion(FileId::Config, 1), "Reserved4"), 516);
    EXPECT_EQ(offsetOf(layoutVersion(FileId::Config, 1), "Reserved5"), 520);
    // Every field from Status on lies 35 bytes lower without the bar code.
    for (const char* f : {"Status", "Cost", "KeyBoardID"})
        EXPECT_EQ(offsetOf(layoutVersion(FileId::Computers, 1), f) + 35,
                  offsetOf(layoutOf(FileId::Computers), f))
            << f;
}

TEST(LayoutVersions, KeysAndPicturesFollowTheirFieldsAndEveryLayoutIsStoredApart)
{
    const FileLayout& users = layoutVersion(FileId::SystemUSer, 1);
    ASSERT_EQ(users.keyCount(), 1);
    EXPECT_EQ(users.keys[0].kind, KeyKind::Duplicates);
    EXPECT_FALSE(users.autoNumberField().has_value());
    EXPECT_EQ(layoutVersion(FileId::Buildings, 1).keyCount(), 0);

    // A key names the same fields in an older layout, at their older positions.
    const FileLayout& old = layoutVersion(FileId::Computers, 1);
    // value() throws when the key is missing, which fails the test before a wrong key could be
    // compared.
    const KeyDef& tag = old.key(old.keyNamed("KeyTegNumber").value());
    EXPECT_EQ(old.fields[size_t(tag.components[0].index())].name, "Teg_Number");
    EXPECT_EQ(tag.components[0].file(), old.file);
    EXPECT_EQ(old.blobs, layoutOf(FileId::Computers).blobs);

    // The addresses are compared, because the highest version must be the current layout itself
    // and not a copy that could drift from it.
    EXPECT_EQ(&layoutVersion(FileId::Printers, 4), &layoutOf(FileId::Printers));
    EXPECT_EQ(layoutVersions(FileId::Staff), 1);
    EXPECT_EQ(versionLabel(FileId::SystemLevels, 2), "SystemLevelsVer2");
    // A set keeps equal signatures once, so two layouts with the same signature would make it
    // smaller than the number of layouts visited. A stored file could then not be told apart by
    // its signature.
    std::set<QStringList> signatures;
    int layouts = 0;
    for (int f = 0; f < FileCount; ++f)
        for (int v = 1; v <= layoutVersions(FileId(f)); ++v, ++layouts)
            signatures.insert(layoutVersion(FileId(f), v).signature());
    EXPECT_EQ(int(signatures.size()), layouts);
}
