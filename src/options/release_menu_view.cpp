// The options screen and the exit-history panel, drawn on the overlay.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "frame/hud.h"
#include "options/incident.h"
#include "options/release_menu.h"
#include "options/updates.h"
#include "platform/json_util.h"

namespace qv {

namespace {

const Color PANEL = Color::hex("10284aea");
const Color SHEET = Color::hex("0a1c3de6");
const Color RIM = Color::hex("527797");
const Color DIM = Color::hex("3a5677");
const Rect PAGE{18, 176, 504, 640};

// Text that ends in a line feed gives no extra empty line, and an empty string gives no lines;
// update_page() then draws the note box with nothing in it.
std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A row button with its label on the left, its value on the right and an arrow.
void row_button(Hud& u, Rect r, const std::string& name, const std::string& value, Color value_colour) {
  u.box(r, PANEL, 16, RIM, 2);
  u.text(name, r.x + 22, r.center().y, 21, Style::MILK, 0, -1);
  // The value ends 46 units before the right edge, so it stays clear of the arrow placed 24 units
  // from that edge.
  u.text(value, r.right() - 46, r.center().y, 21, value_colour, 0, 1);
  u.arrow({r.right() - 24, r.center().y}, Style::AQUA, 1);
}

// `can` being false only dims the button; nothing here stops a tap. The horizontal stroke is the
// minus sign, and `plus` crosses it with a vertical one of the same length.
void step_button(Hud& u, Rect r, bool plus, bool can) {
  Color c = can ? Style::AQUA : DIM;
  u.box(r, PANEL, 18, can ? RIM : DIM, 2);
  Vec2 m = r.center();
  u.line(m - Vec2{13, 0}, m + Vec2{13, 0}, c, 5);
  if (plus) u.line(m - Vec2{0, 13}, m + Vec2{0, 13}, c, 5);
}

// The row number picks the name, the Hud buttons and the host's gain alike, so music, effects and
// voice must stay in the order that option_gain() uses.
void sound_page(OptionsHost& h, Hud& u) {
  const std::string names[3] = {h.words("音乐", "Music", "音楽"), h.words("音效", "Effects", "効果音"),
                                h.words("配音", "Voice", "ボイス")};
  for (int row = 0; row < 3; ++row) {
    Rect minus = Hud::volume_button(row, 0), plus = Hud::volume_button(row, 1);
    double gain = h.option_gain(row);
    float y = minus.center().y;
    u.text(names[row], 38, y, 21, Style::MILK, 0, -1);
    // Rounding matters: 0.29 * 100 comes out just under 29 in floating point, and a plain cast
    // would show 28%.
    u.text(std::to_string(int(std::lround(gain * 100))) + "%", 322, y - 17, 20, Style::GOLD);
    // The bar fills the gap between the two buttons with 14 units spare at both ends, hence the
    // 28. Muting changes its colour but not its length, so the stored gain stays visible.
    u.bar({minus.right() + 14, y + 4, plus.x - minus.right() - 28, 18}, gain, h.option_muted() ? DIM : Style::CYAN);
    // The margins absorb rounding left by repeated steps: a gain of 0.9999 counts as full and dims
    // the plus button.
    step_button(u, minus, false, gain > 0.001);
    step_button(u, plus, true, gain < 0.999);
  }
  Color note = h.option_muted() ? Style::RED : Style::FOG;
  u.text(h.option_muted() ? h.words("已静音 · 点右上角恢复", "Muted · tap Sound to enable", "右上でミュート解除")
                          : h.words("倍速只改变游戏节奏", "Speed only affects gameplay", "倍速中も音の高さはそのまま"),
         270, 604, 18, note);
  u.text(h.words("夜战点右上角调速，日测固定 1×", "Use the top right in battle. Daily stays at 1×",
                 "夜戦は右上で変更。日替わりは等速"),
         270, 640, 16, Style::FOG);
}

// Positions 0, 1 and 2 mean Chinese, English and Japanese in `choices`, in `lit` and in
// ReleaseMenu::CODES, so they must be reordered together. A voice code other than "en" or "ja"
// lights Chinese.
void language_page(OptionsHost& h, Hud& u) {
  const char* choices[3] = {"中文", "English", "日本語"};
  int text_lang = h.locale_index();
  std::string voice = h.voice_language();
  struct RowSpec {
    float y;
    std::string title;
    int lit;
  } rows[2] = {{ReleaseMenu::TEXT_Y, h.words("界面与字幕", "Text & subtitles", "表示言語"), text_lang},
               {ReleaseMenu::VOICE_Y, h.words("配音语言", "Voice language", "音声言語"),
                voice == "en" ? 1 : voice == "ja" ? 2 : 0}};
  for (const RowSpec& r : rows) {
    u.text(r.title, 40, r.y - 24, 19, Style::FOG, 0, -1);
    for (int j = 0; j < 3; ++j) {
      // With a step of 159 and a width of 151, the areas start at x 35, 194 and 353, leaving gaps
      // of 8.
      Rect a = ReleaseMenu::pick_area(j, r.y);
      if (j == r.lit)
        u.tab(a, choices[j], Style::GOLD, 22);
      else {
        u.box(a, PANEL, 16, RIM, 2);
        u.text(choices[j], a.center().x, a.center().y, 22, Style::MILK);
      }
    }
  }
  row_button(u, ReleaseMenu::SUBS, h.words("剧情字幕", "Story subtitles", "字幕"),
             h.story_subtitles() ? h.words("开", "On", "オン") : h.words("关", "Off", "オフ"),
             h.story_subtitles() ? Style::AQUA : Style::FOG);
  const std::string amounts[3] = {h.words("精简", "Low", "少なめ"), h.words("适中", "Normal", "ふつう"),
                                  h.words("丰富", "High", "多め")};
  // The clamp keeps the index inside `amounts`: a setting of 5 shows as High. The same level
  // lights level + 1 pips below, so Low still shows one.
  int level = std::clamp(h.banter(), 0, 2);
  row_button(u, ReleaseMenu::TALK, h.words("战斗吐槽", "Banter", "掛け合い"), amounts[level], Style::GOLD);
  // The amount as three pips, so the cycle reads at a glance.
  for (int k = 0; k < 3; ++k)
    u.disk({ReleaseMenu::TALK.x + 214 + 18.0f * k, ReleaseMenu::TALK.center().y}, 5, k <= level ? Style::GOLD : DIM);
  u.text(h.words("角色语音由 AI 合成", "AI-generated character voices", "キャラクター音声はAI合成です"), 270, 702, 16,
         Style::FOG);
}

void update_page(OptionsHost& h, Hud& u) {
  const Updates& up = h.options_updater();
  u.icon(std::string("pet_ember"), {270, 290}, 78);
  u.text("Brindlemark", 270, 356, 32, Style::GOLD, 3);
  u.text("v" + up.version.name, 270, 393, 19, Style::FOG);

  // Updates::cancel() returns to IDLE without clearing the message, so an idle updater's own
  // message is ignored here and a hint for the platform is shown instead.
  std::string text = up.message;
  if (up.state == Updates::State::IDLE)
    text = up.web()       ? h.words("点击下方按钮检查新版本", "Check for updates to this web game.",
                                    "下のボタンでウェブ版の更新を確認")
           : up.android() ? h.words("联网检查安卓新版本\n下载前会显示安装包大小",
                                    "Check online for Android updates.\nConfirm the size before downloading.",
                                    "ネットでAndroid版の更新を確認\nダウンロード前に容量を表示")
                          : h.words("在电脑上查看安卓最新版本", "Check the latest Android version.",
                                    "Android版の最新情報を確認");
  // The note has room for a large headline and one smaller line. The size test matters because
  // resize(2) alone would pad a one-line message with an empty second line.
  std::vector<std::string> lines = lines_of(text);
  if (lines.size() > 2) lines.resize(2);
  bool alarm = up.state == Updates::State::ERROR || up.state == Updates::State::RETRY_DOWNLOAD;
  Rect note{40, 420, 460, 118};
  u.box(note, SHEET, 18, alarm ? Style::RED.with_alpha(0.7f) : RIM, 2);
  Color first = alarm ? Style::RED : Style::AQUA;
  if (lines.size() == 1) {
    u.text(lines[0], 270, 479, 22, first);
  } else if (lines.size() == 2) {
    u.text(lines[0], 270, 459, 22, first);
    u.text(lines[1], 270, 500, 18, Style::MILK);
  }

  if (up.state == Updates::State::DOWNLOADING) {
    // last_percent is -1 from the start of a job until the watchdog first works it out, and max()
    // shows that as an empty bar. DOWNLOADING also covers the hashing of a package already on the
    // device.
    double share = std::max(0, up.last_percent) / 100.0;
    u.bar({74, 610, 392, 26}, share, Style::CYAN);
  } else if (up.state != Updates::State::CHECKING && !up.web()) {
    // Reached off the web in states other than CHECKING and DOWNLOADING. The address is shown
    // without its scheme: for https that drops the first eight characters.
    std::string page = up.version.download_page();
    size_t scheme = page.find("://");
    u.text(scheme == std::string::npos ? page : page.substr(scheme + 3), 270, 618, 16, Style::FOG);
    const Rect& w = ReleaseMenu::WEBSITE;
    u.box(w, PANEL, 16, Style::AQUA.with_alpha(0.8f), 2);
    u.text(h.words("官网下载安装包", "Android download", "Android版を入手"), w.center().x, w.center().y, 20,
           Style::AQUA);
  }
  // Incident::render() puts its "Back to updates" button in this same rectangle. The two never
  // meet, because draw() returns before update_page() while the history panel is open.
  u.tab(Hud::UPDATE, up.label(), up.state == Updates::State::AVAILABLE ? Style::GOLD : Style::AQUA, 26);
  u.text(up.android() ? h.words("在安卓系统窗口确认安装", "Confirm in the Android installer", "Android でインストールを確認")
                      : h.words("仅检查当前试玩版的更新", "Checks this build only", "この体験版の更新を確認"),
         270, 834, 16, Style::FOG);
}

}  // namespace

// Calls run from back to front: the page sheet has to be drawn before the contents that lie on it.
// Drawing changes nothing in the menu itself.
void ReleaseMenu::draw(OptionsHost& h, Hud& u) const {
  u.back_button(h.words("首页", "Home", "ホーム"));
  u.sound_button();
  u.text(h.words("设置", "Settings", "設定"), 270, 43, 30, Style::GOLD, 3);
  const std::string tabs[3] = {h.words("声音", "Sound", "サウンド"), h.words("语言", "Language", "言語"),
                               h.words("更新", "Update", "更新")};
  for (int i = 0; i < 3; ++i) {
    if (i == page) {
      u.tab(PAGES[i], tabs[i], Style::GOLD, 22);
    } else {
      u.box(PAGES[i], PANEL, 18, RIM, 2);
      u.text(tabs[i], PAGES[i].center().x, PAGES[i].center().y, 22, Style::FOG);
    }
  }
  u.box(PAGE, SHEET, 22, RIM, 2, 4);

  // `history` has an effect only on the Update page and only while the diary is enabled; otherwise
  // the flag is ignored and the normal page is drawn.
  const Incident& diary = h.options_diary();
  if (page == 2 && diary.enabled) {
    Rect r = INCIDENT;
    u.box(r, history ? Style::GOLD.with_alpha(0.9f) : PANEL, 16, history ? Style::GOLD : RIM, 2);
    u.text(h.words("退出记录", "Exit history", "終了履歴"), r.center().x, r.center().y, 19,
           history ? Style::INK : Style::MILK);
    // Leaves draw() altogether, so the panel takes the place of the updater and the version footer
    // is skipped too.
    if (history) return diary.render(h, u);
  }
  if (page == 0) sound_page(h, u);
  if (page == 1) language_page(h, u);
  if (page == 2) update_page(h, u);
  if (page < 2) {
    u.box(PREVIEW, Color::hex("5b2f9ef0"), 18, Style::VIOLET, 2, 4);
    u.gem({PREVIEW.x + 36, PREVIEW.center().y}, 11, Style::GOLD, float(1.5 * u.clock));
    u.text(h.words("试听角色配音", "Preview voice", "ボイスを試聴"), PREVIEW.center().x, PREVIEW.center().y, 23,
           Style::MILK);
  }
  // The footer belongs to all three pages and gives way while a subtitle is showing.
  if (!h.subtitle_showing())
    u.text("Tollhaven    /    v" + h.options_updater().version.name, 270, 900, 15, Style::FOG.with_alpha(0.8f));
}

// Draws the exit-history panel in place of the Update page. panel() prepares the texts and gets
// its language through the callback, which borrows `h` by reference and is valid only as long as
// `h` is.
void Incident::render(OptionsHost& h, Hud& u) const {
  Panel p = panel(previous_exit, prev, [&h](const std::string& zh, const std::string& en, const std::string& ja) {
    return h.words(zh, en, ja);
  });
  // An earlier abnormal exit stored inside the record takes precedence for the headline colour. If
  // that entry is missing or not an object, the record's own state decides between red and aqua.
  const json& earlier = jget(previous_exit, "previous_abnormal");
  const json& shown = earlier.is_object() ? earlier : previous_exit;
  bool abnormal = jstr(shown, "state") == "abnormal";
  u.icon(std::string("pet_ember"), {78, 232}, 58);
  u.text(p.headline, 270, 300, 26, abnormal ? Style::RED : Style::AQUA, 2);
  // Empty texts are left out, but the positions are fixed, so the lines below do not move up.
  if (!p.exit_line.empty()) u.text(p.exit_line, 270, 346, 19, Style::MILK);
  if (!p.exit_time.empty()) u.text(p.exit_time, 270, 380, 17, Style::FOG);
  u.line({60, 420}, {480, 420}, RIM, 2);
  u.text(h.words("上次运行的最后画面", "Previous session", "前回の画面"), 270, 456, 19, Style::FOG);
  u.text(p.previous, 270, 498, 22, Style::GOLD);
  u.text(h.words("画面记录和较早的异常可能来自不同场次", "Earlier exits may be from other sessions.",
                 "以前の異常と画面は別の回の場合があります"),
         270, 582, 16, Style::FOG);
  u.text(h.words("仅保存在本机", "Stored on this device only", "この端末のみに保存"), 270, 614, 16, Style::FOG);
  u.tab(Hud::UPDATE, h.words("返回更新", "Back to updates", "更新に戻る"), Style::AQUA, 26);
}

}  // namespace qv
