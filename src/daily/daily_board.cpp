// The board client: one request at a time to the board's address, its reply
// read on the main thread, and the ticket of a rated run kept until the board
// accepts it, refuses it, or its day is over.
#include <algorithm>

#include "daily/daily.h"
#include "daily/daily_text.h"
#include "platform/http_client.h"
#include "platform/json_util.h"
#include "platform/secure_random.h"

namespace qv {

using daily_text::fmt;

// Returns the saved key if it is exactly 32 characters of 0-9 and a-f; anything else is replaced
// by a new one. The new key is persisted before it is returned, so later requests carry the same
// id. An empty result means none could be made, and query() then goes offline.
std::string Daily::pilot_key(DailyHost& h) {
  json& save = h.daily_save();
  const json& have = jget(save, "pilot_key");
  bool ok = have.is_string() && have.get_ref<const std::string&>().size() == 32 &&
            std::all_of(have.get_ref<const std::string&>().begin(), have.get_ref<const std::string&>().end(),
                        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
  if (ok) return have.get<std::string>();
  std::string made = secure_random_hex(16);
  if (made.empty()) return "";
  save["pilot_key"] = made;
  h.persist();
  return made;
}

// Clears the ticket in memory and in the save dictionary but does not write the save: the caller
// must persist() afterwards.
void Daily::drop_ticket(DailyHost& h) {
  ticket = nullptr;
  json& save = h.daily_save();
  if (save.is_object()) save.erase("pending_daily");
}

void Daily::query(DailyHost& h) {
  // The busy test keeps it to one request at a time, so was_submit still describes the request
  // whose reply done() handles.
  if (base.empty() || busy || !http) return;
  std::string id = pilot_key(h);
  if (id.empty()) return offline();
  json body = {{"id", id}, {"season", jget(h.daily_config(), "season")}};
  if (!ticket.is_null()) {
    if (jint(ticket, "day") != today()) {
      // Its day is over: the board would refuse it. Said on screen, not dropped silently.
      drop_ticket(h);
      h.persist();
      lost = "上一局的日子已过，成绩未能提交";
    } else {
      body["day"] = ticket["day"];
      body["trace"] = ticket["trace"];
    }
  }
  // Read from the body and not from the ticket, which may just have been dropped. A body without a
  // trace only reads the board.
  was_submit = body.contains("trace");
  busy = true;
  status = was_submit ? "核对操作回放中…" : "正在连接同网榜单…";
  HttpRequest req;
  req.url = base + "/orbit/v1";
  req.method = "POST";
  req.headers = {"Content-Type: application/json"};
  req.body = body.dump();
  req.timeout = was_submit ? submit_timeout : read_timeout;
  req.max_bytes = REPLY_LIMIT;
  // The callback keeps this pointer and `this`, so both must outlive the request.
  DailyHost* host = &h;
  if (!http->start(req, [this, host](const HttpReply& r) { done(r, *host); })) offline();
}

void Daily::offline() {
  busy = false;
  connected = false;
  status = ticket.is_null() ? "同网榜未连接 · 可离线练习" : "提交暂存，点刷新补交";
}

void Daily::poll() {
  if (http) http->poll();
}

void Daily::done(const HttpReply& reply, DailyHost& h) {
  busy = false;
  if (!reply.ok || reply.status != 200) return offline();
  BoardReply r = read_board_reply(reply.body);
  if (r.kind == BoardReply::Kind::broken) return offline();
  if (r.kind == BoardReply::Kind::error) {
    // Sets the general offline state first; the cases below then replace its status text.
    // "version" keeps the ticket, and an unknown error keeps both the ticket and the offline text.
    offline();
    if (r.error == "date") {
      drop_ticket(h);
      h.persist();
      status = "已换日，刷新领取新题";
    } else if (r.error == "invalid") {
      drop_ticket(h);
      h.persist();
      status = "回放未通过，请更新后重试";
    } else if (r.error == "version") {
      status = "榜单已经换季，请更新试玩包";
    }
    return;
  }
  if (r.day != day && !active) receipt.clear();
  day = r.day;
  info = r;
  has_info = true;
  connected = true;
  json& save = h.daily_save();
  // Read before the save is changed, as it also decides the receipt's text. The count never falls:
  // 3 saved and 4 sent gives 4 and a new stamp, while 3 saved and 2 sent stays 3.
  int64_t had = stamps(h);
  int64_t now_have = std::max(had, r.stamps);
  save["stamps"] = now_have;
  if (was_submit) {
    drop_ticket(h);
    // The board's verified score replaces the one computed locally, but only while the run's
    // results can still be showing.
    if (active) last_score = r.verified;
    receipt = fmt("本次 %lld 分", (long long)r.verified) + (now_have > had ? "  ·  新增 1 枚印章" : "  ·  已核分");
  }
  h.persist();
  status = r.yesterday != 0 ? fmt("%s   ·   昨日第 %lld 名", r.player.c_str(), (long long)r.yesterday)
                            : r.player + "   ·   同网实时排名";
}

// info survives a lost connection, so connected is tested as well.
std::string Daily::card_url() const {
  if (base.empty() || !connected || !has_info || !safe_card_id(info.card)) return "";
  return base + "/orbit/card/" + info.card;
}

}  // namespace qv
