/*
 * Builds each trace line in one reused buffer, then hashes it and, if a file is open, writes it.
 * Begin clears the buffer and leaves the JSON object open after "ev"; Write or WriteRaw adds the
 * fields, each preceded by a comma, and closes it; Emit must come last.
 */
#include "app/trace.h"

#include "engine/core/strings.h"

namespace app {

void AppendJsonString(std::string& out, std::string_view s) {
  out.push_back('"');
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

// At most three decimals, trailing zeros dropped: a wave interval kept in a
// float reads 15.4, not 15.400001.
void AppendDecimal(std::string& out, double v) {
  std::string text = eng::FixedText(v, 3);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative such as -0.0001 rounds to "-0.000" and is trimmed to "-0".
  if (text == "-0") text = "0";
  out += text;
}

TraceWriter::TraceWriter(eng::Engine& engine, const std::string& path) : engine_(engine), toFile_(!path.empty()) {
  // Binary mode keeps newlines untranslated, so the file holds the same bytes as are hashed. If
  // opening fails, ok() is false and later writes neither hash nor write.
  if (toFile_) file_ = std::fopen(path.c_str(), "wb");
  line_.reserve(512);
}

TraceWriter::~TraceWriter() {
  if (file_) std::fclose(file_);
}

void TraceWriter::Begin(std::string& line, std::string_view ev) {
  line.clear();
  line += "{\"frame\":";
  line += eng::Cat(engine_.time().frameCount);
  line += ",\"t\":";
  line += eng::FixedText(engine_.time().time, 3);
  line += ",\"ev\":";
  AppendJsonString(line, ev);
}

void TraceWriter::Emit() {
  // XOR before multiply is the FNV-1a order; the closing newline is hashed too.
  for (char c : line_) hash_ = (hash_ ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  if (file_) std::fwrite(line_.data(), 1, line_.size(), file_);
}

void TraceWriter::Write(std::string_view ev, std::span<const game::GameEvents::Field> fields) {
  if (!ok()) return;
  Begin(line_, ev);
  using Kind = game::GameEvents::Field::Kind;
  for (const auto& f : fields) {
    line_.push_back(',');
    AppendJsonString(line_, f.key);
    line_.push_back(':');
    switch (f.kind) {
      case Kind::Int:
        line_ += eng::Cat(f.i);
        break;
      case Kind::Float:
        AppendDecimal(line_, f.f);
        break;
      case Kind::Text:
        AppendJsonString(line_, f.s);
        break;
      case Kind::IntList: {
        line_.push_back('[');
        for (size_t i = 0; i < f.list.size(); ++i) {
          if (i) line_.push_back(',');
          line_ += eng::Cat(f.list[i]);
        }
        line_.push_back(']');
        break;
      }
    }
  }
  line_ += "}\n";
  Emit();
}

// The fields go in unescaped, so they must be valid JSON members without braces or a leading
// comma.
void TraceWriter::WriteRaw(std::string_view ev, std::string_view jsonFields) {
  if (!ok()) return;
  Begin(line_, ev);
  if (!jsonFields.empty()) {
    line_.push_back(',');
    line_ += jsonFields;
  }
  line_ += "}\n";
  Emit();
}

}  // namespace app
