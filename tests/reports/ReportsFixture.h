#pragma once

#include "GoldenText.h"
#include "data/DataFixture.h"
#include "platform/reporting/FixedClock.h"
#include "platform/reporting/ReportControl.h"
#include "reports/ReportServices.h"
#include "support/WindowDriver.h"

#include <QDate>
#include <QFile>
#include <QTime>
#include <functional>
#include <optional>

// A data folder, a fixed clock and a preview step that keeps what a report
// hands it: the pages' text (with the date and time stamps written as
// <date> and <time>, so that the text does not depend on the system's date
// format), the title and how many pages. The step answers `printed`.
struct ReportsFixture : DataFixture
{
    FixedClock clock{QDate(2024, 3, 5), QTime(14, 30, 12)};
    quint8 printed = 2;
    int previews = 0;
    QString text;
    QString title;
    QStringList pages;
    bool pagesExistedDuringPreview = false;
    std::optional<quint8> response; // the report thread's ThreadResponse at its end

    ~ReportsFixture()
    {
        WindowDriver::waitFor([] { return ProgramThread::running() <= 1; }, 5000);
    }

    ReportServices services()
    {
        ReportServices s;
        s.clock = &clock;
        s.preview = [this](ProgramThread&, const ReportPages& report) { return preview(report); };
        return s;
    }

    QCoro::Task<quint8> preview(const ReportPages& report)
    {
        {
            ++previews;
            pages = report.pages;
            title = report.title;
            pagesExistedDuringPreview = !pages.isEmpty();
            for (const QString& p : pages)
                pagesExistedDuringPreview = pagesExistedDuringPreview && QFile::exists(p);
            text = golden::pagesText(report.pages);
            const QString day = ReportControl::formatThrough("D17", Decimal(clock.today(), 0));
            const QString now = ReportControl::formatThrough("T7", Decimal(clock.now(), 0));
            text.replace(day, "<date>").replace(now, "<time>");
        }
        co_return printed;
    }

    // Starts `report` on a thread of its own and keeps its ThreadResponse.
    void start(std::function<QCoro::Task<>(ProgramThread&)> report)
    {
        response.reset();
        ProgramThread::start(boxes, ThreadDictionary::make, [this, report](ProgramThread& t) {
            return keepResponse(t, report, &response);
        });
    }
    static QCoro::Task<> keepResponse(ProgramThread& t,
                                      std::function<QCoro::Task<>(ProgramThread&)> report,
                                      std::optional<quint8>* response)
    {
        QCoro::Task<> run = report(t);
        co_await std::move(run);
        *response = t.ThreadResponse;
    }
    bool finished()
    {
        return WindowDriver::waitFor([this] { return response.has_value(); });
    }
    // Runs `report` to its end.
    void run(std::function<QCoro::Task<>(ProgramThread&)> report)
    {
        start(std::move(report));
        EXPECT_TRUE(finished());
    }
};
