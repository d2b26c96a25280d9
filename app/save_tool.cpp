/*
 * Carries out one save sub-command given as words on the command line. RunSaveTool first separates
 * the options from the words, then checks the command, the word count, the key and the value, and
 * opens the store only when all of these pass. A mistyped command therefore ends in Usage without
 * the save directory being opened. The key helpers decide which names are accepted and what an
 * absent key reads as.
 */
#include "app/save_tool.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "app/options.h"
#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "engine/platform/window_placement.h"
#include "game/run/GameManager.h"
#include "game/ui/UIManager.h"

namespace app {

const char* SaveUsage() {
  return "usage: hordefield save list [--save-dir DIR]\n"
         "       hordefield save get KEY [--save-dir DIR]\n"
         "       hordefield save set KEY VALUE [--save-dir DIR]\n"
         "\n"
         "  list   every stored key and its value, one \"KEY=VALUE\" a line\n"
         "  get    the value the game reads for KEY (its default when absent)\n"
         "  set    stores VALUE, a 32-bit integer, under KEY\n"
         "\n"
         "  Keys: Chapter Coin Ticket Index_Skin_Selected MusicOn SoundOn VibrateOn\n"
         "        Theme_Index Skin_<i>_Level Skin_<i>_Ads Index_<i>_Upgrade_Time\n"
         "        property_<name> level_<n>_win level_<n>_lose\n"
         "        FloatingJoystick FirstRunHintSeen WindowX WindowY WindowWidth\n"
         "        WindowHeight WindowFullscreen\n";
}

namespace {

bool AllDigits(std::string_view s) {
  // Nine digits at most: 999999999 still fits a 32-bit integer, while a ten-digit number may not.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// "<prefix><digits><suffix>"
bool Numbered(std::string_view key, std::string_view prefix, std::string_view suffix) {
  // Requires at least one character between prefix and suffix, and keeps the two from overlapping.
  // "Skin__Level" has 11 characters, 5 + 6, and fails; "Skin_3_Level" has 12 and leaves "3" for
  // AllDigits.
  if (key.size() <= prefix.size() + suffix.size()) return false;
  if (key.substr(0, prefix.size()) != prefix || key.substr(key.size() - suffix.size()) != suffix) return false;
  return AllDigits(key.substr(prefix.size(), key.size() - prefix.size() - suffix.size()));
}

// The three switches read as on until something is stored; other keys read as 0.
int32_t DefaultOf(std::string_view key) {
  return key == "MusicOn" || key == "SoundOn" || key == "VibrateOn" ? 1 : 0;
}

// The whole text must be the number: "12x" stops at the x, so the end pointer differs and it is
// refused. A value beyond 32 bits comes back as an error code, and a leading plus or space is not
// accepted.
bool ParseInt32(std::string_view text, int32_t& out) {
  if (text.empty()) return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Returns the exit status as well as printing, so a failed check can end with a single return.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "hordefield save: %s\n\n%s", problem.c_str(), SaveUsage());
  return 2;
}

}  // namespace

bool IsGameKey(const std::string& key) {
  for (std::string_view fixed :
       {"Chapter", "Coin", "Ticket", "Index_Skin_Selected", "MusicOn", "SoundOn", "VibrateOn", "Theme_Index"})
    if (key == fixed) return true;
  // The player's controls and the desktop window.
  for (std::string_view comfort : {game::UIManager::kFloatingStickKey, game::GameManager::kFirstRunHintKey,
                                   eng::WindowPlacement::kX, eng::WindowPlacement::kY, eng::WindowPlacement::kWidth,
                                   eng::WindowPlacement::kHeight, eng::WindowPlacement::kFullscreen})
    if (key == comfort) return true;
  if (Numbered(key, "Skin_", "_Level") || Numbered(key, "Skin_", "_Ads") || Numbered(key, "Index_", "_Upgrade_Time"))
    return true;
  if (Numbered(key, "level_", "_win") || Numbered(key, "level_", "_lose")) return true;
  // The name after "property_" is open-ended, so it must be non-empty and the whole key must be
  // one the store raises no problem with.
  return key.size() > 9 && key.substr(0, 9) == "property_" && eng::PreferenceKeyProblem(key).empty();
}

int RunSaveTool(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  std::string saveDir;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--save-dir") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return Usage("--save-dir needs a directory");
      // The extra increment consumes the directory, so it isn't taken for a word. The option may
      // stand anywhere, and the last one given wins.
      saveDir = args[++i];
    } else if (args[i] == "--help" || args[i] == "-h") {
      // Requested help goes to stdout with status 0, unlike the usage printed for a mistake, and
      // the arguments after it are not looked at.
      std::fputs(SaveUsage(), stdout);
      return 0;
    } else {
      words.push_back(args[i]);
    }
  }
  if (words.empty()) return Usage("which of list, get or set?");
  const std::string& command = words[0];
  // The count includes the command itself, so "set Coin 50" wants 3; 0 marks an unknown command.
  const size_t wanted = command == "list" ? 1 : command == "get" ? 2 : command == "set" ? 3 : 0;
  if (wanted == 0) return Usage("unknown sub-command: " + command);
  if (words.size() != wanted)
    return Usage(command + (wanted == 1   ? " takes no arguments"
                            : wanted == 2 ? " needs one KEY"
                                          : " needs a KEY and a VALUE"));
  if (wanted >= 2 && !IsGameKey(words[1])) return Usage("not a key of the game: " + words[1]);
  int32_t value = 0;
  if (wanted == 3 && !ParseInt32(words[2], value)) return Usage("VALUE must be a 32-bit integer, not " + words[2]);

  eng::Log::SetMinLevel(eng::LogLevel::Warning);
  eng::Preferences prefs;
  const std::string dir = saveDir.empty() ? DefaultSaveDir() : saveDir;
  if (!prefs.Open(dir)) {
    std::fprintf(stderr, "hordefield save: cannot use the save directory %s\n", dir.c_str());
    return 1;
  }
  if (command == "list") {
    // Shows just what is stored: absent keys get no line and no default.
    for (const auto& [key, v] : prefs.Entries()) std::printf("%s=%d\n", key.c_str(), v);
  } else if (command == "get") {
    std::printf("%d\n", prefs.GetInt(words[1], DefaultOf(words[1])));
  } else {
    // Only set stops here; list and get still work on a read-only save.
    if (prefs.ReadOnly()) {
      std::fprintf(stderr,
                   "hordefield save: the save in %s was written by a newer version of the game; it is left unchanged\n",
                   dir.c_str());
      return 1;
    }
    prefs.SetInt(words[1], value);
    // SetInt alone isn't enough: success is reported only once Save has confirmed the write.
    if (!prefs.Save()) {
      std::fprintf(stderr, "hordefield save: could not write the save in %s\n", dir.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace app
