// Reading the scene values in data/*.json. A bad file is reported with its
// name, the field (as a path like "waves[2].baseHp") and the reason, and the
// program stops with exit status 2 before any scene is built.
//
//   DataFile f("data/chapters.json");          // throws DataError
//   auto hp = f.Root().Float("hpScale", {.min = 0});
//   for (auto w : f.Root().Array("waves")) w.Int("size", {.min = 1});
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

class DataError : public std::runtime_error {
 public:
  explicit DataError(const std::string& message) : std::runtime_error(message) {}
};

struct Bounds {
  std::optional<double> min;
  std::optional<double> max;
};

// A value inside a data file, remembering where it came from.
class DataNode {
 public:
  DataNode(const nlohmann::json& value, std::string file, std::string path)
      : value_(&value), file_(std::move(file)), path_(std::move(path)) {}

  bool Has(const char* field) const;
  DataNode Child(const char* field) const;   // required object field
  std::vector<DataNode> Array(const char* field, size_t minSize = 0) const;
  std::vector<DataNode> Elements() const;    // this node must be an array

  int32_t Int(const char* field, Bounds b = {}) const;
  int32_t IntOr(const char* field, int32_t fallback, Bounds b = {}) const;
  float Float(const char* field, Bounds b = {}) const;
  float FloatOr(const char* field, float fallback, Bounds b = {}) const;
  bool Bool(const char* field) const;
  bool BoolOr(const char* field, bool fallback) const;
  std::string String(const char* field) const;
  std::string StringOr(const char* field, std::string fallback) const;
  std::vector<int32_t> IntList(const char* field, Bounds b = {}) const;
  std::vector<float> FloatList(const char* field, size_t exactSize = 0) const;

  int32_t AsInt(Bounds b = {}) const;
  float AsFloat(Bounds b = {}) const;

  // Throws a DataError naming the file and this node's path (plus `field`).
  [[noreturn]] void Fail(const std::string& field, const std::string& reason) const;
  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }
  const nlohmann::json& json() const { return *value_; }

 private:
  const nlohmann::json& Field(const char* field) const;
  std::string PathOf(const std::string& field) const;

  const nlohmann::json* value_;
  std::string file_;
  std::string path_;
};

// A parsed data file; keeps the JSON alive for its nodes.
class DataFile {
 public:
  // Reads `name` from the data directory (HF_DATA_DIR, or $HORDEFIELD_DATA_DIR).
  explicit DataFile(const std::string& name);
  static DataFile FromText(const std::string& name, const std::string& text);
  DataNode Root() const { return DataNode(json_, name_, ""); }
  static std::string DataDirectory();

 private:
  DataFile() = default;
  std::string name_;
  nlohmann::json json_;
};

}  // namespace game
