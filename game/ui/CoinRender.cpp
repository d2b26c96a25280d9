/*
 * Writes a coin count into its label, if one is set.
 */
#include "game/ui/CoinRender.h"

#include "engine/core/strings.h"

namespace game {

void CoinRender::setCoinText(int32_t coin) {
  if (coinText) coinText->text = eng::Cat(coin);
}

}  // namespace game
