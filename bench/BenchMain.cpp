// talvoren-bench: times the engine's file transforms and loader.
//   talvoren-bench                      the table run (see TableRun.cpp)
//   talvoren-bench COMMAND ARGUMENTS    one run of one command

#include "bench/BenchCommands.h"
#include "platform/Process.h"

#include <cstdio>
#include <string>
#include <exception>

namespace bench {

namespace {

std::vector<BenchCommand>& Registry() {
    static std::vector<BenchCommand> commands;
    return commands;
}

void PrintUsage() {
    std::fprintf(stderr, "usage:\n");
    for (const auto& command : Commands())
        std::fprintf(stderr, "  talvoren-bench %s%s%.*s\n", std::string(command.name).c_str(),
                     command.name.empty() ? "" : " ", static_cast<int>(command.arguments.size()),
                     command.arguments.data());
}

}  // namespace

CommandRegistration::CommandRegistration(const BenchCommand& command) { Registry().push_back(command); }

const std::vector<BenchCommand>& Commands() { return Registry(); }

}  // namespace bench

int main(int argc, char** argv) {
    using namespace bench;
    platform::PrepareProcess();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Without a command name (no arguments, or options only) it is the table
    // run, registered under the empty name.
    std::string name;
    if (!arguments.empty() && arguments.front().rfind("--", 0) != 0) {
        name = arguments.front();
        arguments.erase(arguments.begin());
    }
    try {
        for (const auto& command : Commands())
            if (command.name == name)
                return command.run(arguments);
        throw UsageError{"unknown command: " + name};
    } catch (const UsageError& error) {
        if (!error.message.empty())
            std::fprintf(stderr, "talvoren-bench: %s\n", error.message.c_str());
        PrintUsage();
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "talvoren-bench: %s\n", error.what());
        return 1;
    }
}
