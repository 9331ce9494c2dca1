#include "render/text_layout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory_resource>
#include <string_view>
#include <unordered_map>

#include "engine/core/log.h"

namespace bv {
namespace {

struct Face {
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    int pixel_size = 0;
};

struct PlacedGlyph {
    std::uint32_t index;
    float x;  // pen position from the line's start
};

// Glyphs [first, first + count) of its text's glyph list.
struct Line {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    float width = 0.0f;
};

struct Shaped {
    std::string key;  // the cache's key: face, size, width and the text
    std::size_t hash = 0;
    int face = -1;
    std::uint64_t last_used = 0;  // the layout count when it was last asked for
    std::vector<PlacedGlyph> glyphs;
    std::vector<Line> lines;
    float ascender = 0.0f;
    float line_height = 0.0f;
    float descender = 0.0f;  // below the baseline, positive
};

struct AtlasGlyph {
    int x = 0, y = 0, w = 0, h = 0;
    int left = 0, top = 0;
};

// Hebrew, Arabic and their presentation forms: a paragraph holding any reads right to left.
[[nodiscard]] bool is_right_to_left(std::string_view utf8) {
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const auto n = static_cast<unsigned char>(utf8[i + 1]);
        if ((b & 0xE0) == 0xC0) {
            const unsigned cp = ((b & 0x1Fu) << 6) | (n & 0x3Fu);
            if (cp >= 0x0590 && cp <= 0x08FF) return true;
        } else if (b == 0xEF && i + 2 < utf8.size()) {
            const unsigned cp = 0xF000u | ((n & 0x3Fu) << 6) | (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            if ((cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFC)) return true;
        }
    }
    return false;
}

// Shaped text is kept for this many distinct strings; past it, the one used longest ago makes
// room, its storage taken over by the newcomer.
constexpr std::size_t kMaxShaped = 1024;
// The room each entry is given at start, enough for a label or a title: a text met for the first
// time mid-game (the clock's next second, a banner's next name) then allocates nothing. Longer
// texts still work; their entry grows once and keeps the room.
constexpr std::size_t kShapedKeyRoom = 48;
constexpr std::size_t kShapedGlyphRoom = 32;
constexpr std::size_t kShapedLineRoom = 2;
// Glyphs the atlas's table has room for from the start, and the bytes laid out for it.
constexpr std::size_t kGlyphRoom = 2048;
constexpr std::size_t kGlyphArenaBytes = 128 * 1024;

// The shaped texts: every entry made at start with its room, found through an open-addressing
// index of entry numbers (linear probing, at most half full), so that neither a look-up nor a
// newcomer touches the heap.
class ShapedCache {
public:
    ShapedCache() : entries_(kMaxShaped), slots_(std::bit_ceil(2 * kMaxShaped), kEmpty) {
        for (Shaped& e : entries_) {
            e.key.reserve(kShapedKeyRoom);
            e.glyphs.reserve(kShapedGlyphRoom);
            e.lines.reserve(kShapedLineRoom);
        }
    }

    // The entry for `key`, or nullptr.
    Shaped* find(std::string_view key, std::size_t hash) {
        for (std::size_t i = hash & mask(); slots_[i] != kEmpty; i = (i + 1) & mask()) {
            Shaped& e = entries_[slots_[i]];
            if (e.hash == hash && e.key == key) return &e;
        }
        return nullptr;
    }

    // An entry for `key`, which is not in the cache: a fresh one while there are, else the one
    // used longest ago, taken out of the index first. Its glyphs and lines are left to refill.
    Shaped& add(std::string_view key, std::size_t hash) {
        std::uint32_t n;
        if (used_ < entries_.size()) {
            n = used_++;
        } else {
            n = 0;
            for (std::uint32_t k = 1; k < entries_.size(); ++k)
                if (entries_[k].last_used < entries_[n].last_used) n = k;
            unlink(n);
        }
        Shaped& e = entries_[n];
        e.key.assign(key);
        e.hash = hash;
        std::size_t i = hash & mask();
        while (slots_[i] != kEmpty) i = (i + 1) & mask();
        slots_[i] = n;
        return e;
    }

    [[nodiscard]] std::size_t size() const { return used_; }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    [[nodiscard]] std::size_t mask() const { return slots_.size() - 1; }

    // Entry n out of the index; the entries probed after it move back so that none is cut off
    // from its home slot.
    void unlink(std::uint32_t n) {
        std::size_t hole = entries_[n].hash & mask();
        while (slots_[hole] != n) hole = (hole + 1) & mask();
        for (std::size_t i = (hole + 1) & mask(); slots_[i] != kEmpty; i = (i + 1) & mask()) {
            const std::size_t home = entries_[slots_[i]].hash & mask();
            // Stays when its home lies cyclically in (hole, i]: the hole is not on its path.
            const bool stays = hole < i ? (home > hole && home <= i) : (home > hole || home <= i);
            if (stays) continue;
            slots_[hole] = slots_[i];
            hole = i;
        }
        slots_[hole] = kEmpty;
    }

    std::vector<Shaped> entries_;
    std::vector<std::uint32_t> slots_;
    std::uint32_t used_ = 0;
};

// The full-coverage block in the atlas's corner: 3 x 3 texels, so that linear filtering around
// its middle texel reads full coverage only. The first shelf of glyphs starts to its right, the
// next ones below it.
constexpr int kSolidSide = 3;
constexpr int kFirstShelfX = kSolidSide + 1;

void fill_solid_block(std::vector<std::uint8_t>& atlas, int size) {
    for (int y = 0; y < kSolidSide; ++y)
        std::fill_n(atlas.begin() + static_cast<std::ptrdiff_t>(y) * size, kSolidSide, std::uint8_t{255});
}

}  // namespace

struct TextLayout::Impl {
    FT_Library library = nullptr;
    std::vector<Face> faces;
    std::map<std::string, int> face_by_path;  // -1: could not be opened
    ShapedCache shaped;
    const std::filesystem::path default_font{kDefaultFont};
    std::string key;  // the look-up key of the shaped cache, kept so that a hit allocates nothing
    std::uint64_t layouts = 0;
    // Shaping's own scratch, kept between texts: one harfbuzz buffer, the words of a paragraph.
    hb_buffer_t* buffer = hb_buffer_create();
    struct Word {
        std::uint32_t first = 0;  // in word_glyphs
        std::uint32_t count = 0;
        float width = 0.0f;
    };
    std::vector<PlacedGlyph> word_glyphs;
    std::vector<Word> words;
    // The glyphs in the atlas. Their nodes come from a pool laid out at start and refilled as the
    // atlas starts over, so that a glyph met mid-game allocates nothing while the pool lasts.
    std::pmr::monotonic_buffer_resource glyph_arena{kGlyphArenaBytes};
    std::pmr::unsynchronized_pool_resource glyph_pool{&glyph_arena};
    std::pmr::unordered_map<std::uint64_t, AtlasGlyph> glyphs{&glyph_pool};
    int shelf_x = kFirstShelfX, shelf_y = 1, shelf_h = 0;

    Impl() {
        key.reserve(kShapedKeyRoom);
        word_glyphs.reserve(128);
        words.reserve(32);
        glyphs.reserve(kGlyphRoom);
    }

    ~Impl() {
        hb_buffer_destroy(buffer);
        for (Face& f : faces) {
            hb_font_destroy(f.hb);
            FT_Done_Face(f.ft);
        }
        if (library) FT_Done_FreeType(library);
    }

    int open_face(const std::filesystem::path& path) {
        const std::string& key = path.native();
        if (auto it = face_by_path.find(key); it != face_by_path.end()) return it->second;
        int id = -1;
        FT_Face ft = nullptr;
        if (library && FT_New_Face(library, key.c_str(), 0, &ft) == 0) {
            id = static_cast<int>(faces.size());
            faces.push_back(Face{ft, hb_ft_font_create_referenced(ft), 0});
        } else {
            log_warning("text: cannot open the font " + key);
        }
        face_by_path.emplace(key, id);
        return id;
    }

    void set_size(Face& f, int px) {
        if (f.pixel_size == px) return;
        FT_Set_Pixel_Sizes(f.ft, 0, static_cast<FT_UInt>(px));
        hb_ft_font_changed(f.hb);
        f.pixel_size = px;
    }

    // Glyphs of one word with their advances, in 1/64 pixels.
    void shape_word(Face& f, const char* text, int length, std::vector<PlacedGlyph>& out, float& pen) {
        hb_buffer_reset(buffer);
        hb_buffer_add_utf8(buffer, text, length, 0, length);
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, HB_SCRIPT_COMMON);
        hb_buffer_set_language(buffer, hb_language_get_default());
        hb_shape(f.hb, buffer, nullptr, 0);
        unsigned int n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
        for (unsigned int i = 0; i < n; ++i) {
            out.push_back({info[i].codepoint, pen + static_cast<float>(pos[i].x_offset) / 64.0f});
            pen += static_cast<float>(pos[i].x_advance) / 64.0f;
        }
    }

    // `text` set into `s`, whose room is reused: lines broken at spaces to fit `width` (none
    // when 0), paragraphs at newlines.
    void shape(Shaped& s, int face_id, const std::string& text, int px, float width) {
        s.face = face_id;
        s.glyphs.clear();
        s.lines.clear();
        Face& f = faces[static_cast<std::size_t>(face_id)];
        set_size(f, px);
        const FT_Size_Metrics& m = f.ft->size->metrics;
        s.ascender = static_cast<float>(m.ascender) / 64.0f;
        s.descender = -static_cast<float>(m.descender) / 64.0f;
        s.line_height = static_cast<float>(m.height) / 64.0f;
        float space = 0.0f;
        word_glyphs.clear();
        shape_word(f, " ", 1, word_glyphs, space);

        const std::string_view all = text;
        std::size_t start = 0;
        while (start <= all.size()) {
            std::size_t end = all.find('\n', start);
            if (end == std::string_view::npos) end = all.size();
            std::string_view paragraph = all.substr(start, end - start);
            if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);

            word_glyphs.clear();
            words.clear();
            std::size_t w = 0;
            while (w <= paragraph.size()) {
                std::size_t we = paragraph.find(' ', w);
                if (we == std::string_view::npos) we = paragraph.size();
                Word word;
                word.first = static_cast<std::uint32_t>(word_glyphs.size());
                if (we > w) shape_word(f, paragraph.data() + w, static_cast<int>(we - w), word_glyphs, word.width);
                word.count = static_cast<std::uint32_t>(word_glyphs.size()) - word.first;
                words.push_back(word);
                w = we + 1;
            }
            // Words [first, last) on one line, left to right.
            auto place = [&](std::size_t first, std::size_t last) {
                Line line;
                line.first = static_cast<std::uint32_t>(s.glyphs.size());
                float pen = 0.0f;
                for (std::size_t i = first; i < last; ++i) {
                    const float x0 = i == first ? 0.0f : pen + space;
                    for (std::uint32_t k = 0; k < words[i].count; ++k) {
                        const PlacedGlyph g = word_glyphs[words[i].first + k];
                        s.glyphs.push_back({g.index, x0 + g.x});
                    }
                    pen = x0 + words[i].width;
                }
                line.count = static_cast<std::uint32_t>(s.glyphs.size()) - line.first;
                line.width = pen;
                s.lines.push_back(line);
            };
            auto fits = [&](float used, const Word& next) {
                return width <= 0.0f || used + space + next.width <= width + 0.5f;
            };
            // Right-to-left text comes in display order, so its reading starts at the right end:
            // the first line takes the last words, and each line keeps its words' order.
            if (is_right_to_left(paragraph)) {
                std::size_t last = words.size();
                while (last > 0) {
                    std::size_t first = last - 1;
                    float used = words[first].width;
                    while (first > 0 && fits(used, words[first - 1])) used += space + words[--first].width;
                    place(first, last);
                    last = first;
                }
            } else {
                std::size_t first = 0;
                while (first < words.size()) {
                    std::size_t last = first + 1;
                    float used = words[first].width;
                    while (last < words.size() && fits(used, words[last])) used += space + words[last++].width;
                    place(first, last);
                    first = last;
                }
            }
            start = end + 1;
        }
    }

    // The shaped cache's entry for `key`, shaped now if it is new.
    const Shaped& shaped_text(int face, const std::string& text, int px, int width_key) {
        ++layouts;
        const std::size_t hash = std::hash<std::string_view>{}(key);
        Shaped* s = shaped.find(key, hash);
        if (!s) {
            s = &shaped.add(key, hash);
            shape(*s, face, text, px, static_cast<float>(width_key));
        }
        s->last_used = layouts;
        return *s;
    }

    // The glyph's place in the atlas, rasterising it first; nullptr when it has no pixels or
    // the atlas is full (the atlas then starts over on the next frame's texts).
    const AtlasGlyph* glyph(TextLayout& owner, int face_id, int px, std::uint32_t index, bool& reset) {
        const std::uint64_t key =
            (static_cast<std::uint64_t>(face_id) << 48) | (static_cast<std::uint64_t>(px & 0xFFFF) << 32) | index;
        if (auto it = glyphs.find(key); it != glyphs.end()) return it->second.w > 0 ? &it->second : nullptr;
        Face& f = faces[static_cast<std::size_t>(face_id)];
        set_size(f, px);
        AtlasGlyph g;
        if (FT_Load_Glyph(f.ft, index, FT_LOAD_RENDER) == 0) {
            const FT_Bitmap& bm = f.ft->glyph->bitmap;
            g.w = static_cast<int>(bm.width);
            g.h = static_cast<int>(bm.rows);
            g.left = f.ft->glyph->bitmap_left;
            g.top = f.ft->glyph->bitmap_top;
            const int size = owner.atlas_size_;
            if (g.w > 0 && g.h > 0) {
                if ((g.w + 2 > size || g.h + 2 > size) && size < owner.largest_atlas_size_) {
                    reset = true;  // tried again in the larger atlas
                    return nullptr;
                }
                if (g.w + 2 > size || g.h + 2 > size) {
                    g.w = 0;  // larger than the whole atlas: not drawn
                } else {
                    if (shelf_x + g.w + 1 > size) {
                        shelf_x = 1;
                        shelf_y = std::max(shelf_y + shelf_h + 1, kSolidSide + 1);  // clear of the block
                        shelf_h = 0;
                    }
                    if (shelf_y + g.h + 1 > size) {
                        reset = true;
                        return nullptr;
                    }
                    g.x = shelf_x;
                    g.y = shelf_y;
                    for (int r = 0; r < g.h; ++r)
                        std::memcpy(&owner.atlas_[static_cast<std::size_t>(g.y + r) * size + g.x],
                                    bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch,
                                    static_cast<std::size_t>(g.w));
                    shelf_x += g.w + 1;
                    shelf_h = std::max(shelf_h, g.h);
                    owner.atlas_changed_ = true;
                }
            }
        }
        auto [it, inserted] = glyphs.emplace(key, g);
        return it->second.w > 0 ? &it->second : nullptr;
    }

    void reset_atlas(TextLayout& owner) {
        glyphs.clear();
        if (owner.atlas_size_ < owner.largest_atlas_size_) {
            owner.atlas_size_ = std::min(owner.atlas_size_ * 2, owner.largest_atlas_size_);
            owner.atlas_.assign(static_cast<std::size_t>(owner.atlas_size_) * owner.atlas_size_, std::uint8_t{0});
        } else {
            std::fill(owner.atlas_.begin(), owner.atlas_.end(), std::uint8_t{0});
        }
        fill_solid_block(owner.atlas_, owner.atlas_size_);
        shelf_x = kFirstShelfX;
        shelf_y = 1;
        shelf_h = 0;
        owner.atlas_changed_ = true;
        ++owner.atlas_generation_;
    }
};

TextLayout::TextLayout(int atlas_size, int largest_atlas_size)
    : impl_(std::make_unique<Impl>()), atlas_size_(atlas_size),
      largest_atlas_size_(std::max(atlas_size, largest_atlas_size)),
      atlas_(static_cast<std::size_t>(atlas_size) * atlas_size, 0) {
    fill_solid_block(atlas_, atlas_size_);
    if (FT_Init_FreeType(&impl_->library) != 0) {
        impl_->library = nullptr;
        log_error("text: FreeType cannot start; texts are not drawn");
    }
}

TextLayout::~TextLayout() = default;

Vec2 TextLayout::solid_uv() const {
    const float middle = (static_cast<float>(kSolidSide) * 0.5f) / static_cast<float>(atlas_size_);
    return Vec2{middle, middle};
}

bool TextLayout::take_atlas_changed() {
    const bool changed = atlas_changed_;
    atlas_changed_ = false;
    return changed;
}

std::vector<GlyphQuad> TextLayout::layout(const std::string& text, const std::filesystem::path& font, int pixel_size,
                                          const ScreenRect& rect, TextAlignment alignment) {
    std::vector<GlyphQuad> quads;
    layout_into(quads, text, font, pixel_size, rect, alignment);
    return quads;
}

namespace {

void append_number(std::string& out, int n) {
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, end);
}

}  // namespace

void TextLayout::layout_into(std::vector<GlyphQuad>& quads, const std::string& text, const std::filesystem::path& font,
                             int pixel_size, const ScreenRect& rect, TextAlignment alignment) {
    quads.clear();
    if (text.empty() || pixel_size <= 0) return;
    // Sizes beyond this only fill the atlas with one glyph.
    const int px = std::min(pixel_size, 512);
    int face = font.empty() ? -1 : impl_->open_face(font);
    if (face < 0) face = impl_->open_face(impl_->default_font);
    if (face < 0) return;

    const int width_key = static_cast<int>(std::floor(rect.width));
    std::string& key = impl_->key;
    key.clear();
    append_number(key, face);
    key += ':';
    append_number(key, px);
    key += ':';
    append_number(key, width_key);
    key += ':';
    key += text;
    const Shaped& s = impl_->shaped_text(face, text, px, width_key);

    const auto a = static_cast<int>(alignment);
    const int column = a % 3;  // left, centre, right
    const int row = a / 3;     // upper, middle, lower
    const float block = s.line_height * static_cast<float>(s.lines.size() - 1) + s.ascender + s.descender;
    float top = rect.y + rect.height;  // screen y grows upwards
    if (row == 1) top = rect.y + 0.5f * (rect.height + block);
    if (row == 2) top = rect.y + block;
    float baseline = std::round(top - s.ascender);

    bool reset = false;
    const float inv = 1.0f / static_cast<float>(atlas_size_);
    for (const Line& line : s.lines) {
        float x0 = rect.x;
        if (column == 1) x0 = rect.x + 0.5f * (rect.width - line.width);
        if (column == 2) x0 = rect.x + rect.width - line.width;
        x0 = std::round(x0);
        for (std::uint32_t k = 0; k < line.count; ++k) {
            const PlacedGlyph& g = s.glyphs[line.first + k];
            const AtlasGlyph* ag = impl_->glyph(*this, face, px, g.index, reset);
            if (!ag) continue;
            GlyphQuad q;
            q.rect = ScreenRect{std::round(x0 + g.x) + static_cast<float>(ag->left),
                                baseline + static_cast<float>(ag->top - ag->h), static_cast<float>(ag->w),
                                static_cast<float>(ag->h)};
            // The glyph's top row sits at atlas row y; the quad's bottom edge maps to its last row.
            q.uv = Vec4{static_cast<float>(ag->x) * inv, static_cast<float>(ag->y + ag->h) * inv,
                        static_cast<float>(ag->w) * inv, -static_cast<float>(ag->h) * inv};
            quads.push_back(q);
        }
        baseline -= s.line_height;
    }
    if (reset) impl_->reset_atlas(*this);
}

}  // namespace bv
