// SPDX-License-Identifier: GPL-3.0-or-later
// Opening "Program Options" until it is painted, against an empty QDialog opened and painted the
// same way in the same run, on a machine with many fonts: the font list is the dialog's largest
// part. The fonts are the machine's own under a thousand more family names, given to this process
// alone through a fontconfig file of its own. Offscreen by default; with QT_QPA_PLATFORM=xcb and a
// DISPLAY it measures against a real X server, where the empty dialog costs a round trip too.
#include "engine/clocksettings.h"
#include "fakes.h"
#include "options/options.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mivora;

namespace {

constexpr int kExtraFamilies = 1000;

// Links to the installed TrueType files, each renamed to a family of its own when fontconfig scans
// it; the system's fonts stay as they are.
bool InstallManyFonts(const QTemporaryDir& dir) {
    QStringList files;
    for (QDirIterator it(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        files << it.next();
    if (files.isEmpty())
        return false;
    QByteArray conf = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
    conf += "<cachedir>" + dir.filePath(QStringLiteral("cache")).toUtf8() + "</cachedir>\n";
    conf += "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n";
    conf += "<dir>" + dir.path().toUtf8() + "</dir>\n";
    for (int i = 0; i < kExtraFamilies; ++i) {
        const QString link = dir.filePath(QStringLiteral("f%1.ttf").arg(i, 4, 10, QLatin1Char('0')));
        if (!QFile::link(files[i % files.size()], link))
            return false;
        conf +=
            "<match target=\"scan\"><test name=\"file\"><string>" + link.toUtf8() +
            "</string></test><edit name=\"family\" mode=\"assign\" binding=\"same\"><string>Bench Family " +
            QByteArray::number(i) + "</string></edit></match>\n";
    }
    conf += "</fontconfig>\n";
    const QString confPath = dir.filePath(QStringLiteral("fonts.conf"));
    QFile f(confPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(conf) != conf.size())
        return false;
    qputenv("FONTCONFIG_FILE", confPath.toUtf8());
    return true;
}

// Shows the dialog and runs the event loop until its window has been painted; milliseconds.
double OpenUntilPainted(QDialog& dialog) {
    struct PaintWatch : QObject {
        QWidget* window = nullptr;
        bool painted = false;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->window() == window)
                painted = true;
            return false;
        }
    } watch;
    watch.window = &dialog;
    qApp->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    dialog.show();
    // One pass paints the whole window: the loop ends after the pass that painted it.
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    qApp->removeEventFilter(&watch);
    return ms;
}

void BM_OpenOptionsUntilPainted(benchmark::State& state) {
    test::FakeClock clock;
    ClockSettings settings;
    HotKeyCode hotKey = 852;
    bool useHotKey = true;
    QTemporaryDir programDir;
    double options = 0, empty = 0;
    for (auto _ : state) {
        {
            QDialog reference;
            reference.resize(418, 284);
            empty += OpenUntilPainted(reference);
        }
        double ms = 0;
        {
            TOption dialog(settings, hotKey, useHotKey, programDir.path() + u'/');
            ms = OpenUntilPainted(dialog);
        }
        options += ms;
        state.SetIterationTime(ms / 1000);
        QCoreApplication::processEvents();
    }
    const double n = double(state.iterations());
    state.counters["options_ms"] = options / n;
    state.counters["empty_dialog_ms"] = empty / n;
    state.counters["ratio"] = options / empty;
    state.counters["font_families"] = double(QFontDatabase::families().size());
}
BENCHMARK(BM_OpenOptionsUntilPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir fonts;
    if (!InstallManyFonts(fonts))
        std::fprintf(stderr,
                     "bench_options: no TrueType fonts to multiply; measuring with the machine's own\n");
    QApplication app(argc, argv);
    // The clock has its fonts loaded long before the user opens the options.
    (void)QFontDatabase::families();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
