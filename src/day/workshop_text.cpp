/*
 * Turns the state of the workshop bench into finished strings, colours and flags for the screen;
 * it draws nothing and takes the bench as const. The builders branch mostly on quality, the number
 * of pieces made so far: 0 while choosing a core, 1 while choosing the part that goes with it, 2
 * once a path is fixed, 3 or more for the boosted hammer. Until path_id takes over at quality 2,
 * the path key is worked out from first and choice. Locale index 0 selects Chinese, 1 English and
 * 2 Japanese, the order in which words() takes its texts.
 */
#include "day/workshop_text.h"

#include <cmath>

#include "day/bench_text.h"
#include "day/workshop.h"

namespace qv::bench_screen {

using namespace bench_text;

namespace {

const json& shifts_of(const BenchHost& h) { return jget(h.trial_settings(), "shifts"); }

// An index below zero or past the end gives an empty name, so callers need no check of their own
// before passing one in.
std::string piece_name(const Workshop& s, const BenchHost& h, int i) {
  return i >= 0 && size_t(i) < s.pieces.size() ? name(h.locale_index(), s.pieces[size_t(i)].name) : "";
}
std::string piece_effect(const Workshop& s, const BenchHost& h, int i) {
  return i >= 0 && size_t(i) < s.pieces.size() ? name(h.locale_index(), s.pieces[size_t(i)].effect) : "";
}
// The piece's effect before "飞锤": one phrase in Chinese, so it translates whole.
std::string effect_hammer(const Workshop& s, const BenchHost& h, int i) {
  return i >= 0 && size_t(i) < s.pieces.size() ? name(h.locale_index(), s.pieces[size_t(i)].effect + "飞锤") : "";
}

// Takes the text by value, so the rule string it came from stays unchanged. The 7 is the length of
// the placeholder. The search restarts from the front after each replacement, so up must not
// contain the placeholder itself.
std::string with_bonus(std::string text, const std::string& up) {
  for (size_t at; (at = text.find("{bonus}")) != std::string::npos;) text.replace(at, 7, up);
  return text;
}

std::string crew_name(const BenchHost& h, int id) {
  const json& crew = jget(jget(h.trial_settings(), "campaign"), "crew");
  // Mixing an array element with json() makes the conditional yield a temporary, which the const
  // reference keeps alive until the function returns. An id out of range therefore ends as a null
  // row and an empty name.
  const json& row = crew.is_array() && id >= 0 && size_t(id) < crew.size() ? crew[size_t(id)] : json();
  return name(h.locale_index(), row.is_array() && !row.empty() ? to_str(row[0]) : "");
}

// Rounds instead of truncating: 0.29 * 100 is slightly below 29 in floating point, and a plain
// cast would show 28.
int percent(double x) { return int(std::lround(x * 100)); }

}  // namespace

std::string path_name(const Workshop& s, const BenchHost& h, const std::string& key) {
  const PathInfo* info = s.path_info(key);
  return info ? name(h.locale_index(), info->name) : "";
}

Color path_color(const Workshop& s, const std::string& key) {
  const PathInfo* info = s.path_info(key);
  return info ? info->color : Color(1, 1, 1, 1);
}

// The name grows with quality: a basic hammer, then the first piece's effect, then the path's
// name. From quality 3 the bonus text is appended after two spaces.
std::string held_name(const Workshop& s, const BenchHost& h) {
  int lang = h.locale_index();
  if (s.quality <= 0) return name(lang, "基础飞锤");
  if (s.quality == 1) return effect_hammer(s, h, s.first);
  std::string n = path_name(s, h, s.path_id);
  return s.quality >= 3 ? n + "  " + s.up : n;
}

Bubble bubble(const Workshop& s, const BenchHost& h) {
  int lang = h.locale_index();
  Bubble b;
  b.urgent = s.urgent();
  // A speaking crew member takes the bubble before any other case, even when time is up. Urgency
  // is switched off here so that the bubble is drawn in the crew member's colour.
  if (s.help.active >= 0) {
    b.head = s.help.remark;
    b.sub = s.help.subtitle;
    b.crew = s.help.active;
    b.urgent = false;
    return b;
  }
  // Running out of time matters only below quality 3; a full hammer falls through to its own
  // message. This test must come before the quality 0 branch, which would otherwise still ask for
  // a part.
  if (s.left <= 0 && s.quality < 3) {
    b.head = words(lang, "下班！已有装备保留", "Time's up! What you made is kept", "終業！作った装備は残るよ");
    int more = int(std::lround(s.help.data.overtime));
    // The suggestions run from most to least useful: extra time while crew member 1 lives here and
    // has not given it yet, then a spare part, which helps only at quality 1, then launching.
    // Chinese has its own format call because its text takes just the seconds, while the other two
    // take a name first.
    if (h.resident(1) && !s.help.saved)
      b.sub = lang == 0 ? format("点薄荷续 %d 秒，还能赶单！", more)
                        : format(words(lang, "", "Tap %s for %d more seconds!", "%sをタップで %d 秒延長！"),
                                 crew_name(h, 1).c_str(), more);
    else if (s.quality == 1 && h.stock() > 0)
      b.sub = words(lang, "用万能件还能快装", "A spare part can still fit one", "万能部品ならまだ組める");
    else
      b.sub = words(lang, "准备出发吧！", "Get ready to launch!", "出発の準備をしよう！");
    return b;
  }
  if (s.quality >= 3) {
    b.head = with_bonus(pick(entry(s.rules.jobs, 3), lang), s.up);
    b.sub = words(lang, "满配飞锤  ·  伤害 ", "Full hammer  ·  Damage ", "フル装備  ·  ダメージ ") + s.up;
    return b;
  }
  if (s.quality == 0) {
    b.head = with_bonus(pick(entry(s.rules.jobs, 0), lang), s.up);
    b.sub = words(lang, "选好零件，按下方提示制作", "Pick a part, then follow the guide", "部品を選んで下の指示どおりに");
    return b;
  }
  const json& quip = entry(s.rules.quips, s.quality);
  int look = s.visitors[size_t(s.quality)];
  // An urgent customer uses the quip that matches their look. If the quips for this quality are no
  // array or too short for that look, the ordinary job line is used instead.
  b.head = b.urgent && quip.is_array() && size_t(look) < quip.size() ? pick(quip[size_t(look)], lang)
                                                                        : with_bonus(pick(entry(s.rules.jobs, s.quality), lang), s.up);
  // This pass fills the placeholder in a quip; a job line has already been through it.
  b.head = with_bonus(b.head, s.up);
  b.sub = format(words(lang, "剩余 %.1f 秒", "%.1f s left", "残り %.1f 秒"), s.left);
  if (s.quality == 1) b.sub += words(lang, "    点配件换招式", "    Tap a part to change", "    部品タップで技を変更");
  return b;
}

// Cards change their role as work goes on. At quality 0 all three offer a core. Afterwards the
// card of the first piece is marked as made, the others offer paths at quality 1, and from quality
// 2 the second is marked as made too and the remaining one is the boost.
Card card(const Workshop& s, const BenchHost& h, int i) {
  int lang = h.locale_index();
  Card c;
  c.color = Workshop::TYPES[size_t(std::clamp(i, 0, 2))];
  bool finished = s.finished();
  if (s.quality == 0) {
    c.title = piece_name(s, h, i);
    if (s._counter(h, i)) {
      c.line = piece_effect(s, h, i) + words(lang, "  ·  可破甲", "  ·  Breaks armour", "  ·  装甲破壊");
      c.gold_line = true;
    } else {
      c.line = effect_hammer(s, h, i);
    }
    // Names the two paths this core can lead to by pairing it with both other pieces. For i = 2
    // the partners are 0 and 1.
    std::string a = path_name(s, h, s._path(i, (i + 1) % 3)), b = path_name(s, h, s._path(i, (i + 2) % 3));
    c.small = a + " / " + b;
    c.lit = s.choice == i;
    return c;
  }
  if (i == s.first) {
    c.title = piece_name(s, h, i);
    c.line = effect_hammer(s, h, i);
    c.small = words(lang, "核心已装", "Core fitted", "コア装着済み");
    c.made = true;
    return c;
  }
  // At quality 1 the path is still a preview built from the first piece and this card, so each
  // card has its own key. Later only the second piece gets here, and it shows the settled path_id.
  if (s.quality == 1 || i == s.second) {
    std::string key = s.quality == 1 ? s._path(s.first, i) : s.path_id;
    c.title = path_name(s, h, key);
    c.color = path_color(s, key);
    bool selected = s.choice == i;
    if (s.quality == 1) {
      c.line = pick(jget(s.help.data.traits, key), lang);
      c.small = selected ? words(lang, "已选配件", "Selected", "選択中") : words(lang, "点此切换", "Tap to switch", "タップで切替");
      if (h.resonates(key))
        c.badge = selected ? words(lang, "克制首领", "Counters boss", "ボスに有利")
                           : words(lang, "点选 · 可破甲", "Pick · Breaks armour", "選ぶと装甲破壊");
      // After the shift has finished the selected card stays lit while a spare part is in stock,
      // since that part can still fit it.
      c.lit = selected && (!finished || h.stock() > 0);
      // With the shift finished and no spare part left, this replaces the texts set above, so the
      // card no longer invites a tap.
      if (finished && h.stock() <= 0) {
        c.small = words(lang, "未装配", "Not fitted", "未装着");
        c.badge.clear();
        c.dim = true;
      }
    } else {
      c.line = piece_name(s, h, i);
      c.small = words(lang, "配件已装", "Part fitted", "部品装着済み");
      c.made = true;
    }
    return c;
  }
  // Only the third piece, at quality 2 or more, reaches this point.
  c.title = piece_name(s, h, i);
  c.line = words(lang, "伤害 ", "Damage ", "ダメージ ") + s.up;
  c.small = s.quality >= 3 ? words(lang, "强化完成", "Boost done", "強化完了") : words(lang, "强化单", "Boost order", "強化オーダー");
  c.made = s.quality >= 3;
  c.lit = s.choice == i && !finished;
  return c;
}

Turbo turbo(const Workshop& s, const BenchHost& h) {
  int lang = h.locale_index();
  int parts = h.stock();
  Turbo t;
  // The box can be tapped at quality 1 to fit a part, and at quality 2 only to undo a part that
  // was spent. Both need stock above zero.
  t.enabled = parts > 0 && (s.quality == 1 || (s.quality == 2 && s.spent));
  t.top = s.spent ? words(lang, "快装已生效", "Quick-fit on", "クイック装着中")
                  : format(words(lang, "万能件  × %d", "Spare parts  × %d", "万能部品  × %d"), parts);
  // The spent case is tested before the empty stock case, so a part already in use keeps its own
  // label. At quality 2 that label offers the undo; past it, the text says what the part costs,
  // which is nothing in a trial.
  if (s.spent)
    t.bottom = s.quality == 2        ? words(lang, "点此撤销", "Tap to undo", "タップで取り消し")
               : h.preview_station() ? words(lang, "试战不扣件", "Trial: none used", "試戦は消費なし")
                                     : words(lang, "出发时扣 1 件", "1 used at launch", "出発時に1個使う");
  else if (parts <= 0)
    t.bottom = words(lang, "夜战通关带回", "Win nights to earn", "夜勤クリアで入手");
  else if (s.quality == 1)
    t.bottom = format(words(lang, "快装%s", "Fit %s now", "%sを即装着"), path_name(s, h, s._path(s.first, s.choice)).c_str());
  else if (s.quality >= 2)
    t.bottom = words(lang, "留到下个白班", "Keep for next day", "次の昼に取っておく");
  else
    t.bottom = words(lang, "第二单免手工", "Makes piece 2 at once", "2つ目を手作業なしで");
  return t;
}

Loadout loadout(const Workshop& s, const BenchHost& h) {
  int lang = h.locale_index();
  Loadout l;
  l.held = held_name(s, h);
  if (s.quality <= 0) {
    int residents = 0;
    for (int id = 0; id < ShiftCrew::CREW; ++id) residents += h.resident(id);
    // The support line appears only with two or more residents. A pick beyond the end of the
    // assist table shows +0.
    if (residents >= 2) {
      int pick_id = std::clamp(h.support_pick(), 0, 2);
      const json& assist = jget(shifts_of(h), "assist");
      int plus = assist.is_array() && size_t(pick_id) < assist.size() ? int(to_int(assist[size_t(pick_id)])) : 0;
      l.status = format(words(lang, "支援  ·  %s +%d", "Support  ·  %s +%d", "支援  ·  %s +%d"),
                        pick(entry(s.rules.support, pick_id), lang).c_str(), plus);
    } else {
      l.status = words(lang, "同道自动瞄准", "Auto-aims in your lane", "同じ車線を自動照準");
    }
  } else if (s.quality == 1) {
    l.status = words(lang, "选配后可专属进化", "Add a part to unlock an evolution", "部品を足すと専用進化");
  } else if (h.resonates(s.path_id)) {
    l.status = words(lang, "克制首领 · 破甲", "Counters the boss · Breaks armour", "ボスに有利・装甲破壊");
    l.gold = true;
  } else {
    l.status = words(lang, "专属进化已解锁", "Signature evolution unlocked", "専用進化を解放");
  }
  return l;
}

std::string launch(const Workshop& s, const BenchHost& h) {
  int lang = h.locale_index();
  if (s.quality <= 0) return words(lang, "跳过制作，直接出发", "Skip crafting, launch now", "作らずにそのまま出発");
  if (s.quality >= 3)
    return format(words(lang, "满配出发  ·  %s", "Full launch  ·  %s", "フル装備で出発  ·  %s"),
                  path_name(s, h, s.path_id).c_str());
  return format(words(lang, "出发  ·  %s", "Launch  ·  %s", "出発  ·  %s"), held_name(s, h).c_str());
}

std::string footer(const Workshop& s, const BenchHost& h) {
  int lang = h.locale_index();
  const json& shifts = shifts_of(h);
  if (s.quality >= 2) {
    int at = int(jint(jget(h.trial_settings(), "campaign"), "draft_at", 0, 0, 9999));
    const PathInfo* info = s.path_info(s.path_id);
    std::string evolved = info ? name(lang, info->evolved) : "";
    // English names the evolution before the second and the other two languages after it, so the
    // arguments change places and cannot share one format call.
    if (lang == 1) return format("Evolves into \"%s\" at %d s", evolved.c_str(), at);
    return format(words(lang, "第 %d 秒可进化为「%s」", "", "%d 秒で「%s」に進化できる"), at, evolved.c_str());
  }
  if (s.quality == 1 && s.finished())
    return words(lang, "已保留核心效果，今晚同道自动瞄准", "Core kept · auto-aim in your lane tonight",
                 "コアの効果は残る・今夜は同じ車線を自動照準");
  // The finished case has returned above, so this promise about the boss's armour is shown only
  // while the part can still be made by hand.
  if (s.quality == 1 && h.resonates(s._path(s.first, s.choice)))
    return format(words(lang, "选好配件再制作，开场破除首领 %d%% 护甲", "Make this part: the boss loses %d%% armour at once",
                        "この部品を作ればボスの装甲を開幕 %d%% 破壊"),
                  percent(jnum(shifts, "break_rate", 0, -1e6, 1e6)));
  if (s.quality == 1)
    return words(lang, "点上方配件换招式，做完即可锁定", "Tap a part above to change it; finish to lock it in",
                 "上の部品で技を変更、完成で確定");
  int span = int(std::lround(s.span));
  if (h.resident(0))
    return format(words(lang, "首件不限时   ·   阿栗加时 %d 秒   ·   赶单 %d 秒",
                        "First piece untimed   ·   Ali adds %d s   ·   %d s rush", "1つ目は時間無制限   ·   アリ %d 秒延長   ·   残り %d 秒"),
                  int(std::lround(s.rules.helper_seconds)), span);
  // The core bonus is stored as a multiplier, so 1 is taken off before conversion: 1.25 shows as
  // 25%. The default of 1 shows as 0%.
  return format(words(lang, "首件不限时，装核心增伤 %d%%   ·   赶单 %d 秒", "First piece untimed, a core adds %d%%   ·   %d s rush",
                      "1つ目は時間無制限、コアで %d%% 強化   ·   残り %d 秒"),
                percent(jnum(shifts, "core_bonus", 1, -1e6, 1e6) - 1), span);
}

Table table(const Workshop& s, const BenchHost& h) {
  int lang = h.locale_index();
  Table t;
  int i = std::clamp(s.choice, 0, 2);
  const Piece* piece = s.selected();
  std::string hint = piece ? name(lang, piece->hint) : "";
  // With quick help on, the caption drops the piece name and keeps only the hint. The hint is
  // empty when no piece is selected.
  t.caption = s.help.quick ? words(lang, "省力  ·  ", "Easy  ·  ", "楽々  ·  ") + hint : piece_name(s, h, i) + "  ·  " + hint;
  if (s.quality == 0) {
    t.preview = pick(entry(s.rules.details, i), lang);
    t.color = Workshop::TYPES[size_t(i)];
  } else if (s.quality == 1) {
    std::string key = s._path(s.first, i);
    t.preview = pick(jget(s.help.data.routes, key), lang);
    t.color = path_color(s, key);
  } else {
    t.preview = pick(jget(s.help.data.routes, s.path_id), lang);
    t.color = path_color(s, s.path_id);
  }
  // Finishing overwrites the values chosen above. At quality 1 the preview goes back to the core,
  // because the part under choice was not made. From quality 2 the caption announces the test
  // swing that the view plays.
  if (s.finished()) {
    t.stamp = s.quality >= 3 ? words(lang, "强化完成！", "Boost done!", "強化完了！") : words(lang, "本班已结束", "Shift over", "今日の作業は終了");
    if (s.quality == 1) {
      int core = std::clamp(s.first, 0, 2);
      t.preview = pick(entry(s.rules.details, core), lang);
      t.color = Workshop::TYPES[size_t(core)];
      t.caption = t.stamp;
    } else if (s.quality >= 2) {
      t.caption = words(lang, "试锤  ·  ", "Test swing  ·  ", "試し打ち  ·  ") + path_name(s, h, s.path_id);
      if (s.quality >= 3) t.caption += "  " + s.up;
    }
  }
  return t;
}

}  // namespace qv::bench_screen
