/*
 * Speaks voice lines by id and keeps the subtitle state that goes with them. A request passes
 * through the gates in say, which on success sets key, elapsed, hold and cooldown together; update
 * then ages those values each frame, and caption reads them to choose what to draw. The line table
 * must be loaded first, since an id missing from it is refused. The night radio is ticked from
 * update as well.
 */
#include "story/chatter.h"

#include <algorithm>
#include <array>
#include <random>

#include "kit/style.h"
#include "platform/files.h"
#include "platform/os.h"
#include "platform/pcg32.h"
#include "shift/trial.h"

namespace qv {

namespace {

// One generator serves every Chatter, seeded from the system's random source on first use, so
// reseeding through one instance changes the picks of all.
Pcg32& pick_rng() {
  static Pcg32 rng{(uint64_t(std::random_device{}()) << 32) | std::random_device{}()};
  return rng;
}
}  // namespace

void Chatter::reseed(uint64_t seed) {
  pick_rng().reseed(seed);
  // The altered seed keeps the radio from running through the same sequence as pick_rng.
  night.rng.reseed(seed ^ 0x9e3779b97f4a7c15ULL);
}

void Chatter::load_lines(const std::string& text) {
  std::string why;
  lines = read_voice_lines(text, &why);
  if (!why.empty()) os::log_warning(std::string(TABLE) + ": " + why);
}

bool Chatter::load_table() {
  auto text = files::read_text(files::data_path(TABLE));
  if (!text) {
    // Dropping the old table makes say refuse every id until a later load succeeds.
    lines.clear();
    return false;
  }
  load_lines(*text);
  return true;
}

bool Chatter::say(VoiceHost& h, const std::string& id, bool force) {
  auto it = lines.find(id);
  if (it == lines.end()) return false;
  const Screen state = h.screen_state();
  const int banter = std::clamp(h.banter_level(), 0, 2);
  if (!force && (cooldown > 0 || sounding() || banter == 0)) return false;
  // Force does not lift this check, nor the ones for an unknown id or an absent clip.
  if (state == Screen::LIVE && h.ali_fighting() && it->second.actor == "spark") return false;
  const std::string path = "audio/voices/" + h.voice_language() + "/" + id + ".ogg";
  if (!h.audio_exists(path)) return false;
  // A clip that cannot be read is refused like a missing one, before anything is cut.
  std::shared_ptr<Stream> clip = h.load_stream(path);
  if (!clip) return false;
  clip->loop = false;  // a voice line is said once

  stop();
  set_stream(clip);
  key = id;
  elapsed = 0;
  // A 0.4 s clip gives 0.57, raised to 0.76; a 2 s clip gives 2.17, and at banter level 1 outside
  // the intro its cooldown is 6.17.
  hold = std::max(MIN_HOLD, clip->length() + TAIL);
  cooldown = hold + (state == Screen::INTRO ? 0.0 : REST[banter]);
  set_volume_db(gain_db(h.voice_volume()) + 1.0);
  set_paused(false);
  // Muted or headless, the line still counts as said: its subtitle and cooldown run without sound.
  if (h.voice_volume() > 0.001 && !h.headless()) play();
  if (h.playback_on()) history.push_back(id);
  return true;
}

void Chatter::pick(VoiceHost& h, const std::string& prefix, bool force, int count) {
  if (count < 1) return;
  auto it = wheel.find(prefix);
  if (it == wheel.end()) it = wheel.emplace(prefix, int(pick_rng().range(0, count - 1))).first;
  // The stored index may come from an earlier call with a larger count.
  int n = std::clamp(it->second, 0, count - 1);
  // The index moves on only when the line started, so a refused one is tried again next time. With
  // count 3, index 2 says prefix_3 and wraps to 0.
  if (say(h, prefix + "_" + std::to_string(n + 1), force)) it->second = (n + 1) % count;
}

void Chatter::reset() {
  stop();
  set_paused(false);
  key.clear();
  hold = 0;
  cooldown = 0;
  elapsed = 99;
  night.stop();
}

void Chatter::update(VoiceHost& h, double dt) {
  const Screen state = h.screen_state();
  // Elapsed, cooldown and the radio freeze along with the clip, so the subtitle still matches it
  // on resume.
  if (state == Screen::PAUSE || state == Screen::DRAFT) {
    set_paused(true);
    return;
  }
  set_paused(false);
  dt = std::max(0.0, dt);
  set_volume_db(gain_db(h.voice_volume()) + 1.0);
  elapsed += dt;
  cooldown = std::max(0.0, cooldown - dt);
  if (!key.empty() && elapsed > hold) key.clear();
  if (state == Screen::READY || state == Screen::LIVE) night.tick(h, *this, dt);
}

std::string Chatter::words_for(const VoiceHost& h, const std::string& id) const {
  auto it = lines.find(id);
  if (it == lines.end()) return "";
  int i = std::clamp(h.locale_index(), 0, 2);
  return it->second.text[i];
}

std::string Chatter::speaker_name(const std::string& actor, int locale) {
  static const std::map<std::string, std::array<const char*, 3>> NAMES = {
      {"spark", {"火花姐", "Spark", "スパーク"}}, {"ari", {"阿栗", "Ari", "アリ"}},
      {"command", {"总部", "HQ", "本部"}},       {"mint", {"薄荷", "Mint", "ミント"}},
      {"sunny", {"小满", "Sunny", "サニー"}},    {"pip", {"团团", "Pip", "ピップ"}},
      {"robot", {"小助手", "Bot", "ロボ"}},
  };
  auto it = NAMES.find(actor);
  return it == NAMES.end() ? "" : it->second[size_t(std::clamp(locale, 0, 2))];
}

std::string Chatter::actor_name(const VoiceHost& h, const std::string& id) const {
  auto it = lines.find(id);
  return it == lines.end() ? "" : speaker_name(it->second.actor, h.locale_index());
}

float Chatter::pill_y(const VoiceHost& h) {
  switch (h.screen_state()) {
    case Screen::END:
      return h.night_mods_taken() ? 920 : 872;
    case Screen::OPTIONS:
      return 906;
    case Screen::CASTLE:
      return 163;
    case Screen::BENCH: {
      Rect f = h.visible_frame();
      return f.y + f.h >= 1020 ? 984 : 926;
    }
    default:
      return -1;
  }
}

Chatter::Pill Chatter::pill_for(const std::string& text, const NightCaption::Measure& width, float centre_y) {
  Pill p;
  // The text is measured at size 23 and scaled to fit 446: a width of 600 gives 17.09, cut to 17,
  // while 400 gives 25.6, held at 22. A zero width skips the division.
  double w23 = width(text, 23);
  double fit = w23 > 0 ? std::trunc(23.0 * 446.0 / w23) : 22.0;
  p.size = int(std::clamp(fit, 13.0, 22.0));
  double w = std::clamp(width(text, p.size) + 44.0, 145.0, 492.0);
  p.rect = {float(270 - w / 2), centre_y - 20, float(w), 40};
  return p;
}

void Chatter::caption(VoiceHost& h, Style& ui) {
  const Screen state = h.screen_state();
  const int lang = std::clamp(h.locale_index(), 0, 2);
  // The radio's knock takes the caption box ahead of a spoken line.
  if (h.subtitles_on() && night.knocking && state == Screen::LIVE) {
    static const char* WHO[3] = {"救生舱", "Pod", "ポッド"};
    static const char* KNOCK[3] = {"咚、咚……咚咚咚咚！", "Knock, knock… RATATAT!", "コン、コン…ドドドド！"};
    NightCaption::draw(h, ui, WHO[lang], KNOCK[lang], 1.27 - night.idle, 1.27);
    return;
  }
  if (!h.subtitles_on() || key.empty()) return;
  const std::string line = words_for(h, key);
  if (line.empty()) return;
  const std::string who = actor_name(h, key);
  if (state == Screen::LIVE || state == Screen::READY) {
    NightCaption::draw(h, ui, who, line, elapsed, hold);
    return;
  }
  const float y = pill_y(h);
  if (y < 0) return;
  FontRef heavy = Style::Heavy();
  if (!heavy) return;
  const std::string text = who.empty() ? line : who + " · " + line;
  Pill p = pill_for(text, [heavy](const std::string& t, int size) { return double(heavy->string_width(t, float(size))); },
                    y);
  ui.box(p.rect, Color::rgb(0x0d1a38, 0.92f), 16, Style::GOLD.with_alpha(0.85f), 1.5f);
  ui.text(text, 270, y, float(p.size), Style::MILK, 1);
}

}  // namespace qv
