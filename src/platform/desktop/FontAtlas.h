#pragma once
#include <set>
#include <string>
#include <vector>

struct ImFont;

// The interface's one font face (a CJK-capable TrueType font: Latin, Hangul and Hanzi), rasterised
// once at kBasePixels and scaled per text. Only the characters in use are rasterised: printable
// ASCII and Latin-1, the texts of every localisation table, and any new character a drawn text
// brings (noted each frame; the atlas is rebuilt before the next frame). Needs the ImGui context
// and its OpenGL back-end.
class FontAtlas {
public:
    static constexpr float kBasePixels = 40.0f;

    // BRELVAK_FONT if set, else the first installed candidate face; "" when none is found.
    static std::string FindFontFile();

    // False with *error when no font file can be read; ImGui's built-in font is used then.
    bool Load(std::string* error);
    ImFont* font() const { return font_; }

    // Notes the characters of a UTF-8 text; true when one was new.
    bool Note(const std::string& utf8);
    void NoteLocaleTables();
    bool NeedsRebuild() const { return dirty_; }
    // Rebuilds the atlas and its texture; call between frames (before ImGui::NewFrame).
    void Rebuild();
    size_t GlyphCount() const { return codepoints_.size(); }
    int generation() const { return generation_; }  // grows with every rebuild

private:
    std::string path_;
    std::set<unsigned> codepoints_;
    std::vector<unsigned short> ranges_;  // kept alive while the atlas uses them
    ImFont* font_ = nullptr;
    bool dirty_ = false;
    int generation_ = 0;
};
