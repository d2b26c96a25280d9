#include "game/player/Exp.h"

namespace game {

void Exp::_moveToTop() {}

}  // namespace game
