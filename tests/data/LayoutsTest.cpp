#include "data/Layouts.h"

#include "platform/storage/Record.h"

#include <gtest/gtest.h>
#include <type_traits>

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

// A field or key names its file in its type: another file's, a plain number,
// or a key in place of a field does not compile.
static_assert(!std::is_convertible_v<dbo_sta::Field, dbo_cod::Field>);
static_assert(!std::is_convertible_v<int, FieldRef>);
static_assert(!std::is_convertible_v<int, KeyRef>);
static_assert(!std::is_convertible_v<dbo_cod::Key, FieldRef>);
static_assert(!std::is_convertible_v<dbo_cod::Field, KeyRef>);
static_assert(FieldRef(dbo_cod::CodeType) != FieldRef(dbo_sta::FirstName));

// Where the record's file is known only at run time, a field of another file
// ends the program with a message naming both, in every build: it never
// reaches the field that happens to have the same position.
TEST(LayoutsDeathTest, AFieldOrKeyOfAnotherFileIsRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Record code(layoutOf(FileId::Code));
    EXPECT_DEATH(code.setText(dbo_sta::FirstName, "Ann"),
                 "field 2 of file 13 used with the layout of Code");
    EXPECT_DEATH(code.number(dbo_sta::ComputerID),
                 "field 12 of file 13 used with the layout of Code");
    EXPECT_DEATH(code.keyIsBlank(dbo_sta::KeyLastName),
                 "key 3 of file 13 used with the layout of Code");
    EXPECT_DEATH(layoutOf(FileId::Code).fieldName(FieldRef::at(int(FileId::Code), 5)),
                 "field 5 of file 11 used with the layout of Code");

    code.setText(dbo_cod::CodeType, "CRT");
    EXPECT_EQ(code.text(dbo_cod::CodeType), "CRT");
    EXPECT_EQ(code.layout().fieldAt(2), FieldRef(dbo_cod::CodeType));
}
