#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.options) {
    std::fprintf(stderr, "hordefield: %s\n\n%s", parsed.error.c_str(), app::Usage());
    return 2;
  }
  if (parsed.options->help) {
    std::fputs(app::Usage(), stdout);
    return 0;
  }
  return app::Run(*parsed.options);
}
