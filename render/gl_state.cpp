/*
 * Brings the GL context to a wanted DrawState by comparing it field by field with current_, the
 * last one set, and issuing calls for the fields that differ. While known_ is false the comparison
 * is bypassed and everything is sent. Code that changes these states without going through the
 * cache leaves current_ wrong until reset().
 */
#include "render/gl_state.h"

#include <algorithm>

namespace bv {
namespace {

void set_enabled(GLenum capability, bool on) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

}  // namespace

void GlStateCache::reset() {
    known_ = false;
    texture_known_ = false;
    changes_ = 0;
}

void GlStateCache::apply(const DrawState& s) {
    if (known_ && s == current_) return;
    const bool all = !known_;
    // The first apply() after reset() counts 9 changes: these 3 and one for each of the 6 fields
    // below.
    if (all) {
        // The same for every pass: set once per frame.
        glDepthFunc(GL_LEQUAL);
        glCullFace(GL_BACK);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        changes_ += 3;
    }
    if (all || s.program != current_.program) {
        glUseProgram(s.program);
        ++changes_;
    }
    if (all || s.blend != current_.blend) {
        set_enabled(GL_BLEND, s.blend != BlendMode::off);
        ++changes_;
    }
    if (all || s.depth_test != current_.depth_test) {
        set_enabled(GL_DEPTH_TEST, s.depth_test);
        ++changes_;
    }
    if (all || s.depth_write != current_.depth_write) {
        glDepthMask(s.depth_write ? GL_TRUE : GL_FALSE);
        ++changes_;
    }
    if (all || s.cull_back != current_.cull_back) {
        set_enabled(GL_CULL_FACE, s.cull_back);
        ++changes_;
    }
    if (all || s.front_clockwise != current_.front_clockwise) {
        glFrontFace(s.front_clockwise ? GL_CW : GL_CCW);
        ++changes_;
    }
    current_ = s;
    known_ = true;
}

// glClear leaves the depth buffer alone while the depth mask is off. With nothing known the call
// is not recorded, since the next apply() sends the mask anyway.
void GlStateCache::depth_writes_on() {
    if (known_ && current_.depth_write) return;
    glDepthMask(GL_TRUE);
    ++changes_;
    if (known_) current_.depth_write = true;
}

void GlStateCache::bind_texture(GLuint texture) {
    if (texture_known_ && texture == texture_) return;
    if (!texture_known_) {
        glActiveTexture(GL_TEXTURE0);
        ++changes_;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    ++changes_;
    texture_ = texture;
    texture_known_ = true;
}

void GlStateCache::note_draw(std::uint32_t texture_kind) {
    // Reads current_, so apply() must come before the draw is noted.
    const Combination c{current_, texture_kind};
    if (std::find(seen_.begin(), seen_.end(), c) == seen_.end()) seen_.push_back(c);
}

}  // namespace bv
