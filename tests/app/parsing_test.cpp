// The text the automation reads (scripts, the command line) and the addresses the game may hand
// to the browser.

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/script.h"
#include "platform/video.h"

namespace quorrel {
namespace {

TEST(ScriptParsing, GoodScriptGivesCommandsInOrder) {
  const Result<std::vector<ScriptCommand>> parsed = ParseScript(
      "# a drag across the board\n"
      "\n"
      "at 0.5 down 360 640\n"
      "  at 0.6   move 400.5 -12   # off the bottom edge\n"
      "at 0.6 up 400 700\r\n"
      "at 0.8 scroll 10 20 -1.5\n"
      "at 1 key escape\n"
      "at 1 key back\n"
      "at 1.2 screenshot shots/after drag.png\n"
      "at 1.5 dump shots/screen 1.json\n"
      "at 2 quit");
  ASSERT_EQ(parsed.error(), "");
  using A = ScriptAction;
  const std::vector<ScriptCommand> expected = {
      {3, 0.5, A::PointerDown, 360, 640, 0, ""},
      {4, 0.6, A::PointerMove, 400.5f, -12, 0, ""},
      {5, 0.6, A::PointerUp, 400, 700, 0, ""},
      {6, 0.8, A::Scroll, 10, 20, -1.5f, ""},
      {7, 1, A::Key, 0, 0, 0, "escape"},
      {8, 1, A::Key, 0, 0, 0, "escape"},
      {9, 1.2, A::Screenshot, 0, 0, 0, "shots/after drag.png"},
      {10, 1.5, A::Dump, 0, 0, 0, "shots/screen 1.json"},
      {11, 2, A::Quit, 0, 0, 0, ""},
  };
  EXPECT_EQ(parsed.value(), expected);
}

// Keys other than the back key go by their SDL names, written in any case, with modifiers.
TEST(ScriptParsing, KeysTakeTheirSdlNamesWithModifiers) {
  const Result<std::vector<ScriptCommand>> parsed =
      ParseScript("at 1 key ctrl+z\nat 1 key RETURN\nat 1 key Shift+tab\nat 1 key enter\n");
  ASSERT_EQ(parsed.error(), "");
  std::vector<std::string> names;
  for (const ScriptCommand& c : parsed.value()) names.push_back(c.argument);
  // The parser stores one canonical spelling whatever was typed: RETURN and the alias enter both
  // become "Return", and ctrl+z becomes "Ctrl+Z". ScriptKey below is given names in that form.
  EXPECT_EQ(names, (std::vector<std::string>{"Ctrl+Z", "Return", "Shift+Tab", "Return"}));
  // ScriptKey splits the stored name into the bare key and two flags, Ctrl first and Shift second.
  EXPECT_EQ(ScriptKey("Ctrl+Z"), (KeyPress{"Z", true, false}));
  EXPECT_EQ(ScriptKey("Shift+Tab"), (KeyPress{"Tab", false, true}));
  EXPECT_EQ(ScriptKey("Left"), (KeyPress{"Left", false, false}));
}

TEST(ScriptParsing, AByteOrderMarkBeforeTheFirstLineIsNotPartOfIt) {
  // The literal is split after the mark because a hex escape takes every hex digit that follows:
  // joined up, the "a" of "at" would be read as part of \xBF.
  const Result<std::vector<ScriptCommand>> parsed = ParseScript(
      "\xEF\xBB\xBF"
      "at 0.5 down 1 2\nat 1 quit\n");
  ASSERT_EQ(parsed.error(), "");
  ASSERT_EQ(parsed.value().size(), 2u);
  EXPECT_EQ(parsed.value()[0].action, ScriptAction::PointerDown);
  // A mark left in place would hide the # from the parser, and the line would be refused as a
  // malformed command.
  EXPECT_EQ(ParseScript("\xEF\xBB\xBF# only a comment\n").error(), "");
  // Only at the very start: elsewhere the bytes are what they are.
  EXPECT_EQ(ParseScript("at 1 quit\n\xEF\xBB\xBF"
                        "at 2 quit")
                .error(),
            "line 2: expected \"at SECONDS ACTION ...\"");
}

TEST(ScriptParsing, BadLinesNameTheLineAndTheFault) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"down 1 2", "line 1: expected \"at SECONDS ACTION ...\""},
      {"at 0.5", "line 1: expected \"at SECONDS ACTION ...\""},
      {"# fine\nat soon down 1 2", "line 2: \"soon\" is not a time in seconds"},
      {"at -1 down 1 2", "line 1: \"-1\" is not a time in seconds"},
      {"at nan down 1 2", "line 1: \"nan\" is not a time in seconds"},
      {"at 2 up 1 2\nat 1 down 1 2", "line 2: time 1 is earlier than the line before"},
      {"at 1 jump 1 2",
       "line 1: unknown action \"jump\" (known: down, move, up, scroll, key, click, screenshot, "
       "dump, quit)"},
      {"at 1 down 360", "line 1: down needs X and Y"},
      {"at 1 move 1 2 3", "line 1: too many values for move (it takes X and Y)"},
      {"at 1 up 1 y", "line 1: \"y\" is not a number"},
      {"at 1 down 1e999 2", "line 1: \"1e999\" is not a number"},
      {"at 1 scroll 1 2", "line 1: scroll needs X, Y and the lines to scroll"},
      {"at 1 key",
       "line 1: key needs a key name (escape or back, Return, Space, Tab, Left, "
       "Right, Up, Down, Z, Y, S, Delete, Backspace, with Ctrl+ or Shift+)"},
      {"at 1 key f5",
       "line 1: unknown key \"f5\" (known: escape or back, Return, Space, Tab, "
       "Left, Right, Up, Down, Z, Y, S, Delete, Backspace, with Ctrl+ or Shift+)"},
      {"at 1 key ctrl+escape",
       "line 1: unknown key \"ctrl+escape\" (known: escape or back, "
       "Return, Space, Tab, Left, Right, Up, Down, Z, Y, S, Delete, Backspace, with Ctrl+ or "
       "Shift+)"},
      {"at 1 screenshot", "line 1: screenshot needs a file name"},
      {"at 1 dump", "line 1: dump needs a file name"},
      {"at 1 quit now", "line 1: quit takes nothing after it"},
  };
  for (const Case& c : cases) {
    const Result<std::vector<ScriptCommand>> parsed = ParseScript(c.text);
    // The whole message is compared, so adding an action or a key to the parser's lists means
    // changing the texts above too.
    EXPECT_EQ(parsed.error(), c.error) << c.text;
    EXPECT_FALSE(parsed.ok()) << c.text;
  }
}

// PeekDue shows the next command once its time has come and leaves it in place; Pop removes it. A
// caller must therefore pop after handling a command, or it gets the same one again.
TEST(ScriptPlayer, HandsOutCommandsWhenTheirTimeComes) {
  ScriptPlayer player(ParseScript("at 0 down 1 1\nat 1 up 1 1").value());
  ASSERT_NE(player.PeekDue(0), nullptr);
  player.Pop();
  // Sixty steps of 1/60 in float add up to slightly less than one second.
  float sum = 0;
  for (int i = 0; i < 60; ++i) sum += 1.0f / 60.0f;
  // The allowance for rounding must stay small: 0.9 is still too early for the command at 1, while
  // the float sum just below 1 is enough. Without any allowance the command would slip to the
  // following frame.
  EXPECT_EQ(player.PeekDue(0.9), nullptr);
  ASSERT_NE(player.PeekDue(sum), nullptr);
  EXPECT_EQ(player.PeekDue(sum)->action, ScriptAction::PointerUp);
  player.Pop();
  EXPECT_TRUE(player.finished());
  EXPECT_EQ(player.PeekDue(100), nullptr);
}

// A value may follow as the next argument or after an equals sign; the list mixes both forms. The
// value_or(0) fallbacks make an option that was not stored fail its check, as 0 matches none of
// the expected values.
TEST(CommandLine, ReadsEveryOptionInBothForms) {
  const Result<AppOptions> parsed = ParseCommandLine(
      {"--offscreen", "--fixed-dt", "0.02", "--frames=120", "--script", "run.txt",
       "--screenshot=out.png", "--data-dir", "saves", "--content-dir=assets", "--size", "360x640"});
  ASSERT_EQ(parsed.error(), "");
  const AppOptions& o = parsed.value();
  EXPECT_TRUE(o.offscreen);
  EXPECT_FLOAT_EQ(o.fixedDt.value_or(0), 0.02f);
  EXPECT_EQ(o.frames.value_or(0), 120);
  EXPECT_EQ(o.scriptPath, "run.txt");
  EXPECT_EQ(o.screenshotPath, "out.png");
  EXPECT_EQ(o.dataDir, "saves");
  EXPECT_EQ(o.contentDir, "assets");
  EXPECT_EQ(o.width, 360);
  EXPECT_EQ(o.height, 640);
  EXPECT_FALSE(o.help);
  EXPECT_FALSE(o.skipLoading);  // a player's start shows the loading screen
  EXPECT_TRUE(ParseCommandLine({"--skip-loading"}).value().skipLoading);
  EXPECT_NE(ParseCommandLine({"--skip-loading=1"}).error(), "");
}

TEST(CommandLine, RefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Edge values: 0 frames is one below the minimum, and 16385 is one pixel over the size limit.
  // 99999999999 does not fit in 32 bits and gets the message about the form, not the one about the
  // limit. "-0.1" is taken as the value of --fixed-dt although it starts with a dash, and
  // "--script=" counts as having no value.
  const Case cases[] = {
      {{"--fullscreen"}, "unknown option \"--fullscreen\" (see --help)"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames wants a whole number of frames of at least 1, not \"0\""},
      {{"--frames=12x"}, "--frames wants a whole number of frames of at least 1, not \"12x\""},
      {{"--fixed-dt", "-0.1"},
       "--fixed-dt wants seconds per frame above 0 and at most 10, not \"-0.1\""},
      {{"--fixed-dt", "inf"},
       "--fixed-dt wants seconds per frame above 0 and at most 10, not \"inf\""},
      {{"--size", "360"}, "--size wants WIDTHxHEIGHT in pixels, for example 360x640, not \"360\""},
      {{"--size", "16385x640"}, "--size allows at most 16384 pixels on a side, not \"16385x640\""},
      {{"--size", "640x99999999999"},
       "--size wants WIDTHxHEIGHT in pixels, for example 360x640, not \"640x99999999999\""},
      {{"--size", "0x640"},
       "--size wants WIDTHxHEIGHT in pixels, for example 360x640, not \"0x640\""},
      {{"--script="}, "--script needs a value"},
      {{"--offscreen=yes"}, "--offscreen takes no value"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCommandLine(c.args).error(), c.error) << c.args.front();
  }
}

TEST(BrowserCommand, OnlyPlainWebAddressesReachTheOpenerAsOneArgument) {
  const char* allowed[] = {
      "https://example.org/", "http://example.org/store?id=org.quorrel.game&x=1#top",
      "HTTPS://Example.org/a%20b",
      "https://example.org/a;b$c'(d)*+,=!@~",  // legal URL characters pass untouched
  };
  for (const char* url : allowed) {
    const auto command = BrowserCommandFor(url);
    ASSERT_TRUE(command.has_value()) << url;
    // The address must come back unchanged as a single element after the opener's name, even when
    // it holds characters such as ; $ ' or parentheses that a shell would interpret.
    EXPECT_EQ(*command, (std::vector<std::string>{"xdg-open", url})) << url;
  }
  // Refusal depends on the scheme, a missing host or a single forbidden character. In
  // "$(reboot)|x" it is the bar that decides, because $ and parentheses are accepted in the list
  // above.
  const char* refused[] = {
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://example.org/",
      "https://",
      "http:///path-without-host",
      "-https://example.org/",         // would read as an option of the opener
      "https://example.org/ --help",   // white space
      "https://example.org/`reboot`",  // characters a URL never holds unescaped
      "https://example.org/$(reboot)|x",
      "https://example.org/\"quoted\"",
      "https://example.org/a\nb",
      "https://example.org/<script>",
      "mailto:someone@example.org",
  };
  for (const char* url : refused) EXPECT_FALSE(BrowserCommandFor(url).has_value()) << url;
}

TEST(Letterbox, FitsTheReferenceScreenAndFlipsY) {
  struct Case {
    int w, h;
    float scale, offsetX, offsetY;
  };
  // The scale is the smaller of the two side ratios, and the leftover is split evenly. For
  // 1000x1280 the ratios are 1.39 and 1, so the scale is 1 and the spare 280 pixels give 140 on
  // each side; 720x1480 leaves 200, so 100 above and below.
  const Case cases[] = {
      {720, 1280, 1, 0, 0},    {360, 640, 0.5f, 0, 0},
      {1000, 1280, 1, 140, 0},  // bars left and right
      {720, 1480, 1, 0, 100},   // bars above and below
      {1440, 2560, 2, 0, 0},    // a high-density window
  };
  for (const Case& c : cases) {
    const Letterbox box = Letterbox::Fit(c.w, c.h, 720, 1280);
    EXPECT_FLOAT_EQ(box.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(box.offsetX, c.offsetX) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(box.offsetY, c.offsetY) << c.w << "x" << c.h;
    // The reference origin is the lower-left corner: the bottom pixel row of the screen area.
    EXPECT_FLOAT_EQ(box.PixelY(0), c.offsetY + 1280 * c.scale);
    EXPECT_FLOAT_EQ(box.PixelX(0), c.offsetX);
    EXPECT_FLOAT_EQ(box.ReferenceX(box.PixelX(123)), 123);
    // Converting to pixels and back must return the same point, or pointer positions would not
    // match what is drawn. In the 720x1480 window, reference y 456 lies at pixel 100 + 1280 - 456
    // = 924.
    EXPECT_FLOAT_EQ(box.ReferenceY(box.PixelY(456)), 456);
  }
}

// A window wider than tall gets a reference screen as high as the portrait one and as wide as
// its shape, filling it without bars; any other keeps the portrait screen with its bars.
TEST(Letterbox, AWideWindowGetsAWideReferenceScreenWithoutBars) {
  struct Case {
    int w, h;
    float referenceWidth, scale, offsetX;
  };
  // For 1920x1080 the scale is 1080 / 1280 = 0.84375 and the reference width 1280 * 1920 / 1080,
  // about 2275.6. One pixel wider than tall is enough to switch: 641x640 gives 1282. The square
  // window stays portrait: 720 * 0.84375 = 607.5 pixels are used, leaving bars of 236.25 on each
  // side.
  const Case cases[] = {
      {1920, 1080, 1280.0f * 1920 / 1080, 1080.0f / 1280, 0},
      {2560, 1280, 2560, 1, 0},
      {641, 640, 1282, 0.5f, 0},
      {720, 1280, 720, 1, 0},
      {1080, 1080, 720, 1080.0f / 1280, (1080 - 720 * 1080.0f / 1280) / 2},  // square: portrait
      {1000, 1280, 720, 1, 140},  // portrait, wider than the screen's shape: bars
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    const Letterbox box = WideReferenceFor(c.w, c.h, 720, 1280);
    EXPECT_FLOAT_EQ(box.referenceHeight, 1280);
    EXPECT_FLOAT_EQ(box.referenceWidth, c.referenceWidth);
    EXPECT_FLOAT_EQ(box.scale, c.scale);
    // An absolute tolerance is needed here: EXPECT_FLOAT_EQ allows only a few rounding steps,
    // which near zero is almost nothing, so a tiny remainder from the subtraction would fail.
    EXPECT_NEAR(box.offsetX, c.offsetX, 1e-3f);
    EXPECT_NEAR(box.offsetY, 0, 1e-3f);
    // The right edge of the reference screen must land as far from the window's right side as the
    // left edge does from the left: 1080 - 236.25 = 843.75 for the square window, and the full
    // width when there are no bars.
    EXPECT_NEAR(box.PixelX(box.referenceWidth), static_cast<float>(c.w) - c.offsetX, 1e-3f);
  }
}

}  // namespace
}  // namespace quorrel
