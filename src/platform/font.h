// FreeType fonts with measuring and a shared glyph atlas (CJK included).
#pragma once
#include <memory>
#include <string>

#include "platform/math2d.h"

namespace qv {

class Font;
using FontRef = std::shared_ptr<Font>;

class Font {
 public:
  // `face` picks a face inside a font collection (.ttc); nullptr when unreadable.
  static FontRef load(const std::string& path, int face = 0);
  virtual ~Font();

  // Advance width of a UTF-8 string at a size in canvas units (no kerning beyond the font's advances).
  float string_width(const std::string& utf8, float size);
  float ascent(float size);   // above the baseline, positive
  float descent(float size);  // below the baseline, positive
  float height(float size) { return ascent(size) + descent(size); }

  struct Impl;
  Impl* impl() { return impl_.get(); }

 private:
  Font();
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv
