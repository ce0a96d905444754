// The market counter game of the day: two guests at a time order goods that the
// sawmill's planks and the press's steel feed and a gesture on the work table
// makes. Delivered kinds become the night's supplies, their cores a ready-made
// hammer kit, and some guests come back during the night. The rules run
// headless against MarketHost; the painters only read the fields below.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math2d.h"

namespace qv {

// A configuration text in the three languages, Chinese, English, Japanese.
using Words = std::array<std::string, 3>;

// What the market calls in the game around it. The root implements it; tests
// give a fake.
class MarketHost {
 public:
  virtual ~MarketHost() = default;
  virtual int market_level() const = 0;      // the selected station
  virtual bool market_preview() const = 0;   // station 60 played early: nothing is saved
  virtual bool market_daily() const = 0;     // a daily run is active
  virtual int market_language() const = 0;   // 0 zh, 1 en, 2 ja
  virtual bool market_ali() const = 0;       // the runner Ari is chosen
  // Extra patience of every guest while crew member 0 lives in the town, seconds.
  virtual double market_helper_seconds() const = 0;
  virtual void market_cue(const std::string& key, double db, double pitch = 1.0, double interval = 0.0) = 0;
  virtual void market_say(const std::string& line) = 0;
  // The save record (day_badge_<n>) and writing it to disk.
  virtual nlohmann::json& market_save() = 0;
  virtual void market_persist() = 0;
  // Navigation: the bench, a new bench and day, the map, the night.
  virtual void market_bench() = 0;
  virtual void market_redo() = 0;
  virtual void market_home() = 0;
  virtual void market_night() = 0;
  // The hammer path of an ordered pair of bench pieces, and whether tonight's boss fears it.
  virtual std::string market_path(int first, int second) const = 0;
  virtual bool market_fears(const std::string& path) const = 0;
  // The key of a bench piece (`day` rows of the settings), "" when unknown.
  virtual std::string market_core_key(int piece) const = 0;
  // Writes the bench result record: a loaded kit never costs a spare part.
  virtual void market_load(const std::string& core, int first, int second, const std::string& path_id,
                           int quality) = 0;
  // The first visit loads the figures', panels' and tools' pictures and sounds.
  virtual void market_assets() {}
};

class Market {
 public:
  // --- Configuration (config/market.json, config/cameo.json) ---
  struct Plan {
    int from = 1;                // first station of this plan
    std::vector<int> orders;     // job kinds of the day's orders
    double patience = 0;         // base patience, seconds
    int bronze = 0, silver = 0;  // orders served for the first and second day star
    std::string task;            // "combo", "fast", "calm", "help" or "rush"
    int target = 0;
    Words title;
  };
  struct Job {
    Words name, effect, hint;
    std::array<int, 2> cost{0, 0};  // planks, steel
    int core = -1;                  // bench piece it yields as a core, -1 none
    std::string mode;               // "press", "seal", "wheel", "crank", "pump" or "shake"
    std::string art;                // texture key of the product picture
  };
  struct Tool {
    std::string key;  // "hush", "boot", "hire"
    double cooldown = 0, duration = 0;
    Words name, note;
  };
  struct Inspection {
    int level = 0, slot = 0, item = 0, face = 0;
    Words product, offer, name, reward, ordinary;
    std::array<int, 2> cost{0, 0};
    double patience = 0, minimum = 0;
  };
  struct Config {
    std::vector<Plan> plans;
    std::vector<Job> jobs;  // by job kind 0..5 (= the Cargo kind it supplies)
    std::vector<Words> faces;
    std::vector<int> faces_order;
    std::vector<double> time_factors;
    int rush_from = 0;
    std::vector<int> rush_at;
    double rush_factor = 1, warning = 0, speed_threshold = 0, leave = 0, delivery = 0, worker_period = 0;
    int storage = 0, batch = 0;
    double wood_time = 0, metal_time = 0;
    struct {
      int storage = 0, stock = 0, batch = 0;
      double time = 1, cooldown = 1, patience = 0;
    } upgrades;
    struct Reward {
      int threshold = 0;
      Words text;
    };
    std::vector<Reward> goal_reward;
    std::vector<Tool> tools;  // hush, boot, hire
    struct {
      double press = 0, seal_dist = 0, radius = 0, max_angle = 0, angle = 0, crank = 0, pump = 0, shake = 0;
      int alternations = 0;
    } gesture;
    bool third_type_for_prime = false;
    int stars_for_prime = 3;
    Inspection inspection;
  };

  // --- Records of one day ---
  struct Guest {
    bool seated = false;  // false: an empty seat
    int slot = 0;         // order number in `jobs`
    int kind = 0;         // job kind of the order
    bool inspector = false;
    int face = 0;
    bool rush = false;
    double left = 0, limit = 0;  // patience left and full, seconds
    bool warned = false;
    double age = 0;        // seconds at the counter in mode "open"
    std::string tool;      // pose: "", "joy", "leave", "hush", "boot", "hire"
    double time = 0, duration = 0;
    double progress = 0;   // 0..1 gesture progress of the order
    int count = 0, direction = 0;
    double spin = 0;       // summed wheel turn, radians
    double worker = 0;     // seconds to a hired guest's next unit
    bool empty() const { return !seated; }
  };
  struct Ticket {
    std::string kind;  // arrive warn miss deliver inspect work hush boot hire; perfect thanks
    int face = 0;
    bool inspector = false;
    int slot = 0, item = 0;
    double time = 0, left = 0;
    bool rush = false;
  };
  struct Kit {
    int first = -1, second = -1;
    std::string path;  // "" without a second piece
  };
  enum class Mode { open, paused, goals, confirm, exit, report };
  static const char* mode_name(Mode m);

  // --- Screen layout (canvas units); seat i's rectangles lie 265 * i to the right ---
  static constexpr float SEAT_SHIFT = 265;
  static constexpr Rect CARD{10, 249, 255, 128};
  static constexpr Rect GUEST{8, 76, 255, 173};
  static constexpr Rect TABLE{10, 388, 399, 306};
  static constexpr Vec2 CENTER{208, 536};
  static constexpr Rect TOOL{418, 388, 112, 98};  // tool k lies 104 * k lower
  static constexpr float TOOL_STEP = 104;
  static constexpr Rect FEED{10, 706, 255, 154};
  static constexpr Rect TASK{10, 873, 265, 73};
  static constexpr Rect DONE{286, 873, 244, 73};
  static constexpr Rect PAUSE{343, 12, 66, 58};
  static constexpr Rect BACK{21, 14, 114, 57};
  static constexpr Rect RESUME{58, 774, 424, 70};
  static constexpr Rect DIALOG{58, 669, 424, 80};
  static constexpr Rect PLAY{29, 791, 482, 82};
  static constexpr Rect MANUAL{282, 692, 224, 65};
  static constexpr Rect REDO{34, 692, 224, 65};
  static constexpr Rect PREV{41, 541, 72, 100};
  static constexpr Rect NEXT{427, 541, 72, 100};
  static constexpr float WHEEL_OUTER = 174;  // a wheel move beyond this distance is ignored
  static constexpr double FLASH = 0.55;      // seconds of a machine's output flash

  // Reads and checks both files. An error names the file and key in one line.
  static std::optional<std::string> parse(const nlohmann::json& market, const nlohmann::json& cameo, Config& out);
  // Takes both files as the market's configuration; on an error nothing changes.
  std::optional<std::string> configure(const nlohmann::json& market, const nlohmann::json& cameo);

  Config cfg;
  nlohmann::json raw = nlohmann::json::object();        // config/market.json as read
  nlohmann::json callbacks = nlohmann::json::object();  // config/cameo.json as read

  // --- The day (all reset by `start`) ---
  int language = 0;
  int level = 1;
  int station = 0;  // index of the chosen plan row
  Plan plan;
  std::vector<int> jobs;  // the day's orders (job kinds), rotated
  int issued = 0;
  std::array<Guest, 2> guests;
  int focus = 0;
  std::optional<Job> inspection;  // the inspector's order; empty on ordinary days
  Mode mode = Mode::open;
  bool started = false;
  double elapsed = 0, clock = 0;
  int served = 0, missed = 0, streak = 0, combo = 0;
  int fast = 0, urgent = 0, help = 0, angry = 0, changed = 0;
  std::array<int, 6> cargo{0, 0, 0, 0, 0, 0};
  std::vector<int> cores;
  std::vector<Ticket> visits;
  int boost = 0;
  // Machines (0 sawmill/planks, 1 press/steel) and tools (0 hush, 1 boot, 2 hire).
  int limit = 0, batch = 0;
  std::array<double, 2> delays{0, 0}, busy{0, 0}, flash{0, 0};
  std::array<int, 2> stock{0, 0}, last_gain{0, 0};
  std::array<double, 3> cds{0, 0, 0};
  // The gesture in hand: finger (99 the mouse, -1 none), reference and last point.
  int hand = -1;
  Vec2 anchor, grab;
  double last_sound = -2;
  std::string toast;
  double toast_time = 0;
  // Grading and hand-over.
  int before = 0, total = 0, earned = 0;
  std::string just_unlocked;
  std::vector<Kit> kits;
  int kit = 0;
  std::vector<Ticket> returnees;
  bool active = false;
  bool preview = false;  // this day is a preview: nothing is saved, no returnees
  bool ready = false;  // one-time asset loading done (kept across days)

  // --- Operations of the root ---
  void start(MarketHost& h);
  void tick(MarketHost& h, double dt);
  void tap(MarketHost& h, Vec2 p, int touch);
  void drag(MarketHost& h, Vec2 p, int touch);
  void release(int touch);
  void pause();
  void back(MarketHost& h);
  void action(MarketHost& h);
  void exit_choice(MarketHost& h);
  void close(MarketHost& h);
  // The root leaves for the map: the visit ends and its hand-over is cleared.
  void leave();

  // --- Queries of the painters ---
  int waiting() const;
  bool serving(const Guest& g) const;
  const Guest& current() const { return guests[focus]; }
  const Job& recipe(const Guest& g) const;
  std::string guest_name(const Guest& g) const;
  bool inspection_on_time(const Guest& g) const;
  int need(int i) const;
  bool prepared() const;
  const std::string& words(const Words& w) const { return w[language < 0 || language > 2 ? 0 : language]; }
  std::string words(const char* zh, const char* en, const char* ja) const;
  const Job& job(int kind) const;
  int orders() const { return static_cast<int>(jobs.size()); }

  // --- Grading and hand-over ---
  static int best(const nlohmann::json& save, int n);
  int best(MarketHost& h, int n) const { return best(h.market_save(), n); }
  static int stars(const nlohmann::json& save);
  bool badge() const;
  int grade() const;
  std::string detail() const;
  std::string counter() const;
  bool prime() const;
  void load_kit(MarketHost& h);
  // The six cargo flags for the night, or empty when this day's report is not current.
  std::vector<int> delivery(MarketHost& h) const;
  void step_kit(int by);

  // --- The work ---
  void feed(MarketHost& h, int i);
  void use_tool(MarketHost& h, int id);
  void cancel_touch();
  void deliver(MarketHost& h);
  void note(const std::string& text, double seconds = 1.3);
  // Pose, tool or gesture targets, public for tests.
  int tool_target(int id) const;

 private:
  void _seat(MarketHost& h, int i, int replace = -1);
  void _pose(Guest& g, const std::string& tool, double duration);
  void _guests_tick(MarketHost& h, double dt);
  void _other();
  void _visit(const std::string& kind, const Guest& g);
  void _supply(MarketHost& h, int i, int n);
  void _begin(MarketHost& h, Vec2 p, int touch);
  void _worked(MarketHost& h, Guest& g);
  void _kits(MarketHost& h);
  void _handover(MarketHost& h);
  void _leave_open();  // every change away from "open" drops the gesture first
  double _time_scale() const;
  std::optional<int> press_target(Vec2 p, int touch) const;
};

}  // namespace qv
