#pragma once
// What the tools say about a command line they cannot take. CLI11's own text for a misspelt word
// ("The following arguments were not expected: 3 --level") names neither the command nor what
// was meant; this names both, with the nearest known option or subcommand.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "platform/nearest_word.h"

namespace quorrel::tools {

// The subcommand the line went deepest into ("config set"), and its path of names.
inline CLI::App* DeepestCommand(CLI::App& app, std::string& path) {
  CLI::App* current = &app;
  while (true) {
    const std::vector<CLI::App*> chosen = current->get_subcommands();
    if (chosen.empty()) return current;
    current = chosen.front();
    path += " " + current->get_name();
  }
}

// For an option of a 64-bit unsigned type: CLI11 reads "-1" as 2^64 - 1 and a number past that
// as 2^64 - 1 too, where the user plainly meant something else; only digits that fit are taken.
inline CLI::Validator WholeNumber64() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::uint64_t value = 0;
        const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (!text.empty() && code == std::errc() && end == text.data() + text.size()) return "";
        return "must be a whole number from 0 to 18446744073709551615, not " + text;
      },
      "UINT64");
}

// Prints the reason a command line was refused, naming the command, and returns CLI11's exit code
// (0 for --help, which prints the help as CLI11 does).
inline int ReportCommandLineError(CLI::App& app, const CLI::ParseError& error,
                                  const std::string& tool) {
  std::string path = tool;
  CLI::App* command = DeepestCommand(app, path);
  const bool misfit = dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr ||
                      dynamic_cast<const CLI::RequiredError*>(&error) != nullptr;
  std::vector<std::string> extras = command->remaining();
  const std::vector<CLI::App*> subcommands = command->get_subcommands({});
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr && extras.empty() &&
      !subcommands.empty()) {
    std::string names;
    for (const CLI::App* sub : subcommands) names += (names.empty() ? "" : ", ") + sub->get_name();
    std::cerr << path << ": name a command: " << names << "; see " << path << " --help\n";
    return static_cast<int>(CLI::ExitCodes::RequiredError);
  }
  if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
  if (!misfit || extras.empty()) {
    std::cerr << path << ": " << error.what() << "; see " << path << " --help\n";
    return error.get_exit_code();
  }
  const std::string& word = extras.front();
  std::vector<std::string> known;
  std::string message;
  if (word.starts_with("-")) {
    for (const CLI::Option* option : command->get_options()) {
      for (const std::string& name : option->get_lnames()) known.push_back("--" + name);
      for (const std::string& name : option->get_snames()) known.push_back("-" + name);
    }
    message = "unknown option " + word;
  } else if (!subcommands.empty()) {
    for (const CLI::App* sub : subcommands) known.push_back(sub->get_name());
    message = "unknown command \"" + word + "\"";
  } else {
    message = "did not expect \"" + word + "\"";
  }
  const std::string nearest = NearestWord(word.substr(0, word.find('=')), known);
  if (!nearest.empty()) message += " (did you mean " + nearest + "?)";
  std::cerr << path << ": " << message << "; see " << path << " --help\n";
  return static_cast<int>(CLI::ExitCodes::ExtrasError);
}

}  // namespace quorrel::tools
