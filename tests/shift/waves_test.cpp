// Rows and their raider styles, gate rows, the boss's entry and the props pass.
#include <gtest/gtest.h>

#include <optional>

#include "shift/trial.h"
#include "stage_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

// Styles of one row spawned by horde: the fixture gives raider style k the
// monster kind k, so the kind shows the style.
std::vector<int64_t> row_styles(Trial& m) {
  // Keeping the old size means only what this call appends is read back, so walkers of earlier
  // rows never leak into the result. Calls on one Trial advance its row counter, so their order
  // fixes which row is returned.
  size_t before = m.enemies.size();
  m.horde(1.0);
  std::vector<int64_t> out;
  for (size_t i = before; i < m.enemies.size(); ++i) out.push_back(m.enemies[i]->kind);
  return out;
}

}  // namespace

// Within a case the rows run on one Trial, so dropping or adding a call would shift each later
// expectation. Wave 0 has no elite. Waves 1 and 3 put one, of style 4 or 5, in rows 6, 9 and 12:
// with three columns, 6 mod 3 = 0 places it first.
TEST(Rows, RaiderStyleTable) {
  struct Case {
    int64_t wave;
    // Base width of a row. Some rows get one raider more: with 3 here, rows 7 and 10 hold four.
    int64_t per_row;
    std::vector<std::vector<int64_t>> rows;  // rows 6, 7, ... after the opening line
  } cases[] = {
      {0, 3, {{0, 2, 0}, {1, 1, 1, 1}, {0, 2, 0}, {3, 2, 3}, {0, 2, 0, 0}, {3, 2, 3}, {1, 1, 1}}},
      {1, 3, {{4, 2, 0}, {1, 1, 1, 1}, {0, 2, 0}, {4, 2, 3}, {0, 2, 0, 0}, {3, 2, 3}, {4, 1, 1}}},
      {3, 3, {{5, 2, 0}, {1, 1, 1, 1}, {0, 2, 0}, {5, 2, 3}, {0, 2, 0, 0}, {3, 2, 3}, {5, 1, 1}}},
      // Five columns: the elite sits in column row mod n (6 mod 5 = 1, 9 mod 5 = 4).
      {1, 5, {{0, 4, 0, 0, 2}, {1, 1, 1, 1, 1, 1}, {0, 2, 0, 0, 2}, {3, 2, 3, 3, 4}}},
  };
  for (const Case& c : cases) {
    json s = stage();
    // All five entries get the same width, so the expected rows don't depend on which entry
    // applies.
    s["modes"][0]["row"] = {c.per_row, c.per_row, c.per_row, c.per_row, c.per_row};
    auto m = bare(s);
    m->wave = c.wave;
    for (size_t r = 0; r < c.rows.size(); ++r)
      EXPECT_EQ(row_styles(*m), c.rows[r]) << "wave " << c.wave << " row " << 6 + r;
  }
}

TEST(Rows, EliteAndSmallRaiderRecords) {
  auto m = bare();
  m->wave = 1;
  // The result is dropped because only the spawning matters here.
  row_styles(*m);  // row 6: elite, style 2, style 0
  ASSERT_EQ(m->enemies.size(), 3u);
  const Walker& elite = *m->enemies[0];
  EXPECT_TRUE(elite.elite);
  EXPECT_EQ(elite.s, 1.21);
  EXPECT_DOUBLE_EQ(elite.max, 10 * 2 * 1.0);  // raider factor 2, guard armour 1
  EXPECT_EQ(m->enemies[1]->s, 1.0);
  row_styles(*m);  // row 7: the small raiders
  ASSERT_GE(m->enemies.size(), 4u);
  // Index 3 is the first raider of row 7, since row 6 filled indices 0 to 2.
  EXPECT_EQ(m->enemies[3]->s, 0.88);
}

TEST(Rows, AGroupOfZeroOrOneRowsIsOneRowAndTheNextIsDueAfterPeriodTimesCount) {
  struct Case {
    int pack;
    int rows_in_group;
    // The period is 2.0, so a pack of 3 waits 2.0 * 3 = 6.0. A pack of 0 still brings one row but
    // waits 2.0 * 0 = 0.
    double next_after;
  } cases[] = {{0, 1, 0.0}, {1, 1, 2.0}, {3, 3, 6.0}};
  for (const Case& c : cases) {
    json s = stage();
    s["modes"][0]["pack"] = {c.pack, c.pack, c.pack, c.pack, c.pack};
    auto m = bare(s);
    m->shot_cd = 99;
    while (m->row_count() == 5) m->tick(Trial::STEP);
    // The loop stops after the tick that changes the count, so a whole group must enter within one
    // tick: a pack of 3 goes from 5 straight to 8.
    EXPECT_EQ(m->row_count(), 5 + c.rows_in_group) << c.pack;
    EXPECT_DOUBLE_EQ(m->next_row(), m->t + c.next_after) << c.pack;
    if (c.pack == 3) {
      ASSERT_FALSE(m->enemies.empty());
      // The last raider belongs to the group's third row, which trails by 0.156. The accepted
      // depth is 1.146 to 1.236.
      EXPECT_NEAR(m->enemies.back()->p.y, 1.035 + 0.156, 0.045);
    }
    m->tick(Trial::STEP);
    // With a wait of 0 another row comes on the very next tick, giving 5 + 1 * 2 = 7. The other
    // packs stay at 6 and 8.
    EXPECT_EQ(m->row_count(), 5 + c.rows_in_group * (c.pack == 0 ? 2 : 1)) << c.pack;
  }
}

TEST(GateRows, OneRowPerStepWithARescuePodOnItsListedRow) {
  json s = stage();
  // Each entry holds the time it is due, the gate's side and the case's strength. The first three
  // are due at once yet enter one per tick; the last is due at 0.5, after the boss at 0.2.
  s["modes"][0]["gates"] = {{0.0, 1, 20}, {0.0, -1, 25}, {0.0, 1, 30}, {0.5, 1, 30}};
  s["mission"]["goal"] = 0;
  s["mission"]["person"] = "阿栗";
  s["boss_at"] = 0.2;
  auto m = bare(s);
  m->shot_cd = 99;
  m->tick(Trial::STEP);
  ASSERT_EQ(m->props.size(), 2u);
  EXPECT_EQ(m->step, 1);
  EXPECT_EQ(m->props[0]->type, "gate");
  EXPECT_EQ(m->props[0]->p.x, 0.5f);
  EXPECT_EQ(m->props[0]->n, 1);
  EXPECT_EQ(m->props[0]->hp, 4);  // price(1) = ceil(4 + 2 * 0)
  EXPECT_EQ(m->gate, m->props[0]);
  EXPECT_EQ(m->props[1]->type, "case");
  EXPECT_EQ(m->props[1]->p.x, -0.5f);
  EXPECT_EQ(m->props[1]->hp, 20);
  EXPECT_EQ(m->props[1]->n, 1);

  m->tick(Trial::STEP);  // row 1 is listed in rescue_steps
  // The first row's two props are still there, so the new pair sits at indices 2 and 3.
  ASSERT_EQ(m->props.size(), 4u);
  EXPECT_EQ(m->props[3]->type, "rescue");
  // The gate of this row is on side -1, so the pod takes the place opposite it, where a case would
  // stand. Its strength comes from the locks, not from the 25 listed in the row.
  EXPECT_EQ(m->props[3]->p.x, 0.5f);
  EXPECT_EQ(m->props[3]->hp, 30);  // locks[0]
  EXPECT_EQ(m->props[3]->n, 0);
  EXPECT_EQ(m->attempt, 1);
  EXPECT_EQ(m->target_pod, m->props[3]);
  const Event* sos = find(*m, "sos");
  ASSERT_TRUE(sos);
  EXPECT_EQ(std::get<EventText>(sos->data), "阿栗");

  m->tick(Trial::STEP);
  EXPECT_EQ(m->step, 3);
  while (m->t < 1.0) m->tick(Trial::STEP);
  EXPECT_EQ(m->step, 3);  // the row due after the boss never enters
}

TEST(GateRows, TheBossClearsThePropsWithoutAMiss) {
  json s = stage();
  s["modes"][0]["gates"] = {{0.0, 1, 20}};
  s["boss_at"] = 0.05;
  s["mission"]["goal"] = -1;
  auto m = bare(s, 1);
  m->shot_cd = 99;
  m->tick(Trial::STEP);
  // This shared pointer keeps the gate readable after the boss empties the prop list.
  PropPtr gate = m->gate;
  ASSERT_TRUE(gate);
  // Clearing here makes the later miss count and boss lookup cover only what happens from now on.
  m->events.clear();
  while (!m->boss) m->tick(Trial::STEP);
  EXPECT_TRUE(m->props.empty());
  EXPECT_TRUE(gate->dead);
  EXPECT_EQ(m->gate, gate);
  EXPECT_EQ(count(*m, "miss"), 0);
  const Walker& b = *m->boss;
  EXPECT_EQ(b.uid, -1);
  EXPECT_TRUE(b.big);
  EXPECT_EQ(b.s, 3.7);
  // It enters at depth 1.02 and has already taken its first approach step.
  EXPECT_FLOAT_EQ(b.p.y, float(1.02 - 0.1 * Trial::STEP));
  EXPECT_DOUBLE_EQ(b.hp, 500 * 2 * 2);  // toughness 2 and boss armour 2 on hard
  const Event* e = find(*m, "boss");
  ASSERT_TRUE(e);
  EXPECT_EQ(std::get<EventText>(e->data), "测试王");
  EXPECT_EQ(e->where.y, 0.85f);
  // The gate member still holds the cleared gate, so a non-null gate does not mean a live prop.
  EXPECT_FALSE(m->active_prop());
}

// A gate off her lane counts as a miss, while a case off her lane passes silently. The pod's
// message depends on the attempt number: 0 promises another pod, 1 reports the failed rescue.
TEST(Props, ReachingTheLine) {
  struct Case {
    const char* type;
    double x;
    double lane;
    int64_t attempt;
    std::optional<EventKind> event;  // none for none
    std::string message;
    int64_t hammers;
    // Strength left when the prop arrives; the message shows 12.5 as 13.
    double strength = 12.5;
  } cases[] = {
      {"gate", 0.5, 0.5, 0, EventKind::SPLIT, "", 2 + 3},
      {"gate", 0.5, -0.5, 0, EventKind::MISS, "错过分裂门", 2},
      {"case", 0.5, 0.5, 0, EventKind::MISS, "差 13 点破箱", 2},
      {"case", 0.5, 0.0, 0, std::nullopt, "", 2},
      {"case", -0.5, 0.5, 0, std::nullopt, "", 2},
      {"case", 0.5, 0.5, 0, std::nullopt, "", 2, 0.0},  // no strength left: nothing was missed
      {"rescue", 0.5, 0.5, 0, EventKind::MISS, "金舱会再出现，换道砸锁", 2},
      {"rescue", 0.5, 0.5, 1, EventKind::MISS, "救援失败，结算时可重试", 2},
  };
  for (const Case& c : cases) {
    auto m = bare();
    m->shot_cd = 99;
    m->lane = m->aim = c.lane;
    m->attempt = c.attempt;
    // Depth 0.0605 is close enough for a single tick to reach the line. The last argument is the
    // gate's reward, hence 2 + 3 hammers.
    PropPtr p = m->block(c.type, c.x, 0.0605, c.strength, 3);
    m->tick(Trial::STEP);
    EXPECT_TRUE(p->dead) << c.type;
    EXPECT_EQ(m->hammers, c.hammers) << c.type << " " << c.lane;
    if (c.event) {
      const Event* e = find(*m, *c.event);
      ASSERT_TRUE(e) << c.type << " " << *c.event;
      if (!c.message.empty()) {
        EXPECT_EQ(std::get<EventText>(e->data), c.message);
      }
    } else {
      EXPECT_TRUE(m->events.empty()) << c.type << " " << c.lane;
    }
    // The prop is marked dead on the first tick and must be out of the list by the end of the
    // second.
    m->tick(Trial::STEP);
    EXPECT_TRUE(m->props.empty());
  }
}

TEST(Props, AGateOnHerLanePaysItsCurrentRewardAsAnAward) {
  auto m = bare();
  m->shot_cd = 99;
  m->lane = m->aim = 0.5;
  m->block("gate", 0.5, 0.0605, 4, 2);
  m->tick(Trial::STEP);
  // The order matters too: the award comes before the split. Two hammers plus a reward of 2 give
  // the 4 in the text.
  ASSERT_EQ(m->events.size(), 2u);
  EXPECT_EQ(m->events[0].kind, EventKind::LOOT);
  EXPECT_EQ(std::get<EventText>(m->events[0].data), "飞锤 +2   每轮 4 把");
  EXPECT_EQ(m->events[1].kind, EventKind::SPLIT);
  EXPECT_EQ(std::get<int64_t>(m->events[1].data), 2);
  EXPECT_EQ(m->points, 100);
}

TEST(Walk, FrostSlowsFreezeAndStunStop) {
  auto m = bare(stage(), 0, "garden");  // frost slow 0.5 from the core's row
  m->shot_cd = 99;
  // Equal trot, gait and speed leave the status effect as the sole cause of a different step.
  auto twin = [&](double x) {
    WalkerPtr w = put(*m, x, 0.8, 10, 0, 0.1);
    w->trot = 0.0;
    w->gait = 0.25;
    return w;
  };
  WalkerPtr plain = twin(-0.5), frosted = twin(-0.4), frozen = twin(0.4), stunned = twin(0.5);
  frosted->frost = 1.0;
  frozen->frozen = 1.0;
  stunned->stun = 1.0;
  m->tick(Trial::STEP);
  double step = 0.8 - double(plain->p.y);
  // About 0.00197 for the plain walker and half that for the frosted one. Depth is a float, spaced
  // roughly 6e-8 apart near 0.8, so the tolerance can't be much tighter.
  EXPECT_NEAR(step, 0.1 / 60 * (1 + 0.18), 1e-7);
  EXPECT_NEAR(0.8 - double(frosted->p.y), step * 0.5, 1e-7);
  EXPECT_EQ(frozen->p.y, 0.8f);
  EXPECT_EQ(stunned->p.y, 0.8f);
  EXPECT_DOUBLE_EQ(frozen->frozen, 1.0 - Trial::STEP);
  EXPECT_DOUBLE_EQ(frosted->frost, 1.0 - Trial::STEP);
}
