/*
 * Lays out captions with a made-up font, so that the expected widths, breaks and page times are
 * plain arithmetic. The tests pass the measure W to layout() and cut(), and W counts code points
 * through cps(). To show that no character is lost, doubled or moved, joined() glues the pages
 * back together and the result is compared with the stripped source line. The cases go from one
 * compact line through the break rules of three languages to page timing, slot choice and
 * degenerate input.
 */
#include "story/night_caption.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Decodes UTF-8 into code points. It expects well-formed text, since the length of a character is
// taken from its lead byte alone.
std::u32string cps(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte. For "中" (E4 B8 AD) n is 3, so 0xFF >> 4
    // leaves 4; the two following bytes then give 0x138 and 0x4E2D.
    char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
    out.push_back(cp);
    i += size_t(n);
  }
  return out;
}

// A fake font: CJK a full em, Latin a little over half, a space a third.
double fake_width(const std::string& s, int size) {
  double w = 0;
  // "HQ" at size 17 is 2 * 0.55 * 17 = 18.7 wide. Full-width punctuation lies above 0x2000 and so
  // counts as a full em.
  for (char32_t c : cps(s)) w += size * (c == U' ' ? 0.33 : c < 0x2000 ? 0.55 : 1.0);
  return w;
}
const NightCaption::Measure W = fake_width;

// Works on bytes, which is fine for UTF-8: a space byte never occurs inside a longer character.
std::string strip(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

// Spaces are dropped because a line break may swallow one, so compare the result with strip(line)
// and not with the line itself.
std::string joined(const std::vector<NightCaption::Page>& pages) {
  std::string all;
  for (const auto& p : pages) all += p.first + p.second;
  return strip(all);
}

TEST(NightCaption, AShortLineIsOneCompactLine) {
  auto pages = NightCaption::layout("HQ", "Hold the line!", NightCaption::SLOT, W);
  ASSERT_EQ(pages.size(), 1u);
  const auto& p = pages[0];
  EXPECT_EQ(p.first, "Hold the line!");
  EXPECT_EQ(p.second, "");
  EXPECT_EQ(p.sz, 19);
  EXPECT_EQ(p.label, 17);
  // The label is measured at its own size, 17, and not at the text's 19: 18.7 + 15 = 33.7.
  EXPECT_DOUBLE_EQ(p.head, fake_width("HQ", 17) + 15);
  EXPECT_FLOAT_EQ(p.rect.h, 19 + 14);
  // The box shrinks around a short line but keeps its centre, and 270 is the middle of a 540-wide
  // frame.
  EXPECT_FLOAT_EQ(p.rect.x + p.rect.w / 2, 270);
  EXPECT_FLOAT_EQ(p.rect.y + p.rect.h / 2, 185);
  // `until` is a share of the clip, so a single page lasts for all of it.
  EXPECT_DOUBLE_EQ(p.until, 1.0);
}

TEST(NightCaption, EnglishBreaksOnlyBetweenWords) {
  const std::string line =
      "Spark, the left lane is filling up fast, so swing wide and keep the hammer moving until the wave thins out.";
  auto pages = NightCaption::layout("Mint", line, NightCaption::SLOT, W);
  ASSERT_GE(pages.size(), 2u);
  std::set<std::string> words;
  std::string w;
  // The added space flushes the last word into the set. Punctuation stays attached, so "fast," is
  // one entry.
  for (char c : line + " ") {
    if (c == ' ') {
      if (!w.empty()) words.insert(w);
      w.clear();
    } else {
      w.push_back(c);
    }
  }
  for (const auto& p : pages)
    for (const std::string& l : {p.first, p.second}) {
      std::string word;
      for (char c : l + " ") {
        if (c == ' ') {
          // A word cut in two, such as "hammer" into "ham" and "mer", would leave pieces that are
          // not in the set.
          if (!word.empty()) EXPECT_TRUE(words.count(word)) << "cut inside a word: " << word;
          word.clear();
        } else {
          word.push_back(c);
        }
      }
    }
  EXPECT_EQ(joined(pages), strip(line));
}

TEST(NightCaption, ChineseBreaksAfterPunctuationAndNeverBeforeAClosingMark) {
  const std::string line = "左路的怪潮压上来了，火花姐先守住桥头（别让它们碰到救生舱）。等暴走充满，再一口气清掉！";
  auto pages = NightCaption::layout("总部", line, NightCaption::SLOT, W);
  EXPECT_EQ(joined(pages), strip(line));
  bool after_stop = false;
  for (const auto& p : pages)
    for (const std::string& l : {p.first, p.second}) {
      // A page may have no second line, and front() and back() need at least one character.
      if (l.empty()) continue;
      std::u32string c = cps(l);
      EXPECT_EQ(NightCaption::NO_START.find(c.front()), std::u32string::npos) << l;
      EXPECT_EQ(NightCaption::NO_END.find(c.back()), std::u32string::npos) << l;
      if (NightCaption::STOP.find(c.back()) != std::u32string::npos) after_stop = true;
    }
  EXPECT_TRUE(after_stop);
}

TEST(NightCaption, JapaneseKeepsKatakanaTogetherAndBreaksAfterAParticle) {
  // The balanced cut would fall inside the katakana word; a cut beside it wins.
  const std::u32string kana = U"あいうえハンマーかきくけ";
  // Twelve full-width characters at size 19 take 228, while the room is 190, so a cut is needed.
  // The katakana word fills places 4 to 7: a cut at 5, 6 or 7 splits it, one at 4 or 8 does not.
  size_t at = NightCaption::cut(kana, 19, 10 * 19, 10 * 19, false, W);
  ASSERT_GT(at, 0u);
  EXPECT_FALSE(kana[at - 1] >= 0x30A1 && kana[at - 1] <= 0x30FF && kana[at] >= 0x30A1 && kana[at] <= 0x30FF) << at;
  // A particle before a kanji draws the cut to it.
  const std::u32string particle = U"きょうはハンマーを投げる";
  at = NightCaption::cut(particle, 19, 10 * 19, 10 * 19, false, W);
  // The cut lands at 9, right after を and before 投.
  EXPECT_EQ(particle.substr(0, at), U"きょうはハンマーを");

  const std::string line = "スパーク、左のレーンにモンスターがいっぱい来てるよ！ハンマーを投げ続けて、バーストで一気に片付けよう！";
  auto pages = NightCaption::layout("ミント", line, NightCaption::SLOT, W);
  EXPECT_EQ(joined(pages), strip(line));
  for (const auto& p : pages)
    for (const std::string& l : {p.first, p.second})
      if (!l.empty()) EXPECT_EQ(NightCaption::NO_START.find(cps(l).front()), std::u32string::npos) << l;
}

TEST(NightCaption, ALongLinePagesEvenlyAndInStepWithTheClip) {
  std::string line;
  for (int i = 0; i < 6; ++i) line += "火花姐，桥头的怪越来越多了，快用暴走清场！";
  auto pages = NightCaption::layout("总部", line, NightCaption::SLOT, W);
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(joined(pages), strip(line));
  // Two equal shares would mean a page that is never shown.
  for (size_t i = 1; i < pages.size(); ++i) EXPECT_GT(pages[i].until, pages[i - 1].until);
  EXPECT_DOUBLE_EQ(pages.back().until, 1.0);
  for (const auto& p : pages) {
    EXPECT_FLOAT_EQ(p.rect.h, 50);  // two lines fill the slot's height
    EXPECT_LE(p.w1, 290 - 20 + 1e-6);
    EXPECT_LE(p.w2, 290 - 20 + 1e-6);
  }
  // The line stays up 0.17 s longer than its clip, but pages turn by the clip's 6 s. With `until`
  // at 0.25 the turn comes at 1.5 s; counted from 6.17 it would come at 1.54 and the check just
  // after the turn would fail.
  const double hold = 6.17;  // a 6 s clip
  EXPECT_EQ(NightCaption::page_at(pages, 0, hold), 0u);
  EXPECT_EQ(NightCaption::page_at(pages, pages[0].until * 6.0 - 0.01, hold), 0u);
  EXPECT_EQ(NightCaption::page_at(pages, pages[0].until * 6.0 + 0.01, hold), 1u);
  // A time far past the end stays on the last page and gives no index out of range.
  EXPECT_EQ(NightCaption::page_at(pages, 99, hold), pages.size() - 1);
}

TEST(NightCaption, SlotsFollowTheWindowAndTheRun) {
  // With the frame's top at -84 the slot lies above y = 0, at -56. The 290-wide slot at x 125 is
  // centred on 270.
  EXPECT_FLOAT_EQ(NightCaption::slot_for({0, -84, 540, 1128}, false).y, -56);
  EXPECT_FLOAT_EQ(NightCaption::slot_for({0, -83, 540, 1126}, true).x, 168);
  EXPECT_FLOAT_EQ(NightCaption::slot_for({0, 0, 540, 960}, false).x, 125);
  EXPECT_EQ(NightCaption::layout("", "好", NightCaption::ABOVE, W)[0].sz, 22);
  EXPECT_EQ(NightCaption::layout("", "好", NightCaption::DAILY_SLOT, W)[0].sz, 17);
  std::string wide(60, 'x');
  // Ten spaces and 50 letters come to about 585 at size 19, well over 440.
  for (size_t i = 5; i < wide.size(); i += 6) wide[i] = ' ';
  EXPECT_EQ(NightCaption::layout("", wide, NightCaption::SLOT, W)[0].sz, 18);  // wider than 440 at 19
}

TEST(NightCaption, EveryCutTakesAtLeastOneCodePointAndNothingIsLost) {
  // A slot too narrow for a single character, and a word longer than any line.
  Rect tiny{200, 160, 24, 50};
  // One character is already wider than the room in this slot, so each cut has to take one anyway.
  auto pages = NightCaption::layout("Pod", "咚咚咚", tiny, W);
  EXPECT_EQ(joined(pages), "咚咚咚");
  std::string word(120, 'k');
  pages = NightCaption::layout("", word, NightCaption::SLOT, W);
  EXPECT_EQ(joined(pages), word);
  EXPECT_EQ(NightCaption::cut(U"", 19, 100, 0, false, W), 0u);
  // Taking one character even when nothing fits is what lets a loop over cut() reach the end of
  // the text.
  EXPECT_EQ(NightCaption::cut(U"咚咚", 19, 1, 0, false, W), 1u);
  pages = NightCaption::layout("HQ", "   ", NightCaption::SLOT, W);
  // Blank text still gives one page, so page 0 exists.
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].first, "");
  // Broken UTF-8 stands in as replacement characters instead of hanging the cut.
  pages = NightCaption::layout("", std::string("ab\xE4\xB8", 4), NightCaption::SLOT, W);
  EXPECT_EQ(pages.size(), 1u);
}

}  // namespace
}  // namespace qv
