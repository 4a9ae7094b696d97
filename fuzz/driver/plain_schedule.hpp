// libFuzzer's plain schedule for targets whose every input runs through a
// large part of the engine (tens of thousands of coverage features): the
// entropic schedule updates its rare-feature counts for each of them, which
// took up to two thirds of such a run, and the plain one explores more
// inputs and reaches more coverage in the same time. Newly reached
// functions are not named: on one core the symbolizer naming them took a
// sixth of the run's time. The corpus folder is not read again every second
// for inputs other processes left there (a twentieth of a run: listing the
// folder and running its inputs again); with -jobs or -workers sharing one
// corpus, pass -reload=1. Later flags on the command line still win.
// Include it in one file of a target; the plain test driver never calls it.
#pragma once

#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char plain[] = "-entropic=0";
    static char unnamed[] = "-print_funcs=0";
    static char alone[] = "-reload=0";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), {plain, unnamed, alone});
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size() - 1);
    *argv = args.data();
    return 0;
}
