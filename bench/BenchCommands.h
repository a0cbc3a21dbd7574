#pragma once

// The benchmark's subcommands. Each source file that offers one registers it
// with a static CommandRegistration, so a new subcommand is one more source
// file in the executable and nothing else changes.

#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct BenchCommand {
    std::string_view name;
    std::string_view arguments;  // the synopsis after the name, for the usage text
    // Runs with the arguments after the name; returns the exit status.
    int (*run)(const std::vector<std::string>& arguments);
};

class CommandRegistration {
public:
    explicit CommandRegistration(const BenchCommand& command);
};

const std::vector<BenchCommand>& Commands();

// Raised for arguments the command cannot use; main prints the usage.
struct UsageError {
    std::string message;
};

}  // namespace bench
