/*
 * Turns a run state into its name; the views point at string literals, so they stay valid for
 * good.
 */
#include "game/types.h"

namespace game {

std::string_view ToString(GameState state) {
  switch (state) {
    case GameState::Awake: return "Awake";
    case GameState::Start: return "Start";
    case GameState::Play: return "Play";
    case GameState::LevelUp: return "LevelUp";
    case GameState::GetChest: return "GetChest";
    case GameState::Win: return "Win";
    case GameState::Lose: return "Lose";
    case GameState::Revive: return "Revive";
    case GameState::Pause: return "Pause";
  }
  // Reached by a value outside the enumerators, such as 9.
  return "Invalid";
}

}  // namespace game
