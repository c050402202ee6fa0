#pragma once
// Files made read-only under a running server, for the tests of storage faults.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Makes files read-only for everyone, a process with the file open for writing too (the
// immutable flag); undone when it goes. Not every system lets a test do so: Applied() tells.
class ReadOnlyFiles {
public:
    // Whether the flag stops writes through a descriptor opened before it was set, in `folder`: a
    // file system may accept the flag and check it only when a file is opened (tmpfs does), and
    // then the running server goes on writing. Empty when it does, else why not.
    static std::string WhyNotStoppingOpenWriters(const std::filesystem::path& folder) {
        const std::string probe = (folder / "immutable-probe").string();
        int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return "cannot make a file in " + folder.string();
        std::string why;
        if (!SetImmutable(probe, true))
            why = "this system does not let the test make a file read-only";
        else if (write(fd, "x", 1) == 1)
            why = "the immutable flag on this file system does not stop a descriptor opened before it from writing";
        SetImmutable(probe, false);
        close(fd);
        std::filesystem::remove(probe);
        return why;
    }

    explicit ReadOnlyFiles(std::vector<std::string> files) : files_(std::move(files)) {
        applied_ = true;
        for (const std::string& f : files_) applied_ = SetImmutable(f, true) && applied_;
    }
    ~ReadOnlyFiles() { Undo(); }
    void Undo() {
        for (const std::string& f : files_) SetImmutable(f, false);
    }
    bool Applied() const { return applied_; }

private:
    static bool SetImmutable(const std::string& file, bool on) {
        int fd = open(file.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return ok;
    }
    std::vector<std::string> files_;
    bool applied_ = false;
};
