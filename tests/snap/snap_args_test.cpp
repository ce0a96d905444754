// The snapshot tool's command line: bounded frames, checked sizes and languages,
// and one specific line for each refusal.
#include "snap_args.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

// Puts the options under test behind a line that is already complete, so an error can come only
// from them. Being last also lets a lone "--lang" run out of arguments, which is how its missing
// value is tested.
SnapArgs parse(std::vector<const char*> rest) {
  std::vector<const char*> argv = {"quorvane-snap", "--scenario", "night", "--out", "/tmp/x.png"};
  argv.insert(argv.end(), rest.begin(), rest.end());
  return parse_snap_args(int(argv.size()), argv.data());
}

// Covers the defaults and the inclusive upper bound of 6000 frames. Without --frames the field
// stays -1, which keeps "not given" distinct from an explicit 0; series uses 0 for "not given",
// which is why 0 is refused as a typed value.
TEST(SnapArgs, AcceptedLines) {
  SnapArgs a = parse({"--size", "1080x1920", "--lang", "ja", "--frames", "6000"});
  ASSERT_EQ(a.error, "");
  EXPECT_EQ(a.w, 1080);
  EXPECT_EQ(a.h, 1920);
  EXPECT_EQ(a.lang, "ja");
  EXPECT_EQ(a.frames, 6000);
  SnapArgs d = parse({});
  EXPECT_EQ(d.error, "");
  EXPECT_EQ(d.frames, -1);
  EXPECT_EQ(d.w, 540);
  EXPECT_EQ(parse({"--frames", "0"}).frames, 0);
  EXPECT_EQ(d.series, 0);
  EXPECT_EQ(parse({"--series", "60"}).series, 60);
}

// Errors are compared whole, so the wording and the quoted argument are both fixed. The
// twenty-digit number doesn't fit in 64 bits and must still get the ordinary range message.
TEST(SnapArgs, RefusedLinesSayWhy) {
  struct Case {
    std::vector<const char*> rest;
    std::string error;
  } cases[] = {
      {{"--frames", "2000000"}, "--frames must be a whole number from 0 to 6000, not \"2000000\""},
      {{"--frames", "99999999999999999999"}, "--frames must be a whole number from 0 to 6000, not \"99999999999999999999\""},
      {{"--frames", "-1"}, "--frames must be a whole number from 0 to 6000, not \"-1\""},
      {{"--frames", "ten"}, "--frames must be a whole number from 0 to 6000, not \"ten\""},
      {{"--size", "540"}, "--size must be WxH with each side from 16 to 8192, not \"540\""},
      {{"--size", "540x960junk"}, "--size must be WxH with each side from 16 to 8192, not \"540x960junk\""},
      {{"--size", "8x960"}, "--size must be WxH with each side from 16 to 8192, not \"8x960\""},
      {{"--size", "-540x960"}, "--size must be WxH with each side from 16 to 8192, not \"-540x960\""},
      {{"--series", "0"}, "--series must be a whole number of frames from 1 to 6000, not \"0\""},
      {{"--series", "6001"}, "--series must be a whole number of frames from 1 to 6000, not \"6001\""},
      {{"--lang", "fr"}, "--lang must be zh, en or ja, not \"fr\""},
      {{"--lang"}, "--lang needs a value"},
      {{"--fast"}, "unknown option --fast"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.rest).error, c.error) << c.rest[0];
  // Built by hand because parse() always supplies --out. The count passed below must match this
  // array.
  const char* no_out[] = {"quorvane-snap", "--scenario", "night"};
  EXPECT_EQ(parse_snap_args(3, no_out).error, "--out is missing");
}

}  // namespace
}  // namespace qv
