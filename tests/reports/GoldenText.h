#pragma once

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// Golden page texts: the text MetafileToText reads out of a report's pages,
// compared with an expected file, one per case, in tests/reports/golden/.
//
// To write the expected files anew on purpose (a layout changed), run the
// tests with VELMORA_UPDATE_GOLDEN=1 in the environment, read the changes
// with `git diff tests/reports/golden` and commit them with the change.
namespace golden {

// Every page's text under a "--- page N ---" line, in UTF-8 with LF line ends.
QString pagesText(const QStringList& pages);

// Success when the pages give the text of golden/<name>.txt; otherwise the
// lines that differ, and where the text the pages gave was kept.
::testing::AssertionResult matches(const QStringList& pages, const QString& name);
// The same for a text already read out of the pages.
::testing::AssertionResult matchesText(const QString& text, const QString& name);

} // namespace golden
