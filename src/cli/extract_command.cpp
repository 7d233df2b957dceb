/*
 * Implements the extract command. For each program file it gets the icon groups and stages every
 * group, or only the one asked for with --group, as <output>/<stem>-N.ico, with N counting from 1.
 * A program that cannot be read, lacks the requested group, or has a group that fails is reported,
 * and the rest still go on. Everything staged is written by commit at the end.
 */
#include "cli/commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "cli/ani_steps.h"
#include "cli/cli_common.h"
#include "cli/json_text.h"
#include "cli/output_files.h"
#include "cli/picture_input.h"
#include "core/cursor/ani_file.h"
#include "core/import/import_scaling.h"
#include "core/io/icon_directory.h"
#include "core/io/icon_file.h"
#include "core/io/icon_set.h"
#include "core/io/pe_icons.h"
#include "core/io/png_writer.h"

namespace quillet::cli {

namespace {

}  // namespace

int runExtract(const ExtractOptions& options) {
  // The output folder is made before any program is read.
  makeFolder(options.output);
  Failures failures;
  OutputBatch batch(failures);
  for (const std::string& file : options.programs) {
    std::string why;
    const auto bytes = readInput(file, failures);
    if (!bytes) continue;
    const auto groups = iconGroupFilesFromProgram(*bytes, &why);
    if (!groups) {
      failures.report(file, why);
      continue;
    }
    // Every group unless one is asked for.
    const bool every = options.all || options.group == 0;
    const int wanted = options.group;
    // A --group beyond the count, such as 5 for a program with three groups, fails only this
    // program.
    if (!every && static_cast<std::size_t>(wanted) > groups->size()) {
      failures.report(file, "the program has " + std::to_string(groups->size()) + " icon group(s), not " +
                                std::to_string(wanted));
      continue;
    }
    for (std::size_t i = 0; i < groups->size(); ++i) {
      const int number = static_cast<int>(i) + 1;
      if (!every && number != wanted) continue;
      const ProgramIconGroup& group = (*groups)[i];
      // A group that cannot be made into an icon is reported, and the other groups are still
      // staged.
      if (!group.icon) {
        failures.report(file, "icon group " + std::to_string(number) + ": " + group.error);
        continue;
      }
      // Appended piece by piece: GCC 12 warns falsely on "-" + a string here.
      std::string name = fs::path(file).stem().string();
      name += '-';
      name += std::to_string(number);
      name += ".ico";
      const fs::path target = fs::path(options.output) / name;
      batch.stage(target, *group.icon, file);
    }
  }
  batch.commit();
  return failures.exitCode();
}

}  // namespace quillet::cli
