// What the bench's screen says in each state, chosen without drawing.
#include "bench_fixture.h"
#include "day/workshop_text.h"

namespace qv::test {
namespace {

using namespace bench_screen;

// Each stage calls bubble() afresh, because b keeps what was said at the time of the call and does
// not follow the bench. The stages run from an empty bench, through one piece made and a nearly
// spent countdown, to all three pieces fitted.
TEST_F(BenchTest, HeadlineFollowsTheWork) {
  Bubble b = bubble(bench, host);
  EXPECT_EQ(b.head, "先做一个核心零件");
  EXPECT_EQ(b.sub, "选好零件，按下方提示制作");
  make_selected();
  b = bubble(bench, host);
  EXPECT_EQ(b.head, "再配一件，解锁专属招式");
  EXPECT_EQ(b.sub, "剩余 20.0 秒    点配件换招式");
  EXPECT_FALSE(b.urgent);
  // Writing the countdown directly reaches the urgent state without ticking. 20 seconds left is
  // calm and 3 is urgent; where the limit lies between them is not pinned here.
  bench.left = 3;
  b = bubble(bench, host);
  EXPECT_TRUE(b.urgent);
  // Urgent lines by the look of the customer at the counter (station 1: looks 0, 1, 2).
  EXPECT_EQ(b.head, "石头都等得发芽了！");
  // One piece is already made, so these two calls fit the second and third, and the third brings
  // the +15%.
  make_selected();
  make_selected();
  b = bubble(bench, host);
  EXPECT_EQ(b.head, "满配完成！伤害 +15%");
  EXPECT_EQ(b.sub, "满配飞锤  ·  伤害 +15%");
}

TEST_F(BenchTest, HeadlineAfterTheTimeOut) {
  host.residents = {0, 1};
  bench.open(host);
  make_selected();
  tick(bench.span + 1);
  EXPECT_EQ(bubble(bench, host).head, "下班！已有装备保留");
  EXPECT_EQ(bubble(bench, host).sub, "点薄荷续 6 秒，还能赶单！");
  // Only the host changes from here on, with no new open(), so the line has to be chosen from the
  // host as it is at each call. Resident 1 is what offers the extra 6 seconds; without them a
  // spare part decides between the last two lines.
  host.residents = {0};
  EXPECT_EQ(bubble(bench, host).sub, "准备出发吧！");
  host.parts = 1;
  EXPECT_EQ(bubble(bench, host).sub, "用万能件还能快装");
}

TEST_F(BenchTest, ACrewMemberSpeakingTakesTheBubble) {
  host.residents = {0};
  bench.open(host);
  crew(0);
  Bubble b = bubble(bench, host);
  EXPECT_EQ(b.crew, 0);
  EXPECT_EQ(b.head, "交给我，省一半力气！");
  EXPECT_EQ(b.sub, "下一件只要一半手势");
}

TEST_F(BenchTest, CardsAtQualityZeroListTheirPathsAndTheirCounter) {
  host.weak = {"giant", "nova"};
  // One countering path out of a core's two is enough for the gold line: piece 0 leads to arc or
  // giant, and only giant is in host.weak.
  Card c0 = card(bench, host, 0), c1 = card(bench, host, 1);
  EXPECT_EQ(c0.title, "追踪芯");
  EXPECT_EQ(c0.small, "雷链锤 / 巨震锤");
  EXPECT_EQ(c0.line, "追踪  ·  可破甲");
  EXPECT_TRUE(c0.gold_line);
  EXPECT_EQ(c1.line, "寒霜飞锤");  // arc and ice: neither counters
  EXPECT_FALSE(c1.gold_line);
  EXPECT_TRUE(c0.lit);
}

TEST_F(BenchTest, CardsAtQualityOneNameThePathTheyWouldMake) {
  host.weak = {"giant"};
  make_selected();  // core 0; piece 2 is offered since giant counters
  Card core = card(bench, host, 0), other = card(bench, host, 1), picked = card(bench, host, 2);
  EXPECT_EQ(core.small, "核心已装");
  EXPECT_TRUE(core.made);
  EXPECT_EQ(other.title, "雷链锤");
  EXPECT_EQ(other.line, "电到旁边的怪");
  EXPECT_EQ(other.small, "点此切换");
  EXPECT_EQ(picked.small, "已选配件");
  EXPECT_EQ(picked.badge, "克制首领");
  // The tap moves the choice from piece 2 to piece 1. Piece 2 still counters the boss, so its
  // badge changes from stating that to inviting a tap.
  tap_card(1);
  EXPECT_EQ(card(bench, host, 2).badge, "点选 · 可破甲");
  // After the time-out with no spare part nothing more can be fitted.
  tick(bench.span + 1);
  EXPECT_EQ(card(bench, host, 2).small, "未装配");
  EXPECT_TRUE(card(bench, host, 2).dim);
  // With no path made, the preview falls back to the core that was fitted, not to the path piece 1
  // would have given.
  EXPECT_EQ(table(bench, host).preview, "追踪芯：飞锤会拐弯，追着怪打");
}

// No weakness is set here, so piece 1 is offered after core 0. Once the path exists, its card
// takes the path's name and the remaining card turns into the +15% order.
TEST_F(BenchTest, CardsOnceThePathIsMade) {
  make_selected();
  make_selected();  // 0 then 1: arc
  EXPECT_EQ(card(bench, host, 1).small, "配件已装");
  EXPECT_EQ(card(bench, host, 1).title, "雷链锤");
  EXPECT_EQ(card(bench, host, 2).line, "伤害 +15%");
  EXPECT_EQ(card(bench, host, 2).small, "强化单");
  make_selected();
  EXPECT_EQ(card(bench, host, 2).small, "强化完成");
  EXPECT_EQ(table(bench, host).caption, "试锤  ·  雷链锤  +15%");
  EXPECT_EQ(launch(bench, host), "满配出发  ·  雷链锤");
}

// One row of the spare part box: how to reach a state, then the two lines and whether the box can
// be pressed. The hand work comes first, then the spare part.
struct TurboTextCase {
  const char* name;
  int parts;
  int made;        // by hand
  bool by_part;    // then a spare part
  bool preview;
  const char* top;
  const char* bottom;
  bool enabled;
};

TEST_F(BenchTest, TurboBoxTexts) {
  const TurboTextCase cases[] = {
      {"nothing made", 2, 0, false, false, "万能件  × 2", "第二单免手工", false},
      {"no parts", 0, 1, false, false, "万能件  × 0", "夜战通关带回", false},
      {"core made", 1, 1, false, false, "万能件  × 1", "快装雷链锤", true},
      {"part used", 1, 1, true, false, "快装已生效", "点此撤销", true},
      {"part used, full strength", 1, 1, true, false, "快装已生效", "出发时扣 1 件", false},
      {"part used on the preview station", 1, 1, true, true, "快装已生效", "试战不扣件", false},
      {"made by hand", 1, 2, false, false, "万能件  × 1", "留到下个白班", false},
  };
  for (const TurboTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    host.parts = c.parts;
    host.preview = c.preview;
    // All rows share one bench, so open() must clear the pieces of the row before. The host is set
    // first so that the bench opens on this row's values.
    bench.open(host);
    for (int k = 0; k < c.made; ++k) make_selected();
    if (c.by_part) turbo();
    // The row's name decides whether one more piece is made after the spare part, so renaming a
    // row can change what it tests. Both matching rows go core, spare part, then a third piece by
    // hand.
    if (std::string(c.name).find("full strength") != std::string::npos ||
        std::string(c.name).find("preview") != std::string::npos)
      make_selected();
    // The qualified name picks the function that returns the texts, as opposed to the turbo()
    // above that uses the part.
    Turbo t = bench_screen::turbo(bench, host);
    EXPECT_EQ(t.top, c.top);
    EXPECT_EQ(t.bottom, c.bottom);
    EXPECT_EQ(t.enabled, c.enabled);
  }
}

TEST_F(BenchTest, LoadoutAndFooter) {
  EXPECT_EQ(loadout(bench, host).held, "基础飞锤");
  EXPECT_EQ(loadout(bench, host).status, "同道自动瞄准");
  EXPECT_EQ(footer(bench, host), "首件不限时，装核心增伤 8%   ·   赶单 20 秒");
  EXPECT_EQ(launch(bench, host), "跳过制作，直接出发");
  host.residents = {0, 1};
  host.support = 1;
  bench.open(host);
  EXPECT_EQ(loadout(bench, host).status, "支援  ·  飞锤 +1");
  // Resident 1 lengthens the rush from 20 to 26 seconds.
  EXPECT_EQ(footer(bench, host), "首件不限时   ·   阿栗加时 6 秒   ·   赶单 26 秒");
  host.weak = {"arc"};
  make_selected();
  EXPECT_EQ(loadout(bench, host).held, "追踪飞锤");
  EXPECT_EQ(launch(bench, host), "出发  ·  追踪飞锤");
  EXPECT_EQ(footer(bench, host), "选好配件再制作，开场破除首领 20% 护甲");
  // The counter status appears only now: arc needs the second piece, and the core alone did not
  // earn it.
  make_selected();
  EXPECT_EQ(loadout(bench, host).status, "克制首领 · 破甲");
  EXPECT_EQ(footer(bench, host), "第 60 秒可进化为「雷暴锤」");
}

TEST_F(BenchTest, TableCaptionsAndPreviews) {
  EXPECT_EQ(table(bench, host).caption, "追踪芯  ·  左右来回摇手柄");
  EXPECT_EQ(table(bench, host).preview, "追踪芯：飞锤会拐弯，追着怪打");
  host.residents = {0};
  bench.open(host);
  crew(0);
  EXPECT_EQ(table(bench, host).caption, "省力  ·  左右来回摇手柄");
  make_selected();
  // The second piece is not fitted yet; the preview already shows the path that the offered piece
  // would make.
  EXPECT_EQ(table(bench, host).preview, "雷链锤：落点放电，连到旁边的怪");
}

}  // namespace
}  // namespace qv::test
