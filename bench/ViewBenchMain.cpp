/*
 * Runs the view benchmark on the one named file.
 */
#include "ViewCommand.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: talvoren-viewbench FILE\n";
        return 2;
    }
    return RunViewCommand(argv[1]);
}
