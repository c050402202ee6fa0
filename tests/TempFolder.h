#pragma once
// A folder of its own under the system's temporary folder, for one test or benchmark: made fresh
// (the name ends in six random characters, so parallel runs never share one) and removed with
// everything in it when the object goes away.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

class TempFolder {
public:
    // "<temporary folder>/<prefix>-XXXXXX". Nothing can run without it: when it cannot be made the
    // program ends with a message.
    explicit TempFolder(const std::string& prefix = "brelvak-test") {
        std::error_code ec;
        std::filesystem::path parent = std::filesystem::temp_directory_path(ec);
        if (ec) parent = P_tmpdir;
        std::string pattern = (parent / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cannot make a temporary folder in %s\n", parent.c_str());
            std::abort();
        }
        path_ = pattern;
    }
    ~TempFolder() { Remove(); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    TempFolder& operator=(TempFolder&& other) noexcept {
        if (this != &other) {
            Remove();
            path_ = std::exchange(other.path_, {});
        }
        return *this;
    }

    const std::filesystem::path& Path() const { return path_; }
    // The path of a file or folder inside (not made).
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    void Remove() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }

    std::filesystem::path path_;
};
