// The daily screen's and the logbook's rules: opening, the back action and presses.
#include <algorithm>
#include <cmath>

#include "daily/daily.h"
#include "daily/daily_text.h"
#include "platform/json_util.h"

namespace qv {

using daily_text::fmt;

namespace {

// The overlay's back button, shared by every screen.
constexpr Rect RETURN{21, 16, 109, 54};

const json& row_of(const json& list, int64_t i) {
  // One shared null stands for everything that is missing, so calls can be nested, as in
  // row_of(look, 1), without a test in between.
  static const json none;
  return list.is_array() && i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : none;
}

}  // namespace

void Daily::open(DailyHost& h) {
  // leave() clears active, so the daily screen is not entered with a run still marked as going on.
  if (active) leave(h);
  h.daily_show();
  calendar = false;
  h.cue("tap");
  gifts = false;
  // With a request in flight the day and the board are left alone; done() will set them from the
  // reply.
  if (busy) return;
  receipt.clear();
  // A new day makes the old board worthless, so it is forgotten before a new one is asked for.
  if (day != today()) {
    day = today();
    connected = false;
    has_info = false;
    info = BoardReply{};
  }
  unlocked = is_unlocked(h);
  if (base.empty())
    status.clear();
  else if (unlocked)
    query(h);
  else
    status = fmt("先通关第 %02d 站，今天也能免费试打", int(jint(h.daily_config(), "unlock", 8, 1, 60)));
}

void Daily::back(DailyHost& h) {
  // Leaves a run first, then closes the calendar, then the prize tab; only the plain board goes
  // home.
  if (active) return open(h);
  if (calendar) {
    calendar = false;
  } else if (gifts) {
    gifts = false;
  } else {
    h.home();
  }
}

void Daily::press(DailyHost& h, Vec2 p, bool logbook) {
  if (!logbook && RETURN.has_point(p)) return back(h);
  h.cue("tap");
  const json& cfg = h.daily_config();
  if (logbook) {
    if (LEFT.has_point(p)) {
      page = std::max(0, page - 1);
    } else if (RIGHT.has_point(p)) {
      page = std::min(2, page + 1);
    } else if (p.y >= 159 && p.y < 799) {
      // Rows are 128 high and five to a page, and the first three of all are chests, not ribbons.
      // On page 0 a press at y 550 is row 3 and gives j 0; rows 0 to 2 give negative values and do
      // nothing.
      int j = page * 5 + int(std::floor((p.y - 159) / 128)) - 3;
      const json& ribbon = row_of(jget(cfg, "ribbons"), j);
      if (j >= 0 && ribbon.is_array() && ribbon.size() > 2 && h.star_total() >= to_num(ribbon[0], 1e18)) {
        h.set_flying_gift(j);
        h.daily_save()["gift"] = j;
        h.persist();
        h.castle_view(to_str(ribbon[2]));
      }
    }
    return;
  }
  // Any press other than the back button closes the calendar, wherever it lands.
  if (calendar) {
    calendar = false;
    return;
  }
  if (p.y > 85 && p.y < 285) {
    calendar = true;
    return;
  }
  if (SWITCH.has_point(p)) {
    gifts = p.x >= 270;
    return;
  }
  if (gifts && TO_CASTLE.has_point(p)) return h.castle_view();
  int64_t merit = jint(cfg, "merit", 0);
  if (gifts && !base.empty() && CARD.has_point(p)) {
    std::string url = card_url();
    if (!url.empty())
      h.open_page(url);
    else
      status = fmt("日测达到 %lld 分可领纪念卡", (long long)merit);
    return;
  }
  if (gifts && p.y >= 389 && p.y < 575) {
    // Columns are 126 wide from x 18: a press at 300 gives 282 / 126, so column 2. The clamp gives
    // presses in the side margins to the first or last look.
    int i = std::clamp(int(std::floor((p.x - 18) / 126)), 0, 3);
    const json& look = row_of(jget(cfg, "decor"), i);
    int64_t need = to_int(row_of(look, 1), 0);
    int64_t have = stamps(h);
    if (have >= need) {
      h.daily_save()["moon_decor"] = i;
      h.set_moon_decor(i);
      h.persist();
      h.cue("perfect");
      status = "已装扮  ·  " + to_str(row_of(look, 0));
    } else {
      status = fmt("还需 %lld 枚印章", (long long)(need - have));
    }
    return;
  }
  if (AGAIN.has_point(p)) {
    if (!base.empty() && is_unlocked(h)) return query(h);
    return h.home();
  }
  if (FIGHT.has_point(p)) {
    // Waiting for the board blocks only the board tab; on the prize tab this button just switches
    // back.
    if (busy && !gifts) return;
    if (gifts) {
      gifts = false;
      return;
    }
    // The board's day has run out, so its new task is fetched instead of starting a run that could
    // not be rated.
    if (connected && remain() == 0) return query(h);
    start(h, connected && is_unlocked(h));
  }
}

}  // namespace qv
