#include "kit/locale_pack.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/files.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

const std::string FIXTURES = std::string(QV_SOURCE_DIR) + "/tests/fixtures/locale/";

struct Case {
  std::string source, english, japanese;
};

class LocalePackTest : public ::testing::Test {
 protected:
  void TearDown() override {
    files::set_data_root(QV_DATA);
    Lang::reload();
    Lang::set_lang("zh");
  }
  static void use_table(const std::string& root) {
    files::set_data_root(root);
    Lang::reload();
  }
  static void expect_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      Lang::set_lang("en");
      EXPECT_EQ(Lang::localize(c.source), c.english) << c.source;
      Lang::set_lang("ja");
      EXPECT_EQ(Lang::localize(c.source), c.japanese) << c.source;
    }
  }
};

// The game's own table: numbers, several placeholders in one key, blanks squeezed
// before matching, and known phrases joined with the text between them.
TEST_F(LocalePackTest, GameTablePatterns) {
  use_table(std::string(QV_SOURCE_DIR) + "/data");
  expect_cases({
      {"第 07 站", "Station 07", "第07ステーション"},
      {"14 连击", "14 chain", "14連撃"},
      {"Silver   2 把齐发", "Silver 2 at once", "Silver 2本同時"},
      {"继续营救   ·   第 07 站", "Continue · Station 07", "救出の続き・第07ステーション"},
      {"信号 2/3 · 通往第 08 站", "Signals 2/3 · to Station 08", "信号 2/3・第08ステーションへ"},
      {"档案  12", "Archive 12", "記録 12"},
      {"推荐  05", "Next 05", "おすすめ 05"},
      {"城堡 Lv.3", "Castle Lv.3", "城 Lv.3"},
      {"先去第 09 站收集新信号。", "Collect new signals at Station 09 first.",
       "先に第09ステーションで新しい信号を集めよう。"},
      {"05   月面巡逻 · 05", "05 Moon Patrol · 05", "05 月面パトロール・05"},
      {"难度  普通", "Normal mode", "難易度ノーマル"},  // the difficulty button's short form
      {"难度  ", "Difficulty", "難易度"},
      {"先救阿栗，修好机修间    ·    新站首胜点亮信号",
       "Rescue Ali, fix the repair bay · First wins at new stations light signals",
       "まずアリを救って整備室を直そう · 新ステーション初勝利で信号点灯"},
  });
}

// Every Chinese text that the title, the map and the kit sheet draw has both translations.
TEST_F(LocalePackTest, GameTextsAreTranslated) {
  use_table(std::string(QV_SOURCE_DIR) + "/data");
  const char* texts[] = {
      "月面夜班", "绘图工具", "出发", "月面夜班 · 守住双车道", "设置 · 更新", "白天造飞锤，夜里救伙伴，回家建城堡！",
      "全员归队   ·   继续巡逻月球", "继续营救   ·   第 01 站", "返回月球", "出发去月球", "主页", "选关", "档案  0",
      "推荐  01", "难度  ", "城堡 Lv.1", "月背日测", "日测 · 试打", "合成图鉴", "拖动旋转月球", "主线", "巡逻",
      "12   月面巡逻 · 12", "阿栗", "火花姐", "换人", "定位推荐站点", "挑战月蚀绝境", "进入白班工坊",
      "先去第 03 站收集新信号。", "试战不入库，不消耗，保留主线进度。", "全员归队 · 月面巡逻",
      "修好观星台，接团团回家", "先救阿栗，修好机修间", "信号已锁定 · 第 08 站", "信号 1/3 · 通往第 08 站",
      "全员归队 · 月面巡逻    ·    新站首胜点亮信号", "静音", "声音"};
  auto has_han = [](const std::string& s) {
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
      unsigned char a = s[i], b = s[i + 1];
      if (a >= 0xE4 && a <= 0xE9 && (a != 0xE4 || b >= 0xB8)) return true;
    }
    return false;
  };
  for (std::string s : texts) {
    Lang::set_lang("en");
    std::string en = Lang::localize(s);
    EXPECT_FALSE(has_han(en)) << s << " -> " << en;
    Lang::set_lang("ja");
    EXPECT_NE(Lang::localize(s), s) << s;
  }
}

// The daily's pages, as they are drawn (filled in), leave no Chinese in English.
TEST_F(LocalePackTest, DailyTextsAreTranslated) {
  use_table(std::string(QV_SOURCE_DIR) + "/data");
  const char* texts[] = {
      "2026.01.06    ·    同网挑战", "统一装备   磁吸锤   /   三级", "印章奖励  ·  5", "7 枚印章", "12 枚印章",
      "第 08 站通关后解锁排名", "Kit  ·  我", "我的最好  2410 分   ·   第 4 / 6 名", "避风 × 4   ·   每次 +70   ·   达标 +300",
      "每天达到 6000 分，获得一枚印章和一张纪念卡", "累计 78 / 180 星   ·   收集不同的月面故事", "27 星  ·  已点亮",
      "避风  1/4", "1309 分", "本波漏 2 · 1.5 秒", "现在点暴走！ 2.0 秒", "进绿道 1.5 秒", "接矿车 0.3 秒",
      "避风  2 / 4   ·   继续加油", "击退 426   ·   连击 48   ·   守桥成功", "同网第 3 名   ·   个人最佳 4100",
      "挑战达到 6000 分可收集印章", "本次 4100 分  ·  新增 1 枚印章", "本次 4100 分  ·  已核分", "Kit   ·   昨日第 3 名",
      "Kit   ·   同网实时排名", "先通关第 08 站，今天也能免费试打", "日测达到 6000 分可领纪念卡", "已装扮  ·  提灯游行",
      "还需 3 枚印章", "上一局的日子已过，成绩未能提交", "风墙日", "站到风道的安全一侧。", "救援船满员返航，全员平安。"};
  for (std::string s : texts) {
    Lang::set_lang("en");
    std::string en = Lang::localize(s);
    EXPECT_EQ(en.find_first_of("\xe4\xe5\xe6\xe7\xe8\xe9"), std::string::npos) << s << " -> " << en;
    Lang::set_lang("ja");
    EXPECT_NE(Lang::localize(s), s) << s;
  }
}

// The campaign's rows that the rescue log, the stamp strip and the crew pages show as they
// stand (crew lines, chapter endings, bonuses, chest rewards), read from the file itself so
// a row added later without its translations fails here.
TEST_F(LocalePackTest, CampaignRowsAreTranslated) {
  use_table(std::string(QV_SOURCE_DIR) + "/data");
  auto text = files::read_data_text("config/trials.json");
  ASSERT_TRUE(text);
  const nlohmann::json campaign = nlohmann::json::parse(*text)["campaign"];
  auto has_han = [](const std::string& s) { return s.find_first_of("\xe4\xe5\xe6\xe7\xe8\xe9") != std::string::npos; };
  int seen = 0;
  for (const char* table : {"crew", "episodes", "bonuses", "chests"})
    for (const nlohmann::json& row : campaign[table])
      for (const nlohmann::json& cell : row) {
        if (!cell.is_string() || !has_han(cell.get<std::string>())) continue;
        const std::string s = cell.get<std::string>();
        ++seen;
        Lang::set_lang("en");
        EXPECT_FALSE(has_han(Lang::localize(s))) << table << ": " << s << " -> " << Lang::localize(s);
        Lang::set_lang("ja");
        EXPECT_NE(Lang::localize(s), s) << table << ": " << s;
      }
  EXPECT_GT(seen, 20) << "the campaign's rows were not found";
}

// Placeholders of every kind, segmentation and the English joining rules, on a small table.
TEST_F(LocalePackTest, FixturePhrases) {
  use_table(FIXTURES + "phrases");
  expect_cases({
      {"快跑", "Run", "走れ"},
      {"快跑现在", "Run now", "走れ今"},
      {"快跑吧", "Run!", "走れよ"},
      {"（快跑）", "(Run)", "（走れ）"},
      {"月面巡逻快跑", "Moon Patrol Run", "月面パトロール走れ"},
      {"月面快跑", "lunar Run", "月面走れ"},
      {"  准备\t\t出发  ", "Get set, go", "用意、出発"},
      {"第 07 站", "Station 07", "第07駅"},
      {"阿栗的锤子", "Ali's hammer", "アリのハンマー"},
      {"火花的锤子", "火花's hammer", "火花のハンマー"},
      // A text placeholder inside a key takes the shortest text, at its end all that is left.
      {"把锤子交给阿栗交给快跑", "Give hammer to Ali交给 Run", "ハンマーをアリ交给走れに渡す"},
      {"再来快跑现在", "Again: Run now", "もう一度：走れ今"},
      {"伤害+15%", "Damage +15%", "ダメージ+15%"},
      {"伤害15%", "Damage 15%", "ダメージ15%"},
      {"冷却2.5秒", "Cooldown 2.5s", "クール2.5秒"},
      {"冷却2秒", "冷却2秒", "冷却2秒"},
      {"暴击30%", "Crit 30%", "会心30%"},
      {"12连击", "12 combo", "12コンボ"},
      {"快跑12连击", "Run 12 combo", "走れ12コンボ"},
      {"城堡 Lv.3", "Castle Lv.3", "城 Lv.3"},
      {"城堡 Lvx3", "城堡 Lvx3", "城堡 Lvx3"},  // the point of a key is a point, not any character
      {"未知，快跑", "未知, Run", "未知，走れ"},
      {"快跑。现在！", "Run. now!", "走れ。今！"},
      {"快跑：现在", "Run: now", "走れ：今"},
      {"快跑3", "Run 3", "走れ3"},
      {"新版2", "New v2", "新版2"},
      {"快跑\n现在", "Run\nnow", "走れ\n今"},
      {"😀快跑😀", "😀 Run😀", "😀走れ😀"},
  });
}

// Keys of placeholders alone, translations with other placeholders than their key,
// and entries that are not two texts are left out of the table.
TEST_F(LocalePackTest, RefusedKeys) {
  use_table(FIXTURES + "phrases");
  expect_cases({
      {"未知", "未知", "未知"},
      {"未知7", "未知7", "未知7"},
      {"坏5", "坏5", "坏5"},
      {"半", "半", "半"},
      {"数", "数", "数"},
  });
}

TEST_F(LocalePackTest, TextsLeftAlone) {
  use_table(FIXTURES + "phrases");
  Lang::set_lang("en");
  for (std::string s : {"", "Go!", "日本語", "English", "中文", "スタート快跑", "快跑です"})
    EXPECT_EQ(Lang::localize(s), s);
  Lang::set_lang("zh");
  for (std::string s : {"快跑", "未知，快跑！", "第 07 站"}) EXPECT_EQ(Lang::localize(s), s);
  Lang::set_lang("fr");
  EXPECT_EQ(Lang::lang(), "zh");
}

TEST_F(LocalePackTest, CacheIsBoundedAndFollowsTheLanguage) {
  use_table(FIXTURES + "phrases");
  Lang::set_lang("en");
  for (std::size_t i = 0; i < Lang::CACHE_LIMIT; ++i) Lang::localize("未知" + std::to_string(i));
  EXPECT_EQ(Lang::cache_size(), Lang::CACHE_LIMIT);
  Lang::localize("Go");  // nothing to translate, nothing cached
  Lang::localize("未知0");
  EXPECT_EQ(Lang::cache_size(), Lang::CACHE_LIMIT);
  EXPECT_EQ(Lang::localize("快跑现在"), "Run now");
  EXPECT_EQ(Lang::cache_size(), 1u);
  Lang::set_lang("en");
  EXPECT_EQ(Lang::cache_size(), 1u);
  Lang::set_lang("ja");
  EXPECT_EQ(Lang::cache_size(), 0u);
  EXPECT_EQ(Lang::localize("快跑现在"), "走れ今");
}

// The night's guide strip carries all three of its clauses in every language.
TEST_F(LocalePackTest, TheGuideStripKeepsEveryClause) {
  use_table(std::string(QV_SOURCE_DIR) + "/data");
  Lang::set_lang("en");
  EXPECT_EQ(Lang::localize("蓝门加锤，红箱强化，金舱救人"),
            "Blue gates add hammers, red crates power up, gold pods rescue");
  Lang::set_lang("ja");
  EXPECT_EQ(Lang::localize("蓝门加锤，红箱强化，金舱救人"), "青門で槌追加、赤箱で強化、金ポッドで救出");
}

// A missing table is looked for once: a file that appears later is not read
// until the table is reloaded.
TEST_F(LocalePackTest, MissingTableIsReadOnce) {
  fs::path dir = fs::temp_directory_path() / ("qv_locale_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  use_table(dir.string());
  Lang::set_lang("en");
  EXPECT_EQ(Lang::localize("快跑"), "快跑");
  fs::copy_file(FIXTURES + "phrases/config/locale_ui.json", dir / "config/locale_ui.json");
  EXPECT_EQ(Lang::localize("快跑现在"), "快跑现在");
  Lang::reload();
  EXPECT_EQ(Lang::localize("快跑现在"), "Run now");
  fs::remove_all(dir);
}

// Broken text and a JSON array give an empty table; the punctuation rules still apply.
TEST_F(LocalePackTest, UnreadableTables) {
  for (std::string root : {"broken", "listed"}) {
    use_table(FIXTURES + root);
    Lang::set_lang("en");
    EXPECT_EQ(Lang::localize("快跑"), "快跑") << root;
    EXPECT_EQ(Lang::localize("未知，快跑！"), "未知, 快跑!") << root;
  }
}

// Each way the table can fail is named with the file; a good table names nothing.
TEST_F(LocalePackTest, AnUnreadableTableIsNamed) {
  fs::path dir = fs::temp_directory_path() / ("qv_locale_named_" + std::to_string(getpid()));
  struct Named {
    const char* text;  // nullptr: no file
    std::string why;
  };
  const Named cases[] = {
      {nullptr, "cannot read the file"},
      {"", "not valid JSON"},
      {"{\"快跑\": [\"Run\", ", "not valid JSON"},
      {"[]", "the top level must be an object"},
      {"\"快跑\"", "the top level must be an object"},
      {"{\"快跑\": [\"Run\", \"走れ\"]}", ""},
  };
  for (const Named& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    if (c.text) std::ofstream(dir / "config/locale_ui.json") << c.text;
    use_table(dir.string());
    std::string got = Lang::problem();
    if (c.why.empty()) {
      EXPECT_EQ(got, "") << (c.text ? c.text : "(none)");
    } else {
      EXPECT_EQ(got.rfind("config/locale_ui.json: " + c.why, 0), 0u) << got;
    }
  }
  fs::remove_all(dir);
}

TEST_F(LocalePackTest, MalformedUtf8IsReturnedAsItCame) {
  use_table(FIXTURES + "phrases");
  Lang::set_lang("en");
  const std::string bad[] = {
      "\xff快跑",          // never a UTF-8 byte
      "快跑\xe5\xbf",      // cut in the middle of a character
      "快\x80跑",          // stray continuation byte
      "\xc0\xaf快跑",      // overlong slash
      "\xe0\x80\xaf快跑",  // overlong, three bytes
      "\xed\xa0\x80快跑",  // surrogate
      "\xf4\x90\x80\x80快跑",  // above U+10FFFF
  };
  for (const std::string& s : bad) EXPECT_EQ(Lang::localize(s), s);
  EXPECT_EQ(Lang::cache_size(), 0u);
}

// A text placeholder hands its capture to the translator again; a deep chain of
// them stops nesting instead of exhausting the stack.
TEST_F(LocalePackTest, DeepNestingStops) {
  use_table(FIXTURES + "phrases");
  Lang::set_lang("en");
  std::string s;
  for (int i = 0; i < 5000; ++i) s += "再来";
  std::string out = Lang::localize(s + "快跑");
  EXPECT_EQ(out.rfind("Again: Again: ", 0), 0u);
  EXPECT_NE(out.find("再来"), std::string::npos);
}

}  // namespace
}  // namespace qv
