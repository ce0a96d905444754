// Turning the model's events into sound cues, notices and feedback particles,
// and the pool of sample players every short sound of the game goes through.
#include <cmath>
#include <cstdio>
#include <random>

#include "frame/quorvane.h"
#include "platform/files.h"
#include "platform/json_util.h"
#include "platform/os.h"
#include "shift/overtime.h"
#include "shift/trial.h"

namespace qv {

namespace {

constexpr double TAU = 6.283185307179586;

double num_of(const EventData& d) {
  if (auto* v = std::get_if<double>(&d)) return *v;
  if (auto* v = std::get_if<int64_t>(&d)) return double(*v);
  if (auto* v = std::get_if<bool>(&d)) return *v ? 1 : 0;
  return 0;
}

bool flag_of(const EventData& d) { return num_of(d) != 0; }

std::string text_of(const EventData& d) {
  if (auto* v = std::get_if<EventText>(&d)) return v->str();
  if (auto* v = std::get_if<int64_t>(&d)) return std::to_string(*v);
  return "";
}

json json_of(const EventData& d) {
  if (auto* v = std::get_if<double>(&d)) return *v;
  if (auto* v = std::get_if<int64_t>(&d)) return *v;
  if (auto* v = std::get_if<bool>(&d)) return *v;
  if (auto* v = std::get_if<EventText>(&d)) return v->str();
  return nullptr;
}

}  // namespace

Pcg32& Quorvane::fx_rng() {
  static Pcg32 generator{(uint64_t(std::random_device{}()) << 32) | std::random_device{}()};
  return generator;
}

const std::vector<std::string>& Quorvane::sample_keys() {
  static const std::vector<std::string> keys = {
      "tap",  "board_ready", "alert",  "hire25",  "metal_click", "glimmer", "nova24", "bonk25",
      "shot", "repair",      "attack_beacon", "ion24", "rescue", "star_3", "slam24", "land",
      "dispatch", "gasp",    "squeak", "build",   "perfect",     "hatch_knock"};
  return keys;
}

void Quorvane::add_sample(const std::string& key, const std::string& rel_path) {
  if (sample_bank.count(key)) return;
  std::string err;
  if (auto s = Sample::load(files::data_path(rel_path), &err))
    sample_bank[key] = std::move(s);
  else
    os::log_warning("sound " + rel_path + ": " + err);
}

void Quorvane::add_sound(const std::string& key, const std::string& rel_path) {
  std::string err;
  if (auto s = Sample::load(files::data_path(rel_path), &err))
    sample_bank[key] = std::move(s);
  else
    os::log_warning("sound " + rel_path + ": " + err);
}

void Quorvane::add_picture(const std::string& key, const std::string& rel_path) {
  if (!files::data_exists(rel_path)) {
    os::log_warning("picture " + rel_path + " is missing");
    return;
  }
  if (TextureRef t = Texture::load(files::data_path(rel_path))) (*tex)[key] = t;
}

void Quorvane::say(const std::string& id, bool force) {
  speech->say(*this, id, force);
}

void Quorvane::load_samples() {
  for (const std::string& key : sample_keys()) add_sample(key, "audio/" + key + ".wav");
}

void Quorvane::cue(const std::string& key, double db, double pitch, double interval) {
  AudioDevice* device = AudioDevice::instance();
  if (!device || !device->enabled() || voices.empty()) return;
  if (key.rfind("ws_voice_", 0) == 0 || key.rfind("spark_", 0) == 0) return;
  auto sound = sample_bank.find(key);
  if (sound == sample_bank.end()) return;
  auto last = last_effect.find(key);
  double ago = clock - (last == last_effect.end() ? -99.0 : last->second);
  if (muted || ago < interval) return;
  last_effect[key] = clock;
  // The next player in turn, busy or idle: a seventeenth sound cuts the oldest off.
  SoundPlayer& player = *voices[size_t(pick) % voices.size()];
  player.stop();
  player.set_sample(sound->second);
  player.set_volume_db(db - 2.6 + gain_db(fx_gain));
  player.set_pitch_scale(pitch);
  player.play();
  pick = (pick + 1) % VOICES;
}

void Quorvane::silence() {
  speech->reset();
  for (auto& v : voices) v->stop();
  last_effect.clear();
  sync_sound();
}

void Quorvane::notify(const std::string& text, Color c, double time) {
  notice = text;
  notice_color = c;
  notice_time = time;
}

void Quorvane::emit(const std::string& type, Vec2 at, Color c, double r, double span, ParticleDest dest) {
  if (feedback.size() >= FEEDBACK_CAP) feedback.erase(feedback.begin());
  double spin = fx_rng().unit() * TAU;
  feedback.push_back({type, at, dest, c, 0, span, r, spin < TAU ? spin : 0});
}

void Quorvane::effects() {
  if (!race) return;
  Trial& m = *race;
  const Color hue = DYE[0];
  auto& radio = speech->night;
  // Take the batch first: events a handler causes wait for the next drain.
  std::vector<Event> events = std::move(m.events);
  m.events.clear();
  for (const Event& ev : events) {
    using K = EventKind;
    const K k = ev.kind;
    Vec2 p = project({ev.where.x, ev.where.y}) - Vec2{0, 18};
    if (k == K::INK_CLEAR || k == K::SPLIT || k == K::FORM || k == K::WAVE)
      radio.react(*this, std::string(name_of(k)), json_of(ev.data));
    else if (k == K::INK_EVADE)
      radio.react(*this, std::string(name_of(k)), false);

    switch (k) {
      case K::CLOCK_OFF:
      case K::RAGE_REACT: {
        cue("ion24", -10, 1.14);
        std::string title;
        if (m.extra) {
          const json& t = jget(jget(m.extra->cards, k == K::CLOCK_OFF ? "finish" : "temper"), "title");
          if (t.is_array() && t.size() > size_t(locale_index())) title = to_str(t[size_t(locale_index())]);
        }
        notify(title + "！", GOLD, 1.6);
        emit("burst", p, GOLD, 119, 0.33);
        shift = 1;
        break;
      }
      case K::TRUCK_DONE: {
        cue("glimmer", -9);
        notify(words("夜宵送达！合金 +", "Dinner delivered! Alloy +", "配達完了！合金 +") + text_of(ev.data), AQUA,
               1.8);
        emit("spark", p, AQUA, 66, 0.32);
        loot.metal += int64_t(num_of(ev.data));
        break;
      }
      case K::FIRE: {
        swat_span = swat = num_of(ev.data);
        fly_sound = true;
        break;
      }
      case K::SOS: {
        cue("gasp", -8);
        notify("金色舱！救出" + text_of(ev.data), GOLD, 1.86);
        break;
      }
      case K::FREED: {
        cue("rescue", -6);
        notify(text_of(ev.data) + "已登船，暴走充能！", GOLD, 1.9);
        radio.react(*this, "freed", json_of(ev.data));
        small_flash = 0.22;
        recovering = 2.0;
        pod_origin = p;
        break;
      }
      case K::MOD: {
        cue("perfect", -8);
        notify(text_of(ev.data) + "装配完成", AQUA, 1.15);
        break;
      }
      case K::INK_LOCK: {
        cue("alert", -11, 1.56);
        break;
      }
      case K::INK_FIRE: {
        cue("ion24", -10, 1.31);
        emit("spark", p, Color::hex("ff569d"), 42, 0.18);
        break;
      }
      case K::INK_SPLASH: {
        emit("burst", p, Color::hex("ff4089"), 49, 0.24);
        break;
      }
      case K::INK_EVADE: {
        cue("glimmer", -13, 1.63);
        emit("spark", p, AQUA, 33, 0.19);
        break;
      }
      case K::INK_CLEAR: {
        cue("squeak", -10, 1.22);
        notify(flag_of(ev.data) ? "暴走清弹！" : "打断喷墨！", AQUA, 0.7);
        emit("burst", p, AQUA, 67, 0.31);
        break;
      }
      case K::WARN: {
        cue("alert", -11, 1.25);
        break;
      }
      case K::DODGE: {
        cue("glimmer", -12, 1.5);
        emit("spark", p, AQUA, 44, 0.23);
        break;
      }
      case K::BEAM: {
        const Beam* b = std::get_if<Beam>(&ev.data);
        if (!b) continue;
        bool main = b->tail == 0;
        Vec2 from = main ? p - Vec2{0, 31} : p;
        Vec2 end = project({b->end.x, b->end.y}) - Vec2{0, 21};
        emit("beam", from, main ? CYAN : VIOLET, main ? 6.2 : 3.1, 0.134, end);
        emit("spark", end, VIOLET, 17, 0.124);
        break;
      }
      case K::STACK: {
        cue("glimmer", -11, std::min(1.7, 0.89 + 0.07 * num_of(ev.data)), 0.065);
        emit("spark", p, AQUA, 32, 0.27);
        break;
      }
      case K::BREAK: {
        cue("slam24", -8);
        emit("burst", p, hue, 101, 0.42);
        Pcg32& g = fx_rng();
        for (int j = 0; j < 15; ++j) {
          double size = g.real(6, 16);
          double speed = g.real(60, 130);
          double a = 2.4 * j;
          Vec2 v = Vec2{float(std::cos(a) * speed), float(std::sin(a) * speed)} - Vec2{0, 70};
          emit("shard", p, j % 2 ? GOLD : hue, size, 0.5, v);
        }
        break;
      }
      case K::POP: {
        bool boss = flag_of(ev.data);
        // The daily's score never includes loot, so its kills drop nothing.
        if (!daily.active)
          loot.on_kill(ev.where, project({ev.where.x, ev.where.y}), boss, m.extra ? m.extra->gold_multiple : 1);
        if (boss) continue;  // the boss: its own crown event shows it
        if (m.kos % 4 == 0) cue("metal_click", -21, fx_rng().real(0.9, 1.6), 0.076);
        emit("spark", p, GOLD, 23 * size_at(ev.where.y), 0.19);
        break;
      }
      case K::HIT: {
        score->hit_fx(*this);
        double force = num_of(ev.data);
        if (force > 0.18) {
          cue("attack_beacon", -16, 0.9, 0.12);
          emit("burst", p, Color::hex("ff8142"), std::clamp(180 * force, 34.0, 89.0), 0.22);
        } else {
          emit("spark", p, hue, 12, 0.102);
        }
        break;
      }
      case K::MISS: {
        notify(text_of(ev.data), FOG, 0.87);
        break;
      }
      case K::FORM: {
        cue("repair", -7);
        if (num_of(ev.data) == 3) cue("ion24", -8);
        emit("join", p, hue, 42, 0.48, std::string("fly"));
        shift = 1;
        small_flash = 0.21;
        break;
      }
      case K::READY: {
        cue("board_ready", -10, 1.34, 0.5);
        break;
      }
      case K::WAVE: {
        int w = int(num_of(ev.data));
        if (w == 1 || w == 3) notify("怪潮压上来了！", GOLD, 1.0);
        if (w == 5) notify("最后一波   守住！", RED, 1.2);
        break;
      }
      case K::BURST: {
        if (ali_active) cue("ion24", -7);
        notify(ali_active ? "阿栗来电！" : "火花姐，炸毛了！", GOLD, 1.25);
        emit("burst", p, Color::hex("ff6b35"), 306, 0.48);
        small_flash = 0.35;
        shift = 1;
        radio.react(*this, "burst", nullptr);
        break;
      }
      case K::INCOMING: {
        cue("alert", -9);
        notify("首领即将登桥   留好暴走", GOLD, 1.65);
        break;
      }
      case K::BOSS: {
        radio.react(*this, "boss", json_of(ev.data));
        cue("alert", -7);
        if (jbool(m.mission, "counter")) {
          double rate = jnum(jget(*settings, "shifts"), "break_rate", 0);
          char buf[96];
          std::snprintf(buf, sizeof buf, "克制 · 破甲 %d%%", int(std::lround(rate * 100)));
          notify(gear_name() + buf, GOLD, 1.57);
          emit("burst", project({0, 0.85f}), GOLD, 106, 0.36);
        } else {
          notify(text_of(ev.data) + "   出没！", RED, 1.37);
        }
        break;
      }
      case K::CROWN: {
        cue("nova24", -8);
        notify("首领击退   清掉最后一波", GOLD, 1.66);
        emit("burst", p, Color::hex("ff7138"), 183, 0.57);
        small_flash = 0.35;
        break;
      }
      case K::OUCH: {
        cue("slam24", -11, 0.71, 0.26);
        notify(text_of(ev.data), RED, 0.68);
        hit_flash = 0.4;
        radio.react(*this, "ouch", json_of(ev.data));
        break;
      }
      case K::BOUNCE: {
        cue("metal_click", -21, 1.51, 0.17);
        emit("spark", p, AQUA, 14, 0.135);
        break;
      }
      case K::SPLIT: {
        cue("rescue", -7);
        int n = std::min(int(num_of(ev.data)), 4);
        for (int j = 0; j < n; ++j)
          emit("join", p + Vec2{float((j - 1.5) * 27), 0}, AQUA, 40, 0.34 + 0.045 * j, std::string("fly"));
        break;
      }
      case K::LOOT: {
        cue("hire25", -15, 1.1, 1.48);
        notify(text_of(ev.data), hue, 1.17);
        if (m.aid_used) radio.react(*this, "aid", nullptr);
        break;
      }
    }
  }
}

}  // namespace qv
