// The batched GL ES 3 renderer: turns the draw lists of a node tree into as few
// draw calls as painter's order allows.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/canvas_item.h"
#include "platform/texture.h"

namespace qv {

struct RenderStats {
  int draw_calls = 0;
  int vertices = 0;
  int commands = 0;
  int64_t bytes_uploaded = 0;  // vertex, index and texture bytes sent to GL this frame
  int vertices_by_kind[11] = {};  // indexed by DrawKind: where a frame's vertices come from
  int retained = 0;               // leading commands drawn as the retained picture instead of built again
  bool retained_built = false;    // the retained picture was made (again) this frame
  int repaired = 0;               // rectangles of it drawn again under small changes of what it holds
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  // Needs a current GL context.
  bool init();
  // Has the driver build, ahead of need, the code it runs to make the mipmaps of a picture
  // whose sides are not powers of two: a software driver compiles it at its first use
  // (about 70 ms), which would otherwise fall in the first frame's uploads. Touches no
  // renderer's state, only the current context (its bindings are left as they were), so
  // it may run on another thread that holds the context meanwhile.
  static void warm_up_driver();
  // Draws every visible canvas item under `root` (redrawing those that asked for it),
  // sorted by global z then tree order, into the current framebuffer of size (w, h) pixels.
  void render(Node& root, int w, int h, Color clear = {0, 0, 0, 1});
  // Brings every visible item's draw list up to date, in the order render() would: it
  // makes no GL call, so it may run while the context is busy on another thread, and the
  // render() after it finds nothing left to redraw.
  void record(Node& root);
  // Reads the current framebuffer back (top row first).
  Image read_pixels(int w, int h);
  const RenderStats& stats() const { return stats_; }

  // GL copies of pictures are kept while they fit this many bytes; past it, those the
  // frame does not draw are let go, least recently drawn first.
  static constexpr int64_t TEXTURE_BUDGET = int64_t(40) << 20;
  void set_texture_budget(int64_t bytes);
  // Bytes of picture storage this renderer's context holds now (mipmaps included).
  int64_t texture_bytes_held() const;

  // The leading commands of a frame that stay the same from frame to frame (a still
  // backdrop) are drawn once into a window-sized picture, which later frames draw with
  // one quad; it is made again when those commands change and let go when no frame
  // uses it. On by default; turning it on starts afresh.
  void set_retain(bool on);
  // Bytes the retained picture holds now (0 when there is none).
  int64_t retained_bytes() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
};

}  // namespace qv
