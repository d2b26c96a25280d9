// The stored preferences on disk: values survive a restart, damage is reported
// and recovered from, and a save cut off at any moment loses nothing.
#include "engine/platform/preferences.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, int32_t>>;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

struct FileIdentity {
  ino_t inode = 0;
  int64_t mtimeNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {st.st_ino, static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

int WarningsAndErrors(const LogCapture& log) {
  int n = 0;
  for (const auto& e : log.Entries()) n += e.level >= LogLevel::Warning ? 1 : 0;
  return n;
}

bool HasWarningContaining(const LogCapture& log, std::string_view a, std::string_view b = {}) {
  for (const auto& e : log.Entries()) {
    if (e.level >= LogLevel::Warning && e.text.find(a) != std::string::npos && e.text.find(b) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// A fresh directory per test, removed afterwards.
class PreferencesOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = Cat("hf_prefs_", ::getpid(), '_', info->test_suite_name(), '_', info->name());
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = fs::temp_directory_path() / name;
    fs::remove_all(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Two saved generations: {Coin 7, Skin_3_Level 2} then {Coin 9, Skin_3_Level 2, Ticket 4}.
  void SaveTwoGenerations() {
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(dir_));
    prefs.SetInt("Coin", 7);
    prefs.SetInt("Skin_3_Level", 2);
    ASSERT_TRUE(prefs.Save());
    prefs.SetInt("Coin", 9);
    prefs.SetInt("Ticket", 4);
    ASSERT_TRUE(prefs.Save());
  }
  static Entries FirstGeneration() { return {{"Coin", 7}, {"Skin_3_Level", 2}}; }
  static Entries SecondGeneration() { return {{"Coin", 9}, {"Skin_3_Level", 2}, {"Ticket", 4}}; }

  fs::path Current() const { return dir_ / "prefs.dat"; }
  fs::path Previous() const { return dir_ / "prefs.dat.prev"; }

  fs::path dir_;
};

// ---------------------------------------------------------------------------
// Basic use

TEST_F(PreferencesOnDisk, ValuesSurviveReopeningTheDirectory) {
  LogCapture log;
  {
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(dir_));
    EXPECT_EQ(prefs.FilePath(), Current());
    prefs.SetInt("Coin", 120);
    prefs.SetInt("Skin_3_Level", 2);
    prefs.SetInt("Index_0_Upgrade_Time", -5);
    prefs.SetInt("M\xc3\xbcnze = \xe2\x9c\x93", INT32_MIN);
    prefs.SetInt("Highest", INT32_MAX);
    EXPECT_TRUE(prefs.Dirty());
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.Dirty());
  }
  Preferences reopened;
  ASSERT_TRUE(reopened.Open(dir_));
  EXPECT_EQ(reopened.GetInt("Coin"), 120);
  EXPECT_EQ(reopened.GetInt("Skin_3_Level", 99), 2);
  EXPECT_EQ(reopened.GetInt("Index_0_Upgrade_Time"), -5);
  EXPECT_EQ(reopened.GetInt("M\xc3\xbcnze = \xe2\x9c\x93"), INT32_MIN);
  EXPECT_EQ(reopened.GetInt("Highest"), INT32_MAX);
  EXPECT_FALSE(reopened.Dirty());
  EXPECT_EQ(reopened.Entries().size(), 5u);
  EXPECT_EQ(WarningsAndErrors(log), 0);
}

TEST_F(PreferencesOnDisk, AbsentKeysReadAsTheirDefault) {
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));
  EXPECT_FALSE(prefs.HasKey("MusicOn"));
  EXPECT_EQ(prefs.GetInt("MusicOn", 1), 1);
  EXPECT_EQ(prefs.GetInt("Coin"), 0);
  prefs.SetInt("MusicOn", 0);
  EXPECT_TRUE(prefs.HasKey("MusicOn"));
  EXPECT_EQ(prefs.GetInt("MusicOn", 1), 0);
}

TEST_F(PreferencesOnDisk, DeletedKeysStayDeletedAfterASave) {
  {
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(dir_));
    prefs.SetInt("Coin", 1);
    prefs.SetInt("Ticket", 2);
    prefs.SetInt("Chapter", 3);
    ASSERT_TRUE(prefs.Save());
    prefs.DeleteKey("Ticket");
    prefs.DeleteKey("NeverStored");
    EXPECT_TRUE(prefs.Dirty());
    EXPECT_FALSE(prefs.HasKey("Ticket"));
    EXPECT_EQ(prefs.GetInt("Ticket", -1), -1);
    ASSERT_TRUE(prefs.Save());
  }
  {
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(dir_));
    EXPECT_EQ(prefs.Entries(), (Entries{{"Chapter", 3}, {"Coin", 1}}));
    prefs.DeleteAll();
    EXPECT_TRUE(prefs.Entries().empty());
    ASSERT_TRUE(prefs.Save());
  }
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));
  EXPECT_TRUE(prefs.Entries().empty());
}

TEST_F(PreferencesOnDisk, DeletingWhatIsNotThereLeavesTheStoreClean) {
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));
  prefs.DeleteKey("Coin");
  prefs.DeleteAll();
  EXPECT_FALSE(prefs.Dirty());
}

TEST_F(PreferencesOnDisk, EntriesComeInSortedKeyOrder) {
  Preferences prefs;
  prefs.OpenInMemory();
  for (const char* key : {"Ticket", "Coin", "Skin_10_Level", "Skin_2_Level", "Chapter"}) prefs.SetInt(key, 1);
  const Entries entries = prefs.Entries();
  std::vector<std::string> keys;
  for (const auto& [key, value] : entries) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Chapter", "Coin", "Skin_10_Level", "Skin_2_Level", "Ticket"}));
}

TEST_F(PreferencesOnDisk, OpenCreatesTheDirectoryWithItsParents) {
  const fs::path nested = dir_ / "a" / "b" / "hordefield";
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(nested));
  prefs.SetInt("Coin", 3);
  ASSERT_TRUE(prefs.Save());
  EXPECT_TRUE(fs::is_regular_file(nested / "prefs.dat"));
}

TEST_F(PreferencesOnDisk, EachSaveKeepsThePreviousGeneration) {
  SaveTwoGenerations();
  const PreferencesParse current = ParsePreferences(ReadBytes(Current()));
  const PreferencesParse previous = ParsePreferences(ReadBytes(Previous()));
  ASSERT_TRUE(current.ok) << current.problem;
  ASSERT_TRUE(previous.ok) << previous.problem;
  EXPECT_EQ(Entries(current.entries.begin(), current.entries.end()), SecondGeneration());
  EXPECT_EQ(Entries(previous.entries.begin(), previous.entries.end()), FirstGeneration());
}

TEST_F(PreferencesOnDisk, TheFileIsTheReadableTextForm) {
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));
  prefs.SetInt("Coin", 120);
  prefs.SetInt("Chapter", 2);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(ReadBytes(Current()), SealPreferencesBody("hordefield-prefs 1\nChapter=2\nCoin=120\n"));
}

TEST(PreferencesInMemory, NeverTouchesTheDisk) {
  LogCapture log;
  Preferences prefs;
  prefs.OpenInMemory();
  EXPECT_TRUE(prefs.FilePath().empty());
  prefs.SetInt("Coin", 5);
  EXPECT_TRUE(prefs.Dirty());
  EXPECT_TRUE(prefs.Save());
  EXPECT_FALSE(prefs.Dirty());
  EXPECT_EQ(prefs.GetInt("Coin"), 5);
  EXPECT_FALSE(fs::exists("prefs.dat"));
  EXPECT_EQ(WarningsAndErrors(log), 0);
}

TEST_F(PreferencesOnDisk, AnUnusableDirectoryKeepsTheStoreInMemoryAndSaysSoOnce) {
  fs::create_directories(dir_);
  const fs::path blocked = dir_ / "not_a_directory";
  WriteBytes(blocked, "a file where the save directory should be");
  LogCapture log;
  Preferences prefs;
  EXPECT_FALSE(prefs.Open(blocked / "hordefield"));
  EXPECT_TRUE(prefs.FilePath().empty());
  EXPECT_EQ(WarningsAndErrors(log), 1);
  EXPECT_TRUE(HasWarningContaining(log, (blocked / "hordefield").string(), "memory only"));
  prefs.SetInt("Coin", 8);
  EXPECT_EQ(prefs.GetInt("Coin"), 8);
  EXPECT_TRUE(prefs.Save());
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(WarningsAndErrors(log), 1);
  EXPECT_EQ(ReadBytes(blocked), "a file where the save directory should be");
}

TEST_F(PreferencesOnDisk, ReopeningADirtyStoreSavesItFirst) {
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));
  prefs.SetInt("Coin", 11);
  const fs::path other = dir_ / "other";
  ASSERT_TRUE(prefs.Open(other));
  EXPECT_FALSE(prefs.HasKey("Coin"));
  Preferences first;
  ASSERT_TRUE(first.Open(dir_));
  EXPECT_EQ(first.GetInt("Coin"), 11);
}

// ---------------------------------------------------------------------------
// Writing

TEST_F(PreferencesOnDisk, TheWriteListenerSeesEverySetInt) {
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));
  Entries seen;
  prefs.SetWriteListener([&](std::string_view key, int32_t value) { seen.emplace_back(key, value); });
  prefs.SetInt("Coin", 5);
  prefs.SetInt("Coin", 5);  // unchanged, still a write the trace records
  prefs.SetInt("Ticket", -1);
  prefs.SetInt("bad\nkey", 3);  // refused: not a write
  prefs.SetInt("Coin", 6);
  EXPECT_EQ(seen, (Entries{{"Coin", 5}, {"Coin", 5}, {"Ticket", -1}, {"Coin", 6}}));
}

TEST_F(PreferencesOnDisk, SetIntDoesNotWriteTheFile) {
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));
  prefs.SetInt("Coin", 1);
  EXPECT_FALSE(fs::exists(Current()));
  ASSERT_TRUE(prefs.Save());
  const std::string saved = ReadBytes(Current());
  prefs.SetInt("Coin", 2);
  EXPECT_EQ(ReadBytes(Current()), saved);
}

TEST_F(PreferencesOnDisk, SavingACleanStoreLeavesTheFileAlone) {
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));
  prefs.SetInt("Coin", 1);
  ASSERT_TRUE(prefs.Save());
  const FileIdentity before = IdentityOf(Current());
  std::this_thread::sleep_for(std::chrono::milliseconds(5));  // so a rewrite would show in the mtime too

  EXPECT_TRUE(prefs.Save());
  prefs.SetInt("Coin", 1);  // the value it already has
  EXPECT_FALSE(prefs.Dirty());
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(IdentityOf(Current()), before);
  EXPECT_FALSE(fs::exists(Previous()));

  prefs.SetInt("Coin", 2);
  ASSERT_TRUE(prefs.Save());
  EXPECT_NE(IdentityOf(Current()), before);
}

TEST_F(PreferencesOnDisk, InvalidKeysAreRefusedWithAWarning) {
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));
  const std::string cases[] = {"",         std::string(257, 'k'),      "Coin\nTicket=9", "Coin\r",
                               "tab\tkey", std::string("nul\0key", 7), "bad\xff utf8"};
  for (const std::string& key : cases) {
    LogCapture log;
    prefs.SetInt(key, 42);
    EXPECT_EQ(WarningsAndErrors(log), 1) << QuotePreferenceText(key);
    EXPECT_TRUE(HasWarningContaining(log, "refused SetInt")) << QuotePreferenceText(key);
    EXPECT_FALSE(prefs.HasKey(key)) << QuotePreferenceText(key);
  }
  EXPECT_TRUE(prefs.Entries().empty());
  EXPECT_FALSE(prefs.Dirty());
  prefs.SetInt(std::string(256, 'k'), 1);  // the longest key that fits
  EXPECT_TRUE(prefs.HasKey(std::string(256, 'k')));
}

TEST_F(PreferencesOnDisk, AFailedSaveKeepsTheChangesAndReportsOnce) {
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));
  prefs.SetInt("Coin", 1);
  ASSERT_TRUE(prefs.Save());
  // A directory squatting on the temporary name makes every write fail, as a
  // full or read-only disk would (and does so for root too).
  fs::create_directory(dir_ / "prefs.dat.tmp");
  LogCapture log;
  prefs.SetInt("Coin", 2);
  EXPECT_FALSE(prefs.Save());
  EXPECT_FALSE(prefs.Save());
  EXPECT_FALSE(prefs.Save());
  EXPECT_TRUE(prefs.Dirty());
  EXPECT_EQ(prefs.GetInt("Coin"), 2);
  EXPECT_EQ(WarningsAndErrors(log), 1);
  EXPECT_TRUE(HasWarningContaining(log, Current().string(), "could not save"));
  EXPECT_EQ(ParsePreferences(ReadBytes(Current())).entries, (PreferenceMap{{"Coin", 1}}));

  fs::remove(dir_ / "prefs.dat.tmp");
  EXPECT_TRUE(prefs.Save());
  EXPECT_FALSE(prefs.Dirty());
  EXPECT_TRUE(log.Contains("works again"));
  Preferences reopened;
  ASSERT_TRUE(reopened.Open(dir_));
  EXPECT_EQ(reopened.GetInt("Coin"), 2);
}

// ---------------------------------------------------------------------------
// Faults of the machine

// A disk that stays full: /dev/full at the name a save writes first gives
// the kernel's own ENOSPC on the real write path. The store removes what
// stands there after each failed attempt, so it is put back before every
// save, as a disk with no room left would be.
TEST_F(PreferencesOnDisk, AFullDiskKeepsTheLastSaveWholeAndSaysSoOnce) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  SaveTwoGenerations();
  const std::string current = ReadBytes(Current());
  const std::string previous = ReadBytes(Previous());
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));
  LogCapture log;
  for (int32_t attempt = 1; attempt <= 4; ++attempt) {
    fs::create_symlink("/dev/full", dir_ / "prefs.dat.tmp");
    prefs.SetInt("Coin", 100 + attempt);
    EXPECT_FALSE(prefs.Save()) << "attempt " << attempt;
    EXPECT_TRUE(prefs.Dirty());
  }
  EXPECT_EQ(ReadBytes(Current()), current) << "the last save stays whole";
  EXPECT_EQ(ReadBytes(Previous()), previous);
  EXPECT_EQ(WarningsAndErrors(log), 1);
  EXPECT_TRUE(HasWarningContaining(log, "could not save", std::strerror(ENOSPC)));
  EXPECT_NE(prefs.problem().find(std::strerror(ENOSPC)), std::string::npos) << prefs.problem();
  EXPECT_EQ(prefs.GetInt("Coin"), 104) << "play goes on in memory";

  // Room again: the next save keeps what the session did meanwhile.
  EXPECT_TRUE(prefs.Save());
  EXPECT_TRUE(prefs.problem().empty());
  Preferences reopened;
  ASSERT_TRUE(reopened.Open(dir_));
  EXPECT_EQ(reopened.GetInt("Coin"), 104);
  EXPECT_EQ(ReadBytes(Previous()), current);
}

TEST_F(PreferencesOnDisk, AFolderInPlaceOfTheSaveIsSetAsideAndTheSaveRecovered) {
  SaveTwoGenerations();
  fs::remove(Current());
  fs::create_directory(Current());
  WriteBytes(Current() / "inside", "not ours");
  LogCapture log;
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));
  EXPECT_TRUE(HasWarningContaining(log, Current().string(), "damaged"));
  EXPECT_EQ(prefs.Entries(), FirstGeneration()) << "recovered from the previous generation";
  EXPECT_TRUE(fs::is_regular_file(Current())) << "written back at once";
  EXPECT_EQ(ReadBytes(dir_ / "prefs.dat.damaged-1" / "inside"), "not ours") << "set aside whole, never deleted";

  // A folder that appears while the game runs: told once, the game goes on,
  // the last save is kept as the previous generation.
  prefs.SetInt("Coin", 50);
  ASSERT_TRUE(prefs.Save());
  const std::string saved = ReadBytes(Current());
  fs::remove(Current());
  fs::create_directory(Current());
  WriteBytes(Current() / "inside", "again");
  LogCapture during;
  for (int32_t coin = 51; coin <= 53; ++coin) {
    prefs.SetInt("Coin", coin);
    EXPECT_FALSE(prefs.Save());
  }
  EXPECT_EQ(WarningsAndErrors(during), 1);
  EXPECT_FALSE(prefs.problem().empty());
  EXPECT_EQ(ReadBytes(Previous()), saved);
  EXPECT_EQ(ReadBytes(Current() / "inside"), "again");
  EXPECT_EQ(prefs.GetInt("Coin"), 53);
}

TEST_F(PreferencesOnDisk, AFolderInPlaceOfThePreviousGenerationDoesNotStopTheSaves) {
  SaveTwoGenerations();
  fs::remove(Previous());
  fs::create_directory(Previous());
  WriteBytes(Previous() / "inside", "not ours");
  Preferences prefs;
  LogCapture log;
  ASSERT_TRUE(prefs.Open(dir_));
  EXPECT_EQ(prefs.Entries(), SecondGeneration());
  for (int32_t coin = 10; coin <= 12; ++coin) {
    prefs.SetInt("Coin", coin);
    EXPECT_TRUE(prefs.Save()) << "coin " << coin;
    Preferences reader;
    ASSERT_TRUE(reader.Open(dir_));
    EXPECT_EQ(reader.GetInt("Coin"), coin) << "prefs.dat holds the last save, whole";
  }
  EXPECT_EQ(WarningsAndErrors(log), 1);
  EXPECT_TRUE(HasWarningContaining(log, Previous().string(), "folder"));
  EXPECT_TRUE(prefs.problem().empty()) << "the saves go through: nothing to tell the player";
  EXPECT_EQ(ReadBytes(Previous() / "inside"), "not ours") << "the folder is left as it is";
  EXPECT_FALSE(fs::exists(dir_ / "prefs.dat.prev.link"));
  EXPECT_FALSE(fs::exists(dir_ / "prefs.dat.prev.tmp"));

  // Once the folder is gone, each save keeps the one before again.
  const std::string last = ReadBytes(Current());
  fs::remove_all(Previous());
  prefs.SetInt("Coin", 13);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(ReadBytes(Previous()), last);
}

TEST_F(PreferencesOnDisk, ASaveFolderRemovedDuringPlayIsMadeAgain) {
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));
  prefs.SetInt("Coin", 1);
  ASSERT_TRUE(prefs.Save());
  fs::remove_all(dir_);
  LogCapture log;
  prefs.SetInt("Coin", 2);
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(WarningsAndErrors(log), 0);
  Preferences reopened;
  ASSERT_TRUE(reopened.Open(dir_));
  EXPECT_EQ(reopened.GetInt("Coin"), 2);
}

// Runs `body` without the right to write what it does not own: as the
// unprivileged user in a child when the tests run as root (root may write
// anywhere), in this process otherwise. `body` returns the number of
// failed checks; the child's exit status carries it back.
int WithoutPrivileges(const fs::path& ownDir, const std::function<int()>& body) {
  if (::geteuid() != 0) return body();
  const uid_t nobody = 65534;
  if (::chown(ownDir.c_str(), nobody, nobody) != 0) return 100;
  const pid_t child = ::fork();
  if (child < 0) return 101;
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(102);
    Log::SetStderrEnabled(false);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 103;
  return WEXITSTATUS(status);
}

TEST_F(PreferencesOnDisk, AnUnwritableSaveFolderKeepsTheGameInMemoryAndSaysSoOnce) {
  fs::create_directories(dir_);
  const int failed = WithoutPrivileges(dir_, [this] {
    int bad = 0;
    auto check = [&bad](bool ok) { bad += ok ? 0 : 1; };
    // Read-only from the start.
    ::chmod(dir_.c_str(), 0555);
    {
      LogCapture log;
      Preferences prefs;
      check(!prefs.Open(dir_));
      check(WarningsAndErrors(log) == 1 && HasWarningContaining(log, dir_.string(), "not writable"));
      check(prefs.problem().find("not writable") != std::string::npos);
      prefs.SetInt("Coin", 3);
      check(prefs.Save() && prefs.GetInt("Coin") == 3 && WarningsAndErrors(log) == 1);
      check(!fs::exists(Current()));
    }
    // Made read-only during play: the saves fail, the last one stays.
    ::chmod(dir_.c_str(), 0755);
    Preferences prefs;
    check(prefs.Open(dir_));
    prefs.SetInt("Coin", 4);
    check(prefs.Save());
    const std::string saved = ReadBytes(Current());
    ::chmod(dir_.c_str(), 0555);
    LogCapture log;
    for (int32_t coin = 5; coin <= 7; ++coin) {
      prefs.SetInt("Coin", coin);
      check(!prefs.Save());
    }
    check(WarningsAndErrors(log) == 1 && HasWarningContaining(log, "could not save", std::strerror(EACCES)));
    check(ReadBytes(Current()) == saved);
    ::chmod(dir_.c_str(), 0755);
    check(prefs.Save() && prefs.problem().empty());
    Preferences reopened;
    check(reopened.Open(dir_) && reopened.GetInt("Coin") == 7);
    return bad;
  });
  EXPECT_EQ(failed, 0);
}

TEST_F(PreferencesOnDisk, LeftoversOfAnInterruptedSaveAreIgnoredAndRemoved) {
  SaveTwoGenerations();
  // A complete temporary that never got renamed into place is not a generation.
  WriteBytes(dir_ / "prefs.dat.tmp", FormatPreferences({{"Coin", 1000}}));
  WriteBytes(dir_ / "prefs.dat.prev.link", "half");
  LogCapture log;
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));
  EXPECT_EQ(prefs.Entries(), SecondGeneration());
  EXPECT_FALSE(fs::exists(dir_ / "prefs.dat.tmp"));
  EXPECT_FALSE(fs::exists(dir_ / "prefs.dat.prev.link"));
  EXPECT_EQ(WarningsAndErrors(log), 0);
}

// ---------------------------------------------------------------------------
// Damaged files

struct Damage {
  const char* name;
  // Makes the damaged bytes from the intact second generation's file.
  std::string (*make)(const std::string& intact);
};

std::string Truncated(const std::string& intact, std::string_view at, size_t extra) {
  return intact.substr(0, intact.find(at) + extra);
}

std::string Sealed(std::string_view lines) {
  return SealPreferencesBody(Cat(kPreferencesHeader, '\n', lines));
}

const Damage kDamages[] = {
    {"TruncatedMidLine", [](const std::string& s) { return Truncated(s, "Skin_3_Level=", 7); }},
    {"TruncatedTrailer", [](const std::string& s) { return Truncated(s, "end count=", 14); }},
    {"MissingTrailer", [](const std::string& s) { return Truncated(s, "end count=", 0); }},
    {"RandomBytes",
     [](const std::string&) {
       std::mt19937 rng(99);
       std::string bytes(512, '\0');
       for (char& c : bytes) c = static_cast<char>(rng());
       return bytes;
     }},
    {"NonIntegerValue", [](const std::string&) { return Sealed("Coin=9 coins\nTicket=4\n"); }},
    {"ValueBeyondInt32", [](const std::string&) { return Sealed("Coin=4294967296\nTicket=4\n"); }},
    {"DuplicateKey", [](const std::string&) { return Sealed("Coin=9\nCoin=10\n"); }},
    {"BadChecksum",
     [](const std::string& s) {
       std::string garbled = s;
       garbled[garbled.find("Coin=9") + 5] = '8';
       return garbled;
     }},
    {"EmptyFile", [](const std::string&) { return std::string(); }},
};

enum class PreviousGeneration { Intact, Missing, DamagedToo };

inline void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.name;
}
inline void PrintTo(PreviousGeneration g, std::ostream* os) {
  constexpr const char* kNames[] = {"Intact", "Missing", "DamagedToo"};
  *os << kNames[static_cast<int>(g)];
}

class ADamagedPreferencesFile : public PreferencesOnDisk,
                                public ::testing::WithParamInterface<std::tuple<Damage, PreviousGeneration>> {};

TEST_P(ADamagedPreferencesFile, IsReportedSetAsideAndRecoveredFromThePreviousGenerationOrDefaults) {
  const auto& [damage, previous] = GetParam();
  SaveTwoGenerations();
  const std::string damaged = damage.make(ReadBytes(Current()));
  WriteBytes(Current(), damaged);
  if (previous == PreviousGeneration::Missing) fs::remove(Previous());
  if (previous == PreviousGeneration::DamagedToo) WriteBytes(Previous(), damaged);

  LogCapture log;
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));

  // Reported, naming the file.
  EXPECT_TRUE(HasWarningContaining(log, Current().string(), "damaged")) << damage.name;
  // Set aside, byte for byte.
  ASSERT_TRUE(fs::exists(dir_ / "prefs.dat.damaged-1"));
  EXPECT_EQ(ReadBytes(dir_ / "prefs.dat.damaged-1"), damaged);
  if (previous == PreviousGeneration::DamagedToo) {
    EXPECT_TRUE(HasWarningContaining(log, Previous().string(), "damaged"));
    ASSERT_TRUE(fs::exists(dir_ / "prefs.dat.prev.damaged-1"));
    EXPECT_EQ(ReadBytes(dir_ / "prefs.dat.prev.damaged-1"), damaged);
  }
  // Recovered.
  if (previous == PreviousGeneration::Intact) {
    EXPECT_EQ(prefs.Entries(), FirstGeneration());
    // ...and written back, so the next start finds an intact file without a warning.
    LogCapture again;
    Preferences next;
    ASSERT_TRUE(next.Open(dir_));
    EXPECT_EQ(next.Entries(), FirstGeneration());
    EXPECT_EQ(WarningsAndErrors(again), 0);
  } else {
    EXPECT_TRUE(prefs.Entries().empty());
    EXPECT_TRUE(HasWarningContaining(log, "starting from defaults"));
  }
  // The store goes on working.
  prefs.SetInt("Coin", 50);
  ASSERT_TRUE(prefs.Save());
  Preferences after;
  ASSERT_TRUE(after.Open(dir_));
  EXPECT_EQ(after.GetInt("Coin"), 50);
}

std::string DamageCaseName(const ::testing::TestParamInfo<std::tuple<Damage, PreviousGeneration>>& info) {
  const auto& [damage, previous] = info.param;
  const char* prev = previous == PreviousGeneration::Intact    ? "PreviousIntact"
                     : previous == PreviousGeneration::Missing ? "NoPrevious"
                                                               : "PreviousDamagedToo";
  return Cat(damage.name, '_', prev);
}

INSTANTIATE_TEST_SUITE_P(Cases, ADamagedPreferencesFile,
                         ::testing::Combine(::testing::ValuesIn(kDamages),
                                            ::testing::Values(PreviousGeneration::Intact, PreviousGeneration::Missing,
                                                              PreviousGeneration::DamagedToo)),
                         DamageCaseName);

TEST_F(PreferencesOnDisk, AMissingFileIsRecoveredFromThePreviousGeneration) {
  SaveTwoGenerations();
  fs::remove(Current());
  LogCapture log;
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));
  EXPECT_TRUE(HasWarningContaining(log, Current().string(), "missing"));
  EXPECT_EQ(prefs.Entries(), FirstGeneration());
  EXPECT_TRUE(fs::exists(Current()));
}

TEST_F(PreferencesOnDisk, RepeatedDamageIsSetAsideUnderNewNames) {
  SaveTwoGenerations();
  for (int round = 1; round <= 3; ++round) {
    WriteBytes(Current(), Cat("garbage ", round));
    LogCapture log;
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(dir_));
    EXPECT_EQ(prefs.Entries(), FirstGeneration());
  }
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(ReadBytes(dir_ / Cat("prefs.dat.damaged-", n)), Cat("garbage ", n));
}

TEST_F(PreferencesOnDisk, ASaveOfANewerFormatIsNeverOverwrittenAndThePlayGoesOnWithoutSaving) {
  SaveTwoGenerations();
  const std::string newer = "hordefield-prefs 3\nCoin:999\nsomething we cannot read\n";
  WriteBytes(Current(), newer);
  const std::string previous = ReadBytes(Previous());
  LogCapture log;
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));
  EXPECT_TRUE(prefs.ReadOnly());
  EXPECT_TRUE(HasWarningContaining(log, "newer version", Current().string()));
  EXPECT_TRUE(prefs.Entries().empty()) << "plays from defaults";
  prefs.SetInt("Coin", 5);
  EXPECT_EQ(prefs.GetInt("Coin"), 5) << "play goes on in memory";
  EXPECT_TRUE(prefs.Save());
  EXPECT_FALSE(prefs.Dirty());
  EXPECT_EQ(ReadBytes(Current()), newer);
  EXPECT_EQ(ReadBytes(Previous()), previous);
  EXPECT_FALSE(fs::exists(dir_ / "prefs.dat.damaged-1")) << "not damaged: left where it is";
}

TEST_F(PreferencesOnDisk, AFreshDirectoryStartsEmptyWithoutWarnings) {
  LogCapture log;
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(dir_));
  EXPECT_TRUE(prefs.Entries().empty());
  EXPECT_FALSE(prefs.Dirty());
  EXPECT_EQ(WarningsAndErrors(log), 0);
}

// ---------------------------------------------------------------------------
// Crashing in the middle of a save

constexpr int kCrashKeys = 20;
constexpr std::string_view kGenerationKey = "Generation";

std::string CrashKey(int i) {
  return Cat("Key_", i);
}

struct SaverMessage {
  int32_t saving;  // 1 before Save, 0 after it returned
  int32_t generation;
};

// The child: writes generation after generation into every key, telling the
// parent before and after each save, until it is killed.
[[noreturn]] void RunSaver(const fs::path& dir, int reportFd) {
  Log::SetStderrEnabled(false);
  Preferences prefs;
  if (!prefs.Open(dir)) ::_exit(3);
  int32_t generation = prefs.GetInt(kGenerationKey);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    ++generation;
    // Some keys come and go, so a mix of generations would also show in the key set.
    for (int i = 0; i < kCrashKeys; ++i) {
      if (i % 5 == 4 && generation % 2 == 0) {
        prefs.DeleteKey(CrashKey(i));
      } else {
        prefs.SetInt(CrashKey(i), generation);
      }
    }
    prefs.SetInt(kGenerationKey, generation);
    SaverMessage before{1, generation};
    if (::write(reportFd, &before, sizeof before) != sizeof before) ::_exit(4);
    if (!prefs.Save()) ::_exit(5);
    SaverMessage after{0, generation};
    if (::write(reportFd, &after, sizeof after) != sizeof after) ::_exit(4);
  }
  ::_exit(0);
}

// The generation every key agrees on, or nothing when they disagree.
std::optional<int32_t> AgreedGeneration(const PreferenceMap& entries) {
  auto found = entries.find(kGenerationKey);
  if (found == entries.end()) return entries.empty() ? std::optional<int32_t>(0) : std::nullopt;
  const int32_t generation = found->second;
  size_t expected = 1;
  for (int i = 0; i < kCrashKeys; ++i) {
    const bool present = !(i % 5 == 4 && generation % 2 == 0);
    auto it = entries.find(CrashKey(i));
    if (present != (it != entries.end())) return std::nullopt;
    if (present && it->second != generation) return std::nullopt;
    expected += present ? 1 : 0;
  }
  if (entries.size() != expected) return std::nullopt;
  return generation;
}

TEST_F(PreferencesOnDisk, AKillInTheMiddleOfASaveLeavesTheOldOrTheNewGenerationComplete) {
  constexpr int kIterations = 150;
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayMicros(0, 4000);
  int32_t known = 0;  // the generation the last check found on disk
  int killedMidSave = 0;

  for (int iteration = 0; iteration < kIterations; ++iteration) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(report[0]);
      RunSaver(dir_, report[1]);
    }
    ::close(report[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself with status " << WEXITSTATUS(status);

    // What the child got through: the last save it finished, and whether it
    // was inside another one when it died.
    int32_t committed = known;
    bool inSave = false;
    SaverMessage message{};
    while (::read(report[0], &message, sizeof message) == sizeof message) {
      inSave = message.saving == 1;
      if (!inSave) committed = message.generation;
    }
    ::close(report[0]);
    killedMidSave += inSave ? 1 : 0;

    // The current file is intact: no warning, every key of one generation,
    // and that generation is the last finished save or the one in progress.
    LogCapture log;
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(dir_));
    ASSERT_EQ(WarningsAndErrors(log), 0) << "iteration " << iteration << ": " << log.Entries().front().text;
    const Entries entries = prefs.Entries();
    const PreferenceMap onDisk(entries.begin(), entries.end());
    const std::optional<int32_t> generation = AgreedGeneration(onDisk);
    ASSERT_TRUE(generation.has_value()) << "iteration " << iteration << ": keys from different generations";
    ASSERT_TRUE(*generation == committed || (inSave && *generation == committed + 1))
        << "iteration " << iteration << ": found generation " << *generation << " after finished save " << committed;
    // The previous generation is intact too, one step behind (or the same,
    // when the kill came between keeping it and the switch).
    if (fs::exists(Previous())) {
      const PreferencesParse previous = ParsePreferences(ReadBytes(Previous()));
      ASSERT_TRUE(previous.ok) << "iteration " << iteration << ": " << previous.problem;
      const std::optional<int32_t> previousGeneration = AgreedGeneration(previous.entries);
      ASSERT_TRUE(previousGeneration.has_value()) << "iteration " << iteration;
      EXPECT_TRUE(*previousGeneration == *generation - 1 || *previousGeneration == *generation)
          << "iteration " << iteration << ": previous " << *previousGeneration << ", current " << *generation;
    }
    known = *generation;
  }
  // The kills must actually have landed inside saves, and saves must have
  // gone through, for this to prove anything.
  EXPECT_GE(killedMidSave, kIterations / 10);
  EXPECT_GT(known, 0);
  RecordProperty("KilledMidSave", killedMidSave);
  RecordProperty("Generations", known);
}

// ---------------------------------------------------------------------------
// Where the store lives

class UserDataDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Remember("XDG_DATA_HOME", xdg_);
    Remember("HOME", home_);
  }
  void TearDown() override {
    Restore("XDG_DATA_HOME", xdg_);
    Restore("HOME", home_);
  }
  static void Remember(const char* name, std::optional<std::string>& slot) {
    if (const char* v = std::getenv(name)) slot = v;
  }
  static void Restore(const char* name, const std::optional<std::string>& slot) {
    if (slot) {
      ::setenv(name, slot->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  std::optional<std::string> xdg_, home_;
};

TEST_F(UserDataDirectoryTest, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;   // nullptr: unset
    const char* home;  // nullptr: unset
    const char* expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/hordefield"},
      {"relative/xdg", "/home/p", "/home/p/.local/share/hordefield"},  // relative values are ignored
      {"", "/home/p", "/home/p/.local/share/hordefield"},
      {nullptr, "/home/p", "/home/p/.local/share/hordefield"},
      {nullptr, "", "hordefield"},
      {nullptr, nullptr, "hordefield"},
  };
  for (const Case& c : cases) {
    c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
    c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
    EXPECT_EQ(UserDataDirectory("hordefield"), fs::path(c.expected))
        << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
}  // namespace eng
