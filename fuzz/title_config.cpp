// The server's title folder, which operators edit: any content of any one of its files is either
// refused with a reason or loads. The first byte chooses the file, the rest is its text.
#include <filesystem>
#include <fstream>

#include "FuzzInput.h"
#include "server/TitleConfig.h"

namespace {
const char* const kFiles[] = {"title.json", "catalog.json", "coupons.json", "economy.json", "units.json"};

struct Folder {
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brelvak-fuzz-title-XXXXXX").string();
        if (!mkdtemp(pattern.data())) FuzzFail("no scratch folder");
        path = pattern;
        std::filesystem::copy(std::string(BRELVAK_CONTENT_DIR) + "/title", path, std::filesystem::copy_options::recursive);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    if (size == 0) return 0;
    const std::string file = folder.path + "/" + kFiles[data[0] % (sizeof(kFiles) / sizeof(kFiles[0]))];
    const std::string original = ReadAll(file);
    WriteAll(file, FuzzText(data + 1, size - 1));
    std::string error;
    auto title = TitleConfig::Load(folder.path, &error);
    WriteAll(file, original);
    if (!title && error.empty()) FuzzFail("a title refused without a reason");
    return 0;
}
