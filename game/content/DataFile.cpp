/*
 * Reads JSON data files and turns mistakes in them into errors that name the file, the path of the
 * value and the reason. DataFile finds, loads and parses the text; DataNode then walks the tree,
 * and each child it makes carries the file name and a longer path. The typed getters go through
 * Field, and numbers also pass Check, so a failure surfaces as a DataError thrown from Fail. The
 * getters ending in "Or" accept a missing field but not a wrong one.
 */
#include "game/content/DataFile.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/strings.h"

namespace game {

namespace {
std::string Describe(const nlohmann::json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "a boolean";
  // Integers are tested before the general number case, because is_number is true for them too.
  if (v.is_number_integer() || v.is_number_unsigned()) return "an integer";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a string";
  if (v.is_array()) return "an array";
  return "an object";
}

// Both limits are inclusive and optional: with min = 0, a value of 0 passes and -0.5 fails.
void Check(const DataNode& n, const std::string& field, double v, Bounds b) {
  if (b.min && v < *b.min) n.Fail(field, eng::Cat("must be at least ", *b.min, ", not ", v));
  if (b.max && v > *b.max) n.Fail(field, eng::Cat("must be at most ", *b.max, ", not ", v));
}
}  // namespace

// An index is joined without a dot and a name with one: under "skills[2]", the field "speed"
// becomes "skills[2].speed". An empty field means the node itself.
std::string DataNode::PathOf(const std::string& field) const {
  if (field.empty()) return path_.empty() ? "(root)" : path_;
  if (field[0] == '[') return path_ + field;
  return path_.empty() ? field : path_ + "." + field;
}

// Always throws. Callers count on that and use the value straight after the test, with no return
// in between.
void DataNode::Fail(const std::string& field, const std::string& reason) const {
  throw DataError(eng::Cat(file_, ": ", PathOf(field), ": ", reason));
}

// A field set to null still counts as present, so the "Or" getters reject it instead of using
// their fallback. A node that is not an object simply has no fields.
bool DataNode::Has(const char* field) const { return value_->is_object() && value_->contains(field); }

const nlohmann::json& DataNode::Field(const char* field) const {
  if (!value_->is_object()) Fail("", eng::Cat("must be an object, not ", Describe(*value_)));
  auto it = value_->find(field);
  if (it == value_->end()) Fail(field, "is missing");
  return *it;
}

DataNode DataNode::Child(const char* field) const {
  const auto& v = Field(field);
  if (!v.is_object()) Fail(field, eng::Cat("must be an object, not ", Describe(v)));
  return DataNode(v, file_, PathOf(field));
}

std::vector<DataNode> DataNode::Array(const char* field, size_t minSize) const {
  const auto& v = Field(field);
  if (!v.is_array()) Fail(field, eng::Cat("must be an array, not ", Describe(v)));
  if (v.size() < minSize) Fail(field, eng::Cat("must have at least ", minSize, " entries, not ", v.size()));
  std::vector<DataNode> out;
  // Each entry's path gets its index, so an error in the second entry of "waves" reads "waves[1]".
  for (size_t i = 0; i < v.size(); ++i) out.emplace_back(v[i], file_, eng::Cat(PathOf(field), "[", i, "]"));
  return out;
}

std::vector<DataNode> DataNode::Elements() const {
  if (!value_->is_array()) Fail("", eng::Cat("must be an array, not ", Describe(*value_)));
  std::vector<DataNode> out;
  for (size_t i = 0; i < value_->size(); ++i) out.emplace_back((*value_)[i], file_, eng::Cat(PathOf(""), "[", i, "]"));
  return out;
}

int32_t DataNode::AsInt(Bounds b) const {
  const auto& v = *value_;
  // A number written as 2.0 is refused, because JSON parsing stores it as a floating-point value.
  if (!v.is_number_integer() && !v.is_number_unsigned()) Fail("", eng::Cat("must be an integer, not ", Describe(v)));
  auto i = v.get<int64_t>();
  if (i < INT32_MIN || i > INT32_MAX) Fail("", "is outside the 32-bit range");
  // The limits are compared as doubles, which hold any 32-bit integer exactly.
  Check(*this, "", static_cast<double>(i), b);
  return static_cast<int32_t>(i);
}

float DataNode::AsFloat(Bounds b) const {
  const auto& v = *value_;
  if (!v.is_number()) Fail("", eng::Cat("must be a number, not ", Describe(v)));
  double d = v.get<double>();
  if (!std::isfinite(d)) Fail("", "must be a finite number");
  Check(*this, "", d, b);
  return static_cast<float>(d);
}

int32_t DataNode::Int(const char* field, Bounds b) const { return DataNode(Field(field), file_, PathOf(field)).AsInt(b); }
// The bounds apply to a value from the file; the fallback is returned unchecked.
int32_t DataNode::IntOr(const char* field, int32_t fallback, Bounds b) const {
  return Has(field) ? Int(field, b) : fallback;
}
float DataNode::Float(const char* field, Bounds b) const {
  return DataNode(Field(field), file_, PathOf(field)).AsFloat(b);
}
float DataNode::FloatOr(const char* field, float fallback, Bounds b) const {
  return Has(field) ? Float(field, b) : fallback;
}

bool DataNode::Bool(const char* field) const {
  const auto& v = Field(field);
  if (!v.is_boolean()) Fail(field, eng::Cat("must be true or false, not ", Describe(v)));
  return v.get<bool>();
}
bool DataNode::BoolOr(const char* field, bool fallback) const { return Has(field) ? Bool(field) : fallback; }

std::string DataNode::String(const char* field) const {
  const auto& v = Field(field);
  if (!v.is_string()) Fail(field, eng::Cat("must be a string, not ", Describe(v)));
  return v.get<std::string>();
}
std::string DataNode::StringOr(const char* field, std::string fallback) const {
  return Has(field) ? String(field) : fallback;
}

std::vector<int32_t> DataNode::IntList(const char* field, Bounds b) const {
  std::vector<int32_t> out;
  for (const DataNode& n : Array(field)) out.push_back(n.AsInt(b));
  return out;
}

std::vector<float> DataNode::FloatList(const char* field, size_t exactSize) const {
  std::vector<float> out;
  auto items = Array(field);
  // An exactSize of 0 skips this test.
  if (exactSize && items.size() != exactSize) Fail(field, eng::Cat("must have exactly ", exactSize, " entries"));
  for (const DataNode& n : items) out.push_back(n.AsFloat());
  return out;
}

std::string DataFile::DataDirectory() {
  // A directory set in the environment wins, but an empty setting is ignored. Next comes the path
  // fixed at build time, and failing that "data", relative to the working directory.
  if (const char* dir = std::getenv("HORDEFIELD_DATA_DIR"); dir && *dir) return dir;
#ifdef HF_DATA_DIR
  return HF_DATA_DIR;
#else
  return "data";
#endif
}

DataFile::DataFile(const std::string& name) : name_(name) {
  std::string path = DataDirectory() + "/" + name;
  // Binary mode hands the bytes to the parser without any line-end conversion.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(eng::Cat(name, ": cannot be read from ", path));
  std::stringstream ss;
  ss << in.rdbuf();
  *this = FromText(name, ss.str());
}

// The constructor ends here too, so text given directly and text read from disk fail in the same
// way.
DataFile DataFile::FromText(const std::string& name, const std::string& text) {
  DataFile f;
  f.name_ = name;
  try {
    f.json_ = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // parse_error, and out_of_range for a number too large for any type
    // (1e400): both are a file that cannot be read.
    throw DataError(eng::Cat(name, ": is not valid JSON (", e.what(), ")"));
  }
  return f;
}

}  // namespace game
