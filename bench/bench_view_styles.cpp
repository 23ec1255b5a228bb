// SPDX-License-Identifier: MIT
// Creating the window and switching its list between the four view styles, with
// catalogues of 1,000, 10,000 and 100,000 entries. Each catalogue is built into
// a resource file at start and registered in place of the one the program
// carries, so the window reads it exactly as it reads its own.

#include "ui/Unit1.h"
#include "vcl/TApplication.h"
#include "vcl/TComboBox.h"
#include "vcl/TListView.h"

#include "MedianReporter.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

static QTemporaryDir *workDir;

static QString catalogResource(int lines)
{
    static std::map<int, QString> built;
    if (auto found = built.find(lines); found != built.end())
        return found->second;

    const QString base = workDir->filePath(QStringLiteral("catalog-%1").arg(lines));
    QFile text(base + QStringLiteral(".txt"));
    text.open(QIODevice::WriteOnly);
    for (int i = 0; i < lines; ++i) {
        const QByteArray number = QByteArray::number(i).rightJustified(6, '0');
        text.write((i ? "\r\nProject-" : "Project-") + number + "=https://github.com/owner" + number
            + "/project" + number);
    }
    text.close();

    QFile qrc(base + QStringLiteral(".qrc"));
    qrc.open(QIODevice::WriteOnly);
    qrc.write("<RCC><qresource prefix=\"/RCDATA\"><file alias=\"QUORVANE\">"
        + text.fileName().toUtf8() + "</file></qresource></RCC>\n");
    qrc.close();

    const QString rcc = base + QStringLiteral(".rcc");
    QProcess::execute(QStringLiteral(QUORVANE_RCC),
        {QStringLiteral("--binary"), QStringLiteral("--no-compress"), QStringLiteral("-o"), rcc,
            qrc.fileName()});
    built[lines] = rcc;
    return rcc;
}

// Registers the catalogue of the given size while it lives. It stands outside
// any namespace: the resource functions it names are global.
class Catalog
{
public:
    explicit Catalog(int lines)
        : file(catalogResource(lines))
    {
        Q_CLEANUP_RESOURCE(catalog);
        if (!QResource::registerResource(file))
            qFatal("cannot register %s", qPrintable(file));
    }
    ~Catalog()
    {
        QResource::unregisterResource(file);
        Q_INIT_RESOURCE(catalog);
    }

private:
    QString file;
};

namespace {

// Lets the window lay out and paint what changed, as the event loop would.
void show(TForm1 *form)
{
    QApplication::processEvents();
    form->repaint();
}

std::unique_ptr<TForm1> createShownForm()
{
    Application->CreateForm(Form1);
    std::unique_ptr<TForm1> form(Form1);
    form->show();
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
    const Catalog catalog(int(state.range(0)));
    for (auto _ : state) {
        auto form = createShownForm();
        benchmark::DoNotOptimize(form->ListView1->Items->Count());
        state.PauseTiming();
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void switchStyle(benchmark::State &state)
{
    const Catalog catalog(int(state.range(0)));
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

BENCHMARK(createWindow)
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
    // The offscreen platform warns about every window it cannot resize for
    // its content; that says nothing about the program.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
    QTemporaryDir dir;
    workDir = &dir;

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
    std::printf("\nGrowth, 10x the entries (linear growth is 10x)\n");
    growth("createWindow/10000", "createWindow/1000");
    growth("createWindow/100000", "createWindow/10000");
    for (const char *style : {"0", "1", "2", "3"}) {
        growth(std::string("switchStyle/entries:100000/style:") + style,
            std::string("switchStyle/entries:10000/style:") + style);
    }
    return 0;
}
