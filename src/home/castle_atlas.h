// The cut-out corner lists of art/castle_atlas.png (1080 x 1600), in atlas pixels.
// They belong to the picture: assets/art/home/make_home_art.py writes the same lists
// into assets/art/home/castle_atlas_outlines.txt with the art, and a test holds the two together.
#pragma once
#include "platform/math2d.h"

namespace qv::castle_atlas {

// The finished city: the top 848 rows at full width.
constexpr Vec2 CITY_FULL[] = {{0, 0}, {1080, 0}, {1080, 848}, {0, 848}};
// Level 4: the city ending in a low roof line (crew 3's observatory and the tower not yet built).
constexpr Vec2 CITY_LOW[] = {{0, 848},   {0, 560},   {140, 560}, {140, 500}, {300, 500}, {300, 540},
                             {420, 540}, {420, 430}, {470, 430}, {470, 320}, {660, 320}, {660, 430},
                             {720, 430}, {720, 540}, {960, 540}, {960, 500}, {1080, 500}, {1080, 848}};
// Level 5: the same with the fifth building's tower on the right.
constexpr Vec2 CITY_TOWER[] = {{0, 848},   {0, 560},   {140, 560}, {140, 500}, {300, 500}, {300, 540},
                               {420, 540}, {420, 430}, {470, 430}, {470, 320}, {660, 320}, {660, 430},
                               {720, 430}, {720, 540}, {760, 540}, {760, 200}, {790, 160}, {810, 86},
                               {830, 160}, {860, 200}, {860, 540}, {960, 540}, {960, 500}, {1080, 500},
                               {1080, 848}};
constexpr Vec2 TOWER_TOP{810, 92};

// The crash site.
constexpr Vec2 POD[] = {{20, 1282}, {34, 1170}, {110, 1096}, {250, 1074}, {372, 1116}, {414, 1214}, {404, 1282}};

// The camp, piece by piece from left to right.
constexpr Vec2 CAMP_LEFT[] = {{430, 1290}, {430, 1232}, {560, 1226}, {560, 1290}};
constexpr Vec2 CAMP_SECOND[] = {{560, 1290}, {560, 1030}, {598, 984}, {664, 984}, {700, 1030}, {700, 1290}};
constexpr Vec2 CAMP_SECOND_FLAT[] = {{560, 1290}, {560, 1226}, {700, 1226}, {700, 1290}};
constexpr Vec2 CAMP_WORKSHOP[] = {{700, 1290}, {700, 1020}, {728, 962}, {780, 928}, {832, 962}, {860, 1020}, {860, 1290}};
constexpr Vec2 CAMP_THIRD[] = {{860, 1290}, {860, 980}, {898, 900}, {958, 872}, {1014, 900}, {1050, 980}, {1050, 1290}};
constexpr Vec2 CAMP_THIRD_FLAT[] = {{860, 1290}, {860, 1226}, {1050, 1226}, {1050, 1290}};
constexpr Vec2 CAMP_RIGHT[] = {{1050, 1290}, {1050, 1226}, {1080, 1232}, {1080, 1290}};
// Where the workshop piece is pinned: its point in the camp, and the city point it stands on.
constexpr Vec2 WORKSHOP_ANCHOR{757, 1090};
constexpr Vec2 WORKSHOP_SEAT{567, 337};

// The supply ship and its centre.
constexpr Vec2 SHIP[] = {{20, 1356}, {66, 1314}, {200, 1316}, {244, 1356}, {200, 1398}, {66, 1398}};
constexpr Vec2 SHIP_CENTER{132, 1356};

// The sky band over the city, stretched across the width.
constexpr Rect SKY_BAND{0, 1420, 1080, 180};

}  // namespace qv::castle_atlas
