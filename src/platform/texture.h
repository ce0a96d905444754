// CPU images and GPU textures. A texture loaded from a file knows its size from
// the file's header and decodes its pixels the first time something needs them
// (an upload, a read-back, an edit); once uploaded it lets them go, as they can be
// decoded again. A texture made from an image, or edited, keeps its pixels, so
// the game can read them back, edit them and resize them; the renderer uploads
// lazily and again after an edit.
#pragma once
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/math2d.h"

namespace qv {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // straight (not premultiplied) alpha, row-major, top row first

  Image() = default;
  Image(int w, int h);
  bool empty() const { return width <= 0 || height <= 0; }
  Color get_pixel(int x, int y) const;
  void set_pixel(int x, int y, Color c);
  uint8_t* at(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
  const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
  // Copy of a pixel rectangle, clipped to the image.
  Image crop(int x, int y, int w, int h) const;
  // Resize with trilinear filtering (a box-filtered mip chain, bilinear between the two nearest levels).
  Image resized(int w, int h) const;
  // PNG or WebP by content; an empty image and a message in `error` when unreadable.
  static Image load(const std::string& path, std::string* error = nullptr);
  // The picture's second mipmap level (half its width and height, even sizes only), made
  // as the GPU makes it; empty otherwise. load_mip_half decodes a file straight into it.
  Image mip_half() const;
  static Image load_mip_half(const std::string& path, std::string* error = nullptr);
  // Width and height from a PNG or WebP file's header, without decoding; false when
  // the file is not one of those.
  static bool read_size(const std::string& path, int& w, int& h);
  bool save_png(const std::string& path) const;
};

class Texture;
using TextureRef = std::shared_ptr<Texture>;

class Texture {
 public:
  // A texture that owns its pixels.
  static TextureRef from_image(Image image, bool mipmaps = true);
  // A picture computed from others (a bake): it starts with `image`, lets its pixels go
  // after upload like a picture from a file, and calls `bake` when they are needed again
  // (the bake must give the same pixels, of the same size, each time).
  static TextureRef baked(Image image, std::function<Image()> bake, bool mipmaps = true);
  ~Texture();
  // Art from a PNG or WebP file, decoded on first use; nullptr when the file is not
  // a picture. A file that passes its header but does not decode becomes an empty
  // texture (not valid) at that point. Loads of one file share one texture while any
  // is held (with mipmaps when any load asked for them), so no picture is in memory
  // twice; edit a copy (from_image(read_back())), not a loaded picture.
  static TextureRef load(const std::string& path, bool mipmaps = true);
  // One channel: white whose opacity is the channel, a quarter of the memory of RGBA
  // (the glyph atlas). Starts clear; its pixels stay, as they are edited.
  static TextureRef coverage(int w, int h);
  bool is_coverage() const { return base_ ? base_->is_coverage() : !coverage_.empty(); }
  const std::vector<uint8_t>& coverage_pixels() const { return coverage_; }
  uint8_t* edit_coverage();  // row-major, width() per row; marks the texture dirty
  // A view of part of another texture (pixel rectangle). With `clip` the region's
  // edges clamp sampling so neighbouring cells do not bleed in.
  static TextureRef region(const TextureRef& base, Rect pixels, bool clip = true);
  // A picture drawn on the GPU by its producer (the 3D sub-view's target) instead of
  // uploaded: it has a size but no CPU pixels, and its gl_id belongs to the producer.
  // Before a frame that draws it the renderer calls `produce` (GL context current),
  // which renders it when needed and keeps gl_id naming the result.
  // `release`, when given, lets the producer's GPU storage go once the picture has not
  // been drawn for a while; the next `produce` makes it again.
  static TextureRef produced(int w, int h, std::function<void()> produce, std::function<void()> release = {});
  bool is_produced() const { return bool(produce_); }
  void produce() const {
    if (produce_) produce_();
  }
  void release_produced() const {
    if (release_) release_();
  }

  int width() const;   // of the region when this is a region
  int height() const;
  bool valid() const { return width() > 0 && height() > 0; }

  bool is_region() const { return base_ != nullptr; }
  const TextureRef& base() const { return base_; }
  Rect region_rect() const { return region_; }  // pixels in the base; the whole image otherwise
  bool clip() const { return clip_; }
  bool mipmaps() const { return mipmaps_; }

  // The owning texture's pixels (a region reads its base's), decoded if need be.
  const Image& image() const;
  // A picture from a file whose pixels are not decoded yet, and decoding them. Distinct
  // textures may be decoded on different threads at once (the renderer does so before
  // a frame's uploads); one texture only ever on one thread at a time.
  bool awaits_decode() const;
  void decode() const;
  // Starts decoding such a picture on a thread of its own, for a caller that knows the
  // picture will soon be drawn and has other work meanwhile (opening the window); the
  // first use of the pixels takes the result, waiting for it if need be.
  void decode_ahead();
  // Only the picture's second mipmap level, for a renderer that stores it from there on
  // (drawn at half its size or smaller): decoded straight into it, so the full size is
  // never held, or made from the pixels held. Empty when the picture is not mipmapped,
  // has an odd size or does not decode. drop_pixels lets it go too.
  const Image& mip_half() const;
  void decode_mip_half() const { mip_half(); }
  // Whether the pixels are in memory now.
  bool has_pixels() const { return base_ ? base_->has_pixels() : !image_.empty(); }
  // Lets the pixels go when they can be decoded again from the file (after upload).
  void drop_pixels();
  Image& edit_image();  // marks the texture dirty: it is uploaded again before the next draw
  // The pixels the texture shows: the region cropped out of its base, or a copy of the image.
  Image read_back() const;
  // A new texture from this one's pixels resized with trilinear filtering.
  TextureRef resized(int w, int h, bool mipmaps = true) const;

  // Texture-coordinate rectangle (0..1) of the region inside the owning GL texture.
  Rect uv_rect() const;
  const Texture* owner() const { return base_ ? base_->owner() : this; }

  // Whether the GL copy may be let go: its pixels can be had again (decoded from the
  // file, or still held).
  bool can_reupload() const {
    return !produce_ && !base_ && (!path_.empty() || bake_ || has_pixels() || !coverage_.empty());
  }
  // Lets the pixels go after the first upload even though they cannot be decoded again
  // (a picture baked once and only drawn); such a texture keeps its GL copy.
  void upload_only() { upload_only_ = true; }
  bool is_upload_only() const { return upload_only_; }
  // Changes whenever the pixels do (a new texture, an edit): what a picture drawn
  // earlier from this texture was drawn from, so it can tell it is out of date.
  uint64_t serial() const { return base_ ? base_->serial() : serial_; }

  // Renderer bookkeeping.
  uint32_t gl_id = 0;
  uint32_t gl_epoch = 0;  // the GL context gl_id belongs to (a new context uploads again)
  bool dirty = true;
  int gl_w = 0, gl_h = 0, gl_levels = 0;  // the storage gl_id was made with
  // Levels of the picture's mip chain left out of that storage: 1 once no draw for a while
  // has read its full size (every one minified it two times or more).
  int gl_skipped = 0;
  float frame_footprint = 0;  // the least texels per pixel any draw of the frame `footprint_frame` reads
  uint64_t footprint_frame = 0;
  uint64_t full_frame = 0;  // the last frame that stored or needed the full size
  int64_t gl_bytes = 0;                    // what that storage holds, mipmaps included
  uint64_t gl_frame = 0;                   // the last frame that drew it

 private:
  struct Decoded {
    Image image;
    std::string error;
  };
  mutable Image image_;
  mutable Image half_;  // the second mipmap level alone (see mip_half)
  mutable std::shared_future<std::shared_ptr<Decoded>> ahead_;  // a decode started by decode_ahead
  std::string path_;          // the file a picture is decoded from; empty once made from pixels or edited
  mutable int w_ = 0, h_ = 0;  // the owning picture's size
  uint64_t serial_ = next_serial();
  static uint64_t next_serial();
  TextureRef base_;
  Rect region_;
  bool clip_ = false;
  bool mipmaps_ = true;
  bool upload_only_ = false;
  std::vector<uint8_t> coverage_;
  std::function<void()> produce_, release_;
  std::function<Image()> bake_;  // makes the pixels again; empty once edited
};

}  // namespace qv
