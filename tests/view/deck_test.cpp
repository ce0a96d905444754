// The battlefield canvas read back from its draw lists: the layer order of a
// scripted night, the reduced-detail switch and the per-frame budgets, the
// monster marks, hammers, particles and props, bad records, and one rendered
// frame checked against where the model says things are.
#include "view/deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/files.h"
#include "platform/renderer.h"
#include "platform/window.h"
#include "shift/flight_plan.h"
#include "shift/trial.h"

namespace qv {
namespace {

// Arithmetic carries a NaN along, so one bad field would spread to the coordinates worked out from
// it.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Draws the battlefield alone, so the draw list holds nothing from other screens that could upset
// the counts and positions.
class Board : public Deck {
 public:
  void draw() override { battlefield(); }
};

// A file that cannot be read gives an empty object, so the trouble shows up later, when the stage
// is planned from it.
json load(const std::string& rel) {
  auto text = files::read_data_text(rel);
  return text ? parse_json(*text) : json::object();
}

// Textures and configuration are loaded once for the suite and shared, while each test gets its
// own Board and Trial. Tests may therefore change the board and the race freely, but must leave
// the shared table as it is.
class DeckTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    files::set_data_root(QV_DATA);
    settings_ = load("config/trials.json");
    route_ = load("config/moon_route.json");
    Board b;
    *b.settings = settings_;
    // A throwaway Board fills the texture table. The shared pointer kept below holds the table
    // alive after that Board is gone.
    b.atlas();
    table_ = b.tex;
  }

  void SetUp() override {
    files::set_data_root(QV_DATA);
    board = std::make_shared<Board>();
    *board->settings = settings_;
    board->tex = table_;
    sheet = tex("moon_feral");
    fly = tex("fly");
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a null
    // sheet or icon.
    ASSERT_TRUE(sheet && fly) << "the data tree lacks the monster sheet or the hammer icon";
    // The rigs need the sheet's pixel size to turn the nine cells into texture positions, so this
    // has to follow the texture lookup.
    board->rigs.init(Deck::CELLS, 9, {float(sheet->width()), float(sheet->height())});
    board->race = night();
  }

  // Uses find because operator[] would insert an empty entry into the table that all the tests
  // share.
  TextureRef tex(const std::string& key) {
    auto it = table_->find(key);
    return it == table_->end() ? nullptr : it->second;
  }

  // Plans the stage from the loaded configuration, so the tests run on the game's own numbers and
  // not on invented ones.
  std::shared_ptr<Trial> night() {
    json stage = Plan::plan(settings_, route_, 1, 0, {}, 0);
    auto m = std::make_shared<Trial>();
    m->setup(stage, 0, 0);
    return m;
  }
  Trial& race() { return *board->race; }
  // Ends when done() holds, when the race clock reaches the limit or when the race has a result. A
  // caller must check its condition again afterwards, because the last two end the loop without
  // it.
  void run_until(const std::function<bool()>& done, double limit = 60) {
    while (!done() && race().t < limit && race().result.empty()) {
      race().tick(Trial::STEP);
      // Nothing here consumes the events, so they are dropped after each tick instead of piling
      // up.
      race().events.clear();
    }
  }
  // Returns the board's own list, which the next redraw rebuilds. References and pointers into it
  // must not be used after another frame().
  const std::vector<DrawCmd>& frame() {
    board->redraw();
    return board->draw_list();
  }

  // Places a healthy walker at field position x, z, where a larger z is farther away. The uid
  // matters beyond identity: its parity decides which way the walker faces.
  static WalkerPtr walker(float x, float z, int kind = 3, int64_t uid = 1) {
    auto w = std::make_shared<Walker>();
    w->p = {x, z};
    w->kind = kind;
    w->uid = uid;
    w->gait = 0.3;
    w->trot = 1.6;
    w->hp = w->max = 5;
    return w;
  }
  static HammerPtr hammer(float x, float z, bool lead = false) {
    auto h = std::make_shared<Hammer>();
    h->p = {x, z};
    h->lead = lead;
    // Adds three trail samples, oldest first, at 0.06, 0.04 and 0.02 behind the hammer, so there
    // is a tail to draw without any ticks.
    for (float back : {0.06f, 0.04f, 0.02f}) h->trail({x, z - back});
    return h;
  }
  static PropPtr prop(const std::string& type, float x, float z) {
    auto p = std::make_shared<Prop>();
    p->type = type;
    p->p = {x, z};
    p->hp = p->max = 10;
    p->n = 1;
    return p;
  }
  // The default age of 0.05 in a span of 0.3 puts the particle a sixth of the way through its
  // life, so it is drawn. Other types leave dest empty, and a join takes a texture key there
  // instead of a point.
  static Particle particle(const std::string& type, Vec2 at, double r, double span = 0.3, double age = 0.05) {
    Particle f;
    f.type = type;
    f.at = at;
    if (type == "beam" || type == "shard") f.dest = Vec2{};  // a beam's end, a shard's drift
    f.c = Color::rgb(0x33ff66);
    f.r = r;
    f.span = span;
    f.age = age;
    return f;
  }

  bool is_monster(const DrawCmd& c) const { return c.kind == DrawKind::Mesh && c.texture == sheet; }
  bool is_hammer(const DrawCmd& c) const { return c.kind == DrawKind::TextureRect && c.texture == fly; }
  // A comic face has two circles of this colour, so a count of them is twice the number of faces.
  static bool is_face(const DrawCmd& c) { return c.kind == DrawKind::Circle && c.color == Color::hex("390f2d"); }

  int count(const std::function<bool(const DrawCmd&)>& pred) {
    int n = 0;
    for (const DrawCmd& c : board->draw_list()) n += pred(c);
    return n;
  }
  // Gives the position in drawing order, where a later command covers an earlier one, or -1 when
  // nothing matches. Check for -1 before using it as an index.
  int first(const std::function<bool(const DrawCmd&)>& pred) {
    const auto& l = board->draw_list();
    for (size_t i = 0; i < l.size(); ++i)
      if (pred(l[i])) return int(i);
    return -1;
  }
  int last(const std::function<bool(const DrawCmd&)>& pred) {
    const auto& l = board->draw_list();
    // The index is unsigned and can't go below zero, so it is tested before it is decreased. An
    // empty list skips the loop.
    for (size_t i = l.size(); i-- > 0;)
      if (pred(l[i])) return int(i);
    return -1;
  }

  static json settings_, route_;
  static std::shared_ptr<std::map<TexKey, TextureRef>> table_;
  std::shared_ptr<Board> board;
  TextureRef sheet, fly;
};

json DeckTest::settings_, DeckTest::route_;
std::shared_ptr<std::map<TexKey, TextureRef>> DeckTest::table_;

TEST_F(DeckTest, ScriptedNightDrawsItsLayersBackToFront) {
  run_until([&] { return !race().shots.empty() && race().enemies.size() >= 3; });
  ASSERT_FALSE(race().shots.empty());
  ASSERT_FALSE(race().enemies.empty());
  // A hammer with a delay left is still in the hand and would not be drawn.
  for (auto& h : race().shots) h->delay = 0;
  race().props.push_back(prop("gate", 0.5f, 0.6f));
  board->feedback.push_back(particle("shard", {200, 500}, 12));
  // An unusual colour makes this shard easy to pick out from the other polygons.
  board->feedback.back().c = Color::rgb(0x123456);
  // Switches on the warning and guard overlays, which belong above everything else checked here.
  race().danger = 1;
  race().warning = 0.5;
  race().invincible = 1;
  frame();

  int sky = first([](const DrawCmd& c) { return c.kind == DrawKind::Polygon && c.color == Color::hex("040c24"); });
  // The last monster is compared with the first shard, so the whole monster layer has to be
  // finished before the particles begin.
  int monsters_end = last([&](const DrawCmd& c) { return is_monster(c); });
  const Color mark = Color::rgb(0x123456);
  int shard = first([&](const DrawCmd& c) {
    // Alpha is left out of the match, so any fading applied to the particle does not hide it from
    // the search.
    return c.kind == DrawKind::Polygon && c.color.r == mark.r && c.color.g == mark.g && c.color.b == mark.b;
  });
  int hammers = first([&](const DrawCmd& c) { return is_hammer(c); });
  int gate = first([](const DrawCmd& c) { return c.kind == DrawKind::Text && c.text == "穿门加锤"; });
  int warning = first([](const DrawCmd& c) { return c.kind == DrawKind::Text && c.text == "安全区"; });
  int guard = first([](const DrawCmd& c) { return c.kind == DrawKind::Arc && c.radius == 63; });
  // The sky must be the very first command. Each later check also fails if its layer is absent,
  // because a missing layer gives -1.
  EXPECT_EQ(sky, 0);
  EXPECT_GT(monsters_end, sky);
  EXPECT_GT(shard, monsters_end);
  EXPECT_GT(hammers, shard);
  EXPECT_GT(gate, hammers);
  EXPECT_GT(warning, gate);
  EXPECT_GT(guard, warning);
}

TEST_F(DeckTest, ReducedDetailFromNinetySixSceneItemsOrACapOfThirty) {
  race().enemies = {walker(0.3f, 0.5f), walker(-0.3f, 0.7f)};
  race().shots = {hammer(0.4f, 0.3f)};
  struct Case {
    size_t items;
    int fps;
    bool reduced;
  } cases[] = {{95, 0, false}, {96, 0, true}, {10, 30, true}, {10, 1, true}, {10, 31, false}, {10, 0, false}};
  for (const Case& c : cases) {
    // The two walkers and the hammer already count as three items, so 93 particles make the total
    // of 96 that switches the detail down.
    board->feedback.assign(c.items - 3, particle("spark", {0, 0}, 5, 0));  // span 0: counted, not drawn
    board->max_fps = c.fps;
    frame();
    // A cap of 1 to 30 frames reduces the detail even in a small scene, while 0 means no cap and
    // 31 is already fast enough.
    EXPECT_EQ(board->reduced17, c.reduced) << c.items << " items at cap " << c.fps;
    // The face budget left after the frame: nobody was hit, so nothing was spent.
    EXPECT_EQ(board->reactions17, c.reduced ? 4 : Deck::NEAR_FACE_BUDGET);
    // The accent budget is untouched too: 16 in full detail, 5 when reduced.
    EXPECT_EQ(board->accents_left17, c.reduced ? 5 : 16);
  }
}

TEST_F(DeckTest, ComicFacesGoToTheFarthestStaggeredWalkersFirst) {
  for (bool reduced : {false, true}) {
    race().enemies.clear();
    // Twelve walkers at depths from 0.1 to 0.65, more than either face budget, so some must go
    // without a face.
    for (int i = 0; i < 12; ++i) {
      auto w = walker(i % 2 ? 0.3f : -0.3f, 0.1f + 0.05f * i, 3, i + 1);
      w->stagger = 0.14;  // just hit: the gait stops, the face shows
      race().enemies.push_back(w);
    }
    // The 96 particles reach the reduced-detail limit by themselves, whatever the number of
    // walkers.
    board->feedback.assign(reduced ? 96 : 0, particle("spark", {0, 0}, 5, 0));
    frame();
    const int budget = reduced ? 4 : 10;
    EXPECT_EQ(count(is_face), 2 * budget);
    // Drawn farthest first, so the faces all come before the monsters drawn after the budget ran out.
    int meshes = 0, after = -1;
    const auto& l = board->draw_list();
    // Finds the first monster drawn after the budget is used up, the eleventh in full detail or
    // the fifth in reduced. The loop stops as soon as after is set.
    for (size_t i = 0; i < l.size() && after < 0; ++i)
      if (is_monster(l[i]) && ++meshes == budget + 1) after = int(i);
    ASSERT_GT(after, 0);
    EXPECT_LT(last(is_face), after);
  }
}

TEST_F(DeckTest, WalkersAreDrawnFarthestFirstSoNearOnesCoverFarOnes) {
  // Listed in no depth order, so neither the list's order nor its reverse passes.
  race().enemies = {walker(-0.3f, 0.2f, 3, 1), walker(0.3f, 0.9f, 3, 2), walker(0.0f, 0.5f, 3, 3),
                    walker(0.5f, 0.05f, 3, 4), walker(-0.5f, 0.7f, 3, 5)};
  frame();
  std::vector<float> feet;  // the screen y of each monster's feet, in drawing order
  for (const DrawCmd& c : board->draw_list())
    if (is_monster(c)) feet.push_back(c.mesh_xf.ty);
  ASSERT_EQ(feet.size(), 5u);
  // Screen y grows downward and near feet stand lower, so y must rise from one monster to the
  // next. The strict comparison needs the five depths to be different.
  for (size_t i = 1; i < feet.size(); ++i) EXPECT_LT(feet[i - 1], feet[i]) << "monster " << i << " is drawn out of depth order";
}

TEST_F(DeckTest, WalkersBeyondTheFarEdgeAreNotDrawn) {
  // The limit itself is excluded: 1.224 is still drawn, while 1.225 and 2.0 are not.
  race().enemies = {walker(0.2f, 1.225f), walker(0.2f, 1.224f), walker(0.2f, 2.0f)};
  frame();
  EXPECT_EQ(count([&](const DrawCmd& c) { return is_monster(c); }), 1);
}

TEST_F(DeckTest, FacingFollowsTheUidAndTheBossSizeFollowsDepth) {
  auto even = walker(-0.5f, 0.4f, 3, 2), odd = walker(0.5f, 0.4f, 3, 3);
  race().enemies = {even, odd};
  frame();
  std::vector<const DrawCmd*> meshes;
  for (const DrawCmd& c : board->draw_list())
    if (is_monster(c)) meshes.push_back(&c);
  ASSERT_EQ(meshes.size(), 2u);
  // A mirrored transform has a negative determinant, which shows the facing without reading the
  // signs of single entries.
  auto det = [](const DrawCmd* c) { return c->mesh_xf.a * c->mesh_xf.d - c->mesh_xf.b * c->mesh_xf.c; };
  // Equal depths may come in either order: tell them apart by where their feet are.
  for (const DrawCmd* m : meshes) EXPECT_EQ(det(m) < 0, m->mesh_xf.tx < 270) << "only the even uid is mirrored";
  struct Case {
    float depth, size;
  } cases[] = {{0.3f, 192}, {0.592f, 192}, {0.884f, 164 - 0.104f * 149}, {1.2f, 105}};
  for (const Case& c : cases) {
    auto boss = walker(0, c.depth, 8, -1);
    boss->big = true;
    boss->s = 3.7;
    race().enemies = {boss};
    frame();
    int i = first([&](const DrawCmd& d) { return is_monster(d); });
    // Stops here when no monster was drawn, since an index of -1 would read outside the list.
    ASSERT_GE(i, 0);
    const DrawCmd& m = board->draw_list()[i];
    float d = m.mesh_xf.a * m.mesh_xf.d - m.mesh_xf.b * m.mesh_xf.c;
    EXPECT_GT(d, 0) << "the boss faces right";
    EXPECT_NEAR(std::sqrt(d), c.size, 0.05f) << "depth " << c.depth;  // |det| = w^2 whatever the squash and roll
  }
}

// The boss's crowning star stays below the boss bar and its guide strip however far the
// boss stands; elite and boss ground ellipses are added light, not a dark stain.
TEST_F(DeckTest, BossStarClearOfTheBarAndGroundGlows) {
  for (float depth : {0.3f, 0.884f, 1.02f}) {
    auto boss = walker(0, depth, 8, -1);
    boss->big = true;
    boss->s = 3.7;
    race().enemies = {boss};
    frame();
    int stars = 0;
    for (const DrawCmd& c : board->draw_list())
      if (c.kind == DrawKind::Polygon && c.points.size() == 12 && c.color == Style::GOLD) {
        ++stars;
        float top = c.points[0].y;  // the first corner points straight up
        // The tip may rise at most 14 above BOSS_STAR_TOP. The extra 0.01 allows for float
        // rounding.
        EXPECT_GE(top, Deck::BOSS_STAR_TOP - 14 - 0.01f) << "depth " << depth;
      }
    EXPECT_EQ(stars, 1) << "depth " << depth;
    // Both counters look for the same ellipse colour, and the blend material alone decides which
    // one goes up.
    int glow = 0, stain = 0;
    for (const DrawCmd& c : board->draw_list())
      if (c.kind == DrawKind::Polygon && c.color.r == 1 && std::fabs(c.color.g - 0x93 / 255.0f) < 1e-3f)
        (c.material == Material::Additive ? glow : stain) += 1;
    EXPECT_GT(glow, 0) << "depth " << depth;
    EXPECT_EQ(stain, 0) << "depth " << depth;
  }
}

TEST_F(DeckTest, FrostTintsIceBlueAndFrozenSitsInIce) {
  auto w = walker(0.3f, 0.3f);
  w->frost = 1;
  race().enemies = {w};
  frame();
  int m = first([&](const DrawCmd& c) { return is_monster(c); });
  ASSERT_GE(m, 0);
  EXPECT_EQ(board->draw_list()[m].color, Color::hex("82faff"));
  // Frost tints the monster but adds no ice. The ice polygon must appear only once frozen is set
  // as well.
  EXPECT_EQ(count([](const DrawCmd& c) { return c.color == Color::hex("61e6ff56"); }), 0);
  w->frozen = 1;
  frame();
  EXPECT_EQ(count([](const DrawCmd& c) { return c.kind == DrawKind::Polygon && c.color == Color::hex("61e6ff56"); }), 1);
  // A flash brightens above 1: the modulate is passed through unclamped.
  w->frost = w->frozen = 0;
  w->flash = 0.074;
  frame();
  m = first([&](const DrawCmd& c) { return is_monster(c); });
  EXPECT_NEAR(board->draw_list()[m].color.r, 1.91f, 1e-4);
}

TEST_F(DeckTest, BadRecordsNeverReachTheDrawListAsNaN) {
  // The first two walkers have good positions and get bad animation or size fields below. The
  // other two have a NaN in x or in z, so both axes are covered.
  auto a = walker(0.2f, 0.4f), b = walker(0.1f, 0.5f), c = walker(float(NaN), 0.3f), d = walker(0.2f, float(NaN));
  a->gait = NaN;
  a->stagger = NaN;
  b->s = NaN;
  b->trot = NaN;
  auto e = walker(0.2f, 0.6f, 42);  // no such kind
  race().enemies = {a, b, c, d, e};
  auto h1 = hammer(0.2f, 0.3f, true), h2 = hammer(float(NaN), 0.3f), h3 = hammer(0.1f, 0.4f);
  h1->spin = NaN;
  // Empties the trail and refills it with two broken samples and one good one, so the tail has to
  // be built with points missing.
  h3->tail_n = 0;
  for (Vec2f q : {Vec2f{float(NaN), 0.1f}, Vec2f{0.1f, float(NaN)}, Vec2f{0.1f, 0.3f}}) h3->trail(q);
  auto h4 = hammer(0.3f, 0.4f);
  h4->tail_n = 99;  // a count past the samples
  h3->scale17 = NaN;
  race().shots = {h1, h2, h3, h4};
  auto p = prop("case", 0.4f, 0.5f);
  // A maximum of zero makes hp / max a division by zero, on top of the NaN strength set next.
  p->max = 0;
  p->hp = NaN;
  race().props = {p, prop("rescue", float(NaN), 0.5f)};
  board->feedback = {particle("spark", {float(NaN), 3}, 5), particle("beam", {10, 10}, 5),
                     particle("burst", {100, 100}, NaN), particle("shard", {50, 50}, 8)};
  // The helper gave the beam and the shard a valid dest, so the bad ones are put in afterwards.
  board->feedback[1].dest = Vec2{float(NaN), 1};
  board->feedback[3].dest = Vec2{float(NaN), 0};
  race().warning = NaN;
  race().danger = 1;
  frame();
  // One non-finite vertex anywhere in the frame fails the test, and the command's kind is printed
  // to show which drawing step let it through.
  for (const DrawCmd& cmd : board->draw_list())
    for (Vec2 q : cmd.points) ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << int(cmd.kind);
  EXPECT_EQ(count([&](const DrawCmd& c) { return is_monster(c); }), 1);  // only the NaN-gait walker, at frame 0
}

TEST_F(DeckTest, MissingMonsterSheetDrawsTheRestOfTheNight) {
  // Works on a copy of the table, since erasing from the shared one would take the sheet away from
  // the tests that run later.
  auto without = std::make_shared<std::map<TexKey, TextureRef>>(*table_);
  without->erase(std::string("moon_feral"));
  board->tex = without;
  race().enemies = {walker(0.2f, 0.4f)};
  frame();
  EXPECT_EQ(count([](const DrawCmd& c) { return c.kind == DrawKind::Mesh; }), 0);
  // The rest of the battlefield is still drawn; the frame is not abandoned because one texture is
  // missing.
  EXPECT_GT(board->draw_list().size(), 100u);
}

TEST_F(DeckTest, InkCasterSwellsWithItsChargeAndGlowsHot) {
  auto caster = walker(0.5f, 0.5f, 5, 7);
  caster->ink = true;
  // With the gait at zero the walk adds nothing to the comparison between frames.
  caster->gait = 0;
  race().enemies = {caster};
  // The pointer leads into the current draw list and goes stale at the next call, which is why
  // rest is taken from idle before winding is drawn.
  auto mesh = [&] {
    frame();
    int m = first([&](const DrawCmd& c) { return is_monster(c); });
    return m < 0 ? nullptr : &board->draw_list()[size_t(m)];
  };
  auto size = [](const DrawCmd* c) { return std::sqrt(std::fabs(c->mesh_xf.a * c->mesh_xf.d - c->mesh_xf.b * c->mesh_xf.c)); };
  const DrawCmd* idle = mesh();
  ASSERT_TRUE(idle);
  const float rest = size(idle);
  EXPECT_NEAR(idle->color.r, 2.5f, 1e-4) << "the caster's tint is passed unclamped";
  race().ink.caster = caster;
  race().ink.charge = 0.5;
  const DrawCmd* winding = mesh();
  ASSERT_TRUE(winding);
  // A charge of 0.5 times 0.22 gives 0.11, hence 1.11 times the resting size.
  EXPECT_NEAR(size(winding) / rest, 1.11f, 1e-3) << "w grows by 22 % of the charge";
  // Another walker is not the caster, whatever the model's caster is doing.
  auto other = walker(0.5f, 0.5f, 5, 8);
  // This walker is an ink caster as well and stands in the same place. It keeps its size because
  // the charge belongs to the walker held in ink.caster, not to the kind.
  other->ink = true;
  other->gait = 0;
  race().enemies = {other};
  EXPECT_NEAR(size(mesh()) / rest, 1.0f, 1e-3);
}

TEST_F(DeckTest, AnActiveGearPathColoursItsHammers) {
  // The side arc of a plain hammer (9 points at width 2.45) carries its colour.
  auto side_arc = [](const DrawCmd& c) { return c.kind == DrawKind::Arc && c.segments == 8 && c.width == 2.45f; };
  // Both hammers have the same depth and mirrored x, so the blast flag is what sets their arc
  // colours apart.
  auto plain = hammer(0.3f, 0.2f), hot = hammer(-0.3f, 0.2f);
  hot->blast = true;
  race().shots = {plain, hot};
  race().forge.active = true;
  race().forge.color = Color::hex("40a0ff");
  frame();
  std::vector<Color> seen;
  for (const DrawCmd& c : board->draw_list())
    if (side_arc(c)) seen.push_back(c.color);
  ASSERT_EQ(seen.size(), 2u);
  // Arcs come out in the order of the shots: the plain hammer takes the path's colour as it is,
  // and the blasting one mixes in 48 % of a hot orange.
  EXPECT_EQ(seen[0], Color::hex("40a0ff").with_alpha(0.88f));
  EXPECT_EQ(seen[1], Color::hex("40a0ff").lerp(Color::hex("ff8735"), 0.48f).with_alpha(0.88f));
  race().forge.active = false;
  frame();
  seen.clear();
  for (const DrawCmd& c : board->draw_list())
    if (side_arc(c)) seen.push_back(c.color);
  ASSERT_EQ(seen.size(), 2u);
  // Without an active path the colours return to gold and the fixed red of a blast, although
  // forge.color is still set.
  EXPECT_EQ(seen[0], Deck::GOLD.with_alpha(0.88f));
  EXPECT_EQ(seen[1], Color::hex("ff583a").with_alpha(0.88f));
}

TEST_F(DeckTest, HammerRadiusBounds) {
  Hammer a;
  for (int tier = 0; tier <= 3; ++tier)
    for (float z : {-0.3f, 0.0f, 0.5f, 1.2f})
      for (float density : {0.405f, 0.7f, 1.0f}) {
        a.tier = tier;
        a.back = false;
        // The previous pass left the path at giant, so it has to be cleared before the ordinary
        // limits of 40 and 52 are checked.
        race().path_id = "";
        EXPECT_LE(board->hammer_radius17(a, density, false, z), 40.0f);
        EXPECT_LE(board->hammer_radius17(a, density, true, z), 52.0f);
        race().path_id = "giant";
        float giant = board->hammer_radius17(a, density, true, z);
        // The giant path starts where the ordinary limit ends, so its hammers are never smaller
        // than the largest ordinary one, and it stops at 70.
        EXPECT_GE(giant, 52.0f);
        EXPECT_LE(giant, 70.0f);
      }
}

TEST_F(DeckTest, HammersInTheHandOrFarOffScreenAreNotDrawn) {
  // The held hammer and the flying one share a position, so the delay alone keeps the first from
  // being drawn. The far one has no delay and is left out for its place.
  auto held = hammer(0.3f, 0.2f), far = hammer(40.0f, 0.2f), flying = hammer(0.3f, 0.2f);
  held->delay = 0.1;
  race().shots = {held, far, flying};
  frame();
  EXPECT_EQ(count([&](const DrawCmd& c) { return is_hammer(c); }), 1);
}

TEST_F(DeckTest, OnlyEightLeadHammersGetTheSwoosh) {
  // The swoosh's closing arc: 12 points in MILK at width 2.85.
  auto swoosh = [](const DrawCmd& c) { return c.kind == DrawKind::Arc && c.segments == 11 && c.width == 2.85f; };
  for (bool reduced : {false, true}) {
    race().shots.clear();
    for (int i = 0; i < 10; ++i) race().shots.push_back(hammer(-0.5f + 0.1f * i, 0.2f, true));
    board->max_fps = reduced ? 30 : 0;
    frame();
    // The budget limits the swoosh and not the hammers: all ten are still drawn, but eight get the
    // effect in full detail and three in reduced.
    EXPECT_EQ(count(swoosh), reduced ? 3 : 8);
    EXPECT_EQ(count([&](const DrawCmd& c) { return is_hammer(c); }), 10);
  }
}

TEST_F(DeckTest, SparkImpactsAreBudgetedAndDeadParticlesDrawNothing) {
  // A detailed popping spark draws a 13-point arc; a plain one only stars.
  auto pop_arc = [](const DrawCmd& c) { return c.kind == DrawKind::Arc && c.segments == 12; };
  for (bool reduced : {false, true}) {
    // Seventeen sparks are one more than the full budget of 16, so the limit is reached in both
    // modes.
    board->feedback.assign(17, particle("spark", {270, 700}, 20, 0.3, 0.05));
    board->max_fps = reduced ? 30 : 0;
    frame();
    EXPECT_EQ(count(pop_arc), reduced ? 5 : 16);
  }
  board->max_fps = 0;
  board->feedback.clear();
  frame();
  // The race is not ticked between the two frames, so any extra command in the second must come
  // from a particle.
  size_t empty = board->draw_list().size();
  // Four ways to be dead: a span of zero, a radius of zero, an age that has reached the span, and
  // a negative age.
  board->feedback = {particle("burst", {270, 500}, 50, 0), particle("burst", {270, 500}, 0),
                     particle("burst", {270, 500}, 50, 0.3, 0.3), particle("spark", {270, 500}, 50, 0.3, -0.1)};
  frame();
  EXPECT_EQ(board->draw_list().size(), empty);
}

TEST_F(DeckTest, AJoinCarriesTheIconItNames) {
  TextureRef solar = tex("solar");
  ASSERT_TRUE(solar);
  auto drawn = [&](const TextureRef& t) {
    return count([&](const DrawCmd& c) { return c.kind == DrawKind::TextureRect && c.texture == t; });
  };
  Particle named = particle("join", {270, 500}, 40);
  // For a join, dest holds a texture key instead of a point.
  named.dest = std::string("solar");
  board->feedback = {named};
  frame();
  EXPECT_EQ(drawn(solar), 1);
  board->feedback = {particle("join", {270, 500}, 40)};  // no key: the thrown-hammer icon
  // Read from the frame before, which already holds any hammers in flight, so the check is for
  // exactly one more icon.
  int hammers = drawn(fly);
  frame();
  EXPECT_EQ(drawn(fly), hammers + 1);
  EXPECT_EQ(drawn(solar), 0);
}

TEST_F(DeckTest, BigBurstFansUpwardAtTheHeroinesEnd) {
  // Counts the rays that end more than one unit below the burst's centre. At an age of 0.25 in a
  // span of 0.5 the burst is halfway through and fully alive.
  auto rays = [&](float y) {
    board->feedback = {particle("burst", {270, y}, 140, 0.5, 0.25)};
    frame();
    // Every ray ends in a MILK line; count the ones that reach below the burst's centre.
    int below = 0;
    for (const DrawCmd& c : board->draw_list())
      if (c.kind == DrawKind::Line && c.color.r == Style::MILK.r && c.color.g == Style::MILK.g && c.points[1].y > y + 1)
        ++below;
    return below;
  };
  // Near the heroine no ray may point down. The burst at 400, farther up the screen, spreads all
  // round.
  EXPECT_EQ(rays(board->deck_y() - 100), 0);
  EXPECT_GT(rays(400), 3);
}

TEST_F(DeckTest, GateGhostsAndCaseFlamesShowTheirCounts) {
  auto ghosts = [](const DrawCmd& c) { return c.kind == DrawKind::Box && c.color == Color::hex("2b87d9bd"); };
  // Ghosts stand for the hammers beyond the first, with a limit of three: a reward of 4 gives 3,
  // and so does a reward of 9.
  for (auto [reward, want] : {std::pair{1, 0}, {2, 1}, {4, 3}, {9, 3}}) {
    auto g = prop("gate", -0.5f, 0.6f);
    g->n = reward;
    race().props = {g};
    frame();
    EXPECT_EQ(count(ghosts), want) << "reward " << reward;
  }
  auto flames = [](const DrawCmd& c) {
    return c.kind == DrawKind::Polygon && c.points.size() == 4 && c.color == Style::RED;
  };
  // Flames come in pairs: four pairs at the full strength of 10, three at 6.5, and still one pair
  // at 0.2.
  for (auto [hp, want] : {std::pair{10.0, 8}, {6.5, 6}, {4.3, 4}, {2.1, 2}, {0.2, 2}}) {
    auto cs = prop("case", -0.5f, 0.6f);
    cs->hp = hp;
    race().props = {cs};
    frame();
    EXPECT_EQ(count(flames), want) << "strength " << hp;
  }
  // Its number never drops below 1.
  EXPECT_EQ(count([](const DrawCmd& c) { return c.kind == DrawKind::Text && c.text == "1"; }), 1);
}

TEST_F(DeckTest, CaseTitleTagOnlyWhileAimedAtAndRepairAtTierThree) {
  auto title = [](const char* s) { return [s](const DrawCmd& c) { return c.kind == DrawKind::Text && c.text == s; }; };
  auto cs = prop("case", float(race().lane), 0.4f);
  race().props = {cs};
  // The title depends on the case being aimed at, so this condition is checked first; otherwise a
  // failure below could be put down to the drawing.
  ASSERT_EQ(race().active_prop(), cs) << "a case on the heroine's lane is the volley's target";
  frame();
  EXPECT_EQ(count(title("重锤升级")), 1);
  // At tier 3 the same case offers a repair, so its title changes while its position and aim stay
  // the same.
  race().tier = 3;
  frame();
  EXPECT_EQ(count(title("修复补给")), 1);
  cs->p.x = -cs->p.x;  // the other lane: not aimed at
  // The tier goes back to 0 as well. At tier 3 the upgrade title would be absent anyway, and the
  // check would pass without testing the aim.
  race().tier = 0;
  frame();
  EXPECT_EQ(count(title("重锤升级")), 0);
}

TEST_F(DeckTest, FrontRailTurnsRedAtTwoShields) {
  auto dashes = [](Color c) {
    return [c](const DrawCmd& d) { return d.kind == DrawKind::Line && d.width == 3 && d.color == c; };
  };
  // The rail's 14 dashes are all aqua at three shields and all red at two, so the change falls
  // exactly between those values.
  race().hp = 3;
  frame();
  EXPECT_EQ(count(dashes(Style::AQUA)), 14);
  race().hp = 2;
  frame();
  EXPECT_EQ(count(dashes(Style::RED)), 14);
}

TEST_F(DeckTest, DailyRunsShowTheirTintCampaignRunsNever) {
  Color tint = Color::hex("ff8800").with_alpha(0.85f);
  auto dash = [tint](const DrawCmd& c) { return c.kind == DrawKind::Polygon && c.color == tint; };
  frame();
  EXPECT_EQ(count(dash), 0);
  // The tint is the last entry of the task array, given as a hex string. It is drawn with an alpha
  // of 0.85, as in the colour searched for above.
  race().mission["daily"] = {{"task", {1, 0, "x", "y", "kind", 0, 3, 5, "ff8800"}}};
  frame();
  EXPECT_GE(count(dash), 30);  // 16 per side, less any that fold flat at the far end
}

TEST_F(DeckTest, ReticleOnlyWithATargetAndTwiceAsBigOnTheBoss) {
  auto reticle = [](const DrawCmd& c) { return c.kind == DrawKind::Arc && c.segments == 7 && c.width == 2.3f; };
  // The planned night may already hold walkers, and any of them could be a target.
  race().enemies.clear();
  frame();
  EXPECT_EQ(count(reticle), 0);
  // Standing on the heroine's lane makes this walker the target. The reticle is then drawn as four
  // arcs.
  race().enemies = {walker(float(race().lane), 0.5f)};
  frame();
  ASSERT_EQ(count(reticle), 4);
  float plain = board->draw_list()[first(reticle)].radius;
  // Turns the same walker into the boss without moving it, so the scaling by depth cancels out of
  // the ratio and leaves 49 / 25, or 1.96.
  race().enemies[0]->big = true;
  race().enemies[0]->uid = -1;
  frame();
  ASSERT_EQ(count(reticle), 4);
  EXPECT_NEAR(board->draw_list()[first(reticle)].radius / plain, 49.0 / 25.0, 1e-3);
}

TEST_F(DeckTest, EyePairUsesTheShownFrame) {
  const Deck::MoonWalk& rig = board->rigs;
  for (int kind = 0; kind < 9; ++kind) {
    auto a = rig.eye_pair(kind, 0.5, {200, 600}, 90, 0, 1, false, Deck::CELLS[kind]);
    // With 28 frames to one unit of gait, 0.5 is frame 14 and this is 14.5, which still shows
    // frame 14. The eyes must move with the picture, not glide between frames.
    auto b = rig.eye_pair(kind, 0.5 + 0.5 / 28, {200, 600}, 90, 0, 1, false, Deck::CELLS[kind]);
    EXPECT_EQ(a[0], b[0]) << kind;  // same frame, same eyes
    // Mirroring turns the offset from the feet round but keeps the order of the pair, so index 0
    // is the same eye in both.
    auto m = rig.eye_pair(kind, 0.5, {200, 600}, 90, 0, 1, true, Deck::CELLS[kind]);
    EXPECT_NEAR(m[0].x - 200, -(a[0].x - 200), 1e-3) << kind;  // mirrored about the feet
    // The eyes sit inside the picture, above the feet.
    EXPECT_LT(a[0].y, 600);
    EXPECT_LT(a[0].x, a[1].x);
  }
  // An unknown kind together with a NaN gait gives back the foot position instead of reading past
  // the nine cells.
  auto bad = rig.eye_pair(12, NaN, {5, 6}, 90, 0, 1, false, Deck::CELLS[0]);
  EXPECT_EQ(bad[0], Vec2(5, 6));
}

TEST_F(DeckTest, PlatesStandStillUntilStepsAdvance) {
  // Collects one corner's screen y for each plate, so comparing two lists shows any movement along
  // the span.
  auto plates = [&] {
    std::vector<float> ys;
    for (const DrawCmd& c : board->draw_list())
      if (c.kind == DrawKind::Polygon && c.color == Color::hex("a5bad45e")) ys.push_back(c.points[0].y);
    return ys;
  };
  board->steps = 0;
  frame();
  auto still = plates();
  // A second frame with the same steps must give identical values, which shows that the plates do
  // not move by the number of frames drawn.
  frame();
  EXPECT_EQ(plates(), still);
  board->steps = 0.03;
  frame();
  EXPECT_NE(plates(), still);
}

// Stars wholly under the opaque deck are not drawn behind the span; the sky alone
// (behind other screens) keeps all fifty, and the span keeps every star it does not hide.
TEST_F(DeckTest, StarsHiddenByTheDeckAreLeftOut) {
  // One class for both cases: the flag chooses between the whole span, which hides stars, and the
  // bare sky, which keeps them.
  class Sky : public Deck {
   public:
    bool span = false;
    void draw() override { span ? quorvane() : sky(); }
  };
  auto stars = [](const CanvasItem& c) {
    std::vector<Vec2> at;
    for (const DrawCmd& d : c.draw_list())
      if (d.kind == DrawKind::Circle && d.color.r == 0.86f && d.color.b == 1.0f) at.push_back(d.points[0]);
    return at;
  };
  // The second frame reaches beyond the 540 by 960 canvas on all four sides, so the rule is also
  // tested with a larger drawing area.
  for (Rect f : {Rect{0, 0, 540, 960}, Rect{-60, -120, 660, 1200}}) {
    Sky s;
    s.tex = table_;
    s.frame = f;
    s.redraw();
    std::vector<Vec2> all = stars(s);
    s.span = true;
    s.redraw();
    std::vector<Vec2> open = stars(s);
    EXPECT_EQ(all.size(), 50u);
    EXPECT_LT(open.size(), all.size());
    EXPECT_GT(open.size(), 30u);
    for (Vec2 p : all) {
      // Positions can be compared exactly, because a star that is kept stands in the same place in
      // both drawings.
      if (std::find(open.begin(), open.end(), p) != open.end()) continue;
      // A left-out star lies between the span's outer edges, below its far end.
      float k = (p.y - s.at(0, 1.215f).y) / (s.at(0, -0.335f).y - s.at(0, 1.215f).y);
      // Here k runs from 0 at the far end to 1 at the near end. The deck's edges are straight on
      // screen, so mixing their end points by k gives the edge at the star's height.
      float left = s.at(-1.12f, 1.215f).x + k * (s.at(-1.12f, -0.335f).x - s.at(-1.12f, 1.215f).x);
      float right = s.at(1.12f, 1.215f).x + k * (s.at(1.12f, -0.335f).x - s.at(1.12f, 1.215f).x);
      EXPECT_GT(k, 0) << p.x << ", " << p.y;
      // The margin of 2 units demands that the star is well inside the deck, since one that merely
      // touches the edge would still show in part.
      bool on_deck = left + 2 < p.x && p.x < right - 2;
      bool on_wall = false;  // between a wall's top edge and the edge 35 to 92 units below it
      for (float side : {-1.0f, 1.0f}) {
        Vec2 tail = s.at(1.1f * side, 1.215f), foot = s.at(1.1f * side, -0.335f);
        // The share of the way along the wall from far to near, taken from x. The wall is 35 units
        // high at u = 0 and 92 at u = 1.
        float u = (p.x - tail.x) / (foot.x - tail.x);
        float top = tail.y + u * (foot.y - tail.y), bottom = top + 35 + u * 57;
        on_wall = on_wall || (u > 0 && u < 1 && top + 2 < p.y && p.y < bottom - 2);
      }
      EXPECT_TRUE(on_deck || on_wall) << p.x << ", " << p.y;
    }
  }
}

// One real frame: the span, a monster and a hammer show where the model puts them.
TEST_F(DeckTest, RenderedFrameShowsThingsWhereTheModelSaysTheyAre) {
  // Kept open until the program ends, so the GL driver stays loaded for the leak checker.
  static Window& win = *new Window;
  // Rendering needs a GL context, so a machine without one skips the test instead of failing it.
  if (!win.is_open() && !win.open({"deck", 540, 960, true, false})) GTEST_SKIP() << "no GL context: " << win.error();
  Renderer renderer;
  ASSERT_TRUE(renderer.init());
  auto shot = [&] {
    board->queue_redraw();
    renderer.render(*board, 540, 960);
    return renderer.read_pixels(540, 960);
  };
  race().enemies.clear();
  race().shots.clear();
  // The baseline picture without walkers and hammers. The race is not ticked before the second
  // picture, so what differs between them comes from the walker and the hammer added below.
  Image empty = shot();
  auto w = walker(-0.5f, 0.35f, 3, 3);
  w->gait = 0;
  race().enemies = {w};
  auto h = hammer(0.5f, 0.5f);
  race().shots = {h};
  Image busy = shot();

  // Gives the largest change in any colour channel within tol pixels of the point; a tol of 3
  // covers 7 by 7 pixels and absorbs rounding. The point must lie at least tol pixels inside the
  // picture.
  auto differs = [&](Vec2 p, int tol) {
    int x = int(std::lround(p.x)), y = int(std::lround(p.y));
    int best = 0;
    for (int dy = -tol; dy <= tol; ++dy)
      for (int dx = -tol; dx <= tol; ++dx) {
        const uint8_t* a = empty.at(x + dx, y + dy);
        const uint8_t* b = busy.at(x + dx, y + dy);
        best = std::max({best, std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
      }
    return best;
  };
  float mw = 70 * Style::size_at(0.35f);
  // The projected point is where the feet stand, so this moves up by 0.45 of the monster's width
  // to land on the body.
  Vec2 body = board->project({-0.5f, 0.35f}) - Vec2{0, 0.45f * mw};
  EXPECT_GT(differs(body, 3), 60) << "no monster at its field position";
  EXPECT_GT(differs(board->fly_pos(h->p), 3), 60) << "no hammer at its flight position";
  // The counter-check: a corner away from both objects must hardly change, or the two hits above
  // could come from the whole picture shifting.
  EXPECT_LT(differs({30, 40}, 2), 4) << "the sky corner changed";
  // The span itself: a plate near the heroine is lighter than the night sky above the far end.
  const uint8_t* plate = empty.at(270 + 60, int(board->project({0.3f, 0.2f}).y));
  const uint8_t* sky = empty.at(20, 20);
  // Index 2 is the blue channel, where the plate must be clearly brighter than the night sky.
  EXPECT_GT(plate[2], sky[2] + 40);
}

}  // namespace
}  // namespace qv
