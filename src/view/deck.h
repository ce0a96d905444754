// The battlefield canvas: the base of the root and of the overlay.
#pragma once
#include "frame/style.h"

namespace qv {

class Deck : public Style {
 public:
  // The mesh-warped monster rig, shared by every screen that draws a monster.
  class MoonWalk {
   public:
    void init(const Rect* cells, int count, Vec2 texture_size) {
      cells_.assign(cells, cells + count);
      size_ = texture_size;
    }
    const std::vector<Rect>& cells() const { return cells_; }
    Vec2 texture_size() const { return size_; }

   private:
    std::vector<Rect> cells_;
    Vec2 size_;
  };

  MoonWalk rigs;
};

}  // namespace qv
