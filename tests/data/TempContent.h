#pragma once
#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "platform/Resources.h"

// A content folder of its own for one test: files are written under a fresh temporary folder that
// is the content root until the object goes away.
class TempContent {
public:
    TempContent() : original_(Resources::ContentRoot()), folder_("brelvak-data"), root_(folder_.Path()) {
        Resources::SetContentRoot(root_.string());
    }
    ~TempContent() { Resources::SetContentRoot(original_); }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    // Writes a file (relative path with extension) and re-indexes the content.
    void Write(const std::string& relativePath, const std::string& text) {
        auto path = root_ / relativePath;
        std::filesystem::create_directories(path.parent_path());
        WriteFileText(path.string(), text);
        Resources::SetContentRoot(root_.string());
    }
    void Remove(const std::string& relativePath) { std::filesystem::remove(root_ / relativePath); }
    // Copies what a battle reads from the shipped content (templates, maps, campaigns, built-in
    // logs, scene, catalogue, animations, effects), so that a test can break one file of it.
    void CopyBattleContent() {
        const std::filesystem::path shipped = BRELVAK_CONTENT_DIR;
        for (const char* part : {"units", "maps", "campaigns", "playlogs", "scenes", "animations", "effects", "catalogue.json"})
            std::filesystem::copy(shipped / part, root_ / part, std::filesystem::copy_options::recursive);
        Resources::SetContentRoot(root_.string());
    }
    const std::filesystem::path& Root() const { return root_; }

private:
    std::string original_;
    TempFolder folder_;
    std::filesystem::path root_;
};
