/*
 * Reads the skill display records and finds them by index. Both entry points go through the same
 * reader, so text passed in meets the same checks as a file on disk.
 */
#include "game/ui/SkillRender.h"

#include "engine/core/strings.h"
#include "game/content/DataFile.h"
#include "game/types.h"

namespace game {

// The pointer leads into skillDatas, so it must not be kept across a change to that vector.
const SkillData* SkillRender::_getSkillData(int32_t skillTag) const {
  for (const SkillData& d : skillDatas)
    if (d.skillIndex == skillTag) return &d;
  return nullptr;
}

namespace {
std::vector<SkillData> Read(const DataFile& file) {
  DataNode root = file.Root();
  std::vector<DataNode> entries = root.Array("skills");
  std::vector<SkillData> out;
  out.reserve(entries.size());
  std::vector<bool> seen(SkillTag::kCount, false);
  for (const DataNode& e : entries) {
    SkillData d;
    // The range limit also protects the lookups in seen just below, which are not bounds-checked.
    d.skillIndex = e.Int("skillIndex", {.min = 0, .max = SkillTag::kCount - 1});
    if (seen[static_cast<size_t>(d.skillIndex)]) e.Fail("skillIndex", eng::Cat("repeats index ", d.skillIndex));
    seen[static_cast<size_t>(d.skillIndex)] = true;
    d.skillName = e.String("skillName");
    if (d.skillName.empty()) e.Fail("skillName", "must not be empty");
    d.describe = e.String("describe");
    d.skillImage = e.String("skillImage");
    if (d.skillImage.empty()) e.Fail("skillImage", "must name a picture");
    out.push_back(std::move(d));
  }
  // Every index the roster can offer needs something to show.
  for (int32_t i = 0; i < SkillTag::kCount; ++i)
    if (!seen[static_cast<size_t>(i)]) root.Fail("skills", eng::Cat("has no record for skill index ", i));
  // With no repeats and no gaps there are exactly kCount records, in file order, which is why the
  // lookup compares skillIndex instead of using it as a position.
  return out;
}
}  // namespace

std::vector<SkillData> SkillRender::LoadSkillDatas(const std::string& fileName) {
  return Read(DataFile(fileName));
}

std::vector<SkillData> SkillRender::ParseSkillDatas(const std::string& fileName, const std::string& text) {
  return Read(DataFile::FromText(fileName, text));
}

}  // namespace game
