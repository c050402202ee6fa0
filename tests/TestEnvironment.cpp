// Linked into every test program: the run does not depend on the machine's language and does not
// touch the player's own files.
//  - The device's language is English, as on a machine with no language set: LC_ALL, LC_MESSAGES
//    and LANG are unset and ICU's default locale is en_US_POSIX. A test about another device
//    language sets LC_ALL itself and puts it back.
//  - The data folder (BRELVAK_DATA_DIR) is a fresh temporary folder of this process, removed at the
//    end; programs the tests start inherit it. A test may still choose its own with SetDataFolder.
#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class BrelvakTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US_POSIX"), status);
        std::error_code ec;
        std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
        if (ec) tmp = "/tmp";
        std::string pattern = (tmp / "brelvak-test-data-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "tests: cannot make a temporary data folder in %s\n", tmp.c_str());
            std::abort();
        }
        folder_ = pattern;
        setenv("BRELVAK_DATA_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }

private:
    std::string folder_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new BrelvakTestEnvironment);

}  // namespace
