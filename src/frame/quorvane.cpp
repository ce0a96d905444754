#include "frame/quorvane.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/files.h"
#include "platform/os.h"

namespace qv {

namespace {

// A configuration file must exist and hold a JSON object.
std::optional<std::string> load_config(const std::string& rel, json& out) {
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

bool held(const Uint8* keys, SDL_Scancode a, SDL_Scancode b) { return keys && (keys[a] || keys[b]); }

}  // namespace

Quorvane::Quorvane() { state = "menu"; }

std::optional<std::string> Quorvane::startup() {
  if (auto err = load_config("config/trials.json", *settings)) return err;
  for (const char* section : {"quorvane", "hammer", "rage", "campaign"})
    if (auto err = need_section(*settings, "config/trials.json", section)) return err;

  if (!playback) read_save();
  const json& sd = *save_data;
  set_lang(jstr(sd, "language", "zh"));
  voice_lang = jstr(sd, "voice_language", Lang::lang());
  if (std::find(std::begin(locales), std::end(locales), voice_lang) == std::end(locales)) voice_lang = "zh";
  voice_gain = jnum(sd, "speech_gain", 1.0, 0.0, 1.0);
  subtitles = jbool(sd, "subtitles", true);
  chatter = int(jint(sd, "chatter", 1, 0, 2));
  night_rate = int(jint(sd, "night_rate", 0, 0, 3));

  add_child(score);
  add_child(speech);
  muted = !jbool(sd, "sound", true);
  difficulty = int(jint(sd, "rank", 0, 0, 1));
  add_child(updater);
  if (!playback) diag.open(*this);
  music_gain = jnum(sd, "bgm", 1.0, 0.0, 1.0);
  fx_gain = jnum(sd, "effects_volume", 1.0, 0.0, 1.0);
  book = (*settings)["campaign"];
  daily.init(*this);

  if (auto err = load_config("config/moon_route.json", route)) return err;
  json cargo;
  if (auto err = load_config("config/cargo.json", cargo)) return err;
  if (auto err = Plan::check_config(*settings, route, cargo)) return err;
  globe = std::make_shared<MoonGlobe>();
  add_child(globe);
  globe->configure(route, 0);

  reload_map();
  support = int(jint(sd, "support", 0, 0, std::min<int64_t>(2, int64_t(members.size()))));
  select_level(next_main);
  globe->focus_on(level - 1, true);
  state = "title";

  atlas();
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
  hud->tex = tex;
  hud->settings = settings;
  hud->save_data = save_data;
  hud->z = 145;
  add_child(hud);

  for (int i = 0; i < 16; ++i) {
    auto player = std::make_shared<SoundPlayer>();
    voices.push_back(player);
    add_child(player);
  }
  sync_sound();
  resize(540, 960);
  if (!playback) {
    bool first = !jbool(sd, "film_seen", false);
    intro_begin(!first, first && os::platform_name() == "Web");
  }
  show_actor(0);
  return std::nullopt;
}

double Quorvane::speed() const {
  if (state != "live" || daily.active) return 1.0;
  int m = record_level(level) > 0 ? 3 : 2;
  return RATES[std::clamp(std::min(night_rate, m), 0, 3)];
}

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
  double span = std::min(dt, 0.1);
  double g = span * speed();
  advance(g);
  show_actor(g);
  speech->update(*this, span);
  score->tick(*this, span);
  if (!playback) diag.mark(*this);
  queue_redraw();
  if (hud) hud->queue_redraw();
}

void Quorvane::advance(double g) {
  if (state == "pause") return;
  clock += g;
  const std::string& s = state;
  if (s == "vignette") {
    if (vignette.tick(*this, g)) leave_scene();
    return;
  }
  if (s == "intro") {
    if (cg.tick(*this, g)) finish_intro();
    return;
  }
  if (s == "title" || s == "album" || s == "logbook" || s == "daily" || s == "runner" || s == "options") return;
  if (s == "distress") {
    if (distress.tick(*this, g)) skip_distress();
    return;
  }
  if (s == "castle") return castle.tick(*this, g);
  if (s == "map") return globe->advance(g);
  if (s == "opening" || s == "finale") {
    story_clock += g;
    return;
  }
  if (s == "market") return market.tick(*this, g);
  if (s == "bench") return shop.tick(*this, g);
  if (s == "base") return hab.tick(*this, g);
  if (s == "recipes") return;
  if (s == "draft") {
    module_time += g;
    return;
  }
  if (s == "end") {
    results_clock += g;
    return;
  }
  if ((s != "ready" && s != "live") || !race) return;

  if (!playback) {
    const Uint8* keys = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetKeyboardState(nullptr) : nullptr;
    int side = (held(keys, SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) ? 1 : 0) -
               (held(keys, SDL_SCANCODE_A, SDL_SCANCODE_LEFT) ? 1 : 0);
    if (side != 0) race->aim = std::clamp(race->aim + side * g * 2.62, -0.91, 0.91);
  }

  if (s == "ready") {
    ready_time -= g;
    double step = g * jnum(jget(*settings, "quorvane"), "speed", 1.0);
    race->lane += std::clamp(race->aim - race->lane, -step, step);
    if (ready_time <= 0) {
      state = "live";
      bank = 0;
      bank_units_ = 0;
    }
    return;
  }

  for (size_t i = feedback.size(); i-- > 0;) {
    feedback[i].age += g;
    if (feedback[i].age >= feedback[i].span) feedback.erase(feedback.begin() + long(i));
  }
  for (double* v : {&small_flash, &notice_time, &hit_flash, &recovering, &swat}) *v = std::max(0.0, *v - g);
  shift = std::max(0.0, shift - 2.82 * g);

  double release = jnum(jget(*settings, "hammer"), "release", 0.5);
  if (fly_sound && swat < swat_span * (1 - release)) {
    fly_sound = false;
    score->throw_fx(*this);
    emit("spark", actor->place(actor->contact_point), GOLD, 29, 0.19);
  }

  fixed_step(g);

  loot.tick(*this, g);
  cameo.tick(*this, g);
  if (state == "live" && race->extra && race->extra->has_message() && race->danger == 0 && !race->ink.busy() &&
      recovering <= 0) {
    notify(race->extra->take_message(Lang::lang()), GOLD, 1.65);
    cue("board_ready", -14, 1.25);
  }
  steps = race->t * 0.202;
  if (!race->result.empty()) finish();
}

void Quorvane::fixed_step(double g) {
  bank_units_ += std::llround(g * 60.0 * double(UNITS_PER_STEP));
  bank = double(bank_units_) / (60.0 * double(UNITS_PER_STEP));
  double draft_at = jnum(book, "draft_at", 1e18);
  while (bank_units_ >= UNITS_PER_STEP && race->result.empty()) {
    if (daily.active) {
      daily.capture(*this);
      daily.step(*this, STEP);
      if (daily.flash > 0.711) cue(daily.success ? "glimmer" : "gasp", -10);
    } else {
      race->tick(STEP);
    }
    bank_units_ -= UNITS_PER_STEP;
    bank = double(bank_units_) / (60.0 * double(UNITS_PER_STEP));
    effects();
    if (!race->result.empty()) break;
    bool core_due = race->t >= draft_at && race->perk.empty();
    // The night mods are asked only when the core pick is not due: asking may build their offers.
    if (core_due || (race->extra && race->extra->ready(*race))) {
      module_time = 0;
      state = "draft";
      control = -1;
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

void Quorvane::reload_map() {}

void Quorvane::select_level(int n) {
  level = std::clamp(n, 1, 60);
}

void Quorvane::sync_sound() {
  if (AudioDevice* device = AudioDevice::instance()) device->set_muted(muted);
  for (auto& v : voices) v->set_paused(state == "pause");
}

void Quorvane::show_actor(double g) {}

void Quorvane::effects() {
  if (race) race->events.clear();
}

void Quorvane::finish() {
  state = "end";
  results_clock = 0;
}

void Quorvane::finish_intro() { state = "title"; }

void Quorvane::leave_scene() { state = "title"; }

void Quorvane::skip_distress() { state = "map"; }

void Quorvane::intro_begin(bool quick, bool web) { state = "intro"; }

void Quorvane::read_save() {
  std::string path = path_for_records();
  if (!files::exists(path)) return;
  auto text = files::read_text(path);
  json parsed = text ? parse_json(*text) : json();
  if (parsed.is_object()) {
    *save_data = std::move(parsed);
    return;
  }
  // Keep a save we cannot read aside rather than overwrite it at the next persist.
  std::string aside = path + ".unreadable-" + std::to_string(int64_t(os::unix_time()));
  if (files::rename(path, aside)) os::log_warning("the save " + path + " could not be read; kept as " + aside);
}

void Quorvane::persist() {
  if (playback) return;
  json& sd = *save_data;
  sd["language"] = Lang::lang();
  sd["voice_language"] = voice_lang;
  sd["speech_gain"] = voice_gain;
  sd["subtitles"] = subtitles;
  sd["chatter"] = chatter;
  sd["night_rate"] = night_rate;
  sd["sound"] = !muted;
  sd["rank"] = difficulty;
  std::string err;
  if (!files::write_text_atomic(path_for_records(), sd.dump(), &err)) os::log_warning(err);
}

double Quorvane::gain_db(double v) { return v > 0 ? 20.0 * std::log10(v) : -80.0; }

void Quorvane::change_volume(int row, double delta) {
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
  sync_sound();
  cue("tap");
  persist();
}

void Quorvane::choose_difficulty(int n) {
  difficulty = std::clamp(n, 0, 1);
  cue("tap", -9, difficulty == 1 ? 1.15 : 0.88);
  persist();
}

void Quorvane::cue(const std::string& key, double db, double pitch) {}

void Quorvane::notify(const std::string& text, Color c, double time) {
  notice = text;
  notice_color = c;
  notice_time = time;
}

void Quorvane::emit(const std::string& type, Vec2 at, Color c, double r, double span, Vec2 dest) {
  if (feedback.size() >= 216) feedback.erase(feedback.begin());
  feedback.push_back({type, at, dest, c, 0, span, r, 0});
}

int Quorvane::record_level(int n) const { return int(jint(*save_data, "stars_" + std::to_string(n), 0, 0, 3)); }

std::string Quorvane::path_for_records() const {
  // Packaged Windows builds keep the save beside the executable.
  if (os::platform_name() == "Windows" && !files::data_exists("../CMakeCache.txt"))
    return files::exe_dir() + "/营救进度.json";
  return files::user_path("rescue.json");
}

void Quorvane::draw() {
  // The night sky behind every screen until the screens paint their own.
  Rect f = frame;
  draw_polygon({f.pos(), {f.right(), f.y}, {f.right(), f.bottom()}, {f.x, f.bottom()}},
               {Color::hex("050b24"), Color::hex("050b24"), Color::hex("1b2d62"), Color::hex("1b2d62")});
  for (int i = 0; i < 60; ++i) {
    float sx = f.x + std::fmod(i * 137.5f, f.w);
    float sy = f.y + std::fmod(i * 71.9f, f.h * 0.7f);
    disk({sx, sy}, 1.0f + (i % 3) * 0.6f, MILK.with_alpha(0.35f + 0.2f * (i % 4)));
  }
}

bool Quorvane::input(const InputEvent& e) {
  if (playback) return true;
  return false;
}

}  // namespace qv
