// Private to the renderer and the fonts: the glyph atlas shared by every font.
// Its pages are RGBA textures holding white glyphs with their coverage in alpha,
// each with a white block that untextured shapes sample, so shapes and text
// share one texture and one batch.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/font.h"
#include "platform/texture.h"

namespace qv::glyphs {

struct Quad {
  Rect rect;  // in text units: x from the pen origin, y from the baseline (down)
  Rect uv;
  Texture* page = nullptr;
};

// Lays `text` out along the baseline at the origin, with glyphs rasterised for
// `px_per_unit` device pixels per unit. With `outline` > 0 the glyphs are the
// filled outline of that width (in units) instead of the plain glyphs.
void layout(Font& font, std::string_view text, float size, float px_per_unit, float outline,
            std::vector<Quad>& out);

Texture& first_page();
bool is_page(const Texture* t);
// Texture coordinates inside the white block (the same on every page).
Rect white_uv();

}  // namespace qv::glyphs
