#pragma once

#include <benchmark/benchmark.h>

/** Runs the registered benchmarks as the command line asks; 1 for an argument nobody knows. */
inline int runRegisteredBenchmarks (int& argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    int result = 0;

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        result = 1;
    else
        benchmark::RunSpecifiedBenchmarks();

    benchmark::Shutdown();
    return result;
}
