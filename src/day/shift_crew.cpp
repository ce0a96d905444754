/*
 * Reads the crew's help settings through rule tables, decides whether a crew member may help, and
 * applies that help to the workshop's clock or its pair of pieces. A press enters through tap,
 * which finds the slot, then checks residency, then asks reason, and only then calls help; help
 * does not check again, so that order matters. Refusals and helps both end in say_words, which
 * starts the clock that tick uses to close the words. The quick, quick_used and saved flags carry
 * the first two helps' state through a shift, and reset clears them for the next one.
 */
#include "day/shift_crew.h"

#include <cmath>

#include "day/bench_text.h"
#include "day/workshop.h"
#include "platform/rule_table.h"

namespace qv {

using namespace bench_text;

namespace {

constexpr const char* HELP_FILE = "config/shift_help.json";

// An id out of range, or settings without a crew array, gives a shared null row. It is static so
// that the returned reference stays valid, and callers must test for an array before indexing.
const json& crew_row(const BenchHost& h, int id) {
  static const json none;
  const json& crew = jget(jget(h.trial_settings(), "campaign"), "crew");
  return crew.is_array() && id >= 0 && size_t(id) < crew.size() ? crew[size_t(id)] : none;
}

std::string crew_name(const BenchHost& h, int id) {
  const json& row = crew_row(h, id);
  return name(h.locale_index(), row.is_array() && !row.empty() ? to_str(row[0]) : "");
}

// The station of the chapter whose episode rescues crew member `id`; 0 when none does.
int rescue_station(const BenchHost& h, int id) {
  const json& book = jget(h.trial_settings(), "campaign");
  const json& episodes = jget(book, "episodes");
  const json& story = jget(book, "story");
  if (!episodes.is_array() || !story.is_array()) return 0;
  // The two lists run in parallel: episode i belongs to story entry i, so the walk stops at the
  // shorter one.
  for (size_t i = 0; i < episodes.size() && i < story.size(); ++i) {
    const json& row = episodes[i];
    // The fourth column holds the rescued member's id. A value that cannot be read becomes -1,
    // which matches no crew member.
    if (row.is_array() && row.size() > 3 && to_int(row[3], -1) == id) return int(to_int(story[i], 0, 0, 999));
  }
  return 0;
}

}  // namespace

namespace {

using rule::Range;

// An object of texts by path key.
template <class R, class F>
void add_table(RuleTable<R>& t, const std::string& key, F field) {
  // Being an object is tested first because the loop needs keys to walk. Each entry is then
  // checked under a joined path such as "traits.x", so a fault names the exact entry.
  t.check(
      key,
      [](RuleFaults& f, const json&, const json& v, const std::string& k) {
        if (!rule::object(f, v, k)) return false;
        for (auto it = v.begin(); it != v.end(); ++it)
          if (!rule::texts(f, it.value(), k + "." + it.key())) return false;
        return true;
      },
      [field](R& r, const json& v) { field(r) = v.is_object() ? v : json::object(); });
}

const RuleTable<ShiftCrew::Assist>& assist_table() {
  static const RuleTable<ShiftCrew::Assist> t = [] {
    RuleTable<ShiftCrew::Assist> t;
    t.texts("seat", QV_FIELD(seat));
    t.texts("effect", QV_FIELD(effect));
    t.texts("reply", QV_FIELD(reply));
    // The file's key is "short", a reserved word in C++, hence the longer field name.
    t.texts("short", QV_FIELD(short_name));
    t.texts("tip", QV_FIELD(tip));
    t.texts("line", QV_FIELD(line));
    t.check(
        "color", [](RuleFaults& f, const json&, const json& v, const std::string& k) { return rule::colour(f, v, k); },
        [](ShiftCrew::Assist& a, const json& v) { a.color = Color::hex(to_str(v, "ffffff")); });
    t.text("cue", QV_FIELD(cue));
    return t;
  }();
  return t;
}

// config/shift_help.json.
const RuleTable<ShiftCrew::Data>& help_table() {
  static const RuleTable<ShiftCrew::Data> t = [] {
    RuleTable<ShiftCrew::Data> t(HELP_FILE);
    t.rows("assist", QV_FIELD(assist), RuleTable<ShiftCrew::Data>::count(ShiftCrew::CREW), assist_table(),
           ShiftCrew::CREW);
    t.number("overtime", QV_FIELD(overtime), Range{0, 600, true}, rule::needed(6));
    t.number("boost", QV_FIELD(boost), Range{0, 100, true}, rule::needed(0.5));
    add_table(t, "traits", QV_FIELD(traits));
    add_table(t, "routes", QV_FIELD(routes));
    return t;
  }();
  return t;
}

}  // namespace

std::string ShiftCrew::check(const json& file) { return help_table().check(file); }

void ShiftCrew::configure(const json& file) {
  data = help_table().read(file);
  // Other methods index assist by crew id without a bounds check, so the list must have CREW
  // entries whatever the file held.
  data.assist.resize(CREW);
  configured = true;
}

// Starts a shift: the once-per-shift marks quick_used and saved are cleared here, which makes crew
// members 0 and 1 available again.
void ShiftCrew::reset(BenchHost& h) {
  active = -1;
  age = 0;
  quick = quick_used = saved = false;
  first_manual = -1;
  showtime = 0;
  remark.clear();
  subtitle.clear();
  cast = false;
  h.add_picture("oxygen", "art/oxygen.png");
}

void ShiftCrew::tick(double dt) {
  age += dt;
  showtime += dt;
  // Only the active id is dropped; the remark and subtitle keep their last text until new words or
  // a reset replace them.
  if (age > WORDS_SPAN) active = -1;
}

// Halved gestures last for one piece: quick ends here unless use_stock is set, in which case the
// help is kept for a later piece. quick_used stays set either way, so the help cannot be asked for
// twice.
void ShiftCrew::installed(const Workshop& s, bool use_stock) {
  if (s.quality == 1) first_manual = s.first;
  if (!use_stock) quick = false;
  active = -1;
  showtime = 0;
}

Rect ShiftCrew::slot(int id) {
  // Adding one gap of 5 before dividing lets four slots and three gaps fill the deck exactly: the
  // pitch is 129.75, each slot is 124.75 wide, and the last one ends at 527, the deck's right
  // edge.
  float w = (DECK.w + 5) / 4;
  return {DECK.x + id * w, DECK.y, w - 5, DECK.h};
}

int ShiftCrew::first_missing(const BenchHost& h) {
  for (int id = 0; id < CREW; ++id)
    if (!h.resident(id)) return id;
  return CREW;
}

std::string ShiftCrew::reason(const BenchHost& h, const Workshop& s, int id) const {
  int lang = h.locale_index();
  switch (id) {
    case 0:
      // Tested before quick_used because help sets both flags together; the other way round this
      // more exact answer would never show.
      if (quick) return words(lang, "这单手势已减半", "Gestures already halved", "この作業はもう半分だよ");
      if (quick_used) return words(lang, "本班已助力", "Already helped this shift", "今回はもう手伝ったよ");
      if (s.quality >= 3) return words(lang, "三单都完成啦！", "All three orders done!", "3つとも完成！");
      if (s.left <= 0) return words(lang, "先续单，再来帮忙", "Add time first, then I'll help", "先に延長してから手伝うね");
      return "";
    // Time left is not tested here: adding time must work at zero, since that is where crew member
    // 0 sends the player.
    case 1:
      if (saved) return words(lang, "本班已续过单", "Time already added this shift", "今回はもう延長したよ");
      if (s.quality == 0) return words(lang, "装好核心再来加时", "Fit a core, then add time", "コアを付けてから延長しよう");
      if (s.quality >= 3) return words(lang, "已经赶完单啦！", "The orders are all done!", "もう全部できたよ！");
      return "";
    case 2:
      if (s.quality < 2) return words(lang, "做完两单就能反接", "Make two pieces to flip the pair", "2つ作れば逆につなげるよ");
      return "";
    case 3:
      if (s.quality < 3) return words(lang, "三单全做完就能换配件", "Finish all three to swap parts", "3つ全部できたら部品交換");
      return "";
  }
  return "";
}

std::string ShiftCrew::target(const BenchHost& h, const Workshop& s, int id) const {
  // With piece indices 0, 1 and 2, subtracting the two in use from 3 gives the spare: 0 and 2
  // leave 1. This must mirror the swaps in help, or the name shown would differ from the result.
  std::string key = id == 2 ? s._path(s.second, s.first) : s._path(s.first, 3 - s.first - s.second);
  const PathInfo* info = s.path_info(key);
  return info ? name(h.locale_index(), info->name) : "";
}

// The id must be a real crew id, since it indexes assist directly; tap never passes CREW.
std::pair<std::string, std::string> ShiftCrew::missing_words(const BenchHost& h, int id) const {
  int lang = h.locale_index();
  const Assist& a = data.assist[size_t(id)];
  std::string who = crew_name(h, id), seat = pick(a.seat, lang), effect = pick(a.effect, lang);
  std::string head = format(words(lang, "%s在等%s", "%s is waiting for the %s", "%sが%sを待っている"), who.c_str(),
                            seat.c_str());
  // Without a chapter that rescues this member the plain headline stays.
  if (!h.was_rescued(id))
    if (int station = rescue_station(h, id); station > 0)
      head = format(words(lang, "第 %02d 站等你救%s！", "Station %02d: come and rescue %s!", "第%02dステーションで%sを救おう！"),
                    station, who.c_str());
  std::string sub =
      format(words(lang, "入住%s后  ·  %s", "Once in the %s  ·  %s", "%sに入居後  ·  %s"), seat.c_str(), effect.c_str());
  return {head, sub};
}

void ShiftCrew::say_words(BenchHost& h, int id, const std::string& a, const std::string& b, bool action) {
  active = id;
  age = 0;
  cast = action;
  remark = a;
  subtitle = b;
  // One branch is a temporary, so the expression yields a new string, and the const reference
  // keeps it alive for the cue call.
  const std::string& key = action ? data.assist[size_t(id)].cue : std::string("tap");
  h.cue(key, action ? -9 : -14, 1.04 + 0.08 * id, 0.16);
}

bool ShiftCrew::tap(BenchHost& h, Workshop& s, Vec2 p) {
  if (!DECK.has_point(p)) return false;
  int id = -1;
  for (int i = 0; i < CREW; ++i)
    if (slot(i).grow(2).has_point(p)) id = i;
  // A press in the narrow gap between two slots still belongs to the strip, so it is claimed
  // without any answer.
  if (id < 0) return true;
  int lang = h.locale_index();
  if (!h.resident(id)) {
    // The answer is about the lowest missing member, not the one pressed: with 1 and 3 away, a
    // press on 3 speaks of 1.
    int missing = first_missing(h);
    auto [head, sub] = missing_words(h, missing < CREW ? missing : id);
    say_words(h, missing < CREW ? missing : id, head, sub, false);
    return true;
  }
  if (std::string why = reason(h, s, id); !why.empty()) {
    say_words(h, id, why, pick(data.assist[size_t(id)].reply, lang), false);
    return true;
  }
  help(h, s, id);
  return true;
}

void ShiftCrew::help(BenchHost& h, Workshop& s, int id) {
  int lang = h.locale_index();
  const Assist& a = data.assist[size_t(id)];
  std::string detail = pick(a.tip, lang);
  if (id == 0) {
    quick = quick_used = true;
  } else if (id == 1) {
    saved = true;
    // Left and span grow by the same amount, so the time left stays in step with the total: 0 of
    // 30 becomes 6 of 36 with the default overtime.
    s.left += data.overtime;
    s.span += data.overtime;
    s.alerted = false;
    // The tip is authored text: only its "%d" is filled, never read as a format.
    if (size_t at = detail.find("%d"); at != std::string::npos)
      detail.replace(at, 2, std::to_string(std::lround(data.overtime)));
  } else {
    if (id == 2) {
      std::swap(s.first, s.second);
      // The core follows the first piece, so it changes with the swap. The other branch keeps the
      // first piece and needs no such step.
      s.core = s.pieces[size_t(s.first)].key;
    } else {
      // Puts the spare piece second. No flag limits this, so from the pair 0 and 1 repeated
      // presses alternate between 0, 2 and 0, 1.
      s.second = 3 - s.first - s.second;
    }
    s.transit = 0;
    // Must come after the indices change, because the path name, the boss test and the trait below
    // all use the new id.
    s.path_id = s._path(s.first, s.second);
    const PathInfo* info = s.path_info(s.path_id);
    std::string path = info ? name(lang, info->name) : "";
    detail = h.resonates(s.path_id)
                 ? format(words(lang, "换成%s · 克制首领", "Now %s · counters the boss", "%sに変更・ボスに有利"), path.c_str())
                 : format(words(lang, "换成%s · %s", "Now %s · %s", "%sに変更・%s"), path.c_str(),
                          pick(jget(data.traits, s.path_id), lang).c_str());
    // A new path plays its preview from the start.
    showtime = 0;
  }
  say_words(h, id, pick(a.line, lang), detail, true);
}

}  // namespace qv
