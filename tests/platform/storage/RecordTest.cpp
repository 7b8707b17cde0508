#include "platform/storage/Record.h"

#include <gtest/gtest.h>

namespace {

// A layout of its own: a record holds values only as far as the last field
// set, so the cases set the first, a middle or the last field alone.
constexpr int NoteFile = 102;

FieldRef fld(int index)
{
    return FieldRef::at(NoteFile, index);
}

FileLayout noteLayout()
{
    FileLayout l;
    l.file = NoteFile;
    l.label = "Note";
    l.prefix = "not";
    l.diskName = "Data/notes.tps";
    l.fields = {{"NoteID", FieldType::Long, 4, 0},
                {"Title", FieldType::String, 10, 0},
                {"Tag", FieldType::CString, 5, 0},
                {"Price", FieldType::Decimal, 4, 2},
                {"Flag", FieldType::Byte, 1, 0}};
    l.keys = {{"KeyNoteID", {fld(0)}, KeyKind::Primary, {}},
              {"KeyTag", {fld(2), fld(4)}, KeyKind::Duplicates, {}}};
    l.blobs = QStringList{"Picture", "Scan"};
    return l;
}

const FileLayout& notes()
{
    static const FileLayout l = noteLayout();
    return l;
}

// Every field given its blank value one by one, as a record read from a row of blanks is.
Record setBlank()
{
    Record r(notes());
    EXPECT_TRUE(r.setNumber(fld(0), 0));
    r.setText(fld(1), "");
    r.setText(fld(2), "");
    EXPECT_TRUE(r.setDecimal(fld(3), Decimal(0, 2)));
    EXPECT_TRUE(r.setNumber(fld(4), 0));
    return r;
}

} // namespace

TEST(RecordValues, FieldsNotSetReadAndCompareAsBlank)
{
    const Record made(notes());
    EXPECT_EQ(made, setBlank());
    EXPECT_EQ(setBlank(), made);
    EXPECT_EQ(made.text(fld(1)), "");
    EXPECT_EQ(made.number(fld(4)), 0);
    EXPECT_EQ(made.value(fld(3)).toString(), "0.00");
    EXPECT_TRUE(made.keyIsBlank(KeyRef::at(NoteFile, 1)));

    struct Case
    {
        const char* name;
        int field;
        QVariant value;
    };
    const Case cases[] = {
        {"the first field", 0, 7}, {"a middle field", 2, "ab"}, {"the last field", 4, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record alone(notes());
        ASSERT_TRUE(alone.setValue(fld(c.field), c.value));
        Record full = setBlank();
        ASSERT_TRUE(full.setValue(fld(c.field), c.value));
        EXPECT_EQ(alone, full);
        EXPECT_EQ(full, alone);
        EXPECT_NE(alone, made);
        EXPECT_NE(made, alone);
        const Record copy = alone;
        EXPECT_EQ(copy, full);
        for (int f = 0; f < notes().fieldCount(); ++f) {
            if (f != c.field) {
                EXPECT_EQ(copy.value(fld(f)), full.value(fld(f))) << "field " << f;
            }
        }
        EXPECT_EQ(copy.value(fld(c.field)).toString(), c.value.toString());
        EXPECT_FALSE(copy.keyIsBlank(KeyRef::at(NoteFile, c.field == 0 ? 0 : 1)));

        // A cleared record is blank again, and takes values as a new one does.
        Record reused = alone;
        reused.clear();
        EXPECT_EQ(reused, made);
        ASSERT_TRUE(reused.setValue(fld(c.field), c.value));
        EXPECT_EQ(reused, full);
    }
}

TEST(RecordValues, BlobsAreKnownAndEmptyUntilForgottenThenEachOneSetIsKnown)
{
    Record r(notes());
    EXPECT_TRUE(r.blobKnown(0));
    EXPECT_TRUE(r.blobKnown(1));
    EXPECT_TRUE(r.blob(1).isEmpty());

    r.forgetBlobs();
    const Record forgotten = r;
    EXPECT_FALSE(forgotten.blobKnown(0));
    EXPECT_FALSE(forgotten.blobKnown(1));

    r.setBlob(1, "scan");
    EXPECT_FALSE(r.blobKnown(0)) << "setting one BLOB tells nothing of the other";
    EXPECT_TRUE(r.blobKnown(1));
    EXPECT_EQ(r.blob(1), "scan");
    EXPECT_NE(r, forgotten);

    // Records compare by their BLOBs' bytes, known or not.
    Record known(notes());
    known.setBlob(1, "scan");
    EXPECT_EQ(known, r);
    EXPECT_TRUE(known.blobKnown(0));

    r.clear();
    EXPECT_TRUE(r.blobKnown(0));
    EXPECT_TRUE(r.blob(1).isEmpty());
    EXPECT_EQ(r, Record(notes()));
    EXPECT_THROW(r.blobKnown(2), std::out_of_range);
}
