#include "data/Layouts.h"

#include <gtest/gtest.h>

// The layouts are a file format: their record sizes, offsets and names must
// stay exactly as declared.
TEST(Layouts, RecordSizesAndNamesAreTheDeclaredOnes)
{
    const int sizes[FileCount] = {19, 454, 29, 706, 39, 39, 94, 852, 1071, 56, 28, 52, 554, 266};
    for (int i = 0; i < FileCount; ++i)
        EXPECT_EQ(layoutOf(FileId(i)).recordSize(), sizes[i]) << labelOf(FileId(i)).toStdString();

    const FileLayout& computers = layoutOf(FileId::Computers);
    EXPECT_EQ(computers.offset(dbo_comps::KeyBoardID), 840);
    EXPECT_EQ(computers.fieldNamed("DBO_COMPS:comp_id"), FieldRef(dbo_comps::Comp_ID));
    EXPECT_EQ(computers.fieldNamed("Comp_ID"), FieldRef(dbo_comps::Comp_ID));
    EXPECT_EQ(computers.fieldNamed("dbo_dev:Comp_ID"), std::nullopt); // another file's prefix
    EXPECT_EQ(computers.fieldNamed("NoSuchField"), std::nullopt);
    EXPECT_EQ(computers.keyNamed("dbo_comps:keycomp_id"), KeyRef(dbo_comps::KeyComp_ID));
    EXPECT_EQ(computers.keyNamed("KeyNothing"), std::nullopt);
    EXPECT_EQ(computers.blobIndex("Picture"), dbo_comps::Picture);
    EXPECT_EQ(computers.keyDescription(dbo_comps::KeyComp_ID), "dbo_comps:KeyComp_ID");
    EXPECT_EQ(layoutOf(FileId::Staff).keyDescription(dbo_sta::KeyFirstName), "First Name");
    EXPECT_EQ(layoutOf(FileId::Department).diskName, "Data/dbo_departments");
    EXPECT_TRUE(
        layoutOf(FileId::Staff).signature().contains("FIELD|DBO_STA:FIRSTNAME|STRING|20|0"));
}
