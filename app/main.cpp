/*
 * Sends a command line that begins with "save" to the save tool and parses anything else as
 * options, which end in a usage error (status 2), the help text or a run.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runner.h"
#include "app/save_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "save") return app::RunSaveTool({args.begin() + 1, args.end()});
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
