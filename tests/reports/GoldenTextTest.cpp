#include "GoldenText.h"

#include "MetafileFixtures.h"

using namespace fixtures;

// The helper itself: a page text that differs, or a case without its file,
// must fail with the lines that differ or the text to start from.
TEST(GoldenText, DifferencesAndMissingFilesFail)
{
    if (qEnvironmentVariableIntValue("VELMORA_UPDATE_GOLDEN") == 1)
        GTEST_SKIP() << "expected files are being written";
    QTemporaryDir dir;
    const QStringList pages = {save(dir, "p1.wmf", gridPage({{1, 1, "first"}, {1, 9, "x"}})),
                               save(dir, "p2.wmf", gridPage({{3, 2, "second"}}))};
    EXPECT_EQ(golden::pagesText(pages), "--- page 1 ---\nfirst\nx\n--- page 2 ---\n  second\n");

    const ::testing::AssertionResult missing = golden::matches(pages, "no-such-case");
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("VELMORA_UPDATE_GOLDEN=1"), std::string::npos);

    // golden/golden-helper-differs.txt has "third" where the pages say "x".
    const ::testing::AssertionResult differs = golden::matches(pages, "golden-helper-differs");
    EXPECT_FALSE(differs);
    EXPECT_NE(std::string(differs.message()).find("-   3 |third\n+   3 |x\n"), std::string::npos)
        << differs.message();
}
