// The daily challenge controller (`daily`): a daily run with its input trace,
// the board client that submits rated runs and reads the day's board, and the
// daily's screens (the daily screen, the calendar, the logbook, the task box,
// the results and the castle's flying gift). The rules are Orbit's.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "daily/board_reply.h"
#include "platform/math2d.h"

namespace qv {

class Trial;
class Hud;
class Node;
class HttpClient;
struct HttpReply;
using json = nlohmann::json;

// What the daily's run, board client and screens ask of the root.
class DailyHost {
 public:
  virtual ~DailyHost() = default;
  // config/orbit.json as checked at start-up.
  virtual const json& daily_config() const = 0;
  // config/trials.json and config/moon_route.json, for the day's stage.
  virtual const json& trial_settings() const = 0;
  virtual const json& daily_chart() const = 0;
  // The save dictionary, and writing it.
  virtual json& daily_save() = 0;
  virtual void persist() = 0;
  // Best stars of station n (0 when never won); the campaign's star total.
  virtual int record_level(int n) const = 0;
  virtual int star_total() const = 0;
  // The selected station.
  virtual int station() const = 0;
  virtual void cue(const std::string& key, double db = -10, double pitch = 1, double interval = 0) = 0;
  // To the map; to the castle with a line to show on arrival.
  virtual void home() = 0;
  virtual void castle_view(const std::string& report = "") = 0;
  // Puts the day's model in as the shift (stage, mission, station, no preview),
  // opens the loot counters and runs the run-in.
  virtual void daily_launch(std::shared_ptr<Trial> model) = 0;
  // Enters the daily screen's state: heroine hidden, drag dropped, sound synced.
  virtual void daily_show() = 0;
  // After a daily run: back to that station, heroine untinted and hidden, particles and drag dropped.
  virtual void daily_restore(int level) = 0;
  // The castle's flying gift (-1 none) and night look (0..3).
  virtual void set_flying_gift(int ribbon) = 0;
  virtual void set_moon_decor(int look) = 0;
  virtual int moon_decor_look() const = 0;
  // Opens a page in the system browser (never through a shell).
  virtual bool open_page(const std::string& url) = 0;
  // Keeps the board's requester in the scene tree so it is polled every frame.
  virtual void attach_node(std::shared_ptr<Node> node) = 0;
};

class Daily {
 public:
  Daily();
  ~Daily();

  // The checks of the keys the daily reads from config/orbit.json: "" or the first fault.
  static std::string check_config(const json& orbit);

  // --- Run and board (daily.cpp, daily_board.cpp) ---
  // Start-up: the requester, the board address, the castle's look, the day and a saved ticket.
  void init(DailyHost& h);
  // Rated play is open: the unlock station has been won.
  bool is_unlocked(DailyHost& h) const;
  // Seconds left in the board's day; the saved stamps; the day's date "YYYY.MM.DD".
  int64_t remain() const;
  int64_t stamps(DailyHost& h) const;
  std::string date_label() const;
  static std::string date_of(int64_t day);
  // Day number of now in the daily's zone.
  int64_t today() const;
  void start(DailyHost& h, bool ranked);
  // Before each fixed step: records the aim (and a burst), writing the quantised values back.
  void capture(Trial& s);
  void finish(DailyHost& h, const Trial& s);
  void leave(DailyHost& h);
  void query(DailyHost& h);
  void offline();
  void done(const HttpReply& reply, DailyHost& h);
  // Moves the request in flight on; the requester node calls it every frame.
  void poll();

  // The board's address ("" = offline practice) and its rules.
  std::string base;
  int64_t day = 0;
  bool busy = false, connected = false;
  bool has_info = false;
  BoardReply info;
  std::string status, receipt;
  // Said when a finished run's ticket was dropped because its day had passed; cleared at the next run.
  std::string lost;
  bool was_submit = false, active = false, rated = false;
  int64_t round_day = 0;
  int return_level = 1;
  bool pending_burst = false;
  int64_t last_score = 0;
  // The run's input trace { choice, frames, lane } and the ticket { day, trace } (null when none).
  json trace;
  json ticket;
  // Refreshed by the root for the map's button: the unlock station has been won.
  bool unlocked = false;
  // Time-outs of a submission and of a read, in seconds.
  double submit_timeout = 23, read_timeout = 4;
  static constexpr size_t REPLY_LIMIT = 32768;
  // The daily's zone: seconds added to Unix time before the day division.
  int64_t zone = 0;
  // Unix time in seconds; tests set their own clock.
  std::function<double()> now;
  // The HTTP requester; tests may put in their own.
  std::shared_ptr<HttpClient> http;

  // --- Screens (daily_screen.cpp, daily_view.cpp) ---
  static constexpr Rect ENTER{184, 165, 171, 52};
  static constexpr Rect BOOK{24, 618, 492, 177};
  static constexpr Rect SWITCH{24, 292, 492, 60};
  static constexpr Rect TO_CASTLE{24, 602, 492, 61};
  static constexpr Rect CARD{24, 719, 492, 65};
  static constexpr Rect AGAIN{28, 813, 144, 74};
  static constexpr Rect FIGHT{183, 813, 329, 74};
  static constexpr Rect LEFT{14, 823, 117, 72};
  static constexpr Rect RIGHT{409, 823, 117, 72};
  bool gifts = false, calendar = false;
  int page = 0;
  void open(DailyHost& h);
  void back(DailyHost& h);
  // Presses in the daily screen and in the logbook (`logbook` true).
  void press(DailyHost& h, Vec2 p, bool logbook = false);
  // Where the flying gift is at the root's clock t.
  static Vec2 gift_at(double t) { return {float(269 + 201 * std::sin(0.47 * t)), float(171 + 32 * std::sin(1.7 * t))}; }
  // The URL of the memorial card, "" when there is none to open.
  std::string card_url() const;

  // Drawing on the overlay (daily_view.cpp).
  void draw(Hud& u);
  void draw_log(Hud& u);
  void show_gift(Hud& u, int ribbon);
  void rule_bar(Hud& u);
  void result(Hud& u);

 private:
  void schedule(Hud& u);
  void show_board(Hud& u);
  void show_prizes(Hud& u);
  void drop_ticket(DailyHost& h);
  std::string pilot_key(DailyHost& h);
};

}  // namespace qv
