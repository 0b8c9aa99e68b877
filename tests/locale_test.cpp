#include <gtest/gtest.h>

#include <clocale>

#include "core/numeric_text.h"
#include "core/solve.h"

using namespace keldora;

// The windows run under the user's locale; one with a decimal comma must not
// change what is read or shown.
TEST(CommaLocale, ChangesNoTextAndNoReading)
{
    const char* chosen = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if ((chosen = std::setlocale(LC_ALL, name)))
            break;
    if (!chosen)
        GTEST_SKIP() << "no comma-decimal locale is installed";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    EXPECT_EQ(textOfNumber(73.78984651711921), "73.7898465171192");
    EXPECT_EQ(textOfNumber(8.47e28), "8.47E+28");
    EXPECT_EQ(valueOfText("2.5"), 2.5);
    EXPECT_EQ(valueOfText("1,5"), 1);
    EXPECT_EQ(numberOfText("2.5"), 2.5);
    EXPECT_FALSE(numberOfText("2,5"));
    const SolveOutcome outcome = solve({"1", "1", "Copper", "8.47E+28"});
    EXPECT_EQ(outcome.velocityText, "7.37898465171192E-05");
    EXPECT_EQ(outcome.microVelocityText, "73.7898465171192");
    std::setlocale(LC_ALL, "C");
}
