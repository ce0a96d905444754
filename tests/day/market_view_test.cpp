// The market painters: their pure parts as small tables, the cut of the guest
// sheets, and the supplies row on the ready card.
#include "day/market_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../frame/root_fixture.h"
#include "day/counter_cast.h"
#include "day/supply_line.h"
#include "frame/hud.h"
#include "frame/quorvane.h"
#include "platform/files.h"
#include "shift/overtime.h"
#include "shift/trial.h"

namespace qv {
namespace {

using json = nlohmann::json;

// The language and the data root are shared by all tests in the process, so a test that switches
// to English has to hand the default back. TearDown also runs after a failed ASSERT, which keeps
// one broken row from upsetting later tests.
class LangGuard : public ::testing::Test {
 protected:
  void SetUp() override { files::set_data_root(QV_DATA); }
  void TearDown() override { Lang::set_lang("zh"); }
};

using MarketFit = LangGuard;

TEST_F(MarketFit, ShrinksToTheWidthButNeverBelowEleven) {
  struct Case {
    const char* lang;
    std::string text;
    float width, size;
    float expect;  // 0: just check it fits and stays at or under the size
  };
  // In a box of 200 px each of these 600 letters could take a third of a pixel, so the floor of 11
  // has to decide.
  std::string very_long(600, 'W');
  const Case cases[] = {
      {"en", "Next order", 400, 20, 20},       // fits: the requested size
      {"en", very_long, 200, 24, 11},          // far too long: the floor, and it overflows
      {"zh", "点下方亮起的机器备料", 60, 18, 11},  // Chinese measures in the heavy font
      {"en", "Tap glowing machines below", 200, 20, 0},
  };
  for (const Case& c : cases) {
    // fit_size is given no language, so the current one must be set before the call, and the font
    // picked below must match it or the measured width would belong to another font.
    Lang::set_lang(c.lang);
    float size = MarketView::fit_size(c.text, c.width, c.size);
    FontRef font = std::string(c.lang) == "zh" ? Style::Heavy() : Style::Intl();
    ASSERT_TRUE(font);
    if (c.expect > 0) {
      EXPECT_EQ(size, c.expect) << c.text;
    } else {
      // shrunk in proportion to how much too wide it measures at the asked size
      float measured = font->string_width(c.text, c.size);
      // The size is rounded down, since rounding up could push the text past the box again. A text
      // measuring 250 px at size 20 in a box of 200 gives 200 * 20 / 250 = 16.
      EXPECT_EQ(size, std::floor(c.width * c.size / measured)) << c.text;
      EXPECT_LT(size, c.size) << c.text;
      EXPECT_GT(size, 11);
    }
  }
  // At the floor a very long text is allowed to stay wider than its box.
  Lang::set_lang("en");
  EXPECT_GT(Style::Intl()->string_width(very_long, MarketView::fit_size(very_long, 200, 24)), 200);
}

// The four spacings agree with min(132, 408 / n): three tiles would get 136 and are held at 132,
// four get 102 and five 81.6. The distance between the first and last centre therefore stays below
// 408.
TEST(MarketReturnees, TilesAreSpacedByHowManyCome) {
  struct Case {
    int n;
    float spacing;
  };
  for (Case c : {Case{1, 132}, Case{3, 132}, Case{4, 102}, Case{5, 81.6f}}) {
    float step = 0;
    std::vector<float> xs = MarketView::returnee_xs(c.n, &step);
    ASSERT_EQ(int(xs.size()), c.n);
    EXPECT_FLOAT_EQ(step, c.spacing) << c.n;
    // the row is centred on the canvas
    EXPECT_NEAR((xs.front() + xs.back()) / 2, 270, 1e-3) << c.n;
    for (size_t j = 1; j < xs.size(); ++j) EXPECT_NEAR(xs[j] - xs[j - 1], c.spacing, 1e-3);
  }
  EXPECT_TRUE(MarketView::returnee_xs(0).empty());
}

// A market with one plan, six named jobs and the bubble texts of the cameo file.
Market bubble_market() {
  Market m;
  m.language = 1;
  m.cfg.jobs.resize(6);
  for (int k = 0; k < 6; ++k) m.cfg.jobs[size_t(k)].name = {"货" + std::to_string(k), "Good" + std::to_string(k), "品"};
  m.cfg.faces = {{"阿", "Ann", "ア"}, {"博", "Bo", "ボ"}, {"茜", "Cy", "シ"}};
  // With the limit of 40 that both guests get, this share puts the inspector's threshold at 20
  // left.
  m.cfg.inspection.minimum = 0.5;
  m.callbacks = json::parse(R"({
    "day": {"hush": [["嗯","Mmf!","む"], ["唔","Mmh!","む"]], "boot": [["哎","Whoa!","わ"]], "hire": [["好","On it!","よし"]]},
    "inspection": {"minimum": 0.5, "intro": ["查","Inspection!","検"], "remind": ["快","Tick tock","早"],
                   "late": ["迟","Too late","遅"], "accept": ["好","Approved","良"], "ordinary": ["嗯","Fine","普"],
                   "miss": ["走","Leaving","去"], "hush": ["唔","Hmph","む"], "boot": ["哇","Hey!","わ"],
                   "hire": ["行","Fine, I work","働"]}})");
  // Both seats order kind 2 but have different faces, so a line picked by face can be told apart:
  // hush gives "Mmf!" for face 0 and "Mmh!" for face 1.
  for (int i = 0; i < 2; ++i) {
    Market::Guest& g = m.guests[size_t(i)];
    g.seated = true;
    g.kind = 2;
    g.face = i;
    g.limit = 40;
    g.left = 30;
    g.age = 1;
  }
  return m;
}

// A tool pose settles the text before a warning does, and a warning before a rush. Text and colour
// are chosen separately: a warned guest who gets the boot says the boot line in pink, while joy
// stays mint even when warned.
TEST(MarketBubble, TheFirstRuleThatAppliesPicksTextAndColour) {
  using MV = MarketView;
  struct Case {
    const char* what;
    int seat;
    std::function<void(Market::Guest&)> set;
    std::string text;
    Color color;
  };
  // The ages fit slices of three seconds: 6.5 lies in slice 2 and 12.2 in slice 4, both even, so
  // the guest hurries; 9.5 lies in slice 3 and repeats the order. Age 1 is in slice 0 yet shows
  // the plain order, so the alternation starts later.
  const Case cases[] = {
      {"plain order", 0, [](Market::Guest&) {}, "One Good2!", MV::CREAM},
      {"joy beats a warning", 0, [](Market::Guest& g) { g.tool = "joy"; g.warned = true; }, "Off the clock!", MV::MINT},
      {"tool line by face", 1, [](Market::Guest& g) { g.tool = "hush"; }, "Mmh!", MV::CREAM},
      {"tool line when warned", 0, [](Market::Guest& g) { g.tool = "boot"; g.warned = true; }, "Whoa!", MV::PINK},
      {"leaving", 1, [](Market::Guest& g) { g.tool = "leave"; }, "Missed my ride!", MV::CREAM},
      {"warned seat 0", 0, [](Market::Guest& g) { g.warned = true; }, "Next month?!", MV::PINK},
      {"warned seat 1", 1, [](Market::Guest& g) { g.warned = true; g.rush = true; }, "It's getting rusty!", MV::PINK},
      {"rush", 0, [](Market::Guest& g) { g.rush = true; }, "Rush! Good2", MV::CREAM},
      {"hurry on even thirds", 0, [](Market::Guest& g) { g.age = 6.5; }, "Hurry, boss!", MV::CREAM},
      {"order again on odd thirds", 1, [](Market::Guest& g) { g.age = 9.5; }, "One Good2!", MV::CREAM},
      {"hurry seat 1", 1, [](Market::Guest& g) { g.age = 12.2; }, "Me too, please!", MV::CREAM},
  };
  for (const Case& c : cases) {
    // Each row gets a fresh market, because set changes a guest and a leftover pose or warning
    // would win over the next row's rule.
    Market m = bubble_market();
    c.set(m.guests[size_t(c.seat)]);
    MV::Bubble b = MV::bubble(m, c.seat);
    EXPECT_EQ(b.text, c.text) << c.what;
    EXPECT_EQ(b.color, c.color) << c.what;
  }
}

// The colour follows patience alone, the words follow pose, patience and age together. 20 of 40 is
// exactly the minimum 0.5 and still gold; 19.9 of 40 is 0.4975, which turns rose and says "Too
// late" even at age 1.
TEST(MarketBubble, TheInspectorTurnsFromGoldToRoseBelowItsMinimum) {
  Market m = bubble_market();
  Market::Guest& g = m.guests[1];
  g.inspector = true;
  struct Case {
    double left, age;
    std::string tool, text;
    Color color;
  };
  const Case cases[] = {
      {30, 1, "", "Inspection!", MarketView::GOLD},  {30, 4, "", "Tick tock", MarketView::GOLD},
      {20, 1, "", "Inspection!", MarketView::GOLD},  {19.9, 1, "", "Too late", MarketView::ROSE},
      {30, 1, "joy", "Approved", MarketView::GOLD},  {10, 1, "joy", "Fine", MarketView::ROSE},
      {10, 1, "leave", "Leaving", MarketView::ROSE}, {30, 1, "hire", "Fine, I work", MarketView::GOLD},
  };
  for (const Case& c : cases) {
    g.left = c.left;
    g.age = c.age;
    g.tool = c.tool;
    MarketView::Bubble b = MarketView::bubble(m, 1);
    EXPECT_EQ(b.text, c.text) << c.left << " " << c.tool;
    EXPECT_EQ(b.color, c.color) << c.left << " " << c.tool;
  }
}

TEST(MarketPanels, ButtonAndChipFollowTheMachine) {
  Market m = bubble_market();
  // The batch of 4 does not always fit under the limit of 6: from stock 4 there is room for 2,
  // which the chip shows as "+2 next". With cost 3, a stock of 1 leaves "Need 2".
  m.limit = 6;
  m.batch = 4;
  m.delays = {3, 4};
  m.focus = 0;
  m.cfg.jobs[2].cost = {3, 0};
  struct Case {
    const char* what;
    int stock;
    double busy;
    std::string button, chip;
  };
  const Case cases[] = {
      {"lacking and idle", 1, 0, "Tap to cut +4", "Need 2"},
      {"lacking and running", 0, 1.5, "Cutting +4", "Need 3"},
      {"covered, next adds what fits", 4, 0, "Tap to cut", "+2 next"},
      {"full", 6, 0, "Full", "In stock"},
  };
  for (const Case& c : cases) {
    m.stock = {c.stock, 0};
    m.busy = {c.busy, 0};
    SupplyLine::State s = SupplyLine::state(m, 0);
    EXPECT_EQ(SupplyLine::button_text(m, 0, s), c.button) << c.what;
    EXPECT_EQ(SupplyLine::chip_text(m, s), c.chip) << c.what;
  }
  m.stock = {0, 0};
  m.busy = {1.5, 0};
  EXPECT_DOUBLE_EQ(SupplyLine::state(m, 0).q, 0.5);
}

// A pose overrides patience in both directions: hush with 10 left gives mood 0, leave with 90 left
// gives mood 2. Without a pose the mood worsens as left / limit falls, and 26 of 100 is still 1
// while 25 is already 2.
TEST(MarketFigures, MoodsAndWalksFollowPatienceAndPose) {
  Market::Guest g;
  g.seated = true;
  g.limit = 100;
  struct Case {
    double left;
    std::string tool;
    int mood;
  };
  for (Case c : {Case{60, "", 0}, Case{53, "", 1}, Case{26, "", 1}, Case{25, "", 2}, Case{10, "hush", 0},
                 Case{90, "leave", 2}}) {
    g.left = c.left;
    g.tool = c.tool;
    EXPECT_EQ(CounterCast::mood(g), c.mood) << c.left << " " << c.tool;
  }
  g.tool = "";
  g.age = 0;
  EXPECT_DOUBLE_EQ(CounterCast::walk(g), 1);  // at the outer edge on arrival
  g.age = 0.47;
  EXPECT_DOUBLE_EQ(CounterCast::walk(g), 0);  // at the counter after 0.47 s
  // Age stays at 0.47, which alone gave 0 above, so the 1 expected below comes from the pose
  // having run its full duration.
  g.tool = "joy";
  g.duration = 2;
  g.time = 2;
  EXPECT_DOUBLE_EQ(CounterCast::walk(g), 1);  // and out again the same way
  EXPECT_GT(CounterCast::boot_bubble(0.7), 0.3);
  EXPECT_LE(CounterCast::boot_bubble(0.9999), 0.008);
}

TEST(MarketArt, TheCellTableCutsTheFacesAsRegionsOfOneTexture) {
  files::set_data_root(QV_DATA);
  CounterCast::TexTable table;
  CounterCast::load_assets(table);
  const Texture* sheet = nullptr;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 6; ++c) {
      // Faces are numbered row by row, six to a row: row 3, column 5 is 6 * 3 + 5 = 23, as in
      // face_key below.
      std::string key = "cc_face" + std::to_string(6 * r + c);
      ASSERT_TRUE(table.count(key)) << key;
      const TextureRef& t = table[key];
      ASSERT_TRUE(t->is_region()) << key;  // a view into the sheet, not a copy
      EXPECT_TRUE(t->clip());
      EXPECT_EQ(t->region_rect(), CounterCast::HEADS[r][c]) << key;
      if (!sheet) sheet = t->base().get();
      EXPECT_EQ(t->base().get(), sheet) << key;
    }
  EXPECT_EQ(CounterCast::face_key(3, 5), "cc_face23");
  // the nine props likewise, in 418 px cells
  const Texture* props = nullptr;
  for (int k = 0; k < 9; ++k) {
    const TextureRef& t = table[std::string(CounterCast::PROPS[k])];
    ASSERT_TRUE(t && t->is_region()) << k;
    // Integer division picks the row: k = 5 gives column 2 and row 1, so the cut starts at (836,
    // 418).
    EXPECT_EQ(t->region_rect(), (Rect{(k % 3) * 418.0f, (k / 3) * 418.0f, 418, 418})) << k;
    if (!props) props = t->base().get();
    EXPECT_EQ(t->base().get(), props);
  }
  EXPECT_NE(props, sheet);
  // a second load keeps what is there
  TextureRef before = table["cc_face7"];
  CounterCast::load_assets(table);
  EXPECT_EQ(table["cc_face7"], before);
}

TEST(MarketArt, PanelPicturesAreLoadedOnceAndKeptWhenPresent) {
  files::set_data_root(QV_DATA);
  Market m = bubble_market();
  m.cfg.jobs[4].art = "oxygen";
  SupplyLine::TexTable table;
  TextureRef mine = Texture::from_image(Image(4, 4));
  table[std::string("sl_plank")] = mine;
  std::vector<std::string> sounds;
  // The callback records names and loads no sound. Comparing whole vectors below also fixes the
  // order of the calls and rules out repeats.
  SupplyLine::load_assets(table, m, [&](const std::string& k, const std::string&) { sounds.push_back(k); });
  EXPECT_EQ(table[std::string("sl_plank")], mine);
  for (const char* k : {"sl_wood", "sl_metal", "sl_plate", "sl_mill", "sl_press", "oxygen"})
    EXPECT_TRUE(table.count(std::string(k)) && table[std::string(k)]->valid()) << k;
  EXPECT_EQ(sounds, (std::vector<std::string>{"sl_saw", "sl_press", "sl_ready", "sl_hush", "sl_boot", "sl_hire"}));
}

class MarketScreenTest : public test::RootFixture {};

TEST_F(MarketScreenTest, EveryMarketPageDrawsWithoutAMissingPicture) {
  Quorvane& h = *root;
  h.begin_shift();
  ASSERT_EQ(h.state, Screen::MARKET);
  Market& m = h.market;
  // the first visit brought the machine and tool sounds
  for (const char* k : {"sl_saw", "sl_press", "sl_ready", "sl_hush", "sl_boot", "sl_hire"})
    EXPECT_TRUE(h.sample_bank.count(k)) << k;
  // a day with every pose, a gesture held and both machines busy
  m.started = true;
  m.guests[0].tool = "hush";
  m.guests[0].duration = 5;
  m.guests[0].time = 0.3;
  m.guests[1].tool = "hire";
  m.guests[1].duration = 5;
  m.guests[1].time = 1.2;
  m.busy = {m.delays[0] / 2, m.delays[1] / 3};
  // A hand other than -1 marks a gesture as held; 99 is a finger number that no tap in this test
  // uses.
  m.hand = 99;
  using Mode = Market::Mode;
  // Seat 1 stays hired while seat 0 goes through three poses and then none; the empty string is a
  // guest who is still waiting to be served.
  for (const char* tool : {"boot", "joy", "leave", ""}) {
    m.guests[0].tool = tool;
    for (Mode mode : {Mode::open, Mode::goals, Mode::paused, Mode::confirm, Mode::exit}) {
      m.mode = mode;
      h.hud->redraw();
    }
  }
  m.cargo = {1, 1, 1, 1, 1, 1};
  m.cores = {0, 1};
  m.kits = {Market::Kit{0, 1, h.market_path(0, 1)}, Market::Kit{1, 0, h.market_path(1, 0)}};
  m.returnees = {Market::Ticket{"hush", 1}, Market::Ticket{"inspect", 2, true}, Market::Ticket{"perfect", 3}};
  m.mode = Mode::report;
  h.hud->redraw();
  // Reading begin() is valid here, since gtest evaluates the streamed message after a failure
  // only, and then the set holds at least one name.
  EXPECT_TRUE(h.hud->missing_icons.empty()) << *h.hud->missing_icons.begin();
  EXPECT_TRUE(h.missing_icons.empty());
}

// Finds characters of the main Chinese block. Kana start with E3 and the middle dot with C2, so
// neither counts. Testing at every byte is enough, because UTF-8 continuation bytes run from 80 to
// BF and can't pass for a lead byte of E4 to E9.
bool has_han(const std::string& s) {
  // Adding to i avoids size() - 2, which would wrap round to a huge number for texts shorter than
  // two bytes.
  for (size_t i = 0; i + 2 < s.size(); ++i) {
    unsigned char a = s[i], b = s[i + 1];
    // U+4E00..U+9FFF is E4 B8 80 .. E9 BF BF in UTF-8.
    if (a >= 0xE4 && a <= 0xE9 && (a != 0xE4 || b >= 0xB8)) return true;
  }
  return false;
}

TEST_F(MarketScreenTest, EveryMarketPageIsInEnglishWhenTheDayStartsInEnglish) {
  Quorvane& h = *root;
  // The language has to be set before the shift starts, because the market holds its own language
  // index, checked below.
  h.set_lang("en");
  h.begin_shift();
  Market& m = h.market;
  ASSERT_EQ(m.language, 1);
  m.cores = {0, 2};
  m.kits = {Market::Kit{0, 2, h.market_path(0, 2)}};
  m.cargo = {1, 0, 1, 0, 1, 0};
  m.returnees = {Market::Ticket{"boot", 1}, Market::Ticket{"thanks", 2}};
  using Mode = Market::Mode;
  for (Mode mode : {Mode::open, Mode::goals, Mode::paused, Mode::confirm, Mode::exit, Mode::report}) {
    m.mode = mode;
    h.hud->redraw();
    for (const DrawCmd& c : h.hud->draw_list())
      if (c.kind == DrawKind::Text) {
        EXPECT_FALSE(has_han(c.text)) << Market::mode_name(mode) << ": " << c.text;
      }
  }
  Lang::set_lang("zh");
}

class ReadyCardTest : public test::RootFixture {};

TEST_F(ReadyCardTest, TheSuppliesRowShowsOnEverySpecialNightToo) {
  Quorvane& h = *root;
  h.select_level(2);
  h.start(0);
  ASSERT_TRUE(h.race);
  Trial& m = *h.race;
  h.market_assets();
  h.state = Screen::READY;
  // Counts the pictures drawn at the height of the row, or gives -1 when its label is missing, so
  // that no row and a row without pictures stay distinct. The redraw comes first, or the list
  // would still show the previous state.
  auto icons_at_row = [&] {
    h.hud->redraw();
    int n = 0;
    bool label = false;
    for (const DrawCmd& c : h.hud->draw_list()) {
      if (c.kind == DrawKind::Text && c.text == "白班补给") label = true;
      if (c.kind == DrawKind::TextureRect && c.xf.ty > 560 && c.xf.ty < 620) ++n;
    }
    return label ? n : -1;
  };
  m.cargo_counts = {};
  EXPECT_EQ(icons_at_row(), -1);  // no supplies, no row
  m.cargo_counts[1] = 1;
  m.cargo_counts[4] = 1;
  EXPECT_EQ(icons_at_row(), 2);
  // a special night's hint takes the line under the headline; the row stays
  if (!m.extra) m.extra = std::make_shared<Overtime>();
  m.extra->night = json{{"hint", json::array({"特别之夜", "A special night", "特別な夜"})}};
  EXPECT_EQ(icons_at_row(), 2);
}

}  // namespace
}  // namespace qv
