/*
 * Collects the characters the game may show and builds ImGui's font texture from just those. Load
 * gathers a basic set and the texts of all locale tables, finds a font file and calls Rebuild.
 * Note adds characters met later and only marks the atlas dirty; the rebuild is left to the owner,
 * between interface frames. Load and Rebuild need an ImGui context and its OpenGL back-end.
 */
#include "platform/desktop/FontAtlas.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace {
// Tried in this order; the first file that exists wins.
const char* kCandidates[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// Decodes UTF-8; broken sequences are skipped.
template <typename F>
void ForEachCodepoint(const std::string& text, F&& f) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned cp = 0;
        size_t n = 0;
        if (c < 0x80) {
            // The lead byte gives the length and the top bits, each following byte six more: C3 A9
            // gives 3, then 3 * 64 + 0x29 = 0xE9.
            cp = c, n = 1;
        } else if ((c >> 5) == 0x6) {
            cp = c & 0x1F, n = 2;
        } else if ((c >> 4) == 0xE) {
            cp = c & 0x0F, n = 3;
        } else if ((c >> 3) == 0x1E) {
            cp = c & 0x07, n = 4;
        } else {
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text ends the decoding.
        if (i + n > text.size()) return;
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            const unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // After a broken sequence only one byte is skipped, so a valid character right behind it
        // is still found.
        i += ok ? n : 1;
        if (ok) f(cp);
    }
}
}  // namespace

std::string FontAtlas::FindFontFile() {
    // A path from the environment is returned without checking that it exists; Rebuild logs an
    // error if it cannot be read.
    if (const char* chosen = std::getenv("BRELVAK_FONT"); chosen && *chosen) return chosen;
    std::error_code ec;
    for (const char* candidate : kCandidates)
        if (std::filesystem::exists(candidate, ec)) return candidate;
    return "";
}

bool FontAtlas::Note(const std::string& utf8) {
    bool added = false;
    ForEachCodepoint(utf8, [&](unsigned cp) {
        // Control characters have no glyph, and Rebuild stores its ranges as 16-bit values.
        if (cp < 0x20 || cp > 0xFFFF) return;  // the atlas holds the basic plane
        if (codepoints_.insert(cp).second) added = true;
    });
    if (added) dirty_ = true;
    return added;
}

void FontAtlas::NoteLocaleTables() {
    for (const std::string& culture : LocalizationService::SupportedCultures()) {
        auto text = Resources::LoadText("locale/" + culture);
        if (!text) continue;
        // With exceptions off, broken JSON yields a discarded value, which is not an object, so
        // that table is skipped.
        auto table = nlohmann::json::parse(*text, nullptr, false);
        if (!table.is_object()) continue;
        for (const auto& [key, value] : table.items())
            if (value.is_string()) Note(value.get<std::string>());
    }
}

bool FontAtlas::Load(std::string* error) {
    // Latin-1 without the control characters 0x7F to 0x9F.
    for (unsigned cp = 0x20; cp <= 0xFF; ++cp)
        if (cp < 0x7F || cp >= 0xA0) codepoints_.insert(cp);
    for (unsigned cp : {0x2026u, 0x2022u, 0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x25B2u, 0x25BCu}) codepoints_.insert(cp);
    NoteLocaleTables();
    path_ = FindFontFile();
    if (path_.empty()) {
        if (error) *error = "no font file found (set BRELVAK_FONT to a TrueType font)";
        Rebuild();
        return false;
    }
    Rebuild();
    return font_ != nullptr;
}

void FontAtlas::Rebuild() {
    ImGuiIO& io = ImGui::GetIO();
    // Clear frees the previous fonts, so font pointers taken before this call are no longer valid;
    // generation_ rises with each rebuild.
    io.Fonts->Clear();
    ranges_.clear();
    // Consecutive code points become one range; the list ends with 0.
    for (auto it = codepoints_.begin(); it != codepoints_.end();) {
        // Relies on ascending order: 0x41, 0x42, 0x43, 0x61 become the pairs 0x41-0x43 and
        // 0x61-0x61.
        unsigned first = *it, last = *it;
        for (++it; it != codepoints_.end() && *it == last + 1; ++it) last = *it;
        ranges_.push_back(static_cast<unsigned short>(first));
        ranges_.push_back(static_cast<unsigned short>(last));
    }
    ranges_.push_back(0);
    font_ = nullptr;
    if (!path_.empty()) {
        ImFontConfig config;
        config.OversampleH = 1;
        config.OversampleV = 1;
        config.PixelSnapH = true;
        // ImGui keeps the pointer to the ranges until Build, so they live in a member and must not
        // change in between.
        font_ = io.Fonts->AddFontFromFileTTF(path_.c_str(), kBasePixels, &config, reinterpret_cast<const ImWchar*>(ranges_.data()));
        if (!font_) Log::Error("FontAtlas: cannot read the font " + path_);
    }
    // Without a usable file ImGui's built-in font steps in, so font_ is set after every rebuild.
    if (!font_) font_ = io.Fonts->AddFontDefault();
    io.Fonts->Build();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    dirty_ = false;
    ++generation_;
}
