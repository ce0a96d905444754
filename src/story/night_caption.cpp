/*
 * Breaks a spoken line into caption pages of at most two rows and paints the page that is due.
 * draw picks a slot, calls layout again when speaker, line, slot or font has changed, and asks
 * page_at which page matches the elapsed time. layout works on code points and uses cut for every
 * break, both between rows and between pages. Widths come from a measuring function passed in, so
 * the breaking itself needs no font. The kept pages and the layout counter are shared by the whole
 * program.
 */
#include "story/night_caption.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/style.h"
#include "story/voice_host.h"

namespace qv {

const std::u32string NightCaption::STOP = U"。！？!?，,、：:；;.…";
// Built from STOP, so it must stay below it: objects in one source file are initialised from top
// to bottom.
const std::u32string NightCaption::NO_START = NightCaption::STOP + U"）)」』”’ーゃゅょっャュョッ";
const std::u32string NightCaption::NO_END = U"（(「『“‘";

namespace {

std::u32string decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes follow, 0 to 3; -1 marks a byte that cannot start a
    // character.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // The added 1 for a plain byte keeps the length test from firing on it. With two bytes left
    // and a three-byte lead, 0 + 2 >= 2 marks the character as cut off.
    if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0)) {
      // A stray or cut-off byte stands for itself as U+FFFD, so nothing loops or is lost.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Shifting the mask drops the length bits of the lead byte: 0x1F, 0x0F or 0x07 remain for one,
    // two or three following bytes.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((d >> 6) != 2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips just the lead byte, so a good character right behind a broken one is still read.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

// The way back from decode, one to four bytes by value: U+3002 becomes E3 80 82.
std::string encode(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool is_space(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == 0x3000; }

std::u32string trim(std::u32string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && is_space(s[a])) ++a;
  while (b > a && is_space(s[b - 1])) --b;
  // Returns a copy of its own, which lets layout assign the trimmed tail of a string back to that
  // same string.
  return std::u32string(s.substr(a, b - a));
}

bool in(const std::u32string& set, char32_t c) { return set.find(c) != std::u32string::npos; }
bool katakana(char32_t c) { return c >= 0x30A1 && c <= 0x30FF; }
bool ideograph(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

int layouts = 0;

}  // namespace

// Returns how many code points to take: 0 for an empty phrase, all of them if they fit, otherwise
// from 1 to n - 1. Every allowed break that fits is scored by its distance from an ideal width,
// with bonuses and fines in font sizes, and the lowest score wins.
size_t NightCaption::cut(const std::u32string& phrase, int size, double limit, double next, bool page,
                         const Measure& width) {
  const size_t n = phrase.size();
  if (n == 0) return 0;
  const double total = width(encode(phrase), size);
  if (total <= limit) return n;
  double target;
  if (page) {
    double pieces = limit > 0 ? std::ceil(total / limit) : 1;
    // Aims at pages of equal width: 900 in total with a limit of 400 needs 3 pieces, so the target
    // is 300 and not 400.
    target = total / std::max(1.0, pieces);
  } else {
    // Leaves both rows equally slack. With 500 in total, a first limit of 300 and 360 for the next
    // row, the target is 220, and each row has 80 to spare. With next at 0 the target exceeds the
    // limit, so longer cuts are favoured.
    target = (total + limit - next) / 2;
  }
  const double sz = size;
  // At least one character is taken even when it is wider than the limit; otherwise the caller
  // would make no progress.
  size_t fallback = 1, best = 0;
  double best_penalty = std::numeric_limits<double>::infinity();
  for (size_t i = 1; i < n; ++i) {
    std::u32string_view head(phrase.data(), i);
    double w = width(encode(head), size);
    if (w > limit) break;
    fallback = i;
    char32_t before = phrase[i - 1], after = phrase[i];
    if (is_space(before) || in(NO_END, before) || in(NO_START, after)) continue;
    if (before < 128 && after < 128 && !is_space(after)) continue;  // inside a Latin word
    double rest = width(encode(std::u32string_view(phrase).substr(i)), size);
    double penalty = std::abs(w - target);
    // Ending on punctuation is worth a detour: at size 19, about 49 pixels from the target within
    // a page and 95 between pages.
    if (in(STOP, before)) penalty -= sz * (page ? 5.0 : 2.6);
    // Fines a page break that would leave a stub on either side.
    if (page && std::min(w, rest) < std::min(0.28 * total, 0.5 * limit)) penalty += sz * 6.0;
    if (katakana(before) && katakana(after)) penalty += sz * 2.0;
    // A particle followed by an ideograph usually ends a phrase in Japanese, so a break there is
    // rewarded.
    if (std::u32string_view(U"をがでにとてはも").find(before) != std::u32string_view::npos && ideograph(after))
      penalty -= sz * 1.6;
    if (rest < 1.1 * sz) penalty += sz * 3.0;
    if (!page && next > 0) {
      std::u32string tail = trim(std::u32string_view(phrase).substr(i));
      // A fine this large outweighs the other terms at caption sizes, yet the cut stays possible
      // when no better one exists; layout then goes on to a further page.
      if (width(encode(tail), size) > next) penalty += 900;
    }
    // The strict comparison keeps the earliest of equal breaks.
    if (penalty < best_penalty) {
      best_penalty = penalty;
      best = i;
    }
  }
  return best > 0 ? best : fallback;
}

// Each page takes at least one character off the rest, so the loop ends. An empty line still
// yields one page, with both rows empty.
std::vector<NightCaption::Page> NightCaption::layout(const std::string& who, const std::string& line, Rect slot,
                                                     const Measure& width) {
  ++layouts;
  const bool tall = slot.y < 0;
  int sz;
  double inset;
  if (tall) {
    sz = 22;
    inset = 14;
  } else {
    inset = 10;
    sz = slot.w < 200 ? 17 : 19;
    if (sz == 19 && width(line, 19) > 440) sz = 18;
  }
  const int label = sz - 2;
  const double head = who.empty() ? 0 : width(who, label) + 15;
  const double usable = slot.w - 2 * inset;
  // The first row shares its width with the speaker's label and the 15 pixel gap, so it holds less
  // than the second.
  const double limit1 = usable - head;

  std::u32string rest = trim(decode(line));
  const double total_chars = rest.empty() ? 1.0 : double(rest.size());
  std::vector<Page> pages;
  const Vec2 centre{slot.x + slot.w / 2, slot.y + slot.h / 2};
  // Returns true when two rows hold the whole text. `used` counts code points of the untrimmed
  // input, so the caller can drop exactly that many.
  auto lines_of = [&](const std::u32string& text, std::u32string& first, std::u32string& second, size_t& used) {
    size_t a = cut(text, sz, limit1, usable, false, width);
    first = text.substr(0, a);
    std::u32string after = trim(std::u32string_view(text).substr(a));
    size_t b = cut(after, sz, usable, 0, false, width);
    second = after.substr(0, b);
    // How much of `text` the two lines took, counting the spaces dropped between them.
    size_t lead = 0;
    std::u32string_view raw = std::u32string_view(text).substr(a);
    while (lead < raw.size() && is_space(raw[lead])) ++lead;
    used = a + lead + b;
    return b == after.size();
  };
  do {
    std::u32string first, second;
    size_t used = 0;
    bool whole = lines_of(rest, first, second, used);
    if (!whole) {
      // More than two lines: cut a page of even length and lay its two lines out inside it.
      double page_limit = width(encode(first), sz) + width(encode(second), sz);
      size_t take = cut(rest, sz, page_limit, 0, true, width);
      std::u32string page_text = rest.substr(0, take);
      std::u32string trimmed = trim(page_text);
      if (!trimmed.empty()) {
        size_t inner = 0;
        lines_of(trimmed, first, second, inner);
        // What the two lines could not hold goes back to the front of the rest.
        size_t lead = 0;
        while (lead < page_text.size() && is_space(page_text[lead])) ++lead;
        // Counts what the second layout really placed, plus the spaces trimmed in front, and not
        // what the page cut asked for.
        used = std::max<size_t>(1, lead + inner);
      } else {
        used = std::max<size_t>(1, take);
      }
    }
    used = std::clamp<size_t>(used, rest.empty() ? 0 : 1, rest.size());
    rest = trim(std::u32string_view(rest).substr(used));
    Page p;
    p.first = encode(trim(first));
    p.second = encode(trim(second));
    p.sz = sz;
    p.label = label;
    p.head = head;
    // The label's width is added on every page, because draw repeats the speaker on each one.
    p.w1 = width(p.first, sz) + head;
    p.w2 = p.second.empty() ? 0 : width(p.second, sz);
    double w = std::max(p.w1, p.w2) + 2 * inset;
    double h = p.second.empty() ? sz + 14.0 : slot.h;
    p.rect = {float(centre.x - w / 2), float(centre.y - h / 2), float(w), float(h)};
    // The share of characters shown once this page ends. If 16 of 40 remain it is 0.6; the last
    // page gets exactly 1.
    p.until = rest.empty() ? 1.0 : 1.0 - double(rest.size()) / total_chars;
    pages.push_back(std::move(p));
  } while (!rest.empty());
  return pages;
}

Rect NightCaption::slot_for(Rect frame, bool daily) {
  if (frame.y <= -84) return ABOVE;
  return daily ? DAILY_SLOT : SLOT;
}

size_t NightCaption::page_at(const std::vector<Page>& pages, double elapsed, double hold) {
  if (pages.empty()) return 0;
  // Pages turn by characters read, and the last share is reached 0.17 seconds before the hold
  // ends. With a hold of 4.17, a page whose `until` is 0.6 stays for 2.4 seconds. The minimum of
  // 0.1 prevents dividing by zero or less.
  double played = std::clamp(elapsed / std::max(0.1, hold - 0.17), 0.0, 1.0);
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i].until > played) return i;
  // Once played reaches 1 no `until` is greater, so the last page stays up.
  return pages.size() - 1;
}

int NightCaption::layouts_made() { return layouts; }

void NightCaption::draw(VoiceHost& h, Style& ui, const std::string& who, const std::string& line, double elapsed,
                        double hold) {
  Screen s = h.screen_state();
  if (s != Screen::READY && s != Screen::LIVE) return;
  FontRef font = h.locale_index() == 0 ? Style::Heavy() : Style::Intl();
  if (!font) return;
  const Rect slot = slot_for(h.visible_frame(), h.daily_active());
  // One layout is kept for the whole program: the last speaker, line, slot and font.
  static std::string cached_who, cached_line;
  static Rect cached_slot{-1, -1, -1, -1};
  static const void* cached_font = nullptr;
  static std::vector<Page> pages;
  // Anything layout depends on has to be compared here; a new input left out would keep showing
  // stale pages.
  if (who != cached_who || line != cached_line || font.get() != cached_font || slot.x != cached_slot.x ||
      slot.y != cached_slot.y || slot.w != cached_slot.w || slot.h != cached_slot.h) {
    Measure width = [font](const std::string& t, int size) { return double(font->string_width(t, float(size))); };
    pages = layout(who, line, slot, width);
    cached_who = who;
    cached_line = line;
    cached_slot = slot;
    cached_font = font.get();
  }
  if (pages.empty()) return;
  const Page& p = pages[page_at(pages, elapsed, hold)];
  static constexpr Color FILL = Color::rgb(0x0d1a38).with_alpha(0.9f);
  static constexpr Color BRASS = Color::rgb(0xc9a45c);
  ui.box(p.rect, FILL, 13, BRASS, 1.5f);
  const float cx = p.rect.x + p.rect.w / 2, cy = p.rect.y + p.rect.h / 2;
  // w1 includes the label, so speaker and first row are centred as one block.
  const float left = std::round(cx - float(p.w1) / 2);
  auto baseline = [&](float y, int size) {
    // Moves from the row's middle to its baseline by half the difference of ascent and descent,
    // rounded to a whole pixel.
    return std::round(y + (font->ascent(float(size)) - font->descent(float(size))) / 2);
  };
  // Two rows sit sz + 3 apart around the centre: at size 19, 11 pixels above and 11 below. A
  // single row takes the centre itself.
  const float y1 = p.second.empty() ? cy : cy - float(p.sz + 3) / 2;
  if (!who.empty()) {
    ui.draw_string(font, {left, baseline(y1, p.label)}, who, float(p.label), Style::GOLD);
    float sep = std::round(left + float(p.head) - 8);
    ui.draw_line({sep, y1 - 6}, {sep, y1 + 6}, BRASS.with_alpha(0.8f), 1.5f);
  }
  ui.draw_string(font, {std::round(left + float(p.head)), baseline(y1, p.sz)}, p.first, float(p.sz), Style::MILK);
  if (!p.second.empty()) {
    const float y2 = cy + float(p.sz + 3) / 2;
    // The second row is centred by its own width, without the label's offset.
    ui.draw_string(font, {std::round(cx - float(p.w2) / 2), baseline(y2, p.sz)}, p.second, float(p.sz),
                   Style::MILK);
  }
}

}  // namespace qv
