// Numbers for machines under a desktop locale whose numbers have a decimal comma: written and
// read with a full stop, and the C library's own formatting kept to C only while asked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Numbers.h"
#include "support/Locale.h"

namespace lf {
namespace {

std::string Printed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

TEST(Numbers, WrittenAndReadWithAFullStopUnderAnItalianDesktop) {
    const test::ScopedLocale italian(test::kItalian);
    if (!italian.Available()) GTEST_SKIP() << test::LocaleMissing(test::kItalian);
    ASSERT_EQ(Printed(0.5), "0,50") << "the C library follows the Italian locale";

    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {{842, 4, "842.0000"}, {23.4, 4, "23.4000"}, {-0.125, 2, "-0.12"}, {1e6, 1, "1000000.0"}};
    for (const Case& c : cases) EXPECT_EQ(MachineDecimal(c.value, c.decimals), c.text) << c.value;

    EXPECT_EQ(ParseMachineWhole("-1200"), -1200);
    for (const char* refused : {"", "1.200", "1,5", " 12", "+12", "12x", "99999999999"})
        EXPECT_EQ(ParseMachineWhole(refused), std::nullopt) << refused;

    {
        const MachineNumbers numbers;
        EXPECT_EQ(Printed(0.5), "0.50");
        EXPECT_EQ(std::strtod("80.7", nullptr), 80.7);
    }
    EXPECT_EQ(Printed(0.5), "0,50") << "the thread's locale is back";
}

}  // namespace
}  // namespace lf
