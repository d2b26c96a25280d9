// The disk fills up while a run is played: the game goes on, says so once
// on screen, and the save from before stays whole; once there is room
// again the session's progress reaches the disk.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/player_prefs.h"
#include "game/ui/UIManager.h"
#include "tests/game/panels/panel_support.h"

namespace game::panels_test {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class FullDiskTest : public PanelTest {
 protected:
  FullDiskTest() : dir_(fs::path(::testing::TempDir()) / "hf_full_disk_save") {
    fs::remove_all(dir_);
    UIManager::saveNoticeShown = false;
  }
  ~FullDiskTest() override {
    UIManager::saveNoticeShown = false;
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // /dev/full at the name a save writes first: the kernel's own ENOSPC on
  // the real write path. A failed save removes it, so it is put back before
  // every frame, as a disk with no room left would stay.
  void KeepDiskFull() {
    const fs::path temp = dir_ / "prefs.dat.tmp";
    std::error_code ec;
    if (fs::symlink_status(temp, ec).type() == fs::file_type::not_found) fs::create_symlink("/dev/full", temp);
  }
  fs::path dir_;
};

TEST_F(FullDiskTest, TheRunGoesOnTheNoticeShowsOnceAndTheLastSaveStaysWhole) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  ASSERT_TRUE(f.prefs.Open(dir_));
  eng::PlayerPrefs::SetInt("Coin", 10);
  StartRun();
  f.Frames(90);  // what the start changed reaches the disk
  const std::string saved = ReadBytes(dir_ / "prefs.dat");
  ASSERT_NE(saved.find("Coin=10\n"), std::string::npos) << "the first save went through";

  eng::GameObject& notice = *UIManager::instance->saveNotice;
  eng::LogCapture log;
  int shown = 0;
  bool wasShown = notice.activeSelf();
  const int64_t framesBefore = f.engine.time().frameCount;
  for (int frame = 0; frame < 60 * 10; ++frame) {
    KeepDiskFull();
    player().GainCoin(1);  // the run keeps earning, so every second has a save to make
    f.Frames(1);
    shown += notice.activeSelf() && !wasShown ? 1 : 0;
    wasShown = notice.activeSelf();
  }
  EXPECT_EQ(shown, 1) << "told once";
  EXPECT_NE(UIManager::instance->saveNoticeDetail->text.find(std::strerror(ENOSPC)), std::string::npos)
      << UIManager::instance->saveNoticeDetail->text;
  int warnings = 0;
  for (const auto& e : log.Entries()) warnings += e.text.find("could not save") != std::string::npos ? 1 : 0;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(ReadBytes(dir_ / "prefs.dat"), saved) << "the last save stays whole";
  // Still playing (a level-up may be waiting for its choice), never stopped.
  EXPECT_TRUE(gm().gameState == GameState::Play || gm().gameState == GameState::LevelUp)
      << static_cast<int>(gm().gameState);
  EXPECT_EQ(f.engine.time().frameCount - framesBefore, 600);

  // Room again: the next autosave writes what the session earned.
  std::error_code ec;
  fs::remove(dir_ / "prefs.dat.tmp", ec);
  const int32_t coins = eng::PlayerPrefs::GetInt("Coin");
  f.Frames(90);
  eng::Preferences reopened;
  ASSERT_TRUE(reopened.Open(dir_));
  EXPECT_EQ(reopened.GetInt("Coin"), coins);
}

}  // namespace
}  // namespace game::panels_test
