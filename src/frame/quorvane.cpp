/*
 * Runs the game from its root node. startup loads and checks the rule files, reads the save and
 * builds the child nodes; after that frame_tick drives every frame, capping the time, scaling it
 * by the game speed, letting advance hand it to the current screen and then posing the figures. A
 * shift itself moves in fixed steps, so its course does not hang on the frame rate. The value of
 * `state` decides what is ticked, posed and painted. Settings and progress share one JSON
 * document, *save_data, which persist refreshes from the live fields and writes to disk.
 */
#include "frame/quorvane.h"

#include <algorithm>
#include <cmath>

#include "daily/orbit.h"
#include "frame/overtime_ui.h"
#include "kit/spark_sheet.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/os.h"
#include "shift/overtime.h"
#include "shift/trial.h"

namespace qv {

namespace {

// A configuration file must exist and hold a JSON object.
std::optional<std::string> load_config(const std::string& rel, json& out) {
  // An empty result means success, and a text is the error to show. `out` is assigned only after
  // all checks have passed, so a failed load leaves it as it was.
  auto text = files::read_data_text(rel);
  if (!text) return rel + ": cannot read the file";
  json j = parse_json(*text);
  if (j.is_discarded()) return rel + ": not valid JSON";
  if (!j.is_object()) return rel + ": the top level must be an object";
  out = std::move(j);
  return std::nullopt;
}

std::optional<std::string> need_section(const json& j, const std::string& file, const std::string& key) {
  auto it = j.find(key);
  if (it == j.end()) return file + ": missing key \"" + key + "\"";
  if (!it->is_object()) return file + ": key \"" + key + "\" must be an object";
  return std::nullopt;
}

}  // namespace

Quorvane::Quorvane() { state = Screen::MENU; }

// Starts decoding the pictures of the title early. Files that are absent or fail to load are
// skipped, so the list can be shorter than the four names. It holds references that keep these
// textures alive for the caller.
std::vector<TextureRef> Quorvane::decode_title_pictures() {
  std::vector<TextureRef> ahead;
  // Without mipmaps: a later load that wants them turns them on, as it would have anyway.
  for (const char* rel : {SKY, ANGRY, spark_sheet::SUIT, spark_sheet::FACES})
    if (files::data_exists(rel))
      if (TextureRef t = Texture::load(files::data_path(rel), false)) {
        t->decode_ahead();
        ahead.push_back(std::move(t));
      }
  return ahead;
}

std::optional<std::string> Quorvane::startup() {
  // Every step of startup that can fail returns its message at once, leaving the later nodes
  // unbuilt. The order matters: settings come first because the plan, the workshop and the
  // campaign book are read out of them.
  if (auto err = load_config("config/trials.json", *settings)) return err;
  for (const char* section : {"quorvane", "hammer", "rage", "campaign"})
    if (auto err = need_section(*settings, "config/trials.json", section)) return err;

  // The save must be read before apply_settings, which takes language and volumes from it. A
  // playback run leaves the player's save alone and starts from what *save_data already holds.
  if (!playback) read_save();
  const json& sd = *save_data;
  apply_settings();
  // A broken phrase table still lets the game start, in Chinese, but says why.
  if (std::string why = Lang::problem(); !why.empty()) os::log_warning(why);

  add_child(score);
  add_child(speech);
  speech->load_table();
  json release;
  if (auto err = load_config("config/release.json", release)) return err;
  if (std::string err = Release::check(release); !err.empty()) return err;
  add_child(updater);
  updater->attach(Release::read(release), os::platform_name(), this_device());
  if (!playback) diag.open(*this);
  book = (*settings)["campaign"];
  if (auto err = load_config("config/orbit.json", daily_rules)) return err;
  if (std::string err = Daily::check_config(daily_rules); !err.empty()) return err;
  daily_rules_loaded = true;
  daily.init(*this);

  if (auto err = load_config("config/moon_route.json", route)) return err;
  json cargo;
  if (auto err = load_config("config/cargo.json", cargo)) return err;
  if (auto err = Plan::check_config(*settings, route, cargo)) return err;
  Trial::use_cargo(cargo);
  // The night's other rule files, read once and shared by every shift.
  json forge, overtime, salvage, orbit;
  for (auto [rel, out] : {std::pair{"config/forge.json", &forge}, std::pair{"config/overtime.json", &overtime},
                          std::pair{"config/salvage.json", &salvage}, std::pair{"config/orbit.json", &orbit}})
    if (auto err = load_config(rel, *out)) return err;
  // The draft bag follows the order in which the file writes its cards.
  auto overtime_text = files::read_data_text("config/overtime.json");
  auto card_order = overtime_text ? keys_in_file_order(*overtime_text, "cards") : std::vector<std::string>{};
  // All four rule sets are handed over while the list is built, before the loop looks at the first
  // message. If several fail, the one reported is the first in this order.
  for (std::string err : {Forge::use_config(forge), Overtime::use_config(overtime, card_order), Orbit::use_config(orbit),
                          Salvage::use_config(salvage)})
    if (!err.empty()) return err;
  if (auto err = load_market()) return err;
  // The bench's rules and its crew's helps.
  json workshop, shift_help;
  if (auto err = load_config("config/workshop.json", workshop)) return err;
  if (auto err = load_config("config/shift_help.json", shift_help)) return err;
  if (std::string err = Workshop::check(workshop, shift_help, *settings); !err.empty()) return err;
  shop.configure(workshop, shift_help, *settings);
  if (auto err = load_home(shift_help)) return err;
  globe = std::make_shared<MoonGlobe>();
  add_child(globe);
  // The stations must exist before apply_progress below, which ends by turning the globe to the
  // current level.
  globe->configure(route, 0);

  apply_progress();
  state = Screen::TITLE;

  atlas();
  // The logbook's ribbons (and the castle's flying gift) name their own icons.
  for (const json& row : jget(daily_rules, "ribbons")) {
    std::string key = row.is_array() && row.size() > 3 ? to_str(row[3]) : "";
    // Rows without an icon name and icons already loaded are passed over, so a name used by two
    // ribbons is loaded once.
    if (key.empty() || tex->count(key)) continue;
    add_picture(key, files::data_exists("art/" + key + ".png") ? "art/" + key + ".png" : "art/" + key + ".webp");
  }
  // The creature rigs need the pixel size of the sheet, so this has to follow atlas(). Without the
  // sheet they are set up with a size of zero.
  if (auto it = tex->find(std::string("moon_feral")); it != tex->end() && it->second)
    rigs.init(CELLS, 9, {float(it->second->width()), float(it->second->height())});
  else
    rigs.init(CELLS, 9, {0, 0});

  actor = std::make_shared<LunarSpark>();
  actor->z = 68;
  add_child(actor);
  actor->setup();
  partner = std::make_shared<Partner>();
  partner->visible = false;
  partner->z = 68;
  add_child(partner);
  partner->setup(*this);

  hud = std::make_shared<Hud>();
  hud->host = this;
  // The Hud shares these tables with the root instead of copying them. Code that replaces a
  // document must therefore assign through the pointer, as adopt_save does, or the Hud would go on
  // reading the old one.
  hud->tex = tex;
  hud->settings = settings;
  hud->save_data = save_data;
  hud->z = 145;
  add_child(hud);

  load_samples();
  // A fixed pool of sixteen players for sound effects; sync_sound pauses and resumes them
  // together.
  for (int i = 0; i < 16; ++i) {
    auto player = std::make_shared<SoundPlayer>();
    voices.push_back(player);
    add_child(player);
  }
  sync_sound();
  resize(540, 960);
  if (!playback) {
    // The full film plays only until film_seen is stored; later starts get the quick version. The
    // last argument is set only for a first run on the web.
    bool first = !jbool(sd, "film_seen", false);
    intro_begin(!first, first && os::platform_name() == "Web");
  }
  // Poses the figures with zero elapsed time, so the first frame drawn has them in place.
  show_actor(0);
  return std::nullopt;
}

// Only a live shift outside the daily run is sped up. The chosen rate is limited to what the level
// allows without being changed: a stored 3 on a level with no record uses RATES[2] and returns to
// 3 on a level already cleared.
double Quorvane::speed() const {
  if (state != Screen::LIVE || daily.active) return 1.0;
  int m = record_level(level) > 0 ? 3 : 2;
  return RATES[std::clamp(std::min(night_rate, m), 0, 3)];
}

// Fits the 540 by 960 canvas into the window, centred and undistorted. `frame` is the whole window
// in canvas units: a window of 1080 by 960 gives factor 1, an offset of 270 and a frame from x =
// -270 with width 1080. Backgrounds fill `frame`, so they also cover the side bands.
void Quorvane::resize(int w, int h) {
  if (w <= 0 || h <= 0) return;
  float factor = std::min(w / 540.0f, h / 960.0f);
  Vec2 placement = (Vec2{float(w), float(h)} - Vec2{540, 960} * factor) / 2;
  scale = {factor, factor};
  position = placement;
  frame = {-placement.x / factor, -placement.y / factor, w / factor, h / factor};
  queue_redraw();
}

void Quorvane::frame_tick(double dt) {
  // After a stall at most 0.1 s is played, so the game slows down instead of jumping ahead. The
  // game speed applies to g alone; the save alert, speech and music run on unscaled time.
  double span = std::min(dt, 0.1);
  double g = span * speed();
  save_alert_time = std::max(0.0, save_alert_time - span);
  advance(g);
  show_actor(g);
  speech->update(*this, span);
  score->tick(*this, span);
  if (!playback) diag.mark(*this);
  queue_redraw();
  if (hud) hud->queue_redraw();
  // Memory is given back on the third frame after a change of screen, when the new screen has had
  // time to settle. Another change before then starts the count again.
  if (state != ticked_state) {
    ticked_state = state;
    trim_in = 3;
  } else if (trim_in > 0 && --trim_in == 0) {
    os::return_free_memory();
  }
}

void Quorvane::advance(double g) {
  // Returning before the clock moves freezes everything animated from it while the game is paused.
  if (state == Screen::PAUSE) return;
  clock += g;
  // Dispatch uses the screen the frame began with, because the ticks below may change `state`.
  // Code further down that must see such a change reads `state` itself.
  const Screen s = state;
  if (s == Screen::VIGNETTE) {
    if (vignette.tick(*this, g)) leave_scene();
    return;
  }
  if (s == Screen::INTRO) {
    if (cg.tick(*this, g)) finish_intro();
    return;
  }
  if (s == Screen::TITLE || s == Screen::ALBUM || s == Screen::LOGBOOK || s == Screen::DAILY || s == Screen::RUNNER ||
      s == Screen::OPTIONS)
    return;
  if (s == Screen::DISTRESS) {
    if (distress.tick(*this, g)) skip_distress();
    return;
  }
  if (s == Screen::CASTLE) return castle.tick(*this, g);
  if (s == Screen::MAP) return globe->advance(g);
  if (s == Screen::OPENING || s == Screen::FINALE) return advance_story(g);
  if (s == Screen::MARKET) return market.tick(*this, g);
  if (s == Screen::BENCH) return shop.tick(*this, g);
  if (s == Screen::BASE) return hab.tick(*this, g);
  if (s == Screen::RECIPES) return;
  if (s == Screen::DRAFT) {
    module_time += g;
    return;
  }
  if (s == Screen::END) {
    results_clock += g;
    return;
  }
  if ((s != Screen::READY && s != Screen::LIVE) || !race) return;

  if (!playback) {
    // The key_held hook, when set, replaces the real keyboard entirely. Opposite keys held
    // together cancel out, and a playback run skips keyboard steering.
    auto down = [&](Key a, Key b) { return key_held ? key_held(a) || key_held(b) : input::held(a) || input::held(b); };
    int side = (down(Key::D, Key::RIGHT) ? 1 : 0) - (down(Key::A, Key::LEFT) ? 1 : 0);
    if (side != 0) race->aim = std::clamp(race->aim + side * g * 2.62, -0.91, 0.91);
  }

  if (s == Screen::READY) {
    ready_time -= g;
    double step = g * jnum(jget(*settings, "quorvane"), "speed", 1.0);
    // During the countdown the model is not stepped, so the heroine's walk toward the aim is done
    // here, at most `step` per frame so that she cannot overshoot.
    race->lane += std::clamp(race->aim - race->lane, -step, step);
    if (ready_time <= 0) {
      state = Screen::LIVE;
      // The shift starts with no time saved up, so its first step falls a full step after the
      // countdown ends.
      bank = 0;
      bank_units_ = 0;
    }
    return;
  }

  // Walking backwards lets an entry be erased without skipping the one after it.
  for (size_t i = feedback.size(); i-- > 0;) {
    feedback[i].age += g;
    if (feedback[i].age >= feedback[i].span) feedback.erase(feedback.begin() + long(i));
  }
  for (double* v : {&small_flash, &notice_time, &hit_flash, &recovering, &swat}) *v = std::max(0.0, *v - g);
  shift = std::max(0.0, shift - 2.82 * g);

  double release = jnum(jget(*settings, "hammer"), "release", 0.5);
  // swat counts down from swat_span, so the throw happens once the elapsed part passes `release`.
  // With a span of 0.4 s and a release of 0.5 that is when swat drops below 0.2. Clearing
  // fly_sound keeps it to one effect per swing.
  if (fly_sound && swat < swat_span * (1 - release)) {
    fly_sound = false;
    score->throw_fx(*this);
    emit("spark", actor->place(actor->contact_point), GOLD, 29, 0.19);
  }

  fixed_step(g);

  LootLink::tick(loot, *this, g);
  cameo.tick(*this, g);
  // fixed_step may just have opened the draft, so `state` is checked again. A message is taken
  // only when nothing more urgent is on screen; until then it waits in the model.
  if (state == Screen::LIVE && race->extra && race->extra->has_message() && race->danger == 0 && !race->ink.busy() &&
      recovering <= 0) {
    notify(race->extra->take_message(Lang::lang()), GOLD, 1.65);
    cue("board_ready", -14, 1.25);
  }
  steps = race->t * 0.202;
  if (!race->result.empty()) finish();
}

void Quorvane::fixed_step(double g) {
  // Time is banked in whole units, so no rounding error builds up from adding small fractions. A
  // frame of 0.025 s is worth 1.5 steps: one step runs and half a step stays for the next frame.
  // `bank` is the same amount in seconds.
  bank_units_ += std::llround(g * 60.0 * double(UNITS_PER_STEP));
  bank = double(bank_units_) / (60.0 * double(UNITS_PER_STEP));
  // Without a draft_at in the campaign the default lies so far off that the core pick never comes
  // due.
  double draft_at = jnum(book, "draft_at", 1e18);
  while (bank_units_ >= UNITS_PER_STEP && race->result.empty()) {
    // The daily run replaces the ordinary model tick with its own, after the daily code has
    // captured its input for this step.
    if (daily.active) {
      daily.capture(*race);
      Orbit::tick(*race);
      const json& task = jget(race->mission, "daily");
      if (jnum(task, "flash") > 0.711) cue(jbool(task, "success") ? "glimmer" : "gasp", -10);
    } else {
      race->tick(STEP);
    }
    bank_units_ -= UNITS_PER_STEP;
    bank = double(bank_units_) / (60.0 * double(UNITS_PER_STEP));
    // Called after each step and not once per frame, since a fast or slow frame can hold several
    // steps.
    effects();
    if (!race->result.empty()) break;
    bool core_due = race->t >= draft_at && race->perk.empty();
    // The night mods are asked only when the core pick is not due: asking may build their offers.
    if (core_due || (race->extra && race->extra->ready(*race))) {
      module_time = 0;
      state = Screen::DRAFT;
      control = -1;
      // Leftover time is dropped along with the loop, so the shift does not lurch forward when
      // play resumes after the pick.
      bank = 0;
      bank_units_ = 0;
      sync_sound();
      cue("glimmer", -7);
      break;
    }
  }
}

void Quorvane::set_lang(const std::string& code) {
  Lang::set_lang(std::find(std::begin(locales), std::end(locales), code) != std::end(locales) ? code : "zh");
}

// Mute works on the whole device and may be set at any time. The players are held only on the
// pause screen, so this has to be called again after `state` changes.
void Quorvane::sync_sound() {
  if (AudioDevice* device = AudioDevice::instance()) device->set_muted(muted);
  for (auto& v : voices) v->set_paused(state == Screen::PAUSE);
}

void Quorvane::show_actor(double g) {
  if (state == Screen::VIGNETTE) return vignette.pose(*this, g);
  if (state == Screen::INTRO) return cg.pose(g);
  // Not in "end": the partner would stand over the results page.
  bool night = state == Screen::LIVE || state == Screen::READY || state == Screen::DRAFT || state == Screen::PAUSE;
  partner->visible = ali_active && night;
  // The partner stands in for the heroine, so the two are not shown together during a shift.
  if (partner->visible) actor->visible = false;
  if (state == Screen::TITLE || state == Screen::OPENING || state == Screen::FINALE) return pose_story_figure(g);
  // These screens keep the last pose, which leaves the figure standing still behind the board or
  // menu.
  if (state == Screen::PAUSE || state == Screen::DRAFT || state == Screen::END) return;
  if (state != Screen::READY && state != Screen::LIVE) {
    actor->visible = false;
    return;
  }
  if (!race) return;
  const Trial& m = *race;
  // A threshold keeps tiny movements from flipping her back and forth. Standing almost still near
  // an edge, she faces against the side she is on.
  if (std::fabs(m.dx) > 0.5) face = m.dx > 0 ? 1 : -1;
  if (std::fabs(m.lane) > 0.69 && std::fabs(m.dx) < 0.06) face = int(-m.side());
  double v = std::min(285.0, 91.0 * std::fabs(m.dx));
  // The exponential makes the smoothing independent of the frame rate. At 1/60 s it closes 1 -
  // exp(-0.3), about 26%, of the gap per frame.
  speed_smooth += (v - speed_smooth) * (1 - std::exp(-18 * g));
  actor->visible = !partner->visible;
  actor->position = project({float(m.lane), 0});
  float grow = float(1 + 0.087 * shift);
  actor->scale = Vec2{0.151f, 0.147f} * grow;
  // Progress of the swing from 0 to 1, and 1 when there is none. Between 0.426 and 0.77 the hammer
  // is out of her hand, so it and the bell are hidden.
  double w = swat_span > 0 ? 1 - swat / swat_span : 1;
  bool in_hand = w < 0.426 || w > 0.77;
  if (actor->hammer) actor->hammer->visible = in_hand;
  if (actor->bell) actor->bell->visible = in_hand;
  actor->impact17 = float(hit_flash);
  double rage_max = std::max(1e-9, jnum(jget(*settings, "rage"), "max", 1.0));
  actor->pose(float(g), float(speed_smooth), float(face), float(m.energy / rage_max), m.boost > 0 ? 1.0f : 0.0f,
              float(w), float(shift));
  double full = std::max(1.0, double(m.rank.hp));
  double lost = std::clamp(1 - double(m.hp) / full, 0.0, 1.0);
  double pulse = std::max(0.0, std::sin(clock * (4 + 10 * lost)));
  // Red comes from two sources: a fresh hit, and a pulse that grows stronger and quicker as health
  // falls. At half health the pulse alone peaks at 0.64 * 0.5 = 0.32; a hit_flash of 0.5 already
  // reaches the cap of 0.86.
  float red = float(std::clamp(1.72 * hit_flash + 0.64 * lost * pulse, 0.0, 0.86));
  actor->self_modulate = WHITE.lerp(Color::rgb(0xff3127), red);
  if (partner->visible) {
    partner->position = actor->position;
    partner->self_modulate = actor->self_modulate;
    partner->pose(float(g), float(speed_smooth), float(face), float(m.energy / rage_max), m.boost > 0 ? 1.0f : 0.0f,
                  float(w), float(shift));
  }
}

void Quorvane::pose_story_figure(double g) {
  // The share of the current beat that has passed. Each beat's movement is timed by it, so
  // changing brief_time stretches the whole story evenly.
  double u = positive_mod(story_clock / brief_time(), 1.0);
  int k = beat;
  bool shown = state == Screen::TITLE || (state == Screen::OPENING && (k == 3 || k == 4)) ||
               (state == Screen::FINALE && (k == 2 || k == 4));
  actor->visible = shown;
  if (!shown) return;
  float scl = 0.322f, run = 0, mood = 0, attack = 1;
  Vec2 at{190, 704};
  if (state == Screen::TITLE) {
    // On the title she strikes once every five seconds: the swing begins at 3.75 s, is complete
    // about 0.87 s later and holds until the cycle restarts.
    attack = float(std::clamp((positive_mod(clock, 5) - 3.75) * 1.15, 0.0, 1.0));
  } else if (state == Screen::FINALE) {
    scl = 0.244f;
    at = {132, 627};
    attack = k == 2 ? float(std::clamp(1.5 * u, 0.0, 1.0)) : 1;
  } else if (k == 3) {
    // She runs in from the left and arrives at 0.7 of the beat, while the running motion fades out
    // between 0.49 and 0.82, so the legs come to rest around the time she stops.
    run = float(255 * (1 - smoothstep(0.49, 0.82, u)));
    at = {float(-120 + (172 + 120) * smoothstep(0, 0.7, u)), 620};
  } else {
    scl = 0.28f;
    at = {127, 635};
    mood = 1;
    attack = float(std::clamp((u - 0.05) * 1.62, 0.0, 1.0));
  }
  actor->position = at;
  actor->scale = {scl, scl};
  if (actor->hammer) actor->hammer->visible = true;
  if (actor->bell) actor->bell->visible = true;
  actor->impact17 = -1;
  actor->pose(float(g), run, 1, 0.1f, mood, attack, 0);
}

void Quorvane::intro_begin(bool quick, bool web) { cg.start(*this, quick, web); }

void Quorvane::show_intro() {
  silence();
  state = Screen::INTRO;
  control = -1;
  // The figures are tested for null here, unlike in the other scene changes.
  if (actor) actor->visible = false;
  if (partner) partner->visible = false;
}

void Quorvane::start_film_sound() {
  if (state == Screen::INTRO && cg.release_gate()) film_music();
}

void Quorvane::film_music() { score->intro(*this); }

Vec2 Quorvane::first_station_angles() const {
  if (!globe || globe->angles.empty()) return {};
  return {float(globe->angles[0].x), float(globe->angles[0].y)};
}

// Sets the view directly, without easing, and leaves the globe's own `aim` alone. finish_intro
// then calls choose, which turns it to the player's level.
void Quorvane::aim_globe(Vec2 focus) {
  if (!globe) return;
  globe->focus = {focus.x, focus.y};
  globe->project();
}

TextureRef Quorvane::globe_picture() {
  if (!globe) return nullptr;
  globe->read_meshes();
  return globe->picture();
}

// Subtitle texts come from the voice channel's line table.
std::string Quorvane::line_words(const std::string& id) { return speech->words_for(*this, id); }
std::string Quorvane::line_speaker(const std::string& id) { return speech->actor_name(*this, id); }

// The Hud takes a share in the node. Before the Hud exists the node is silently dropped.
void Quorvane::overlay_child(std::shared_ptr<Node> node) {
  if (hud) hud->add_child(std::move(node));
}

void Quorvane::finish_intro() {
  globe->choose(level - 1, true);
  // Only the full film, watched, sets the flag; the short version leaves the save unchanged.
  if (!cg.is_short() && cg.watched()) {
    (*save_data)["film_seen"] = true;
    persist();
  }
  speech->reset();
  state = Screen::TITLE;
  actor->visible = true;
  actor->self_modulate = WHITE;
  control = -1;
}

// A player with neither flag gets the distress scene. One who has a flag but no `seen` goes
// through skip_distress, which stores what is missing and goes home, so the next call leads
// straight there.
void Quorvane::begin() {
  const json& sd = *save_data;
  if (jbool(sd, "castle_intro") || jbool(sd, "film_seen")) {
    if (!jbool(sd, "seen")) return skip_distress();
    return home();
  }
  rescue_opening();
}

void Quorvane::rescue_opening() {
  silence();
  control = -1;
  state = Screen::DISTRESS;
  actor->visible = false;
  partner->visible = false;
  distress.open(*this);
}

// The shared way out of the distress scene: advance comes here when the scene ends by itself, and
// begin when it is not to be shown.
void Quorvane::skip_distress() {
  (*save_data)["castle_intro"] = true;
  (*save_data)["seen"] = true;
  persist();
  home();
}

void Quorvane::first_scene(bool preview_only) {
  // Remembered until leave_scene, where a preview returns to the lobby without marking the scene
  // as seen or starting a shift.
  short_return = preview_only;
  silence();
  state = Screen::VIGNETTE;
  control = -1;
  actor->visible = false;
  partner->visible = false;
  vignette.start(*this);
}

void Quorvane::leave_scene() {
  silence();
  // The scene has posed the figures its own way, so that pose is ended before either way out.
  vignette.end_pose(*this);
  if (short_return) return lobby();
  (*save_data)["station1_intro"] = true;
  persist();
  begin_shift();
}

void Quorvane::options() {
  silence();
  menu.page = 0;
  menu.history = false;
  state = Screen::OPTIONS;
  control = -1;
  actor->visible = false;
  cue("tap");
}

void Quorvane::close_options() {
  // Leaving the options page also stops whatever the updater has under way.
  updater->cancel();
  lobby();
}

// Copies the save into the live fields, with a default for each missing key; save_text is the way
// back. The difficulty is stored under the key "rank".
void Quorvane::apply_settings() {
  const json& sd = *save_data;
  set_lang(jstr(sd, "language", "zh"));
  // Only a missing key takes the text language; any other value that is not one of the three is Chinese.
  voice_lang = sd.contains("voice_language") ? jstr(sd, "voice_language") : Lang::lang();
  if (std::find(std::begin(locales), std::end(locales), voice_lang) == std::end(locales)) voice_lang = "zh";
  voice_gain = jnum(sd, "speech_gain", 1.0, 0.0, 1.0);
  subtitles = jbool(sd, "subtitles", true);
  chatter = int(jint(sd, "chatter", 1, 0, 2));
  night_rate = int(jint(sd, "night_rate", 0, 0, 3));
  muted = !jbool(sd, "sound", true);
  difficulty = int(jint(sd, "rank", 0, 0, 1));
  music_gain = jnum(sd, "bgm", 1.0, 0.0, 1.0);
  fx_gain = jnum(sd, "effects_volume", 1.0, 0.0, 1.0);
}

void Quorvane::apply_progress() {
  const json& sd = *save_data;
  town_loaded = false;  // the town is read from the save at this first recomputation
  // The map and town come first, because the lines below read the crew, the residents and
  // next_main.
  reload_map();
  // 0 means no helper and n means crew member n - 1, so the upper bound shrinks with the crew.
  support = int(jint(sd, "support", 0, 0, std::min<int64_t>(2, int64_t(members.size()))));
  // A support pick whose crew member no longer lives in town falls back to the first option.
  if (support > 0 && !resident(support - 1)) support = 0;
  select_level(next_main);
  if (globe) globe->choose(level - 1, true);
}

// Missing text and text that does not parse to an object both give false and leave the current
// document untouched. On success the contents are replaced behind the same shared pointer.
bool Quorvane::adopt_save(const std::optional<std::string>& text) {
  json parsed = text ? parse_json(*text) : json();
  if (!parsed.is_object()) return false;
  *save_data = std::move(parsed);
  return true;
}

void Quorvane::read_save() {
  std::string path = path_for_records();
  if (path.empty()) {
    save_failed(files::user_dir_problem(), "找不到用户文件夹，进度不会存档");
    return;
  }
  // No file is the normal first start and is not reported.
  if (!files::exists(path)) return;
  if (adopt_save(files::read_text(path))) return;
  // Keep a save we cannot read aside rather than overwrite it at the next persist.
  std::string stem = path + ".unreadable-" + std::to_string(int64_t(os::unix_time()));
  std::string aside = stem;
  // Finds a free name, so an earlier rescued copy is not overwritten: first the plain stem, then
  // "-2", "-3" and so on.
  for (int n = 2; files::exists(aside); ++n) aside = stem + "-" + std::to_string(n);
  if (files::rename(path, aside)) {
    os::log_warning("the save " + path + " could not be read; kept as " + aside);
    return;
  }
  // The unreadable file is still in its place, and the next write would destroy it. The lock makes
  // persist stop before writing for the rest of the session.
  save_locked = true;
  save_failed("the save " + path + " could not be read nor set aside; it is left as it is and nothing will be saved",
              "存档无法读取也无法移开，本次进度不会存档");
}

// Each failure is logged, but the player is told once. persist clears the mark after a successful
// write, so a later new failure is shown again.
void Quorvane::save_failed(const std::string& log_line, const std::string& shown) {
  os::log_warning(log_line);
  if (save_alert_told) return;
  save_alert_told = true;
  save_alert = shown;
  save_alert_time = SAVE_ALERT_TIME;
}

void Quorvane::persist() {
  if (playback) return;
  // The text is built even when nothing will be written, because save_text also brings *save_data
  // up to date with the live fields.
  std::string text = save_text();
  if (save_locked) return;  // already told at start-up
  std::string path = path_for_records();
  if (path.empty()) return;  // no user folder: told at start-up
  std::string err;
  if (files::write_text_atomic(path, text, &err)) {
    save_alert_told = false;
    return;
  }
  save_failed(err, "进度没能存档：存档文件夹无法写入");
}

// Writes the live fields into the shared document and returns it as text. The music and effects
// volumes are missing here because change_volume stores them itself, and story flags are set
// directly in the document.
std::string Quorvane::save_text() {
  json& sd = *save_data;
  town.save_to(sd);
  sd["language"] = Lang::lang();
  sd["voice_language"] = voice_lang;
  sd["speech_gain"] = voice_gain;
  sd["subtitles"] = subtitles;
  sd["chatter"] = chatter;
  sd["night_rate"] = night_rate;
  sd["sound"] = !muted;
  sd["rank"] = difficulty;
  return sd.dump();
}

// Turns a linear gain into decibels: 1 gives 0 and 0.5 about -6. Zero has no logarithm, so it maps
// to -80.
double Quorvane::gain_db(double v) { return v > 0 ? 20.0 * std::log10(v) : -80.0; }

void Quorvane::change_volume(int row, double delta) {
  // Row 0 is music, row 1 effects, and any other row the voice. Rounding to tenths keeps repeated
  // presses on clean steps: 0.7 + 0.1 gives 0.7999... in floating point and is stored as 0.8.
  double* gain = row == 0 ? &music_gain : row == 1 ? &fx_gain : &voice_gain;
  *gain = std::clamp(std::round((*gain + delta) * 10.0) / 10.0, 0.0, 1.0);
  if (row == 0) (*save_data)["bgm"] = music_gain;
  if (row == 1) (*save_data)["effects_volume"] = fx_gain;
  if (row == 2) speech->set_volume_db(gain_db(voice_gain) + 1);
  cue("tap");
  persist();
}

void Quorvane::audio_toggle() {
  muted = !muted;
  // The device is switched before the tap is cued, so the tap can be heard when sound comes back
  // on.
  sync_sound();
  cue("tap");
  persist();
}

void Quorvane::choose_difficulty(int n) {
  difficulty = std::clamp(n, 0, 1);
  cue("tap", -9, difficulty == 1 ? 1.15 : 0.88);
  persist();
}

std::string Quorvane::path_for_records() const {
  // Packaged Windows builds keep the save beside the executable.
  if (os::platform_name() == "Windows" && !files::data_exists("../CMakeCache.txt"))
    return files::exe_dir() + "/营救进度.json";
  return files::user_path("rescue.json");
}

bool Quorvane::cameo_knocking() const { return speech && speech->night.knocking; }
// A voice subtitle near the top of the screen, unless the visible area reaches far above the canvas.
bool Quorvane::cameo_subtitle() const { return subtitles && speech && !speech->key.empty() && frame.y > -84; }

// The night mods' battlefield layer.
void Quorvane::night_scene17() {
  if (race) OvertimeUi::field(*this, *race);
}

void Quorvane::draw() {
  // The returns in this function matter: the first screens paint their whole background
  // themselves, while those below share the sky and a dark veil.
  if (state == Screen::MARKET) return box(frame, Color::hex("071932"), 0);
  // The scenes paint themselves.
  if (state == Screen::VIGNETTE) return vignette.draw(*this, *this);
  if (state == Screen::INTRO) return cg.draw(*this, *this);
  if (state == Screen::END) {
    sky();
    return glow({270, 240}, 335, Color::hex("28579e"));
  }
  if (state == Screen::READY || state == Screen::LIVE || state == Screen::PAUSE || state == Screen::DRAFT)
    return battlefield();
  sky();
  box(frame, Color::hex("06152d88"), 0);
  if (state == Screen::MAP) {
    glow({270, 450}, 318, Color::hex("277dcd97"));
    globe->show_at(*this);
  } else if (state == Screen::TITLE) {
    title_scene();
  } else if (state == Screen::OPENING || state == Screen::FINALE) {
    cinema();
  }
}

double Quorvane::positive_mod(double a, double b) {
  // fmod keeps the sign of its first operand, so a negative remainder is shifted up: -1 with b = 5
  // gives 4. b must be positive.
  double m = std::fmod(a, b);
  return m < 0 ? m + b : m;
}

void Quorvane::title_scene() {
  glow({240, 498}, 300, Color::hex("299ffd86"));
  Vec2 c{240, 520};
  Color ray = Color::hex("78c9ff10");
  for (int i = 0; i < 18; ++i) {
    // Eighteen rays, one every 20 degrees, each 0.16 radians wide, turning slowly with the clock.
    float a = float(i * 2 * M_PI / 18 + 0.065 * clock);
    Vec2 d{std::cos(a), std::sin(a)}, e{std::cos(a + 0.16f), std::sin(a + 0.16f)};
    quad(c + d * 56, c + d * 570, c + e * 570, c + e * 60, ray);
  }
  // The three tables run in parallel: entry j of each describes the same creature.
  static constexpr int KINDS[5] = {4, 6, 8, 7, 3};
  static constexpr Vec2 AT[5] = {{39, 429}, {119, 367}, {444, 414}, {490, 515}, {418, 623}};
  static constexpr float WIDTH[5] = {86, 106, 153, 99, 132};
  TextureRef sheet = sheet_texture();
  for (int j = 0; j < 5; ++j) {
    Vec2 feet = AT[j] + Vec2{0, float(9 * std::sin(3 * clock + j))};
    rigs.draw(*this, sheet, KINDS[j], 1.2 * clock + 0.21 * j, feet, WIDTH[j], float(0.18 * std::sin(clock + j)), 1,
              WHITE, AT[j].x > 270);
  }
  shadow({217, 704}, 272);
}

// Gives null when the sheet is not loaded.
TextureRef Quorvane::sheet_texture() const {
  auto it = tex->find(std::string("moon_feral"));
  return it == tex->end() ? nullptr : it->second;
}

void Quorvane::cinema() {
  double brief = brief_time();
  // roll_story starts beat at -1 and the last scene lingers past beat 4, so the index is clamped.
  // During that tail u stays at 1 and the drawn scene holds its final positions.
  int k = std::clamp(beat, 0, 4);
  double u = std::clamp(story_clock / brief - k, 0.0, 1.0);
  double v = smoothstep(0.02, 0.91, u);
  float drift = float(7 * std::sin(4 * clock));
  Vec2 hub{270, 439 + drift};
  for (int i = 0; i < 30; ++i) {
    // Streaks flow outward in endless loops. The offset of 0.618 spreads their phases and the
    // golden angle of 2.39996 their directions, so no pattern shows.
    double life = positive_mod(clock * 0.45 + i * 0.618, 1.0);
    float a = float(i * 2.39996);
    Vec2 d{std::cos(a), std::sin(a)};
    float r0 = float(40 + 420 * life), r1 = r0 + float(26 + 40 * life);
    line(hub + d * r0, hub + d * r1, MILK.with_alpha(float(0.5 * life)), 2);
  }
  glow(hub, 290, Color::hex("3d8bff90"));
  oval({270, 725 + drift}, 420, 120, Color::hex("3a4a7a"));
  oval({270, 698 + drift}, 380, 90, Color::hex("56679c"));
  for (int i = 0; i < 13; ++i) {
    // The craters look scattered but follow from i alone, so they stay put from frame to frame.
    float x = 40 + std::fmod(i * 173.0f, 460.0f), y = 690 + std::fmod(i * 37.0f, 70.0f) + drift;
    oval({x, y}, 10 + (i % 4) * 5, 6 + (i % 3) * 3, Color::hex("2a3760"));
  }
  TextureRef sheet = sheet_texture();
  const json& crew = jget(book, "crew");
  // Builds a picture name from the crew table's second column and a mood, such as "crew_gold" and
  // "_gasp". A missing or short row falls back to crew_gold.
  auto face_key = [&](int i, const char* mood) {
    const json& row = crew.is_array() && crew.size() > size_t(i) ? crew[size_t(i)] : json();
    return (row.is_array() && row.size() > 1 ? to_str(row[1]) : std::string("crew_gold")) + mood;
  };
  if (state == Screen::OPENING) {
    if (k == 0) {
      float size = float(100 + 173 * v);
      Vec2 p = Vec2{-60, 120}.lerp({270, 600}, float(v));
      pen(std::string("ship"), p + Vec2{0, drift}, {size, size}, float(-0.7 * (1 - v)));
      for (int i = 0; i < 6; ++i) disk({270.0f + (i - 2.5f) * 40, 650 - float(30 * v * (i % 3))}, float(12 * v), FOG.with_alpha(0.4f));
    } else if (k == 1) {
      const char* mood = u < 0.48 ? "_look" : "_gasp";
      for (int i = 0; i < 3; ++i) {
        float bob = float(std::fabs(std::sin(6 * clock + i)) * 24);
        pen(std::string("spring17"), {150.0f + i * 120, 660}, {60, 60});
        pen(face_key(i, mood), {150.0f + i * 120, 600 - bob}, {96, 96});
      }
      rigs.draw(*this, sheet, 8, 0.5 * clock, {270, float(120 + 360 * v)}, 260, 0, 1, WHITE, false);
      if (u > 0.44) box(frame, RED.with_alpha(float(0.25 * (0.5 + 0.5 * std::sin(20 * clock)))), 0);
    } else if (k == 2) {
      for (int i = 0; i < 3; ++i) {
        Vec2 p{150.0f + i * 120, float(600 - 420 * v)};
        Vec2 top = p - Vec2{0, 120};
        line(top, p, GOLD, 2);
        rigs.draw(*this, sheet, 1, clock + i, top, 110, 0, 1, WHITE, false);
        disk(p, 46, GOLD.with_alpha(0.35f));
        draw_arc(p, 46, 0, float(2 * M_PI), 32, GOLD, 4, true);
        pen(face_key(i, "_gasp"), p, {72, 72});
      }
    } else if (k == 3) {
      pen(std::string("ship"), {430, 600 + drift}, {273, 273});
      shadow({172, 704}, 200);
    } else {
      static constexpr int FLEE[4] = {3, 7, 6, 0};
      for (int i = 0; i < 4; ++i) {
        Vec2 p = Vec2{260.0f + i * 40, 620.0f - i * 30} + Vec2{float(300 * v), float(-420 * v)};
        rigs.draw(*this, sheet, FLEE[i], 2 * clock + i, p, 120, 0.2f, 1, WHITE, true);
      }
      if (u > 0.32) {
        // Rescales the rest of the beat to 0..1, so the thrown hammers start at the hand when u is
        // 0.32 and reach their full 520 units at the end.
        double w = (u - 0.32) / 0.68;
        for (int i = 0; i < 9; ++i) {
          float a = float(-0.9 + 0.1 * i);
          Vec2 p = Vec2{150, 600} + Vec2{std::cos(a), std::sin(a)} * float(520 * w);
          pen(std::string("fly"), p, {44, 44}, float(14 * clock + i));
        }
      }
    }
  } else {
    if (k == 0 || k == 1 || k == 4) {
      rigs.draw(*this, sheet, 8, 0.25 * clock, {300, 690 + drift}, 280, 0, 0.94f, WHITE, false);
      for (int i = 0; i < 5; ++i) {
        float a = float(clock * 0.8 + i * 2 * M_PI / 5);
        gem(Vec2{300, 540} + Vec2{std::cos(a) * 170, std::sin(a) * 60}, 14, GOLD, float(clock), 4);
      }
      // The pet flies in an arc that ends exactly at the spot used by the other beats, as the sine
      // term is zero at v = 1. The cut to beat 1 therefore shows no jump.
      Vec2 pet = k == 0 ? Vec2{80, 300}.lerp({420, 560}, float(v)) + Vec2{0, float(-120 * std::sin(M_PI * v))}
                        : Vec2{420, 560};
      glow(pet, 60, GOLD);
      pen(std::string("pet_ember"), pet, {70, 70});
    } else {
      float lift = k == 3 ? float(-300 * v) : 0;
      pen(std::string("ship"), {380, 560 + lift + drift}, {273, 273});
      pen(std::string("spring17"), {130, 660}, {70, 70});
    }
    if (k >= 3) {
      for (int i = 0; i < 3; ++i) {
        float bob = float(std::fabs(std::sin(5 * clock + i)) * 30);
        pen(face_key(i, "_joy"), {150.0f + i * 120, 650 - bob}, {100, 100});
      }
    }
  }
}

// Other methods divide by this value, so it is kept at 0.1 or more.
double Quorvane::brief_time() const { return std::max(0.1, jnum(book, "brief_time", 4.0)); }

void Quorvane::advance_story(double g) {
  story_clock += g;
  int part = int(std::floor(story_clock / brief_time()));
  // Cues fire once, on the frame a beat begins. Since beat starts at -1, the first tick already
  // plays the cue of beat 0.
  if (part != beat) {
    beat = part;
    static const char* OPENING[5] = {"dispatch", "gasp", "alert", "metal_click", "nova24"};
    static const char* FINALE[5] = {"rescue", "squeak", "build", "glimmer", "perfect"};
    if (beat >= 0 && beat < 5) cue(state == Screen::FINALE ? FINALE[beat] : OPENING[beat], -6);
  }
  // The last scene stays for 1.35 s after the fifth beat: with beats of 4 s the story ends at
  // 21.35 s.
  if (story_clock > 5 * brief_time() + 1.35) story_done();
}

void Quorvane::roll_story(bool end) {
  silence();
  control = -1;
  state = end ? Screen::FINALE : Screen::OPENING;
  beat = -1;
  story_clock = 0;
  actor->self_modulate = WHITE;
}

void Quorvane::story_done() {
  // This must look at `state` before home() is called. Either story marks `seen`, but only the
  // finale marks `ended`.
  if (state == Screen::FINALE) (*save_data)["ended"] = true;
  (*save_data)["seen"] = true;
  persist();
  home();
}

std::string Quorvane::speed_text() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%g×", speed());
  return buf;
}

void Quorvane::faster() {
  if (state != Screen::LIVE) return;
  if (daily.active) return notify(words("日测统一 1 倍速", "Daily runs at 1×", "日替わりは等速"), AQUA, 1.1);
  int m = record_level(level) > 0 ? 3 : 2;
  // Steps through 0 to m and wraps. With m = 2 a rate of 2 goes back to 0, and a stored 3 is first
  // lowered to 2, so it wraps too.
  night_rate = (std::min(night_rate, m) + 1) % (m + 1);
  if (night_rate == 0 && m == 2) notify(words("通关后可用 2 倍速", "Clear to unlock 2×", "クリア後に2倍速解放"), AQUA, 1.1);
  persist();
  cue("tap", -10, 1.17);
}

std::string Quorvane::words(const std::string& zh, const std::string& en, const std::string& ja) const {
  int i = locale_index();
  return i == 1 ? en : i == 2 ? ja : zh;
}

// This index is also the position of a language in the text rows of the rule files: 0 Chinese, 1
// English, 2 Japanese. Any other code counts as Chinese.
int Quorvane::locale_index() const {
  const std::string& l = Lang::lang();
  return l == "en" ? 1 : l == "ja" ? 2 : 0;
}

}  // namespace qv
