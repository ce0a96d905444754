// The root's side of the market counter game: what its rules call.
#include "frame/quorvane.h"
#include "platform/files.h"

namespace qv {

namespace {

// Reads a data file and demands a JSON object at the top. On a parse fault out has already been
// overwritten, so callers should use it only after nullopt.
std::optional<std::string> read_object(const std::string& rel, json& out) {
  auto text = files::read_data_text(rel);
  if (!text) return rel + ": cannot read the file";
  out = parse_json(*text);
  if (out.is_discarded()) return rel + ": not valid JSON";
  if (!out.is_object()) return rel + ": the top level must be an object";
  return std::nullopt;
}

}  // namespace

// Both files are read before configure runs, so a fault in the second leaves the market as it was.
std::optional<std::string> Quorvane::load_market() {
  json m, c;
  if (auto err = read_object("config/market.json", m)) return err;
  if (auto err = read_object("config/cameo.json", c)) return err;
  return market.configure(m, c);
}

double Quorvane::market_helper_seconds() const {
  // Crew member 0 at home lends every guest a little more patience.
  return resident(0) ? shop.rules.helper_seconds : 0;
}

void Quorvane::market_cue(const std::string& key, double db, double pitch, double interval) {
  cue(key, db, pitch, interval);
}

void Quorvane::market_say(const std::string& line) {
  speech->say(*this, line, false);
}

std::string Quorvane::market_path(int first, int second) const { return shop._path(first, second); }

// An index outside the day list, or a list that is missing, gives an empty key.
std::string Quorvane::market_core_key(int piece) const {
  const json& rows = jget(*settings, "day");
  if (!rows.is_array() || piece < 0 || piece >= int(rows.size())) return "";
  return jstr(rows[size_t(piece)], "key");
}

// Writes the complete load onto the bench in one go. Clearing spent with it keeps the flag of the
// previous load from carrying over to this one.
void Quorvane::market_load(const std::string& core, int first, int second, const std::string& path_id,
                           int quality) {
  shop.core = core;
  shop.first = first;
  shop.second = second;
  shop.path_id = path_id;
  shop.quality = quality;
  shop.spent = false;
}

}  // namespace qv
