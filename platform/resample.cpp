// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resample.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <numbers>
#include <numeric>

namespace mivora {

namespace {

// Taps per output sample when raising the rate, in input samples: a transition band about 8 % of the
// input rate wide. Its centre sits on the Nyquist frequency, as a half-band filter's does: a band
// that ended there would cut into the top of a low-rate clip (the "s" of a voice at 11,025 Hz lies
// up there) for the sake of images that are faint and only of its last few hundred hertz. Lowering
// the rate widens the filter in the same proportion.
constexpr int kTaps = 64;
constexpr double kStopbandDb = 80;
// Taps are summed eight at a time, which the compiler turns into vector instructions.
constexpr int kLanes = 8;
// Ratios that need more phases than this (11,025 to 48,000 Hz needs 640) are served by this many
// and a straight line between the two nearest, which is exact to far below the stopband.
constexpr int kTablePhases = 128;

// The modified Bessel function of the first kind, order 0, by its power series: the Kaiser window.
double BesselI0(double x) {
    double sum = 1, term = 1;
    const double q = x * x / 4;
    for (int k = 1; k < 64 && term > sum * 1e-12; ++k) {
        term *= q / (double(k) * k);
        sum += term;
    }
    return sum;
}

struct Filter {
    int phases = 0;            // table rows: the fractions 0, 1/phases, .. of an input sample
    bool interpolated = false; // one more row (the fraction 1) for the line to the next phase
    int taps = 0;              // per phase, a multiple of kLanes
    int before = 0;            // taps that lie before the output's position in the input
    double scale = 0;
    std::vector<float> coefficients; // phase after phase
    std::vector<int> unit;           // per row: the tap that is 1 where all the others are 0, else -1
};

Filter Design(int phases, bool interpolated, double scale) {
    Filter f;
    f.phases = phases;
    f.interpolated = interpolated;
    f.scale = scale;
    const int wanted = int(std::ceil(kTaps / scale));
    f.taps = (wanted + kLanes - 1) / kLanes * kLanes;
    f.before = f.taps / 2 - 1;
    const double half = f.taps / 2.0;
    const double cutoff = 0.5 * scale; // cycles per input sample
    const double beta = 0.1102 * (kStopbandDb - 8.7);
    const double i0beta = BesselI0(beta);
    const int rows = phases + (interpolated ? 1 : 0);
    f.coefficients.assign(size_t(rows) * size_t(f.taps), 0.0f);
    f.unit.assign(size_t(rows), -1);
    std::vector<double> h(size_t(f.taps));
    for (int p = 0; p < rows; ++p) {
        const double frac = double(p) / phases;
        double sum = 0;
        for (int j = 0; j < f.taps; ++j) {
            const double t = (j - f.before) - frac; // from the output's position, in input samples
            const double x = 2 * cutoff * t;
            // Zero on every other whole number exactly, where sin() leaves a rounding error.
            const double sinc = x == 0 ? 1.0
                                : x == std::round(x)
                                    ? 0.0
                                    : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double r = t / half;
            const double w = r * r >= 1 ? 0.0 : BesselI0(beta * std::sqrt(1 - r * r)) / i0beta;
            h[size_t(j)] = sinc * w;
            sum += h[size_t(j)];
        }
        // Each phase passes a constant whole: a clip's offset from zero does not become a tone at
        // the rate the phases repeat.
        float* c = f.coefficients.data() + size_t(p) * size_t(f.taps);
        for (int j = 0; j < f.taps; ++j)
            c[j] = float(h[size_t(j)] / sum);
        // Raising the rate with the band's edge on the input's Nyquist frequency, the rows on whole
        // input samples are a unit impulse: those outputs are the input samples themselves, a quarter
        // of the work saved when 11,025 Hz is raised to 44,100.
        int one = -1;
        for (int j = 0; j < f.taps; ++j) {
            if (c[j] == 1.0f && one < 0)
                one = j;
            else if (c[j] != 0.0f)
                one = -2;
        }
        f.unit[size_t(p)] = one >= 0 ? one : -1;
    }
    return f;
}

// The table for a ratio, kept: the voice's clips all share one, and making it costs more than
// converting a clip.
std::shared_ptr<const Filter> FilterFor(int phases, bool interpolated, double scale) {
    static std::mutex mutex;
    static std::shared_ptr<const Filter> last;
    const std::lock_guard lock(mutex);
    if (!last || last->phases != phases || last->interpolated != interpolated || last->scale != scale)
        last = std::make_shared<const Filter>(Design(phases, interpolated, scale));
    return last;
}

float Dot(const float* a, const float* b, int n) {
    float lanes[kLanes] = {};
    for (int i = 0; i < n; i += kLanes)
        for (int k = 0; k < kLanes; ++k)
            lanes[k] += a[i + k] * b[i + k];
    float sum = 0;
    for (float v : lanes)
        sum += v;
    return sum;
}

} // namespace

bool CanResample(int fromRate, int toRate) {
    const auto valid = [](int rate) { return rate >= 1000 && rate <= 384000; };
    return valid(fromRate) && valid(toRate);
}

std::vector<float> Resample(std::span<const float> in, int channels, int fromRate, int toRate) {
    if (channels < 1 || !CanResample(fromRate, toRate))
        return {};
    const auto frames = qint64(in.size()) / channels;
    if (frames == 0)
        return {};
    const int g = std::gcd(fromRate, toRate);
    const int phases = toRate / g; // L: output samples per `step` input samples
    const int step = fromRate / g; // M
    const bool interpolated = phases > kTablePhases;
    const std::shared_ptr<const Filter> filter = FilterFor(interpolated ? kTablePhases : phases, interpolated,
                                                           std::min(1.0, double(toRate) / fromRate));
    const Filter& f = *filter;
    const qint64 outFrames = (frames * toRate + fromRate - 1) / fromRate;
    std::vector<float> out(size_t(outFrames * channels));
    // One channel at a time, with silence on both sides of it, so that every output sample is one
    // plain run over the taps.
    std::vector<float> padded(size_t(frames + 2 * f.taps), 0.0f);
    const auto row = [&](int p) { return f.coefficients.data() + size_t(p) * size_t(f.taps); };
    for (int ch = 0; ch < channels; ++ch) {
        for (qint64 i = 0; i < frames; ++i)
            padded[size_t(f.taps + i)] = in[size_t(i * channels + ch)];
        for (qint64 n = 0; n < outFrames; ++n) {
            const qint64 pos = n * step; // in input samples times `phases`
            const qint64 whole = pos / phases;
            const auto rest = int(pos % phases);
            const float* x = padded.data() + (f.taps + whole - f.before);
            float y = 0;
            if (!interpolated) {
                const int unit = f.unit[size_t(rest)];
                y = unit >= 0 ? x[unit] : Dot(x, row(rest), f.taps);
            } else {
                const double at = double(rest) * kTablePhases / phases;
                const int p = int(at);
                const auto a = float(at - p);
                y = Dot(x, row(p), f.taps);
                if (a > 0)
                    y += a * (Dot(x, row(p + 1), f.taps) - y);
            }
            out[size_t(n * channels + ch)] = y;
        }
    }
    return out;
}

std::vector<float> SamplesAsFloat(const WaveImage& image) {
    const WaveFormat& f = image.format;
    const auto* s = reinterpret_cast<const uchar*>(image.samples.data());
    const qsizetype bytes = image.samples.size();
    std::vector<float> out;
    switch (f.type) {
    case SampleType::Unsigned8:
        out.resize(size_t(bytes));
        for (qsizetype i = 0; i < bytes; ++i)
            out[size_t(i)] = float(int(s[i]) - 128) / 128.0f;
        break;
    case SampleType::Signed16:
        out.resize(size_t(bytes / 2));
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = float(qFromLittleEndian<qint16>(s + 2 * i)) / 32768.0f;
        break;
    case SampleType::Signed24:
        out.resize(size_t(bytes / 3));
        for (size_t i = 0; i < out.size(); ++i) {
            const uchar* p = s + 3 * i;
            const auto v = qint32(quint32(p[0]) << 8 | quint32(p[1]) << 16 | quint32(p[2]) << 24);
            out[i] = float(v >> 8) / 8388608.0f;
        }
        break;
    case SampleType::Signed32:
        out.resize(size_t(bytes / 4));
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = float(double(qFromLittleEndian<qint32>(s + 4 * i)) / 2147483648.0);
        break;
    case SampleType::Float32:
        out.resize(size_t(bytes / 4));
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = qFromLittleEndian<float>(s + 4 * i);
        break;
    }
    return out;
}

} // namespace mivora
