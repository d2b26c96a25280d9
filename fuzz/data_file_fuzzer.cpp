// One data file's loader against arbitrary text (the file is chosen when
// the target is built: HF_FUZZ_DATA_FILE). A bad file may only ever end in
// a DataError, which the program turns into exit status 2 with the file,
// the field and the reason; any other exception, a crash or a sanitizer
// report is a fault. Files read together with another (chapters and
// enemies) pair the input with the shipped partner file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/content/BossContent.h"
#include "game/content/DataFile.h"
#include "game/content/EnemyContent.h"
#include "game/content/HeroRoster.h"
#include "game/content/SkillContent.h"
#include "game/services/AppConfig.h"
#include "game/services/SimulatedAdNetwork.h"
#include "game/ui/SkillRender.h"

namespace {

const std::string kFile = HF_FUZZ_DATA_FILE;
constexpr int32_t kChapters = 11;

// The weapons of the families file are built on objects of a scratch
// engine, as the chapter scene builds them on the hero. One engine serves
// every input: what the weapons made besides their holder (pools, effects
// at the root) goes with an empty scene loaded after each input, as the
// game unloads a chapter. Left behind, it kept memory growing from input
// to input, and libFuzzer ran its leak check after nearly every one (two
// thirds of the target's time).
void BuildFamilies(const game::DataFile& file) {
  static eng::Engine* engine = [] {
    auto* e = new eng::Engine(eng::Engine::Config{});
    e->RegisterScene(0, "fuzz scratch", [](eng::Engine&) {});
    eng::Log::SetStderrEnabled(false);
    return e;
  }();
  eng::GameObject& holder = engine->CreateObject("fuzz families");
  // A family may still be refused while it is built (a DataError): what
  // was built so far goes the same way.
  struct Unload {
    eng::Engine& engine;
    ~Unload() {
      engine.LoadScene(0);
      engine.Frame(1.0f / 60.0f);
    }
  } unload{*engine};
  for (const game::DataNode& entry : file.Root().Array("redSkills")) {
    game::AddSkillFamily(holder.AddChild("Skill"), entry);
  }
  engine->Destroy(holder);
}

void Load(const std::string& text) {
  const game::DataFile file = game::DataFile::FromText(kFile, text);
  if (kFile == "chapters.json") {
    static const game::DataFile enemies("enemies.json");
    for (int32_t c = 1; c <= kChapters; ++c) game::ReadChapterData(file, enemies, c);
  } else if (kFile == "enemies.json") {
    static const game::DataFile chapters("chapters.json");
    for (int32_t c = 1; c <= kChapters; ++c) game::ReadChapterData(chapters, file, c);
  } else if (kFile == "pickups.json") {
    game::ReadPickupsData(file);
  } else if (kFile == "bosses.json") {
    for (int32_t c = 1; c <= kChapters; ++c) game::ReadBossData(file, c);
  } else if (kFile == "heroes.json") {
    game::ReadHeroRoster(file);
  } else if (kFile == "skills.json") {
    game::SkillRender::ParseSkillDatas(kFile, text);
  } else if (kFile == "skill_families.json") {
    game::CheckSkillFamilies(file);
    BuildFamilies(file);
  } else if (kFile == "ads.json") {
    game::AdConfig::FromData(file.Root());
  } else if (kFile == "app_config.json") {
    game::AppConfig::Reset();
    game::AppConfig::ApplyData(file.Root());
  } else {
    std::abort();  // a data file without a loader here
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    Load(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const game::DataError&) {
    // The one way a bad file may end.
  }
  return 0;
}
