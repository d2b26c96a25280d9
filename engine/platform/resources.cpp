/*
 * Keeps a process-wide list of callbacks, each under an id from a rising counter, and runs them in
 * order of registration, adding up their results.
 */
#include "engine/platform/resources.h"

#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace eng::Resources {

namespace {
struct Entry {
  int id;
  std::function<size_t()> unloader;
};
std::vector<Entry>& Unloaders() {
  static std::vector<Entry> list;
  return list;
}
int gNextId = 1;
}  // namespace

int AddUnusedAssetsUnloader(std::function<size_t()> unloader) {
  int id = gNextId++;
  Unloaders().push_back({id, std::move(unloader)});
  return id;
}

void RemoveUnusedAssetsUnloader(int id) {
  std::erase_if(Unloaders(), [id](const Entry& e) { return e.id == id; });
}

size_t UnloadUnusedAssets() {
  size_t freed = 0;
  // Runs over a copy, so an unloader may add or remove entries without upsetting the loop.
  for (const Entry& e : std::vector<Entry>(Unloaders())) freed += e.unloader();
  Log::Info("Unloaded ", freed, " unused assets");
  return freed;
}

}  // namespace eng::Resources
