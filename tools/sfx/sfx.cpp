// qv-sfx: bakes the game's short sound samples from recipes.
//
//   qv-sfx RECIPES.json OUT_DIR
//
// Each recipe is a list of layers mixed together; every layer is one voice:
//   wave      "sine", "square", "saw", "triangle" or "noise"
//   f0, f1    start and end frequency in Hz (an exponential glide); noise ignores them
//   at, dur   start time and length in seconds
//   attack    rise time in seconds (a few milliseconds keeps the onset clean)
//   decay     exponential decay time constant in seconds (0: hold to the end)
//   gain      relative level of the layer
//   vibrato   [rate Hz, depth in semitones], optional
//   lowpass, highpass  one-pole filter corner frequencies in Hz, optional
// The mix is normalised so its peak sits at `peak_db` (default -3 dBFS), a short
// fade closes the tail, and the result is written as 16-bit mono WAV at 44.1 kHz.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;
constexpr int RATE = 44100;
constexpr double PI = 3.14159265358979323846;

double num(const json& j, const char* key, double def) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : def;
}

// A small fixed generator so every bake gives the same bytes.
struct Noise {
  uint32_t s = 0x9e3779b9u;
  double next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return double(s) / 2147483648.0 - 1.0;
  }
};

bool render_layer(const json& layer, std::vector<double>& mix, std::string& err) {
  std::string wave = layer.value("wave", "sine");
  if (wave != "sine" && wave != "square" && wave != "saw" && wave != "triangle" && wave != "noise") {
    err = "unknown wave \"" + wave + "\"";
    return false;
  }
  double f0 = num(layer, "f0", 440), f1 = num(layer, "f1", f0);
  double at = num(layer, "at", 0), dur = num(layer, "dur", 0.1);
  double attack = std::max(0.0005, num(layer, "attack", 0.002)), decay = num(layer, "decay", 0);
  double gain = num(layer, "gain", 1);
  double vib_rate = 0, vib_depth = 0;
  if (layer.contains("vibrato") && layer["vibrato"].is_array() && layer["vibrato"].size() == 2) {
    vib_rate = layer["vibrato"][0].get<double>();
    vib_depth = layer["vibrato"][1].get<double>();
  }
  double lp = num(layer, "lowpass", 0), hp = num(layer, "highpass", 0);
  if (f0 <= 0 || f1 <= 0 || dur <= 0 || at < 0) {
    err = "frequencies and length must be positive";
    return false;
  }
  size_t start = size_t(at * RATE), n = size_t(dur * RATE);
  if (mix.size() < start + n) mix.resize(start + n, 0.0);
  Noise noise;
  double phase = 0, lp_state = 0, hp_state = 0, hp_prev = 0;
  double lp_a = lp > 0 ? 1 - std::exp(-2 * PI * lp / RATE) : 1;
  double hp_a = hp > 0 ? std::exp(-2 * PI * hp / RATE) : 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / RATE, u = t / dur;
    double f = f0 * std::pow(f1 / f0, u);
    if (vib_depth != 0) f *= std::pow(2.0, vib_depth * std::sin(2 * PI * vib_rate * t) / 12);
    phase += f / RATE;
    phase -= std::floor(phase);
    double v;
    if (wave == "sine") v = std::sin(2 * PI * phase);
    else if (wave == "square") v = phase < 0.5 ? 0.7 : -0.7;
    else if (wave == "saw") v = 2 * phase - 1;
    else if (wave == "triangle") v = 1 - 4 * std::fabs(phase - 0.5);
    else v = noise.next();
    lp_state += lp_a * (v - lp_state);
    v = lp_state;
    if (hp > 0) {
      hp_state = hp_a * (hp_state + v - hp_prev);
      hp_prev = v;
      v = hp_state;
    }
    double env = std::min(1.0, t / attack);
    if (decay > 0) env *= std::exp(-std::max(0.0, t - attack) / decay);
    // Every layer ends with a short fade so nothing stops on a click.
    double tail = std::min(1.0, (dur - t) / 0.006);
    mix[start + i] += gain * v * env * tail;
  }
  return true;
}

void put32(std::ostream& o, uint32_t v) { o.put(char(v)).put(char(v >> 8)).put(char(v >> 16)).put(char(v >> 24)); }
void put16(std::ostream& o, uint16_t v) { o.put(char(v)).put(char(v >> 8)); }

bool write_wav(const std::string& path, const std::vector<int16_t>& pcm) {
  std::ofstream o(path, std::ios::binary);
  if (!o) return false;
  uint32_t bytes = uint32_t(pcm.size() * 2);
  o.write("RIFF", 4);
  put32(o, 36 + bytes);
  o.write("WAVEfmt ", 8);
  put32(o, 16);
  put16(o, 1);
  put16(o, 1);
  put32(o, RATE);
  put32(o, RATE * 2);
  put16(o, 2);
  put16(o, 16);
  o.write("data", 4);
  put32(o, bytes);
  for (int16_t s : pcm) put16(o, uint16_t(s));
  return bool(o);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qv-sfx RECIPES.json OUT_DIR\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  json recipes = json::parse(text.str(), nullptr, false);
  if (!in || recipes.is_discarded() || !recipes.is_object()) {
    std::fprintf(stderr, "qv-sfx: %s: not a JSON object of recipes\n", argv[1]);
    return 1;
  }
  for (auto& [key, recipe] : recipes.items()) {
    const json& layers = recipe.is_object() ? recipe.value("layers", json()) : json();
    if (!layers.is_array() || layers.empty()) {
      std::fprintf(stderr, "qv-sfx: %s: recipe needs a list of layers\n", key.c_str());
      return 1;
    }
    std::vector<double> mix;
    for (const json& layer : layers) {
      std::string err;
      if (!layer.is_object() || !render_layer(layer, mix, err)) {
        std::fprintf(stderr, "qv-sfx: %s: %s\n", key.c_str(), err.empty() ? "a layer must be an object" : err.c_str());
        return 1;
      }
    }
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::fabs(v));
    if (peak <= 0) {
      std::fprintf(stderr, "qv-sfx: %s: the mix is silent\n", key.c_str());
      return 1;
    }
    double scale = std::pow(10.0, num(recipe, "peak_db", -3) / 20) / peak;
    std::vector<int16_t> pcm(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) pcm[i] = int16_t(std::lround(std::clamp(mix[i] * scale, -1.0, 1.0) * 32767));
    std::string out = std::string(argv[2]) + "/" + key + ".wav";
    if (!write_wav(out, pcm)) {
      std::fprintf(stderr, "qv-sfx: cannot write %s\n", out.c_str());
      return 1;
    }
  }
  return 0;
}
