// SPDX-License-Identifier: MIT
// Filling the list, creating the window and switching its list between the
// four view styles, with catalogues of 1,000, 10,000 and 100,000 entries. Each
// catalogue is a resource file, built with the benchmark and registered in
// place of the one the program carries, so the window reads it exactly as it
// reads its own. The window is made as the program makes it at start-up: in
// the program's style, created (FormCreate fills the list), shown, and drawn
// once it is exposed; createWindow/28 is the shipped catalogue.

#include "ui/Unit1.h"
#include "vcl/TApplication.h"
#include "vcl/TComboBox.h"
#include "vcl/TImageList.h"
#include "vcl/TListView.h"
#include "vcl/TStyleManager.h"

#include "CatalogReplacement.h"
#include "MedianReporter.h"
#include "SyntheticCatalog.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

// The catalogue of the given number of entries that bench/CMakeLists.txt builds.
QString catalogResource(int entries)
{
    return QStringLiteral(QUORVANE_CATALOGS "/entries-%1" QUORVANE_CATALOG_SUFFIX).arg(entries);
}

// The number of entries in the catalogue the program carries.
constexpr int shippedEntries = 28;

// Lets the window lay out and paint what changed, as the event loop would.
void show(TForm1 *form)
{
    QApplication::processEvents();
    form->repaint();
}

// As Application->Run() shows the main window; the event loop then runs until
// the window is exposed.
std::unique_ptr<TForm1> createShownForm()
{
    Application->CreateForm(Form1);
    std::unique_ptr<TForm1> form(Form1);
    form->show();
    while (!form->windowHandle() || !form->windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    show(form.get());
    return form;
}

void pick(TForm1 *form, int item)
{
    form->ComboBox1->setItemIndex(item);
    form->ComboBox1Change(form->ComboBox1);
    show(form);
}

void createWindow(benchmark::State &state)
{
    const int entries = int(state.range(0));
    std::optional<CatalogReplacement> catalog;
    if (entries != shippedEntries)
        catalog.emplace(catalogResource(entries));
    if (catalog && !catalog->isRegistered()) {
        state.SkipWithError("the catalogue's resource file is missing");
        return;
    }
    for (auto _ : state) {
        auto form = createShownForm();
        benchmark::DoNotOptimize(form->ListView1->Items->Count());
        state.PauseTiming();
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The list alone, shown in the report as the window shows it, filled as the
// window fills it: an item, its caption, its link and its picture at a time,
// in one update bracket.
void fillList(benchmark::State &state)
{
    const int entries = int(state.range(0));
    QList<QString> descriptions;
    QList<QString> links;
    for (int line = 1; line <= entries; ++line) {
        descriptions.append(syntheticDescription(line));
        links.append(syntheticLink(line));
    }
    TImageList smallImages(16, 16);
    TImageList largeImages(32, 32);
    smallImages.Add(Application->Icon());
    largeImages.Add(Application->Icon());
    for (auto _ : state) {
        TListView list;
        list.setColumns({QStringLiteral("Description"), QStringLiteral("Github link")});
        list.setColumnWidths({QStringLiteral("150"), QStringLiteral("auto")});
        list.setSmallImages(&smallImages);
        list.setLargeImages(&largeImages);
        list.resize(1103, 588);
        list.show();
        list.Items->BeginUpdate();
        for (int i = 0; i < entries; ++i) {
            TListItem *item = list.Items->Add();
            item->setCaption(descriptions[i]);
            item->SubItems.Add(links[i]);
            item->setImageIndex(0);
        }
        list.Items->EndUpdate();
        QApplication::processEvents();
        list.repaint();
        benchmark::DoNotOptimize(list.Items->Count());
    }
}

void switchStyle(benchmark::State &state)
{
    const CatalogReplacement catalog(catalogResource(int(state.range(0))));
    if (!catalog.isRegistered()) {
        state.SkipWithError("the catalogue's resource file is missing");
        return;
    }
    const int item = int(state.range(1));
    const auto form = createShownForm();
    for (auto _ : state) {
        pick(form.get(), item);
        benchmark::DoNotOptimize(form->ListView1->ViewStyle());
        state.PauseTiming();
        // Back to a different style, so that every timed pick is a real switch.
        pick(form.get(), item == 3 ? 0 : 3);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(fillList)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(createWindow)
    ->Arg(shippedEntries)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(switchStyle)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1, 2, 3}})
    ->ArgNames({"entries", "style"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // As the program's main() does before it creates its window.
    if (!TStyleManager::TrySetStyle(QStringLiteral("Silver"), false)) {
        std::fprintf(stderr, "the program's style is missing\n");
        return 1;
    }
    // The offscreen platform warns about every window it cannot resize for
    // its content; that says nothing about the program.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto median
        = [&](const std::string &name) { return reporter.median(name + "/real_time"); };
    const auto growth = [&](const std::string &large, const std::string &small) {
        const double from = median(small);
        const double to = median(large);
        if (from > 0 && to > 0)
            std::printf("  %-44s %8.2f ms / %8.2f ms = %5.2fx\n", (large + " vs " + small).c_str(),
                to * 1e3, from * 1e3, to / from);
    };
    std::printf("\nThe window with 100,000 entries against the shipped %d\n", shippedEntries);
    growth("createWindow/100000", "createWindow/" + std::to_string(shippedEntries));
    std::printf("\nGrowth, 10x the entries (linear growth is 10x)\n");
    growth("fillList/10000", "fillList/1000");
    growth("fillList/100000", "fillList/10000");
    growth("createWindow/10000", "createWindow/1000");
    growth("createWindow/100000", "createWindow/10000");
    for (const char *style : {"0", "1", "2", "3"}) {
        growth(std::string("switchStyle/entries:100000/style:") + style,
            std::string("switchStyle/entries:10000/style:") + style);
    }
    return 0;
}
