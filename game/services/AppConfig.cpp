/*
 * Fills the static account settings from up to three sources in turn, each replacing only what it
 * names. Load clears everything, sends the shipped file and then a deployment's own file through
 * the same parse and check, and last applies the address from the environment. Fields are stored
 * one by one as they pass, so an error midway leaves the earlier fields of that file applied.
 * Messages name the file, the field and the reason, but not the text that was read.
 */
#include "game/services/AppConfig.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "game/content/DataFile.h"

namespace game {

namespace {

constexpr const char* kFileName = "app_config.json";

bool HasControlOrSpace(const std::string& s) {
  // The bytes are read as unsigned: where char is signed, a UTF-8 byte such as 0xC3 would be -61
  // and count as a control character.
  for (unsigned char c : s)
    if (c <= 0x20 || c == 0x7f) return true;
  return false;
}

// A text setting; the reason never quotes the value.
void ReadText(const DataNode& root, const char* field, std::string& out) {
  if (!root.Has(field)) return;
  // Fail has to throw here: the get below on a value that is not a string would raise the
  // library's own error instead.
  if (!root.json()[field].is_string()) root.Fail(field, "must be a text (empty when the service is not used)");
  std::string value = root.json()[field].get<std::string>();
  if (HasControlOrSpace(value)) root.Fail(field, "must not hold spaces or control characters");
  out = std::move(value);
}

// Reads and applies one settings file. The parser's own messages quote the
// text around a mistake, which could be a key, so only the place is told.
void ApplyFile(const std::string& path, const std::string& name) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(eng::Cat(name, ": cannot be read from ", path));
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error& e) {
    throw DataError(eng::Cat(name, ": is not valid JSON (at byte ", e.byte, ")"));
  } catch (const nlohmann::json::exception&) {
    // A number too large for any type (1e400). The library's message quotes
    // the number, and a value of this file is never shown.
    throw DataError(eng::Cat(name, ": is not valid JSON (a number out of range)"));
  }
  AppConfig::ApplyData(DataNode(json, name, ""));
}

}  // namespace

void AppConfig::Reset() {
  MediationSdkKey.clear();
  RewardedAdUnitId.clear();
  RewardedInterstitialAdUnitId.clear();
  MRecAdUnitId.clear();
  AppOpenAdUnitIds.clear();
  AttributionDevKey.clear();
  AttributionAppId.clear();
  AnalyticsUrl.clear();
  AnalyticsKey.clear();
}

bool AppConfig::IsUsableUrl(const std::string& url) {
  if (HasControlOrSpace(url)) return false;
  for (std::string_view scheme : {"http://", "https://"})
    if (url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0) return url[scheme.size()] != '/';
  return false;
}

void AppConfig::ApplyData(const DataNode& root) {
  if (!root.json().is_object()) root.Fail("", "must be an object of account settings");
  ReadText(root, "MediationSdkKey", MediationSdkKey);
  ReadText(root, "RewardedAdUnitId", RewardedAdUnitId);
  ReadText(root, "RewardedInterstitialAdUnitId", RewardedInterstitialAdUnitId);
  ReadText(root, "MRecAdUnitId", MRecAdUnitId);
  if (root.Has("AppOpenAdUnitIds")) {
    const nlohmann::json& list = root.json()["AppOpenAdUnitIds"];
    if (!list.is_array()) root.Fail("AppOpenAdUnitIds", "must be a list of unit identifiers");
    // The list is gathered aside, so a bad entry leaves the earlier list whole. A valid list
    // replaces the old one rather than adding to it, and an empty list clears it.
    std::vector<std::string> ids;
    for (size_t i = 0; i < list.size(); ++i) {
      std::string field = eng::Cat("AppOpenAdUnitIds[", i, "]");
      if (!list[i].is_string() || list[i].get<std::string>().empty()) root.Fail(field, "must be a non-empty text");
      if (HasControlOrSpace(list[i].get<std::string>())) root.Fail(field, "must not hold spaces or control characters");
      ids.push_back(list[i].get<std::string>());
    }
    AppOpenAdUnitIds = std::move(ids);
  }
  ReadText(root, "AttributionDevKey", AttributionDevKey);
  ReadText(root, "AttributionAppId", AttributionAppId);
  ReadText(root, "AnalyticsKey", AnalyticsKey);
  // Starting from the present address makes an absent field keep it, and the setting is written
  // only once the result has passed the check.
  std::string url = AnalyticsUrl;
  ReadText(root, "AnalyticsUrl", url);
  if (!url.empty() && !IsUsableUrl(url)) root.Fail("AnalyticsUrl", "must be empty or an http:// or https:// address");
  AnalyticsUrl = std::move(url);
}

void AppConfig::ApplyAnalyticsUrlOverride(const char* url) {
  if (!url) return;
  std::string value = url;
  if (!value.empty() && !IsUsableUrl(value)) {
    eng::Log::Error("HORDEFIELD_ANALYTICS_URL is not an http:// or https:// address; it is ignored");
    return;
  }
  AnalyticsUrl = std::move(value);
}

void AppConfig::Load() {
  // Without this, a field absent from both files would keep its value from an earlier Load.
  Reset();
  std::string shipped = DataFile::DataDirectory() + "/" + kFileName;
  if (std::filesystem::exists(shipped)) ApplyFile(shipped, kFileName);
  // The shipped file may be missing, but a file named here is opened without an existence test, so
  // a wrong path ends in ApplyFile's DataError. An empty variable counts as unset.
  if (const char* path = std::getenv("HORDEFIELD_APP_CONFIG"); path && *path) ApplyFile(path, path);
  ApplyAnalyticsUrlOverride(std::getenv("HORDEFIELD_ANALYTICS_URL"));
}

}  // namespace game
