/*
 * Parses a text file of named corner lists and compares it, corner by corner, with the constants
 * compiled into the code. A change to one side alone fails here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <span>
#include <sstream>

#include "home/castle_atlas.h"

namespace qv {
namespace {

// The corner lists the code cuts with are the ones written with the picture.
TEST(CastleAtlas, TheCodeCutsWhatThePictureWasDrawnFor) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/assets/art/home/castle_atlas_outlines.txt");
  ASSERT_TRUE(in) << "castle_atlas_outlines.txt is missing";
  // Each row is a name followed by x y pairs; rows sharing a name add to one list.
  std::map<std::string, std::vector<Vec2>> file;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    std::string name;
    row >> name;
    float x, y;
    while (row >> x >> y) file[name].push_back({x, y});
  }
  using namespace castle_atlas;
  const std::map<std::string, std::span<const Vec2>> code = {
      {"CITY_FULL", CITY_FULL},     {"CITY_LOW", CITY_LOW},       {"CITY_TOWER", CITY_TOWER},
      {"POD", POD},                 {"CAMP_LEFT", CAMP_LEFT},     {"CAMP_SECOND", CAMP_SECOND},
      {"CAMP_SECOND_FLAT", CAMP_SECOND_FLAT}, {"CAMP_WORKSHOP", CAMP_WORKSHOP}, {"CAMP_THIRD", CAMP_THIRD},
      {"CAMP_THIRD_FLAT", CAMP_THIRD_FLAT}, {"CAMP_RIGHT", CAMP_RIGHT}, {"SHIP", SHIP}};
  // Must come before the loop, because file[name] inserts an empty list for a missing name and
  // would change the count.
  EXPECT_EQ(file.size(), code.size());
  for (const auto& [name, pts] : code) {
    // Stops before the corner loop could index past a shorter list from the file.
    ASSERT_EQ(file[name].size(), pts.size()) << name;
    for (size_t i = 0; i < pts.size(); ++i) EXPECT_EQ(file[name][i], pts[i]) << name << " corner " << i;
  }
}

}  // namespace
}  // namespace qv
