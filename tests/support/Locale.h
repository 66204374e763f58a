// The locales the tests run under: the environment's, taken at start as the program's Qt start-up
// takes it, and an Italian desktop's, whose numbers have a decimal comma.
#pragma once

#include <gtest/gtest.h>
#include <locale.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace lf::test {

inline constexpr const char* kItalian = "it_IT.UTF-8";

inline bool LocaleAvailable(const char* name) {
    const locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return false;
    freelocale(locale);
    return true;
}

inline std::string LocaleMissing(const char* name) {
    return std::string("the ") + name + " locale is not available here (scripts/setup generates it)";
}

// The whole process under another locale for a while, as a program started in it would be.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
        available_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    bool Available() const { return available_; }

private:
    std::string previous_;
    bool available_ = false;
};

// For a test program's main(), before the tests run: the environment's locale, as a program takes
// it. A test registered to run under a locale (LUMAFORGE_TEST_LOCALE) that this system lacks is
// skipped, saying so, rather than passing under another one.
inline void UseTheEnvironmentsLocale() {
    std::setlocale(LC_ALL, "");
    const char* wanted = std::getenv("LUMAFORGE_TEST_LOCALE");
    if (wanted == nullptr || *wanted == '\0' || LocaleAvailable(wanted)) return;
    class SkipEverything : public ::testing::Environment {
    public:
        explicit SkipEverything(std::string why) : why_(std::move(why)) {}
        // ctest counts a test as skipped by GoogleTest's marker, which a skip here does not print.
        void SetUp() override {
            std::printf("[  SKIPPED ] %s\n", why_.c_str());
            GTEST_SKIP() << why_;
        }

    private:
        std::string why_;
    };
    ::testing::AddGlobalTestEnvironment(new SkipEverything(LocaleMissing(wanted)));
}

}  // namespace lf::test
