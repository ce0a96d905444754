// The market's pictures and sounds, loaded on its first visit into the shared
// texture table and the sample table.
#include "day/counter_cast.h"
#include "day/supply_line.h"
#include "frame/quorvane.h"
#include "platform/files.h"

namespace qv {

void Quorvane::market_assets() {
  CounterCast::load_assets(*tex);
  SupplyLine::load_assets(*tex, market, [this](const std::string& key, const std::string& rel) { add_sample(key, rel); });
  for (auto [key, rel] : {std::pair{"oxygen", "art/oxygen.png"}, std::pair{"pump", "art/mkt_pump.webp"}})
    if (!tex->count(std::string(key)) && files::data_exists(rel)) {
      if (TextureRef t = Texture::load(files::data_path(rel))) (*tex)[std::string(key)] = t;
    }
}

}  // namespace qv
