// Text for the UI: FreeType rasterises glyphs into one coverage atlas, HarfBuzz shapes words
// (kerning, ligatures). Lines wrap at spaces to the widget's width and align as Text says.
// Right-to-left text arrives already in display order, so every run is shaped left to right.
// Shaped lines are cached per string, so a label that does not change costs no shaping; the
// cache's entries and the atlas's glyph table are made at start, so a text met for the first
// time mid-game costs no allocation either while it fits an entry's room.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/world/scene/screen_rect.h"
#include "engine/world/ui/text.h"

namespace bv {

struct GlyphQuad {
    ScreenRect rect;  // screen pixels
    Vec4 uv;          // x, y, width, height in the atlas
};

class TextLayout {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // An atlas that fills up starts over: at twice its size while it is below
    // `largest_atlas_size`, at its own size after that.
    explicit TextLayout(int atlas_size = 1024, int largest_atlas_size = 0);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Quads for `text` set in the font file at `pixel_size`, inside `rect`. A font that cannot be
    // opened falls back to the default one; without any font the text is not drawn.
    [[nodiscard]] std::vector<GlyphQuad> layout(const std::string& text, const std::filesystem::path& font,
                                                int pixel_size, const ScreenRect& rect, TextAlignment alignment);
    // The same into `quads`, whose room is kept: a layout met before allocates nothing.
    void layout_into(std::vector<GlyphQuad>& quads, const std::string& text, const std::filesystem::path& font,
                     int pixel_size, const ScreenRect& rect, TextAlignment alignment);

    // The coverage atlas, one byte per texel, row 0 first. Its corner at row 0, column 0 holds a
    // block of full coverage that glyphs never take, so that plain quads (panels, slider tracks)
    // can be drawn in the same runs as text, from the same texture.
    [[nodiscard]] int atlas_size() const { return atlas_size_; }
    // Where a quad samples full coverage: a point in the middle of that block, in atlas fractions.
    [[nodiscard]] Vec2 solid_uv() const;
    [[nodiscard]] const std::vector<std::uint8_t>& atlas() const { return atlas_; }
    // True once after glyphs were added, so the caller uploads the atlas again.
    [[nodiscard]] bool take_atlas_changed();
    // Grows each time the atlas starts over: quads laid out before then point at old places.
    [[nodiscard]] std::uint64_t atlas_generation() const { return atlas_generation_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int atlas_size_;
    int largest_atlas_size_;
    std::vector<std::uint8_t> atlas_;
    bool atlas_changed_ = true;
    std::uint64_t atlas_generation_ = 0;
};

}  // namespace bv
