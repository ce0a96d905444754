// What the home screens (the castle, the lounge, the crew base) ask of the root.
#include "frame/quorvane.h"
#include "platform/files.h"
#include "platform/json_util.h"
#include "platform/os.h"

namespace qv {

// Both files are read, parsed and checked before either configure call, so a fault in any of them
// leaves the album and the habitat as they were. Success is nullopt; otherwise the text is the
// first fault found, led by the file name for the faults raised here.
std::optional<std::string> Quorvane::load_home(const json& shift_help) {
  json files[2];
  const char* names[2] = {"config/album.json", "config/habitat.json"};
  for (int i = 0; i < 2; ++i) {
    auto text = files::read_data_text(names[i]);
    if (!text) return std::string(names[i]) + ": cannot read the file";
    files[i] = parse_json(*text);
    if (files[i].is_discarded()) return std::string(names[i]) + ": not valid JSON";
    if (!files[i].is_object()) return std::string(names[i]) + ": the top level must be an object";
  }
  // The braced list runs the three checks before the loop starts, and the first non-empty text
  // wins.
  for (std::string fault :
       {Album::check_config(files[0]), Habitat::check_config(files[1]), Habitat::check_help(shift_help)})
    if (!fault.empty()) return fault;
  album.configure(files[0]);
  hab.configure(files[1], shift_help);
  // The castle borrows a pointer to the root's own album, so both work on one record.
  castle.album = &album;
  return std::nullopt;
}

std::vector<int64_t> Quorvane::home_members() const {
  std::vector<int64_t> out;
  for (const json& m : members) out.push_back(to_int(m));
  return out;
}

int Quorvane::home_night_look() const { return int(jint(*save_data, "moon_decor", 0, 0, 3)); }

void Quorvane::home_picture(const std::string& key, const std::string& file) {
  if (auto it = tex->find(key); it != tex->end() && it->second && it->second->valid()) return;
  add_picture(key, file);
}

}  // namespace qv
