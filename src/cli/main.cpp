// quillet-cli: Quillet's readers and writers for scripts and build pipelines.
// Exit codes: 0 when every file succeeded, 1 when some failed (each named on
// stderr, the others still done), 2 for a usage error.
#include <CLI/CLI.hpp>
#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <utility>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "files/temporary_files.h"

namespace quillet::cli {

// Sets up each subcommand with its options and a callback that stores the command's exit code in
// result. Parsing runs the chosen command's callback, so run returns that code unless parsing or
// the command throws first.
int run(int argc, char** argv) {
  // Ctrl+C or a kill in the middle of a batch leaves no hidden file behind.
  files::removeTemporaryFilesOnSignals();
  CLI::App app{"Quillet's icon and cursor tools for scripts: read, convert and build icons, cursors and animated "
               "cursors.",
               "quillet-cli"};
  app.set_version_flag("--version", std::string("quillet-cli ") + QUILLET_VERSION);
  // Exactly one subcommand must be given; anything else is a parse error.
  app.require_subcommand(1);
  app.footer("Exit status: 0 all files done, 1 some failed (each named on stderr), 2 usage error.");

  int result = 0;
  InfoOptions info;
  auto* infoCommand = app.add_subcommand("info", "Describe icons, cursors, animated cursors, programs and pictures");
  infoCommand->add_option("FILE", info.files, "Files to describe")->required();
  infoCommand->add_flag("--json", info.json, "Print one JSON array, an object per file");
  // Callbacks capture the option structs by reference. These live until run returns, which is
  // after parse has finished.
  infoCommand->callback([&] { result = runInfo(info); });

  ConvertOptions convert;
  auto* convertCommand = app.add_subcommand("convert", "Convert pictures to .ico, .cur, .bmp or .png");
  convertCommand->add_option("IN", convert.inputs, "Files to convert")->required();
  convertCommand->add_option("-o,--output", convert.output, "Output file, or folder for several inputs")->required();
  // Limiting --to here is what lets planConvert dereference formatOf without a check.
  convertCommand->add_option("--to", convert.to, "Output format in a folder (default ico)")
      ->check(CLI::IsMember({"ico", "cur", "bmp", "png"}));
  convertCommand->add_option("--depth", convert.depth, "Bits per pixel of an icon or cursor (default 32)")
      ->check(CLI::IsMember({1, 4, 8, 24, 32}));
  convertCommand->add_option("--hotspot", convert.hotspot, "Cursor hot spot X,Y");
  convertCommand->add_option("--size", convert.size, "Bring the picture to WxH");
  auto* fill = convertCommand->add_flag("--fill", convert.fill, "With --size: stretch to the whole size");
  auto* aspect = convertCommand->add_flag("--aspect", convert.aspect, "With --size: keep the proportions (default)");
  // --fill and --aspect together are refused by the parser.
  fill->excludes(aspect);
  convertCommand->add_option("--transparent", convert.transparent, "Colour RRGGBB that becomes transparent");
  convertCommand->callback([&] { result = runConvert(convert); });

  SetOptions iconset;
  auto* iconsetCommand = app.add_subcommand("iconset", "Build an icon with the picture at several sizes");
  SetOptions cursorset;
  auto* cursorsetCommand = app.add_subcommand("cursorset", "Build a cursor with the picture at several sizes");
  // Both set commands get the same options, each writing into its own SetOptions.
  for (auto [command, options] : {std::pair{iconsetCommand, &iconset}, std::pair{cursorsetCommand, &cursorset}}) {
    command->add_option("IN", options->input, "Picture, drawing (SVG), icon or cursor")->required();
    command->add_option("-o,--output", options->output, "Output file")->required();
    command->add_option("--sizes", options->sizes, "Square sizes, 1 to 256 (default 16,24,32,48,64,256)");
    command->add_option("--png-above", options->pngAbove, "Store images above 64 pixels as PNG (only 64)")
        ->check(CLI::IsMember({64}));
    command->add_flag("--pixel-art", options->pixelArt, "Scale up by whole-pixel blocks");
  }
  cursorsetCommand->add_option("--hotspot", cursorset.hotspot, "Hot spot X,Y in the input's pixels");
  iconsetCommand->callback([&] { result = runSet(iconset, IconFileType::Icon); });
  cursorsetCommand->callback([&] { result = runSet(cursorset, IconFileType::Cursor); });

  AniOptions ani;
  auto* aniCommand = app.add_subcommand("ani", "Build an animated cursor from cursor frames");
  aniCommand->add_option("FRAME", ani.frames, "Frames in order (cursors, or pictures)")->required();
  aniCommand->add_option("-o,--output", ani.output, "Output .ani file")->required();
  auto* rate = aniCommand->add_option("--rate", ani.rate, "Time of every step in 1/60 s (default 10)")
                   ->check(CLI::Range(1u, 0xFFFFFFFFu));
  auto* rates = aniCommand->add_option("--rates", ani.rates, "Time of each step in 1/60 s")
                    ->delimiter(',')
                    ->check(CLI::Range(1u, 0xFFFFFFFFu));
  rate->excludes(rates);
  aniCommand->add_option("--seq", ani.sequence, "Frame shown at each step, counted from 0")->delimiter(',');
  aniCommand->callback([&] { result = runAni(ani); });

  ExtractOptions extract;
  auto* extractCommand = app.add_subcommand("extract", "Write a program's icon groups as icon files NAME-N.ico");
  extractCommand->add_option("PROGRAM", extract.programs, "Windows programs (.exe, .dll...)")->required();
  extractCommand->add_option("-o,--output", extract.output, "Output folder")->required();
  // PositiveNumber rules out 0, which runExtract treats as every group.
  auto* group = extractCommand->add_option("--group", extract.group, "Only the icon group N, from 1")
                    ->check(CLI::PositiveNumber);
  auto* all = extractCommand->add_flag("--all", extract.all, "Every icon group (the default)");
  group->excludes(all);
  extractCommand->callback([&] { result = runExtract(extract); });

  XCursorOptions xcursor;
  auto* xcursorCommand =
      app.add_subcommand("xcursor", "Write a cursor or animated cursor as an X cursor file for Linux desktops");
  xcursorCommand->add_option("IN", xcursor.input, "Cursor (.cur) or animated cursor (.ani)")->required();
  xcursorCommand->add_option("-o,--output", xcursor.output, "Output X cursor file")->required();
  xcursorCommand->callback([&] { result = runXCursor(xcursor); });

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // app.exit prints the parse error, but the return is forced to kExitUsage.
    app.exit(e);
    return kExitUsage;
  } catch (const UsageError& e) {
    // A UsageError thrown from a command's callback, such as by planConvert, comes out of parse
    // and is reported here.
    std::fprintf(stderr, "quillet-cli: %s\nRun with --help for more information.\n", e.what());
    return kExitUsage;
  }
  return result;
}

}  // namespace quillet::cli

int main(int argc, char** argv) {
  // Qt's image readers need no display; the core application finds their
  // plugins (SVG among them).
  QCoreApplication application(argc, argv);
  return quillet::cli::run(argc, argv);
}
