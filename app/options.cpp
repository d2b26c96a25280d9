/*
 * Turns the command-line words into one settings value or one error message, and picks the
 * directory for saves when none is named. Parsing goes in two passes: a loop reads the words from
 * left to right and checks each value by itself, then the rules between options are checked on the
 * finished settings, so the order of the words does not matter to them. The small parsers accept a
 * text only if it is used up to its last character. Nothing is printed or opened here; the caller
 * shows the error and the usage text.
 */
#include "app/options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace app {

// The ranges in this text (chapters 1 to 11, tags 0 to 20) are written out again in the checks and
// error messages of ParseOptions and ParseTags, so a changed limit must be changed in each place.
const char* Usage() {
  return "usage: hordefield [--headless] [--bot] [--chapter N] [--seed S]\n"
         "                  [--frames N | --minutes M] [--trace FILE] [--save-dir DIR]\n"
         "                  [--screenshot FILE [--at-frame N]] [--god] [--offline] [--runs N]\n"
         "                  [--bot-takes T,T,...] [--bot-keys] [--record FILE] [--help]\n"
         "       hordefield --replay FILE [--trace FILE] [--record FILE]\n"
         "       hordefield save list|get KEY|set KEY VALUE [--save-dir DIR]\n"
         "\n"
         "  --headless         no window or sound; fixed 1/60 s frames as fast as possible;\n"
         "                     prints one JSON summary line at exit\n"
         "  --bot              the game plays itself through the touch pointer\n"
         "  --chapter N        start chapter N (1 to 11) instead of the stored one\n"
         "  --seed S           seed of the run's random generator (default 1)\n"
         "  --frames N         stop after N frames\n"
         "  --minutes M        stop after M simulated minutes\n"
         "  --trace FILE       write one JSON line per game event to FILE\n"
         "  --save-dir DIR     keep saves in DIR instead of $XDG_DATA_HOME/hordefield\n"
         "  --screenshot FILE  write a PNG of frame --at-frame N (default 1) and exit\n"
         "  --god              the hero takes no damage\n"
         "  --offline          the network is unreachable (ads fail)\n"
         "  --runs N           with --headless --bot: N runs in a row on one save, the bot\n"
         "                     shopping between them; --frames/--minutes limit each run\n"
         "                     (a run past it ends as a loss); ends once chapter 11 is won\n"
         "  --bot-takes LIST   red skill tags (0 to 20, comma-separated) the bot takes\n"
         "                     first whenever a choice offers one\n"
         "  --bot-keys         the bot plays by keys and a pad's stick alone, never\n"
         "                     touching the screen\n"
         "  --record FILE      write every input of the session (pointer, touches, keys,\n"
         "                     focus, window size, frame times), its settings and the save\n"
         "                     it started from to FILE, for a bug report\n"
         "  --replay FILE      play a recorded session back headless, with the recorded\n"
         "                     settings and save (the real save is not touched); the\n"
         "                     trace equals the session's; exits 2 if FILE is not a whole\n"
         "                     recording, 3 if the replay does not follow the session\n"
         "  --help             show this text\n";
}

namespace {

// At 60 frames a second this is 1,000,000 * 60 * 60 = 3.6 billion frames, more than a signed
// 32-bit integer holds, so a count made from it needs a wider type.
constexpr double kMaxMinutes = 1e6;

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  // Both tests are needed: from_chars reports success for "12x" after reading 12, and only the end
  // pointer shows that the "x" was left over. A number too large for T fails through the error
  // code.
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Takes a std::string because strtod needs the terminating zero. strtod also reads "inf" and "nan"
// as whole numbers, so the caller has to check the range.
bool ParseDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// "9,12,18": red skill tags, each 0..20.
bool ParseTags(std::string_view text, std::vector<int>& out) {
  // Clearing first makes a repeated --bot-takes replace the earlier list instead of adding to it.
  out.clear();
  while (true) {
    const size_t comma = text.find(',');
    int tag = -1;
    // Without a comma, substr gets npos and takes all that remains. An empty piece fails to parse,
    // so "9,,12" and "9," are both refused.
    if (!ParseNumber(text.substr(0, comma), tag) || tag < 0 || tag > 20) return false;
    out.push_back(tag);
    if (comma == std::string_view::npos) return true;
    // Drops the tag and its comma: "9,12,18" becomes "12,18", then "18", whose missing comma ends
    // the loop.
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

// Stops at the first bad word and returns its message without any options. When an option is
// repeated, the last value wins.
ParseResult ParseOptions(const std::vector<std::string>& args) {
  Options o;
  // These record that an option was given where its value alone is not relied on to tell: --seed
  // may name any seed, the default 1 included.
  bool sawFrames = false, sawMinutes = false, sawSeed = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      // Moves the loop's own index, captured by reference, so that the value is not read as an
      // option on the next round.
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--bot") {
      o.bot = true;
    } else if (a == "--god") {
      o.god = true;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--help" || a == "-h") {
      // Only sets a flag, so the remaining words are still checked and an error among them comes
      // before the help text.
      o.help = true;
    } else if (a == "--chapter") {
      if (!value(v) || !ParseNumber(v, o.chapter) || o.chapter < 1 || o.chapter > 11)
        return {std::nullopt, "--chapter needs a chapter number from 1 to 11"};
    } else if (a == "--seed") {
      if (!value(v) || !ParseNumber(v, o.seed)) return {std::nullopt, "--seed needs a non-negative integer"};
      sawSeed = true;
    } else if (a == "--frames") {
      if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 1)
        return {std::nullopt, "--frames needs a positive number of frames"};
      sawFrames = true;
    } else if (a == "--minutes") {
      // A frame count is made of it: beyond that range (or infinite) it
      // would overflow into no frames at all.
      if (!value(v) || !ParseDouble(v, o.minutes) || !(o.minutes > 0) || !(o.minutes <= kMaxMinutes))
        return {std::nullopt, "--minutes needs a positive number of minutes, at most 1000000"};
      // The negated comparisons above also refuse "nan", for which every ordered comparison is
      // false.
      sawMinutes = true;
    } else if (a == "--trace") {
      // An empty name is refused because an empty string stands for "not given" in the checks
      // after the loop.
      if (!value(o.traceFile) || o.traceFile.empty()) return {std::nullopt, "--trace needs a file name"};
    } else if (a == "--save-dir") {
      if (!value(o.saveDir) || o.saveDir.empty()) return {std::nullopt, "--save-dir needs a directory"};
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile) || o.screenshotFile.empty()) return {std::nullopt, "--screenshot needs a file name"};
    } else if (a == "--runs") {
      if (!value(v) || !ParseNumber(v, o.runs) || o.runs < 1 || o.runs > 100000)
        return {std::nullopt, "--runs needs a number of runs from 1 to 100000"};
    } else if (a == "--at-frame") {
      if (!value(v) || !ParseNumber(v, o.atFrame) || o.atFrame < 1)
        return {std::nullopt, "--at-frame needs a positive frame number"};
    } else if (a == "--record") {
      if (!value(o.recordFile) || o.recordFile.empty()) return {std::nullopt, "--record needs a file name"};
    } else if (a == "--replay") {
      if (!value(o.replayFile) || o.replayFile.empty()) return {std::nullopt, "--replay needs a file name"};
    } else if (a == "--bot-keys") {
      o.botKeys = true;
    } else if (a == "--bot-takes") {
      if (!value(v) || !ParseTags(v, o.botTakes))
        return {std::nullopt, "--bot-takes needs red skill tags from 0 to 20, separated by commas"};
    } else {
      return {std::nullopt, "unknown option: " + a};
    }
  }
  if (sawFrames && sawMinutes) return {std::nullopt, "--frames and --minutes cannot be used together"};
  if (o.runs > 0 && (!o.headless || !o.bot)) return {std::nullopt, "--runs needs --headless and --bot"};
  // With --replay this check is passed over, so that --bot-keys gets the message of the conflict
  // table below.
  if (o.botKeys && !o.bot && o.replayFile.empty()) return {std::nullopt, "--bot-keys needs --bot"};
  if (o.atFrame > 0 && o.screenshotFile.empty()) return {std::nullopt, "--at-frame needs --screenshot"};
  if (!o.replayFile.empty()) {
    // The recording brings its settings and its input; these would fight it.
    const std::pair<bool, const char*> conflicts[] = {
        {o.bot, "--bot"},
        {o.chapter != 0, "--chapter"},
        {sawSeed, "--seed"},
        {o.god, "--god"},
        {o.offline, "--offline"},
        {sawFrames, "--frames"},
        {sawMinutes, "--minutes"},
        {!o.saveDir.empty(), "--save-dir"},
        {!o.screenshotFile.empty(), "--screenshot"},
        {o.runs > 0, "--runs"},
        {!o.botTakes.empty(), "--bot-takes"},
        {o.botKeys, "--bot-keys"},
    };
    // Names the first conflict in table order, not in the order typed: "--seed 3 --bot" with
    // --replay reports --bot.
    for (const auto& [given, name] : conflicts)
      if (given)
        return {std::nullopt, std::string("--replay takes the session's settings and input from the recording; it "
                                          "cannot be used with ") +
                                  name};
    if (o.recordFile == o.replayFile) return {std::nullopt, "--record and --replay need two different files"};
    // Set only after the checks, so --replay works without --headless being typed.
    o.headless = true;
  }
  if (!o.recordFile.empty() && o.runs > 0)
    return {std::nullopt, "--record records one run; it cannot be used with --runs"};
  // A typed --at-frame is at least 1, so a negative value here means it was not given.
  if (!o.screenshotFile.empty() && o.atFrame < 0) o.atFrame = 1;
  return {o, {}};
}

std::string DefaultSaveDir() {
#ifdef __EMSCRIPTEN__
  // The page mounts the browser's persistent storage here (app/web/pre.js).
  return "/save";
#endif
  // A variable that is set but empty counts as unset; otherwise the path would become
  // "/hordefield" at the root of the file system.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/hordefield";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/hordefield";
  // With neither variable set, the saves go to a directory relative to the current one, so they
  // depend on where the program is started.
  return "hordefield-data";
}

}  // namespace app
