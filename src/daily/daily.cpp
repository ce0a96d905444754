// The daily's run side: start-up, starting and recording a run, ending it, and
// the checks of the keys the daily reads from config/orbit.json.
#include "daily/daily.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "daily/daily_text.h"
#include "daily/orbit.h"
#include "platform/http_client.h"
#include "platform/json_util.h"
#include "platform/node.h"
#include "platform/os.h"
#include "platform/rule_table.h"
#include "shift/trial.h"

namespace qv {

namespace {

// Polls the board's requester once a frame from the scene tree.
class Requester : public Node {
 public:
  explicit Requester(Daily* daily) : daily_(daily) { name = "daily_requester"; }
  void process(double) override { daily_->poll(); }

 private:
  // Not owned: the Daily must outlive this node for as long as the scene tree processes it.
  Daily* daily_;
};

// The table is built on the first call and kept for the rest of the program.
const RuleTable<NoFields>& daily_table() {
  static const RuleTable<NoFields> table = [] {
    using Rows = RuleTable<NoFields>;
    Rows t("config/orbit.json");
    t.check("endpoint", [](RuleFaults& f, const json&, const json& v, const std::string& k) {
      if (!rule::text(f, v, k)) return false;
      std::string base = daily_text::trim(v.get<std::string>());
      return base.empty() || HttpClient::allowed_url(base) || f.fail(k, "must be empty or an http:// or https:// address");
    });
    t.text("season").whole("unlock", {1, 60}).whole("merit", {0, 1e9});
    Rows look;
    look.text("[0]").whole("[1]", {0, 1e9});
    t.rows("decor", t.count(4), look, 4);
    Rows ribbon;
    ribbon.whole("[0]", {0, 180}).text("[1]").text("[2]").text("[3]");
    t.rows("ribbons", t.count(12), ribbon, 12);
    // Compares each ribbon's first value with the one before it, so the loop starts at 1. Equal
    // neighbours pass: 5, 5, 9 is accepted, while 5, 4 stops at the first fault.
    t.across([](RuleFaults& f, const json& root, const json&, const std::string&) {
      const json& rows = jget(root, "ribbons");
      for (size_t i = 1; i < rows.size(); ++i)
        if (to_num(rows[i][0]) < to_num(rows[i - 1][0]))
          return void(f.fail("ribbons[" + std::to_string(i) + "][0]", "must not be below the ribbon before it"));
    });
    return t;
  }();
  return table;
}

// A saved ticket with every number made whole; null when it is not one.
json whole_ticket(const json& saved) {
  const json& trace = jget(saved, "trace");
  if (!saved.is_object() || !trace.is_object() || !jget(trace, "frames").is_array()) return nullptr;
  // The frames are copied one by one into a new list, and the result is built from named keys, so
  // anything else stored in the saved ticket is left behind.
  json frames = json::array();
  for (const json& v : trace["frames"]) frames.push_back(to_int(v, 0, -1000000, 1000000));
  return {{"day", jint(saved, "day")},
          {"trace", {{"choice", jint(trace, "choice", 0, 0, 2)}, {"frames", frames}, {"lane", jint(trace, "lane", -510, -1000, 1000)}}}};
}

}  // namespace

Daily::Daily() : now([] { return os::unix_time(); }) { trace = daily_text::fresh_trace(); }
Daily::~Daily() = default;

std::string Daily::check_config(const json& orbit) { return daily_table().check(orbit); }

void Daily::init(DailyHost& h) {
  // A client put in before start-up is kept.
  if (!http) http = std::make_shared<HttpClient>();
  h.attach_node(std::make_shared<Requester>(this));
  const json& cfg = h.daily_config();
  // Ends up without trailing slashes, because query() and card_url() append a path that begins
  // with one.
  base = daily_text::trim(jstr(cfg, "endpoint"));
  // Only a web address may become the board; anything else is offline practice.
  if (!base.empty() && !HttpClient::allowed_url(base)) {
    os::log_warning("config/orbit.json: endpoint is not an http:// or https:// address; the daily stays offline");
    base.clear();
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  json& save = h.daily_save();
  h.set_moon_decor(int(jint(save, "moon_decor", 0, 0, 3)));
  // Must be set before today() is called, which reads it.
  zone = jint(cfg, "zone", 0, -86400, 86400);
  day = today();
  unlocked = is_unlocked(h);
  if (!base.empty()) {
    // A ticket for another day is not taken up, but its entry in the save stays as it is.
    json saved = whole_ticket(jget(save, "pending_daily"));
    if (!saved.is_null() && jint(saved, "day") == day) ticket = saved;
  }
}

bool Daily::is_unlocked(DailyHost& h) const { return h.record_level(int(jint(h.daily_config(), "unlock", 8, 1, 60))) > 0; }

int64_t Daily::today() const {
  return Orbit::day_at(int64_t(std::floor(now())), zone);
}

// The day ends at (day + 1) * 86400 - zone in Unix time. With day 1 and zone 28800 that is 144000,
// so a clock at 143990.5 gives 9. The result is already 0 during the last fraction of a second,
// and start() then no longer rates a run.
int64_t Daily::remain() const {
  double left = double(day + 1) * 86400.0 - double(zone) - now();
  return std::max<int64_t>(0, int64_t(std::floor(left)));
}

int64_t Daily::stamps(DailyHost& h) const { return jint(h.daily_save(), "stamps", 0, 0, int64_t(1) << 40); }

std::string Daily::date_label() const { return date_of(day); }

// Counts in years that begin on 1 March, which puts the leap day at the end of the year. Day 0
// gives z 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, hence day 1, month 1, year 369 +
// 1600 + 1 = 1970.
std::string Daily::date_of(int64_t day) {
  // The civil date of the day's first instant in UTC (days since 1970-01-01).
  int64_t z = day + 719468;
  // Division truncates toward zero, so a negative z is shifted first: -1 becomes -146097 and lands
  // in era -1.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  // mp 0 is March. January and February are 10 and 11, and belong to the next civil year, which is
  // why y adds 1 for them.
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char buf[72];  // room for any int64 year, so the compiler can see nothing is cut
  std::snprintf(buf, sizeof buf, "%04lld.%02lld.%02lld", (long long)y, (long long)m, (long long)d);
  return buf;
}

void Daily::start(DailyHost& h, bool ranked) {
  // Another run started while one is active keeps the station noted by the first, so leave()
  // returns to the right one.
  if (!active) return_level = h.station();
  // Decided once for the whole run: a connection lost later does not turn it into practice.
  rated = !base.empty() && ranked && is_unlocked(h) && connected && !busy && remain() > 0;
  active = true;
  gifts = false;
  // A rated run uses the day the board gave, a practice run the day by the local clock.
  round_day = rated ? day : today();
  trace = daily_text::fresh_trace();
  pending_burst = false;
  last_score = 0;
  receipt.clear();
  lost.clear();
  h.daily_launch(Orbit::exercise(h.trial_settings(), h.daily_chart(), round_day));
}

// Aim and lane are kept in thousandths, and the rounded value is written back so that the run
// plays on with exactly what was recorded. An aim of 0.1234 is stored as 123 and becomes 0.123.
void Daily::capture(Trial& s) {
  json& frames = trace["frames"];
  if (frames.empty()) {
    // The board's re-run starts from exactly the lane the run goes on from.
    int64_t lane = std::llround(double(s.lane) * 1000.0);
    trace["lane"] = lane;
    s.lane = double(lane) * 0.001;
  }
  int64_t v = std::clamp<int64_t>(std::llround(double(s.aim) * 1000.0), -910, 910);
  s.aim = double(v) * 0.001;
  // A burst is marked by adding 3000. Plain aims lie in -910..910 and marked ones in 2090..3910,
  // so the two cannot be confused.
  frames.push_back(pending_burst ? v + 3000 : v);
  pending_burst = false;
}

void Daily::finish(DailyHost& h, const Trial& s) {
  last_score = Orbit::mark(s);
  h.cue(s.result == "win" ? "star_3" : "slam24", -6);
  if (!rated) return;
  // The ticket is saved before the request goes out, so a failed request leaves it there to be
  // sent again. A practice run returns above and leaves an earlier ticket untouched.
  ticket = {{"day", round_day}, {"trace", trace}};
  h.daily_save()["pending_daily"] = ticket;
  h.persist();
  query(h);
}

void Daily::leave(DailyHost& h) {
  active = false;
  h.daily_restore(return_level);
}

}  // namespace qv
