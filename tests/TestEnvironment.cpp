// Linked into every test program: the run does not depend on the machine's language and does not
// touch the player's own files.
//  - The device's language is English, as on a machine with no language set: LC_ALL, LC_MESSAGES
//    and LANG are unset and ICU's default locale is en_US_POSIX. A test about another device
//    language sets LC_ALL itself and puts it back.
//  - The data folder (BRELVAK_DATA_DIR) is a fresh temporary folder of this process, removed at the
//    end; programs the tests start inherit it. A test may still choose its own with SetDataFolder.
//  - Caches go to another such folder, never under HOME: the graphics driver keeps its compiled
//    shaders in MESA_SHADER_CACHE_DIR, else XDG_CACHE_HOME, else ~/.cache.
#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <cstdlib>
#include <optional>

#include "TempFolder.h"

// The sanitizer build is where the project's asserts are checked: it never compiles without them.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && defined(NDEBUG)
#error "the sanitizer build is compiled with NDEBUG: its asserts would never fire"
#endif
#endif

namespace {

class BrelvakTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US_POSIX"), status);
        folder_.emplace("brelvak-test-data");
        setenv("BRELVAK_DATA_DIR", folder_->Path().c_str(), 1);
        cache_.emplace("brelvak-test-cache");
        setenv("XDG_CACHE_HOME", cache_->Path().c_str(), 1);
        setenv("MESA_SHADER_CACHE_DIR", cache_->File("mesa_shader_cache").c_str(), 1);
    }
    void TearDown() override {
        folder_.reset();
        cache_.reset();
    }

private:
    std::optional<TempFolder> folder_;
    std::optional<TempFolder> cache_;
};

[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new BrelvakTestEnvironment);

}  // namespace
