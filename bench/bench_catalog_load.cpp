// SPDX-License-Identifier: MIT
#include "ui/CatalogEntry.h"
#include "vcl/TCustomMemoryStream.h"
#include "vcl/TStringList.h"

#include "MedianReporter.h"
#include "SyntheticCatalog.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <string>

namespace {

// About 10 MB of lines shaped like the shipped catalogue's, each one distinct.
constexpr int catalogueLines = 230'000;

// These must equal the registered function's name plus the "/real_time" that UseRealTime()
// appends; with any other spelling median() finds nothing and returns 0.
const char referenceName[] = "BM_FromLatin1Reference/real_time";
const char loadName[] = "BM_LoadFromStream/real_time";
const char loadAndSplitName[] = "BM_LoadFromStreamAndSplit/real_time";

// Empty until main() fills it, which has to happen before the benchmarks run; they only read it.
QByteArray catalogue;

// Timing a load that went wrong would be meaningless.
bool catalogueLoads()
{
    TCustomMemoryStream stream(catalogue);
    TStringList lines;
    lines.LoadFromStream(stream);
    // The count is compared first, so the indexing below is reached only with all the lines
    // present. Synthetic lines number from 1: lines[0] pairs with 1, lines[229999] with 230000.
    return lines.Count() == catalogueLines && SplitCatalogLine(lines[0]).Link == syntheticLink(1)
        && SplitCatalogLine(lines[catalogueLines - 1]).Description
        == syntheticDescription(catalogueLines);
}

// The baseline: one bare decode of the same bytes, with no splitting into lines.
void BM_FromLatin1Reference(benchmark::State &state)
{
    for (auto _ : state) {
        QString text = QString::fromLatin1(catalogue);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * catalogue.size());
}

void BM_LoadFromStream(benchmark::State &state)
{
    for (auto _ : state) {
        // A load leaves the stream at its end, so each iteration needs a new one; making and
        // destroying both objects is part of the time.
        TCustomMemoryStream stream(catalogue);
        TStringList lines;
        lines.LoadFromStream(stream);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * catalogue.size());
}

void BM_LoadFromStreamAndSplit(benchmark::State &state)
{
    for (auto _ : state) {
        TCustomMemoryStream stream(catalogue);
        TStringList lines;
        lines.LoadFromStream(stream);
        for (const QString &line : lines) {
            CatalogEntry entry = SplitCatalogLine(line);
            benchmark::DoNotOptimize(entry);
        }
    }
    state.SetBytesProcessed(state.iterations() * catalogue.size());
}

BENCHMARK(BM_FromLatin1Reference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFromStream)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFromStreamAndSplit)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Takes the flags it knows out of argv, so whatever is left over is reported as unrecognised.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    catalogue = syntheticCatalog(catalogueLines);
    if (!catalogueLoads()) {
        std::fprintf(stderr, "The generated catalogue does not load as %d lines\n", catalogueLines);
        return 1;
    }
    std::printf("Catalogue: %lld bytes, %d lines\n", static_cast<long long>(catalogue.size()),
        catalogueLines);

    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double reference = reporter.median(referenceName);
    // A --benchmark_filter that leaves out the reference gives 0 here, and there is nothing to
    // divide by.
    if (reference <= 0)
        return 0;
    std::printf("\nMedian real time, relative to %s\n", referenceName);
    for (const char *name : {referenceName, loadName, loadAndSplitName}) {
        // Benchmarks that did not run are skipped. Medians are in seconds: 0.025 against a
        // reference of 0.010 prints 25.000 ms and 2.50x.
        if (const double median = reporter.median(name); median > 0)
            std::printf("  %-38s %9.3f ms  %6.2fx\n", name, median * 1e3, median / reference);
    }
    return 0;
}
