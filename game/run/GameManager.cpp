#include "game/run/GameManager.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/platform/platform.h"
#include "engine/platform/player_prefs.h"
#include "game/enemies/EnemyProperties.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/CameraControl.h"
#include "game/player/Exp.h"
#include "game/player/Move.h"
#include "game/player/MusicManager.h"
#include "game/player/Player.h"
#include "game/run/ChapterManager.h"
#include "game/run/DataManager.h"
#include "game/run/RunStats.h"
#include "game/services/Analytics.h"
#include "game/services/GameEvents.h"
#include "game/services/MediatedAdsClient.h"
#include "game/skills/SkillManager.h"
#include "game/ui/BonusSkillPanel.h"
#include "game/ui/EndGamePanel.h"
#include "game/ui/PanelController.h"
#include "game/ui/RevivePanel.h"
#include "game/ui/ShopPanel.h"
#include "game/ui/SkillListRender.h"
#include "game/ui/UIManager.h"
#include "game/world/GroundSpawner.h"

namespace game {

namespace {
void SetActive(eng::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}
}  // namespace

// --- scene start ---------------------------------------------------------------

void GameManager::Awake() {
  instance = this;
  eng::Platform::SetKeepScreenOn(true);
  eng::Platform::SetTargetFrameRate(60);
  eng::Platform::SetVSyncCount(1);
  if (!MusicManager::Instance && musicManagerTemplate) gameObject().engine().Instantiate(musicManagerTemplate);
}

void GameManager::Start() {
  _setGameState(GameState::Awake);
  // Our physics world never allocates per contact, so there is no
  // contact-record reuse switch to turn on here.
  MediatedAdsClient::curChapter = curChapter;
  startPlayTime = eng::Time::Now();
  Analytics::LogLevelStart(curChapter);
}

void GameManager::Update() {
  if (gameState == GameState::Play) RunStats::AddPlayTime(eng::Time::deltaTime());
}

void GameManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// --- transitions -----------------------------------------------------------------

void GameManager::_setGameState(GameState state) {
  // A run ends once. Two lethal hits in one frame, or a hit in the frame the
  // boss dies, would end it again: a second report, the chapter stored again
  // (a loss overwriting the win's next chapter), a revive offer over the
  // win. A chest touched in the win's last seconds would freeze the win
  // under its panel and hand the run back to Play. The first end stands; a
  // later request is dropped whole.
  const bool dropped =
      state == GameState::Win || state == GameState::Lose || state == GameState::Revive || state == GameState::GetChest;
  if (dropped && RunEnded()) return;
  prevState = gameState;
  switch (state) {
    case GameState::Awake:
      gameAwake();
      break;
    case GameState::Start:
      gameStart();
      break;
    case GameState::Play:
      _play();
      break;
    case GameState::LevelUp:
      StartCoroutine(_levelUp());
      break;
    case GameState::GetChest:
      _gacha();
      break;
    case GameState::Win:
      if (gameState == GameState::Revive) WithdrawReviveOffer();
      playTimeInterval = eng::Time::Now() - startPlayTime;
      Analytics::LogLevelWin(curChapter, PlayTimeSeconds());
      StartCoroutine(Win());
      break;
    case GameState::Lose:
      playTimeInterval = eng::Time::Now() - startPlayTime;
      Analytics::LogLevelLose(curChapter, PlayTimeSeconds());
      SetState(GameState::Lose);
      SetActive(pauseBtn, false);
      SetActive(playPanel, false);
      if (endGamePanel) {
        endGamePanel->gameObject().SetActive(true);
        endGamePanel->setLoseText();
      }
      // The next start loads the same chapter again.
      DataManager::SaveChapter(gameObject().engine().activeSceneIndex());
      break;
    case GameState::Revive:
      SetState(GameState::Revive);
      SetActive(pauseBtn, false);
      if (revivePanel) revivePanel->gameObject().SetActive(true);
      break;
    case GameState::Pause:
      SetState(GameState::Pause);
      break;
    default:
      eng::Log::Warning("Not a valid game state");
      break;
  }
}

void GameManager::gameAwake() {
  SetState(GameState::Awake);
  SetActive(startBtn, true);
  SetActive(joystick, false);
}

void GameManager::gameStart() {
  SetState(GameState::Start);
  if (eng::PlayerPrefs::GetInt(kFirstRunHintKey, 0) != 0) SetActive(firstRunHint, false);
  eng::PlayerPrefs::SetInt(kFirstRunHintKey, 1);
  RunStats::Begin(Player::instance ? Player::instance->coin : 0);
  if (SkillManager::instance && !SkillManager::instance->RandomSkill()) SkillManager::instance->RandomCoin();
  SetActive(levelUpPanel, true);
  SetActive(skillLists, true);
  if (PanelController::instance && Player::instance)
    PanelController::instance->_setLevelText(eng::Cat(Player::instance->level));
  if (EnemySpawner::instance) EnemySpawner::instance->SpawnWithWave();
}

void GameManager::_play() {
  SetState(GameState::Play);
  SetActive(continueText, true);
  SetActive(pauseBtn, true);
  SetActive(joystick, true);
}

void GameManager::_gacha() {
  SetState(GameState::GetChest);
  SetActive(playPanel, false);
  SetActive(pauseBtn, false);
  ResetJoyStick();
  SetActive(chestPanel, true);
}

void GameManager::SetState(GameState state) {
  if (state != gameState && GameEvents::Active())
    GameEvents::Emit("state", {GameEvents::Text("from", ToString(gameState)), GameEvents::Text("to", ToString(state))});
  gameState = state;
}

void GameManager::WithdrawReviveOffer() {
  // The offer is no end of the run and the boss's death is: the win takes
  // over. The offer froze the game and its sounds; the win's four seconds
  // play on.
  if (revivePanel) revivePanel->Close();
  eng::Time::SetTimeScale(1);
  if (MusicManager::Instance) MusicManager::Instance->PauseSound(false);
}

float GameManager::PlayTimeSeconds() {
  // The seconds component of the span (0 to 59), not its total.
  auto whole = static_cast<int64_t>(std::floor(playTimeInterval));
  return static_cast<float>(((whole % 60) + 60) % 60);
}

// --- the timed sequences ------------------------------------------------------------

eng::Routine GameManager::_levelUp() {
  int32_t level = Player::instance ? Player::instance->level : 1;
  if (levelText) levelText->text = eng::Cat("Level ", level);
  ScaleEnemyHP();
  ScaleEnemyDamage();
  co_await eng::Wait::Seconds(levelUpTime);
  // Past level 60 play simply goes on: no panel and no chapter schedule.
  if (level > 60) co_return;
  // Gems of the win's Boom can still raise a level: an ended run opens no
  // panel (it would turn Win back into Play and restart the waves).
  if (gameState == GameState::Win || gameState == GameState::Lose) co_return;
  // Two level-ups whose delays end in the same frame (two gems in one step)
  // would both fill the one panel and lose a choice: the later one waits
  // until the earlier choice is taken and whatever it opened (the bonus
  // offer, a chest, a revive) has handed the run back to Play.
  while (RunHeldByPanel()) co_await eng::Wait::NextFrame();
  if (SkillManager::instance) {
    // A roster with nothing left to draw that checkFullLevel does not count
    // as complete would leave the last choices on the buttons, and taking
    // one again could raise a skill past its cap: offer the coins instead.
    if (SkillManager::instance->checkFullLevel() || !SkillManager::instance->RandomSkill())
      SkillManager::instance->RandomCoin();
  }
  SetState(GameState::LevelUp);
  SetActive(pauseBtn, false);
  ResetJoyStick();
  // Titled now, not when the level was gained: a second level gained in the
  // meantime titles its own panel later. The panel puts "Level " before the
  // number itself.
  if (PanelController::instance) PanelController::instance->_setLevelText(eng::Cat(level));
  MusicManager::Play(Sfx::LevelUp);
  SetActive(levelUpPanel, true);
  if (chapter) chapter->WaveControl(level);
}

eng::Routine GameManager::Win() {
  SetState(GameState::Win);
  // No pause in the win's last seconds: its resume would hand the won run
  // back to Play, and the end panel would open over a game that a touch
  // sets running again.
  SetActive(pauseBtn, false);
  Boom();
  if (chapter) SetActive(chapter->Boss, false);
  for (CameraControl* c : cameraControls)
    if (c) c->WinGame();
  co_await eng::Wait::Seconds(4);
  SetActive(pauseBtn, false);
  SetActive(playPanel, false);
  if (endGamePanel) {
    endGamePanel->gameObject().SetActive(true);
    endGamePanel->setWinText();
  }
  DataManager::SaveChapter(NextChapterIndex(gameObject().engine().activeSceneIndex()));
}

int32_t GameManager::NextChapterIndex(int32_t buildIndex) {
  // After the last chapter there is no next one: keep it rather than store
  // the loading scene's own index.
  return buildIndex >= kLastChapterIndex ? kLastChapterIndex : buildIndex + 1;
}

// --- field effects ----------------------------------------------------------------------

void GameManager::Boom() {
  SetActive(flashBang, true);
  if (MusicManager::Instance) MusicManager::Instance->PlayOneShot(flashBangSoundFX, SourceAudio::Sound, 0);
  if (EnemySpawner::instance)
    for (const std::string& tag : EnemySpawner::instance->waveTags) _destroyAllEnemies(tag);
}

void GameManager::_destroyAllEnemies(std::string_view tag) {
  if (!ObjectPooler::instance) return;
  const PoolQueue* queue = ObjectPooler::instance->Find(tag);
  if (!queue) {
    eng::Log::Warning("Pool with tag ", tag, " doesn't exist");
    return;
  }
  for (eng::GameObject* g : *queue) {
    if (!g->activeInHierarchy()) continue;
    if (auto* e = g->GetComponent<EnemyProperties>()) {
      e->curHp = 0;
      e->DestroyEnemy();
    }
  }
}

void GameManager::_awakeExp(std::string_view tag) {
  if (!ObjectPooler::instance) return;
  const PoolQueue* queue = ObjectPooler::instance->Find(tag);
  if (!queue) {
    eng::Log::Warning("Pool with tag ", tag, " doesn't exist");
    return;
  }
  for (eng::GameObject* g : *queue) {
    if (!g->activeInHierarchy()) continue;
    if (auto* gem = g->GetComponent<Exp>()) {
      gem->isDetected = true;
      gem->_moveToTop();
    }
  }
}

bool GameManager::RunHeldByPanel() const {
  switch (gameState) {
    case GameState::Start:
    case GameState::LevelUp:
    case GameState::GetChest:
    case GameState::Revive:
    case GameState::Pause:
      return true;
    default:
      return AnyPanelOpen();
  }
}

bool GameManager::AnyPanelOpen() const {
  auto shown = [](const eng::Component* panel) { return panel && panel->gameObject().activeSelf(); };
  return (levelUpPanel && levelUpPanel->activeSelf()) || (chestPanel && chestPanel->activeSelf()) ||
         shown(bonusSkillPanel) || shown(revivePanel) || shown(endGamePanel);
}

void GameManager::ResetJoyStick() {
  if (!joystick) return;
  joystick->SetActive(false);
  if (joystick->transform().childCount() > 0) joystick->transform().GetChild(0).gameObject().SetActive(false);
}

void GameManager::ScaleEnemyHP() {
  if (EnemySpawner::instance) EnemySpawner::instance->ScaleEnemyHp();
}

void GameManager::ScaleEnemyDamage() {
  if (EnemySpawner::instance) EnemySpawner::instance->ScaleEnemyDamage();
}

// --- a new run ---------------------------------------------------------------------------

void GameManager::Restart() {
  startPlayTime = eng::Time::Now();
  StopAllCoroutines();
  SetActive(joystick, false);
  if (endGamePanel) endGamePanel->gameObject().SetActive(false);
  SetActive(playPanel, true);
  if (bonusSkillPanel) bonusSkillPanel->levelToBonus = 6;
  if (SkillManager::instance) SkillManager::instance->Restart();
  if (Player::instance) Player::instance->ResetPlayer();
  if (Move::instance) Move::instance->Restart();
  if (GroundSpawner::instance) {
    GroundSpawner::instance->_Spawner({0, -0.5f, 0});
    GroundSpawner::instance->_Spawner({0, -0.5f, 20});
  }
  SetActive(startBtn, true);
  if (UIManager::instance) UIManager::instance->Restart();
  if (SkillListRender::instance) SkillListRender::instance->Restart();
  if (EnemySpawner::instance) EnemySpawner::instance->Restart();
  if (ObjectPooler::instance) ObjectPooler::instance->ResetAllPools();
  if (chapter) SetActive(chapter->Boss, false);
  // The menu as at the first start: the camera's opening view, and no row
  // of skill slots (the start shows it).
  SetActive(skillLists, false);
  for (CameraControl* c : cameraControls)
    if (c) {
      SetActive(c->confetti, false);
      c->Restart();
    }
  if (GroundSpawner::instance) GroundSpawner::instance->Restart();
  ShopPanel::Restart();
}

}  // namespace game
