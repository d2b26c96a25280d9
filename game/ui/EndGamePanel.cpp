/*
 * Shows the result of a run and pays its coin bonus. setWinText and setLoseText both go through
 * ShowOutcome, which picks the layout, works out the bonus into coin and fills that layout's
 * statistics. X3Coin later counts finished ads down in adsEndGame and pays the stored coin when
 * the count reaches zero, so the outcome must be set before the last ad finishes. OnEnable resets
 * the count and stops game time, which the panel itself does not start again.
 */
#include "game/ui/EndGamePanel.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/strings.h"
#include "game/enemies/EnemySpawner.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/run/RunStats.h"
#include "game/skills/SkillDamage.h"
#include "game/skills/SkillManager.h"
#include "game/ui/SkillRender.h"
#include "game/ui/UIManager.h"

namespace game {

void EndGamePanel::OnEnable() {
  eng::Time::SetTimeScale(0);
  // Each opening asks for the full three ads again, whatever count the last one left.
  adsEndGame = kAdsForBonus;
  for (eng::Button* b : x3CoinBtn)
    if (b) b->interactable = true;
  SetBonusLabels();
}

// Integer division drops the part hundred before the multiplication: 250 gives 2 * 3 = 6, while 99
// takes the first branch and gives 3 instead of 0.
int32_t EndGamePanel::CoinBonus(int32_t destroyed) {
  if (destroyed >= -99 && destroyed <= 99) return 3;
  return destroyed / 100 * 3;
}

void EndGamePanel::setWinText() {
  ShowOutcome(true);
}
void EndGamePanel::setLoseText() {
  ShowOutcome(false);
}

void EndGamePanel::ShowOutcome(bool win) {
  won = win;
  if (WinText) WinText->SetActive(win);
  if (LoseText) LoseText->SetActive(!win);
  if (winLayout) winLayout->SetActive(win);
  if (loseLayout) loseLayout->SetActive(!win);
  if (titleText) titleText->text = win ? "Victory" : "Defeat";
  // Without a spawner the count is 0, which still gives a bonus of 3.
  int32_t destroyed = EnemySpawner::instance ? EnemySpawner::instance->enemyDestroyed : 0;
  coin = CoinBonus(destroyed);
  const int entry = win ? kWin : kLose;
  if (cntText[entry]) cntText[entry]->text = eng::Cat(destroyed);
  if (coinText[entry]) coinText[entry]->text = eng::Cat(coin);
  ShowStats(stats[static_cast<size_t>(entry)], destroyed);
}

// --- the run's statistics ----------------------------------------------------------

std::array<EndGamePanel::WeaponDamage, EndGamePanel::kBars> EndGamePanel::RankWeapons(
    const std::vector<int32_t>& heldRedSkills) {
  std::array<WeaponDamage, kBars> out{};
  size_t n = 0;
  for (int32_t tag : heldRedSkills) {
    if (n == out.size()) break;
    // A tag outside the red range is skipped without using up one of the slots.
    if (tag < 0 || tag > SkillTag::kLastRed) continue;
    out[n++] = {tag, SkillDamage::Total(tag)};
  }
  // Only the n filled entries are sorted; the rest keep tag -1 at the tail, which ShowStats takes
  // as a row to hide.
  std::stable_sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n),
                   [](const WeaponDamage& a, const WeaponDamage& b) { return a.damage > b.damage; });
  return out;
}

std::string EndGamePanel::ShortNumber(int64_t value) {
  // Up to 9999 the number is written in full; 12345 becomes 12.3K.
  if (value < 10000) return eng::Cat(value);
  char buf[32];
  const double v = static_cast<double>(value);
  if (value < 1000000)
    std::snprintf(buf, sizeof buf, "%.1fK", v / 1e3);
  else if (value < 1000000000)
    std::snprintf(buf, sizeof buf, "%.1fM", v / 1e6);
  else
    std::snprintf(buf, sizeof buf, "%.1fB", v / 1e9);
  return buf;
}

void EndGamePanel::ShowStats(const Stats& s, int32_t destroyed) {
  const Player* player = Player::instance;
  const int32_t level = player ? player->level : 1;
  const float seconds = RunStats::seconds();
  if (s.time) s.time->text = RunStats::FormatTime(static_cast<int32_t>(seconds));
  if (s.level) s.level->text = eng::Cat(level);
  if (s.kills) s.kills->text = eng::Cat(destroyed);
  // The bonus is not in this figure, as X3Coin pays it later.
  if (s.coins) s.coins->text = eng::Cat(RunStats::CoinsGained(player ? player->coin : 0));

  // The chapter's bests, this run included.
  const int32_t chapter = GameManager::instance ? GameManager::instance->curChapter : 1;
  const RunStats::Best best = RunStats::Record(chapter, seconds, level);
  if (s.best) s.best->text = eng::Cat("Best ", RunStats::FormatTime(best.seconds), "   Level ", best.level);
  if (s.newBest) s.newBest->SetActive(best.newTime || best.newLevel);

  // A bar per weapon held, the strongest full and the others by their share.
  static const std::vector<int32_t> kNone;
  const auto ranked = RankWeapons(SkillManager::instance ? SkillManager::instance->existRedSkills : kNone);
  // At least 1, so the shares below do not divide by zero when no weapon did damage.
  const int64_t top = std::max<int64_t>(1, ranked[0].damage);
  bool any = false;
  for (size_t i = 0; i < s.bars.size(); ++i) {
    const WeaponBar& bar = s.bars[i];
    const WeaponDamage& w = ranked[i];
    const bool shown = w.skillTag >= 0;
    if (bar.row) bar.row->SetActive(shown);
    if (!shown) continue;
    any = any || w.damage > 0;
    const SkillData* data = SkillRender::instance ? SkillRender::instance->_getSkillData(w.skillTag) : nullptr;
    if (bar.icon && data) bar.icon->sprite = data->skillImage;
    if (bar.name && data) bar.name->text = data->skillName;
    // A weapon that did anything keeps a sliver, so it reads as a bar.
    if (bar.fill)
      bar.fill->fillAmount =
          w.damage > 0 ? std::max(0.03f, static_cast<float>(static_cast<double>(w.damage) / static_cast<double>(top)))
                       : 0.0f;
    if (bar.value) bar.value->text = ShortNumber(w.damage);
  }
  if (s.noDamage) s.noDamage->SetActive(!any);
}

void EndGamePanel::X3Coin() {
  if (adsEndGame <= 0) return;  // paid already
  UIManager::RequestRewardedAd("X3Coin", [this](ShowResult result) {
    // The count may have reached zero since the request was made; a late result must then not pay
    // again.
    if (result != ShowResult::Finished || adsEndGame <= 0) return;
    --adsEndGame;
    SetBonusLabels();
    // The count runs 3, 2, 1, 0; the first two ads only change the labels.
    if (adsEndGame > 0) return;
    for (eng::Button* b : x3CoinBtn)
      if (b) b->interactable = false;
    if (Player::instance) Player::instance->GainCoin(coin);
  });
}

void EndGamePanel::SetBonusLabels() {
  std::string label = eng::Cat("X", adsEndGame);
  for (eng::Text* t : x3Text)
    if (t) t->text = label;
}

}  // namespace game
