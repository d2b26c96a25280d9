// Unloading what nobody uses any more, on the device's low-memory warning.
// Modules that keep assets only for reuse (caches) register an unloader
// that frees what is not in use and says how many assets it let go.
#pragma once

#include <cstddef>
#include <functional>

namespace eng::Resources {

int AddUnusedAssetsUnloader(std::function<size_t()> unloader);
void RemoveUnusedAssetsUnloader(int id);
// Runs every unloader; returns how many assets were let go in all.
size_t UnloadUnusedAssets();

}  // namespace eng::Resources
