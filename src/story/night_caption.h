// The subtitle box of a night shift: the speaker's name and one or two lines of
// text near the top of the canvas (or above it when the window leaves room),
// broken by rules that suit Chinese, Japanese and Latin text, and paged in step
// with the clip. Static operations only; the voice channel is the one caller.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/math2d.h"

namespace qv {

class Style;
class VoiceHost;

class NightCaption {
 public:
  // Punctuation after which a break is favoured; characters that may not begin
  // or end a line.
  static const std::u32string STOP;
  static const std::u32string NO_START;
  static const std::u32string NO_END;

  static constexpr Rect ABOVE{22, -56, 496, 62};
  static constexpr Rect DAILY_SLOT{168, 160, 189, 50};
  static constexpr Rect SLOT{125, 160, 290, 50};

  struct Page {
    std::string first, second;
    int sz = 19, label = 17;
    double head = 0, w1 = 0, w2 = 0;
    Rect rect;
    double until = 1;  // share of the line's characters shown through this page
  };

  // Width of a UTF-8 text at a size, in canvas units.
  using Measure = std::function<double(const std::string&, int)>;

  // How many code points the first piece of `phrase` takes (at least 1 of a
  // non-empty phrase). `next` is the width of the following line, 0 for none;
  // page mode cuts pages of even length instead of two balanced lines.
  static size_t cut(const std::u32string& phrase, int size, double limit, double next, bool page,
                    const Measure& width);
  // The pages of a line for a speaker (may be "") in a slot.
  static std::vector<Page> layout(const std::string& who, const std::string& line, Rect slot, const Measure& width);
  // The slot for the visible frame and the kind of run.
  static Rect slot_for(Rect frame, bool daily);
  // The page on screen `elapsed` seconds into a line held for `hold`.
  static size_t page_at(const std::vector<Page>& pages, double elapsed, double hold);

  // Draws the box on the overlay (only in "ready" and "live").
  static void draw(VoiceHost& h, Style& ui, const std::string& who, const std::string& line, double elapsed,
                   double hold);
  // How often a layout was made; the same line drawn every frame is laid out once.
  static int layouts_made();
};

}  // namespace qv
