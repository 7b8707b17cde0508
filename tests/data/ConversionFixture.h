#pragma once

#include "TestFolder.h"
#include "data/Layouts.h"
#include "platform/files/ErrorReporter.h"
#include "platform/files/ScriptedMessageBoxes.h"
#include "platform/storage/DataFile.h"
#include "platform/storage/Transaction.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

// A fresh data folder with files written in any layout, and the thread's
// error reporter on scripted message boxes.
struct ConversionFixture
{
    TestFolder folder;
    ScriptedMessageBoxes boxes;
    ErrorReporter reporter{boxes};

    // A value for every field of an old record, different per row and field:
    // texts longer than any field, so that every cut shows.
    static void sample(Record& r, int row)
    {
        const FileLayout& l = r.layout();
        for (int i = 0; i < l.fieldCount(); ++i) {
            const FieldRef f = l.fieldAt(i);
            switch (l.fields[size_t(i)].type) {
            case FieldType::String:
            case FieldType::CString:
                r.setText(
                    f, QStringLiteral("%1 %2 ").arg(l.fields[size_t(i)].name).arg(row).repeated(9));
                break;
            case FieldType::Byte:
                EXPECT_TRUE(r.setNumber(f, (row * 7 + i) % 256));
                break;
            case FieldType::Long:
                EXPECT_TRUE(r.setNumber(f, row * 1000 + i));
                break;
            case FieldType::Decimal:
                EXPECT_TRUE(
                    r.setDecimal(f, Decimal((row % 90) * 100000 + i, l.fields[size_t(i)].places)));
                break;
            }
        }
        for (int b = 0; b < l.blobs.size(); ++b)
            r.setBlob(b, QByteArray("picture of row ") + QByteArray::number(row));
    }

    // Writes `rows` records (rows 1 to `rows`) of a layout at its disk name.
    static void write(const FileLayout& layout, int rows,
                      const std::function<void(Record&, int)>& fill = sample)
    {
        DataFile file(layout);
        QFile::remove(file.path());
        ASSERT_TRUE(file.create());
        ASSERT_TRUE(file.open(OpenMode::Exclusive));
        Transaction writing;
        ASSERT_TRUE(writing.begin({&file}, 1000));
        Record r(layout);
        for (int row = 1; row <= rows; ++row) {
            r.clear();
            fill(r, row);
            ASSERT_TRUE(file.add(r)) << row;
        }
        ASSERT_TRUE(writing.commit());
        file.close();
    }

    // Every record of a file read under a layout, with its BLOBs.
    static std::vector<Record> read(const FileLayout& layout, const QString& name = {})
    {
        DataFile file(layout);
        if (!name.isEmpty())
            file.setName(name);
        std::vector<Record> rows;
        const Status opened = file.open(OpenMode::Shared);
        EXPECT_TRUE(opened) << opened.errorText().toStdString() << " " << name.toStdString();
        if (!opened)
            return rows;
        Record r(layout);
        ViewQuery all;
        all.withBlobs = true;
        EXPECT_TRUE(file.select(all, r, [&] {
            rows.push_back(r);
            return true;
        }));
        return rows;
    }

    static QByteArray bytes(const QString& name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
