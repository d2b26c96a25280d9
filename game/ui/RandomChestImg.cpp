/*
 * When enabled, hands its skillTag to the chest, which picks the frame's picture.
 */
#include "game/ui/RandomChestImg.h"

#include "game/ui/RandomChest.h"

namespace game {

void RandomChestImg::OnEnable() {
  if (chest) chest->ChangeFrame(skillTag);
}

}  // namespace game
