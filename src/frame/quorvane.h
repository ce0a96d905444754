// The root of the game: start-up, the frame loop with the per-state advance and
// the fixed 1/60 s step of the night, and the objects of every screen.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "daily/daily.h"
#include "day/bench_host.h"
#include "day/cameo.h"
#include "day/market.h"
#include "day/workshop.h"
#include "frame/hud.h"
#include "frame/moonglobe.h"
#include "home/album.h"
#include "home/castle.h"
#include "home/habitat.h"
#include "home/town.h"
#include "options/incident.h"
#include "options/release_menu.h"
#include "options/updates.h"
#include "platform/keys.h"
#include "platform/pcg32.h"
#include "platform/sound_player.h"
#include "shift/flight_plan.h"
#include "shift/salvage.h"
#include "story/chatter.h"
#include "story/distress.h"
#include "story/first_shift.h"
#include "story/prologue.h"
#include "story/soundtrack.h"
#include "story/voice_host.h"
#include "view/deck.h"
#include "view/loot_view.h"
#include "view/lunar_spark.h"
#include "view/partner.h"

namespace qv {

class Trial;

class Quorvane : public Deck,
                 public MarketHost,
                 public BenchHost,
                 public LootHost,
                 public PrologueHost,
                 public DailyHost,
                 public HomeHost,
                 public VoiceHost,
                 public OptionsHost,
                 public PartnerHost,
                 public CameoHost {
 public:
  using Model = Trial;
  using Spark = LunarSpark;
  using Chart = MoonGlobe;
  using UI = Hud;
  static constexpr const char* locales[3] = {"zh", "en", "ja"};
  static constexpr double RATES[4] = {1.0, 1.25, 1.5, 2.0};
  static constexpr double STEP = 1.0 / 60.0;

  Quorvane();

  // Objects kept for the program's lifetime.
  Daily daily;
  Cameo cameo;
  Album album;
  std::shared_ptr<Updates> updater = std::make_shared<Updates>();
  ReleaseMenu menu;
  Prologue cg;
  std::shared_ptr<Chatter> speech = std::make_shared<Chatter>();
  std::shared_ptr<Soundtrack> score = std::make_shared<Soundtrack>();
  FirstShift vignette;
  Incident diag;
  Workshop shop;
  Market market;
  Habitat hab;
  Town town;
  Castle castle;
  Distress distress;
  Salvage loot;
  std::shared_ptr<MoonGlobe> globe;
  std::shared_ptr<LunarSpark> actor;
  std::shared_ptr<Partner> partner;
  std::shared_ptr<Hud> hud;
  std::vector<std::shared_ptr<SoundPlayer>> voices;

  json route = json::object();
  json book = json::object();
  json stage = json::object();
  json selected = json::object();

  int pick = 0;
  std::map<std::string, double> last_effect;

  double voice_gain = 1.0;
  std::string voice_lang = "zh";
  bool subtitles = true;
  int chatter = 1, night_rate = 0;
  double music_gain = 1.0, fx_gain = 1.0;

  int level = 1, stars = 0, total_won = 0;
  json members = json::array(), rescued = json::array();
  int next_main = 1, unlocked = 1, target = 1, needed = 0, signals = 0;
  bool completed = false;
  int flying_gift = -1, support = 0;
  bool preview = false, town_loaded = false;

  int gained = 0;
  std::string medal, reward_line, cargo_msg;
  bool load_paid = false, ali_active = false;

  double bank = 0;  // game time not yet stepped, in seconds (kept in sync with bank_units_)
  double module_time = 0;
  double swat = 0, swat_span = 0.49;
  bool fly_sound = false;
  double recovering = 0;
  Vec2 pod_origin;
  double speed_smooth = 0;
  int face = 1;
  double story_clock = 0;
  int beat = -1;
  int control = -1;
  Vec2 pressed_at;
  Screen before = Screen::LIVE;
  bool short_return = false;
  bool playback = false;
  // Whether a key is held now; empty asks the platform. Tests hold keys through it.
  std::function<bool(Key)> key_held;
  // Set by the back action on the title screen; the program's loop ends.
  bool quit_requested = false;

  // --- Start-up, frame loop, save and settings, root canvas and story glue (quorvane.cpp) ---
  // Start-up in its fixed order. A missing or malformed configuration file stops it:
  // the returned line names the file and key.
  std::optional<std::string> startup();
  // Starts decoding, each on a thread of its own, the big pictures the title's first
  // frame draws (the sky, the monster sheet, the heroine's suit and faces), so a caller
  // can call it before opening the window and let the window open meanwhile. Hold the
  // result until start-up has run: start-up's loads of these files then share them.
  static std::vector<TextureRef> decode_title_pictures();
  double speed() const;
  // Fits the 540 x 960 canvas into a window of (w, h) pixels.
  void resize(int w, int h);
  void advance(double g);
  // The per-frame callback with the real time since the last frame.
  void frame_tick(double dt);
  void draw() override;
  void night_scene17() override;
  void draw_drops() override { LootView::draw_field(*this, loot); }
  void show_actor(double g);

  void set_lang(const std::string& code);
  // Writes the whole save, with the eight refreshed settings, through a temporary file.
  void persist() override;
  // The save as persist writes it, after refreshing the settings and the town's record in it.
  std::string save_text();
  // What start-up takes from the save: the save's text when it holds a JSON object
  // (false, with the save unchanged, otherwise); the player's settings; then the
  // progress, the town, the support pick and the station in focus.
  bool adopt_save(const std::optional<std::string>& text);
  void apply_settings();
  void apply_progress();
  std::string path_for_records() const;  // empty when there is no user folder
  // A save that could not be written, or an unreadable one that could not be set
  // aside, is told once on screen for SAVE_ALERT_TIME seconds of real time (and each
  // time on the warning log); a later save that works lets the next failure be told again.
  static constexpr double SAVE_ALERT_TIME = 5.0;
  std::string save_alert;  // Chinese, translated where it is drawn
  double save_alert_time = 0;
  bool save_alert_told = false;
  // A screen change frees the screen before it: once the new one has drawn its first
  // frames, the heap's free pages go back to the system.
  Screen ticked_state = Screen::TITLE;
  int trim_in = 0;
  // Set when an unreadable save stays where it is: nothing may overwrite it.
  bool save_locked = false;
  void save_failed(const std::string& log_line, const std::string& shown);
  static double gain_db(double v);
  void change_volume(int row, double delta);
  void audio_toggle() override;
  void choose_difficulty(int n);
  void sync_sound();
  std::string words(const std::string& zh, const std::string& en, const std::string& ja) const override;
  int locale_index() const override;

  void intro_begin(bool quick, bool web);
  // The first tap, click, Space or Enter of a film waiting behind its gate starts it, with its music.
  void start_film_sound();
  void finish_intro();
  void begin();
  void rescue_opening();
  void skip_distress();
  void first_scene(bool preview_only = false);
  void leave_scene();
  void roll_story(bool end = false);
  void story_done();
  void options();
  void close_options();
  void faster();
  std::string speed_text() const;

  // --- What the options screen and the exit diary ask (quorvane_options.cpp) ---
  double option_gain(int row) const override;
  bool option_muted() const override { return muted; }
  std::string voice_language() const override { return voice_lang; }
  void set_voice_language(const std::string& code) override;
  bool story_subtitles() const override { return subtitles; }
  void set_story_subtitles(bool on) override { subtitles = on; }
  int banter() const override { return chatter; }
  void set_banter(int level) override;
  void options_text_language(const std::string& code) override { set_lang(code); }
  void options_volume(int row, double delta) override { change_volume(row, delta); }
  void options_persist() override { persist(); }
  void options_cue(const std::string& key) override { cue(key); }
  void options_close() override { close_options(); }
  void voice_preview() override;
  bool subtitle_showing() const override;
  Updates& options_updater() override { return *updater; }
  Incident& options_diary() override { return diag; }
  Scene diary_scene() const override;
  double unix_time() const override;
  std::string diary_path() const override;

  // --- Screen states and input routing (quorvane_input.cpp) ---
  // The mouse takes the finger number no touch can have.
  static constexpr int MOUSE = 99;
  // Keys, touch, the mouse and the lifecycle; positions arrive in window pixels.
  bool input(const InputEvent& e) override;
  // A press at a canvas point by a finger (MOUSE for the mouse).
  void press(Vec2 point, int finger);
  // A drag (any mouse motion counts) and a release, canvas units.
  void drag(Vec2 point, int finger);
  void release(Vec2 point, int finger);
  // A key press; releases and repeats never reach it.
  void key_press(Key key);
  // The heroine steers toward a canvas point.
  void aim(Vec2 point);
  // Pause from "ready" or "live", resume from "pause".
  void freeze();
  // The back request: Esc and the platform's back.
  void back_action();
  // The platform's pause, focus loss and back request.
  void lifecycle(InputEvent::Type kind);

  // --- Campaign progress, shift start, launch and settlement (quorvane_campaign.cpp) ---
  // The daily's configuration (config/orbit.json): ribbons, its unlock station and the
  // second runner's record; empty when the file is absent.
  json daily_rules = json::object();
  bool daily_rules_loaded = false;

  int record_level(int n) const override;
  void reload_map();
  void select_level(int n, bool snap = true);
  bool locked() const;
  int stock() const override;
  // True when crew member `id` lives in the town.
  bool resident(int64_t id) const override;
  void set_support(int i);
  std::vector<std::string> weaknesses() const;
  bool resonates(const std::string& path_id) const override;
  std::string forecast() const;
  std::string gear_name() const;
  std::string route_tip() const;
  bool ending_ready() const;
  void lobby();
  void home() override;
  void map_action();
  void castle_view(const std::string& report = "") override;
  void leave_castle();
  bool build_castle();
  void base_view(const std::string& report = "");

  // What the bench reads and asks of the root besides the calls above.
  const json& trial_settings() const override { return *settings; }
  int station() const override { return level; }
  bool was_rescued(int64_t id) const override;
  int support_pick() const override { return support; }
  bool preview_station() const override { return preview; }
  void say(const std::string& id, bool force) override;
  void add_picture(const std::string& key, const std::string& file) override;
  void add_sound(const std::string& key, const std::string& file) override;

  void begin_shift();
  void workbench();
  void start(int idx) override;
  void launch(int idx);
  void finish();
  void settle_shift();
  void after_win();
  void take_module(int k);
  void cast();
  bool ali_available() const;
  bool ali_selected() const override;
  void choose_runner(bool on);
  void discharge();

  // --- What the market counter game calls (quorvane_market.cpp) ---
  // Reads config/market.json and config/cameo.json into the market; an error names the file and key.
  std::optional<std::string> load_market();
  // The loot counters' host.
  int64_t town_level() const override { return town.lv; }
  void loot_cue(const std::string& key, double db, double pitch) override { cue(key, db, pitch); }
  // The story scenes' host (quorvane.cpp): the film's state and globe, subtitles, the rigs.
  void show_intro() override;
  void film_music() override;
  Vec2 first_station_angles() const override;
  void aim_globe(Vec2 focus) override;
  TextureRef globe_picture() override;
  std::string line_words(const std::string& id) override;
  std::string line_speaker(const std::string& id) override;
  LunarSpark& hero() override { return *actor; }
  Deck::MoonWalk& monster_rig() override { return rigs; }
  TextureRef monster_sheet() override { return sheet_texture(); }
  void overlay_child(std::shared_ptr<Node> node) override;

  int market_level() const override { return level; }
  bool market_preview() const override { return preview; }
  bool market_daily() const override { return daily.active; }

  // --- What the daily asks of the root (quorvane_campaign.cpp) ---
  // The castle's night look chosen with stamps (0..3), which the castle reads.
  int moon_decor = 0;
  const json& daily_config() const override { return daily_rules; }
  const json& daily_chart() const override { return route; }
  json& daily_save() override { return *save_data; }
  int star_total() const override { return stars; }
  void daily_launch(std::shared_ptr<Trial> model) override;
  void daily_show() override;
  void daily_restore(int level) override;
  void set_flying_gift(int ribbon) override { flying_gift = ribbon; }
  void set_moon_decor(int look) override { moon_decor = look; }
  int moon_decor_look() const override { return moon_decor; }
  bool open_page(const std::string& url) override;
  void attach_node(std::shared_ptr<Node> node) override { add_child(std::move(node)); }
  int market_language() const override { return locale_index(); }

  // PartnerHost
  TextureRef partner_texture(const std::string& key) override { return lookup(key); }

  // CameoHost
  Trial* cameo_model() override { return race.get(); }
  bool cameo_live() const override { return state == Screen::LIVE; }
  bool cameo_daily() const override { return daily.active; }
  bool cameo_preview() const override { return preview; }
  double cameo_recovering() const override { return recovering; }
  bool cameo_knocking() const override;
  bool cameo_subtitle() const override;
  int cameo_level() const override { return level; }
  int cameo_language() const override { return locale_index(); }
  Market& cameo_market() override { return market; }
  std::vector<int> cameo_delivery() override { return market.delivery(*this); }
  void cameo_cue(const std::string& key, double db, double pitch) override { cue(key, db, pitch); }
  void cameo_burst(Vec2 at, Color c, double radius, double life) override { emit("burst", at, c, radius, life); }
  const Style& cameo_canvas() const override { return *this; }
  bool market_ali() const override { return ali_selected(); }
  double market_helper_seconds() const override;
  void market_cue(const std::string& key, double db, double pitch, double interval) override;
  void market_say(const std::string& line) override;
  json& market_save() override { return *save_data; }
  void market_persist() override { persist(); }
  void market_bench() override { workbench(); }
  void market_redo() override { begin_shift(); }
  void market_home() override { home(); }
  void market_night() override { start(0); }
  std::string market_path(int first, int second) const override;
  bool market_fears(const std::string& path) const override { return resonates(path); }
  std::string market_core_key(int piece) const override;
  void market_load(const std::string& core, int first, int second, const std::string& path_id,
                   int quality) override;
  // The figures', panels' and tools' pictures and sounds, on the market's first visit (market_art.cpp).
  void market_assets() override;

  // --- What the home screens ask (quorvane_home.cpp) ---
  // Reads config/album.json and config/habitat.json (with the base's keys of shift_help.json).
  std::optional<std::string> load_home(const json& shift_help);
  const json& home_settings() const override { return *settings; }
  json& home_save() override { return *save_data; }
  Town& home_town() override { return town; }
  std::vector<int64_t> home_members() const override;
  bool home_rescued(int64_t id) const override { return was_rescued(id); }
  int home_record(int station) const override { return record_level(station); }
  int home_lang() const override { return locale_index(); }
  int home_stock() const override { return stock(); }
  int home_station() const override { return level; }
  int home_stars() const override { return stars; }
  int home_support() const override { return support; }
  Screen home_state() const override { return state; }
  bool home_ending_ready() const override { return ending_ready(); }
  std::string home_report() const override { return cargo_msg; }
  std::string home_tip() const override { return route_tip(); }
  int home_night_look() const override;
  void home_cue(const std::string& key, double db, double pitch) override { cue(key, db, pitch); }
  void home_persist() override { persist(); }
  bool home_build() override { return build_castle(); }
  void home_map() override { home(); }
  void home_base() override { base_view(); }
  void home_castle() override { castle_view(); }
  void home_leave() override { leave_castle(); }
  void home_bench() override { workbench(); }
  void home_pick_support(int i) override { set_support(i); }
  void home_sound_toggle() override { audio_toggle(); }
  void home_picture(const std::string& key, const std::string& file) override;
  Node* home_layer() override { return hud.get(); }

  // --- Event effects, sound cues, notices and feedback particles (quorvane_effects.cpp) ---
  static constexpr size_t FEEDBACK_CAP = 216;
  static constexpr int VOICES = 16;
  // The 22 samples every screen may cue, loaded at start-up from audio/<key>.wav.
  static const std::vector<std::string>& sample_keys();
  // The sound table by key; screens add their own keys when they first open.
  std::map<std::string, std::shared_ptr<Sample>> sample_bank;

  // Loads the 22 samples; a missing or broken file is logged and that key stays silent.
  void load_samples();
  // Adds one sample to the table (a key already there is kept).
  void add_sample(const std::string& key, const std::string& rel_path);
  void effects();
  void cue(const std::string& key, double db = -10, double pitch = 1, double interval = 0) override;
  void silence();
  void notify(const std::string& text, Color c, double time);
  void emit(const std::string& type, Vec2 at, Color c, double r, double span, ParticleDest dest = {});
  // The unseeded generator of presentation and campaign seeds; never the model's.
  static Pcg32& fx_rng();

  // --- What the voice channel, the night radio and the soundtrack read (quorvane_voice.cpp) ---
  Screen screen_state() const override { return state; }
  int banter_level() const override { return chatter; }
  double voice_volume() const override { return voice_gain; }
  double music_volume() const override { return music_gain; }
  double fx_volume() const override { return fx_gain; }
  bool muted_now() const override { return muted; }
  bool subtitles_on() const override { return subtitles; }
  int speed_index() const override { return night_rate; }
  double game_speed() const override { return speed(); }
  int difficulty_level() const override { return difficulty; }
  bool headless() const override;
  bool playback_on() const override { return playback; }
  int station_number() const override { return level; }
  int unlocked_count() const override { return unlocked; }
  bool preview_night() const override { return preview; }
  const json& mission() const override { return selected; }
  Trial* night_model() const override { return race.get(); }
  bool ali_fighting() const override { return ali_active; }
  bool daily_active() const override { return daily.active; }
  int64_t daily_round() const override;
  bool market_played() const override { return market.active; }
  int market_grade() const override { return market.grade(); }
  bool market_held() const override;
  bool film_waiting() const override { return state == Screen::INTRO && cg.waiting; }
  bool night_mods_taken() const override;
  Rect visible_frame() const override { return frame; }
  json& save_record() override { return *save_data; }
  bool voice_sounding() const override { return speech->sounding(); }
  bool audio_exists(const std::string& rel_path) const override;
  std::shared_ptr<Stream> load_stream(const std::string& rel_path) override;
  std::shared_ptr<Sample> load_sample(const std::string& rel_path) override;

 private:
  // quorvane.cpp
  void read_save();
  void title_scene();
  void cinema();
  void advance_story(double g);
  void pose_story_figure(double g);
  double brief_time() const;
  TextureRef sheet_texture() const;
  static double positive_mod(double a, double b);
  void fixed_step(double g);
  // The bank counted in millionths of a step, so whole steps never drift.
  int64_t bank_units_ = 0;
  static constexpr int64_t UNITS_PER_STEP = 1000000;
};

}  // namespace qv
