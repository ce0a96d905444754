// The daily challenge's rules (alias Orbit): the day number, the task of the
// day, the day's stage and model, the daily step with its task credits, the
// score and the verification of a recorded input trace. No state of its own;
// apart from `today` everything depends only on the day, the trace and the
// three configuration files, so the board's verifier re-runs a run to the bit.
//
// The day generator is PCG32 (platform/pcg32.h) seeded with `day_seed(day)`;
// its draws in `exercise` are, in order: the mission seed (one raw draw); per
// check time a raw draw (odd = right) and a real in [-0.7, 0.7]; per kept
// moonquake a unit real; the first gate lane (raw, odd = right), then per
// later gate row a unit real (except on "gates" days) and a real in
// [-0.17, 0.17].
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>


namespace qv {

class Trial;

using json = nlohmann::json;

class Orbit {
 public:
  // Longest trace accepted: far beyond any night, small enough to bound a re-run.
  static constexpr size_t MAX_FRAMES = 60 * 60 * 10;

  // `config/orbit.json`, read once; the root and the verifier hand it over after
  // checking it: "" when usable, else the fault (one line naming the file and
  // key; the table in use is then left unchanged).
  static std::string use_config(const json& orbit);
  static std::string check_config(const json& orbit);
  static void use_file(const std::string& path);
  static const json& config();

  // Fixed seeding of the day generator: a multiple of the day plus a constant.
  static uint64_t day_seed(int64_t day);
  static int64_t today();
  // The day number of a Unix time in a zone `zone` seconds ahead of UTC.
  static int64_t day_at(int64_t unix_time, int64_t zone);
  static json task(int64_t day);
  static std::shared_ptr<Trial> exercise(const json& base, const json& chart, int64_t day);
  static void tick(Trial& s);
  static int64_t mark(const Trial& s);
  static void credit(json& d, bool ok);

  // { score, win, kills, combo }, or an empty record when the trace is invalid.
  static json replay(const json& base, const json& chart, int64_t day, const json& trace);

  // The re-run behind `replay`, keeping the final model and saying why a
  // trace was refused ("" when it was accepted).
  struct Verdict {
    json result = json::object();
    std::shared_ptr<Trial> model;
    std::string error;
  };
  static Verdict verify(const json& base, const json& chart, int64_t day, const json& trace);
  // The shape of a trace alone: types, ranges and length. "" when well formed.
  static std::string check_trace(const json& trace);
  // A board ticket {"day": N, "trace": {...}} (or the trace with "day" beside its keys):
  // its day and its trace, or why it is refused ("" when it is well formed enough to re-run).
  struct Ticket {
    int64_t day = 0;
    json trace;
    std::string error;
  };
  static Ticket read_ticket(const json& doc);
};

}  // namespace qv
