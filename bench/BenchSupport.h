#pragma once

// What the benchmarks share: a clock, a place for their files, and a Code
// file filled through plain SQLite so that filling costs no benchmark time.
#include "data/Layouts.h"
#include "platform/storage/DataFile.h"
#include "platform/values/FixedText.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Memory-backed storage when there is some, so that both sides of a
// comparison measure the driver rather than the disk's flush time.
inline QString root()
{
    return QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

// A step whose failure would make the timing meaningless ends the run.
inline void check(const Status& s)
{
    if (s)
        return;
    std::fprintf(stderr, "bench: %s (%s)\n", qPrintable(s.errorText()), qPrintable(s.fileName()));
    std::abort();
}

struct CodeRow
{
    QByteArray code, type, description;
    qint64 totalAmount = 0;
};

// Creates the Code file of the current folder and adds `rows` rows with ids
// 1..rows, each described by `row(i)`, in one transaction.
inline void fillCodeFile(int rows, const std::function<CodeRow(int)>& row)
{
    DataFile file(layoutOf(FileId::Code));
    check(file.create());
    sqlite3* db = nullptr;
    sqlite3_open(file.path().toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO records(CodeID, Code, CodeType, Description, TotalAmount, "
                       "_fold_Code, _fold_CodeType, _fold_Description) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    for (int i = 1; i <= rows; ++i) {
        const CodeRow r = row(i);
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_text(insert, 2, r.code.constData(), int(r.code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, r.type.constData(), int(r.type.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, r.description.constData(), int(r.description.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 5, r.totalAmount);
        // The keys compare the folded columns, which the driver fills on every write.
        const QByteArray folded[] = {FixedText::fold(QString::fromUtf8(r.code)).toUtf8(),
                                     FixedText::fold(QString::fromUtf8(r.type)).toUtf8(),
                                     FixedText::fold(QString::fromUtf8(r.description)).toUtf8()};
        for (int c = 0; c < 3; ++c)
            sqlite3_bind_text(insert, 6 + c, folded[c].constData(), int(folded[c].size()),
                              SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The main of a benchmark program that needs no more than a core application.
inline int runBenchmarks(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
