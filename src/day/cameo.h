// The night cameo: the guests the day's market recorded as returnees come back
// one by one during a campaign night, fly, hop or parachute onto the span and
// give the shift one effect each on landing. It keeps out of the night's dangers
// and story beats, and never runs in the daily or a preview night.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "day/market.h"
#include "platform/math2d.h"

namespace qv {

class Style;
class Trial;
struct Walker;

// What the cameo asks of the game around it; the root implements it, tests fake it.
class CameoHost {
 public:
  virtual ~CameoHost() = default;
  virtual Trial* cameo_model() = 0;             // the night's model, null before the first
  virtual bool cameo_live() const = 0;          // the screen state is "live"
  virtual bool cameo_daily() const = 0;         // a daily run is active
  virtual bool cameo_preview() const = 0;       // the station-60 preview night
  virtual double cameo_recovering() const = 0;  // the freed rescue pod's flight home, seconds left
  virtual bool cameo_knocking() const = 0;      // the radio's pod knock is on
  virtual bool cameo_subtitle() const = 0;      // a voice subtitle is on screen near the top
  virtual int cameo_level() const = 0;          // the selected station
  virtual int cameo_language() const = 0;       // 0 zh, 1 en, 2 ja
  virtual Market& cameo_market() = 0;
  virtual std::vector<int> cameo_delivery() = 0;  // the market's six supply flags, empty when not handed over
  virtual void cameo_cue(const std::string& key, double db, double pitch) = 0;
  // A "burst" feedback particle at canvas point `at`.
  virtual void cameo_burst(Vec2 at, Color c, double radius, double life) = 0;
  // The canvas the cameo places things with (lane projection, skill centre).
  virtual const Style& cameo_canvas() const = 0;
};

class Cameo {
 public:
  // Configured seconds of config/cameo.json's `schedule`.
  struct Schedule {
    double first = 0, interval = 0, retry = 1, flight = 1, pad = 0, hold = 1;
  };

  std::vector<Market::Ticket> queue;  // returnee tickets still to come, in order
  Market::Ticket current;             // the ticket on stage, when `on_stage`
  bool on_stage = false;
  nlohmann::json spec = nlohmann::json::object();  // its `events` record
  nlohmann::json cfg = nlohmann::json::object();   // config/cameo.json as the market read it
  Schedule schedule;
  uint64_t attempt = 0;  // serial of the model armed for; 0 = not armed
  double due = 0;        // model time before which no returnee starts
  double age = 0;        // seconds of the current scene (frame time)
  double hold = 0;       // length of the current scene
  bool applied = false;  // the current returnee has landed
  int64_t target_id = 0;
  int side = 1;  // minus the target's lane, or the heroine's lane without a target
  Vec2 landing;
  std::vector<int64_t> marked;  // uids of the monsters the landing touched
  double haste = 0;             // seconds of hire haste left
  double spare_charge = 0;      // rage held back until the next burst is over

  // Arms for the night that just launched (every launch, retries included).
  void begin(CameoHost& h);
  // One frame of the live shift, after the fixed steps, with the frame's game time.
  void tick(CameoHost& h, double dt);
  // The scene on the overlay canvas `ui`.
  void draw(Style& ui, CameoHost& h) const;

  bool armed_for(const Trial& m) const;
  // True while the night's dangers or story beats keep the cameo waiting.
  bool unsafe(const CameoHost& h, const Trial& m) const;
  // True when a returnee started now would land clear of what is coming.
  bool room(const Trial& m) const;

  // Reads the `schedule` of config/cameo.json (already checked at load).
  static Schedule read_schedule(const nlohmann::json& cameo);

 private:
  bool allowed(CameoHost& h) const;
  void start(CameoHost& h, Trial& m);
  void follow(CameoHost& h, Trial& m);
  void land(CameoHost& h, Trial& m);
  Vec2 spot(CameoHost& h, const Trial& m, const Walker* target) const;
  void end_scene();
  double ev(const std::string& key, double def = 0) const;
  void caption(Style& ui, CameoHost& h) const;
};

}  // namespace qv
