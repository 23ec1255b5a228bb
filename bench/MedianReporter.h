// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Prints as usual and keeps each benchmark's real times, so that the ratios come
// from the very runs just shown.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run> &reports) override
    {
        for (const Run &run : reports) {
            if (run.error_occurred)
                continue;
            const double seconds
                = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            Timings &timing = timings[run.run_name.str()];
            if (run.run_type == Run::RT_Iteration)
                timing.repetitions.push_back(seconds);
            else if (run.aggregate_name == "median")
                timing.median = seconds;
        }
        ConsoleReporter::ReportRuns(reports);
    }

    // In seconds, by the run's name ("createWindow/100000/real_time"); 0 when
    // the benchmark did not run.
    double median(const std::string &name) const
    {
        const auto found = timings.find(name);
        if (found == timings.end())
            return 0;
        const Timings &timing = found->second;
        // Aggregates alone reach the reporter with --benchmark_report_aggregates_only.
        if (timing.median > 0 || timing.repetitions.empty())
            return timing.median;
        std::vector<double> sorted = timing.repetitions;
        std::sort(sorted.begin(), sorted.end());
        const size_t middle = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }

private:
    struct Timings
    {
        std::vector<double> repetitions;
        double median = 0;
    };
    std::map<std::string, Timings> timings;
};
