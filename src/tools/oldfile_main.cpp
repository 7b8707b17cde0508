// A development command: writes a data file in any of its layouts, older
// ones included, from a few given rows, so that the conversion of old data
// folders can be tried by hand.
//
//     velmora-oldfile LAYOUT FOLDER [ROW ...] [--repeat N]
//
// LAYOUT is a layout's label ("CodeVer1", "PrintersVer2"; "--list" prints
// them). The file is written at its disk name under FOLDER/Data, replacing
// the file there. A ROW is "Field=value;Field=value", the fields named as in
// the layout ("Code=CPU;Description=Pentium;TotalAmount=12.50"); a BLOB
// given as "Picture=@file" takes that file's bytes. With --repeat, every
// row is written N times, its first field (the id) counting up from its value
// and the texts of its unique keys numbered ("PC-1", "PC-1-2", "PC-1-3" ...).
#include "data/Layouts.h"
#include "platform/storage/DataFile.h"
#include "platform/storage/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <optional>

namespace {

struct Named
{
    FileId file;
    int version;
};

std::optional<Named> layoutNamed(const QString& label)
{
    for (int f = 0; f < FileCount; ++f)
        for (int v = 1; v <= layoutVersions(FileId(f)); ++v)
            if (versionLabel(FileId(f), v).compare(label, Qt::CaseInsensitive) == 0)
                return Named{FileId(f), v};
    return std::nullopt;
}

int fail(const QString& text)
{
    std::fprintf(stderr, "velmora-oldfile: %s\n", qPrintable(text));
    return 2;
}

// Fills `record` from "Field=value;Field=value".
std::optional<QString> fill(Record& record, const QString& row)
{
    const FileLayout& layout = record.layout();
    for (const QString& part : row.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = part.section(QLatin1Char('='), 1);
        if (const int blob = layout.blobIndex(name); blob >= 0 && value.startsWith(u'@')) {
            QFile picture(value.mid(1));
            if (!picture.open(QIODevice::ReadOnly))
                return QStringLiteral("cannot read %1").arg(value.mid(1));
            record.setBlob(blob, picture.readAll());
            continue;
        }
        if (Status s = record.setValue(name, value); !s)
            return QStringLiteral("%1: %2").arg(part, s.errorText());
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.removeAll(QStringLiteral("--list")) > 0) {
        for (int f = 0; f < FileCount; ++f)
            for (int v = 1; v <= layoutVersions(FileId(f)); ++v)
                std::printf("%s\n", qPrintable(versionLabel(FileId(f), v)));
        return 0;
    }
    int repeat = 1;
    if (const int at = int(args.indexOf(QStringLiteral("--repeat"))); at >= 0) {
        bool ok = false;
        repeat = at + 1 < args.size() ? args.at(at + 1).toInt(&ok) : 0;
        if (!ok || repeat < 1)
            return fail(QStringLiteral("--repeat needs a number of at least 1"));
        args.remove(at, 2);
    }
    if (args.size() < 2)
        return fail(QStringLiteral("usage: velmora-oldfile LAYOUT FOLDER [ROW ...] [--repeat N]"));
    const std::optional<Named> named = layoutNamed(args.at(0));
    if (!named)
        return fail(QStringLiteral("no layout %1 (--list names them)").arg(args.at(0)));
    if (!QDir::setCurrent(args.at(1)))
        return fail(QStringLiteral("no folder %1").arg(args.at(1)));

    const FileLayout& layout = layoutVersion(named->file, named->version);
    DataFile file(layout);
    QFile::remove(file.path());
    if (Status s = file.create(); !s)
        return fail(file.name() + QStringLiteral(": ") + s.errorText());
    if (Status s = file.open(OpenMode::Exclusive); !s)
        return fail(file.name() + QStringLiteral(": ") + s.errorText());
    Transaction transaction;
    if (Status s = transaction.begin({&file}, 1000); !s)
        return fail(file.name() + QStringLiteral(": ") + s.errorText());
    Record record(layout);
    const FieldRef id = layout.fieldAt(0);
    for (const QString& row : args.mid(2)) {
        record.clear();
        if (const std::optional<QString> wrong = fill(record, row))
            return fail(*wrong);
        const qint64 first = record.number(id);
        const Record given = record;
        for (int k = 0; k < repeat; ++k) {
            if (k > 0 && !record.setNumber(id, first + k))
                return fail(QStringLiteral("the id %1 does not fit").arg(first + k));
            for (const KeyDef& key : layout.keys)
                if (k > 0 && key.kind == KeyKind::Unique)
                    for (FieldRef c : key.components)
                        if (isText(layout.field(c).type))
                            record.setText(c, given.text(c) + QStringLiteral("-%1").arg(k + 1));
            record.setPosition(0);
            if (Status s = file.add(record); !s)
                return fail(file.name() + QStringLiteral(": ") + s.errorText());
        }
    }
    if (Status s = transaction.commit(); !s)
        return fail(file.name() + QStringLiteral(": ") + s.errorText());
    file.close();
    std::printf("%s: %s with %lld records\n", qPrintable(file.name()),
                qPrintable(versionLabel(named->file, named->version)),
                static_cast<long long>(repeat) * (args.size() - 2));
    return 0;
}
