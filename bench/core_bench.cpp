// Speed of the numeric texts and of one press of Solve, each beside the bare
// standard-library call it is built on (its floor), over the same inputs and
// in the same run, so that the ratios printed at the end hold on a busy machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/materials.h"
#include "core/numeric_text.h"
#include "core/solve.h"

namespace {

// The numbers a session shows and reads back: drift velocities in m/s and
// µm/s, electron densities, plain typed numbers, and the odd tiny or huge one.
// mt19937_64 is the same on every platform; the distributions of <random> are
// not, so the draws are turned into numbers by hand.
std::vector<double> makeSampleNumbers()
{
    std::mt19937_64 draw(20240611);
    const auto below = [&](std::uint64_t n) { return static_cast<int>(draw() % n); };
    const auto unit = [&] { return static_cast<double>(draw() >> 11) * 0x1p-53; };

    std::vector<double> numbers;
    const double electronCharge = std::pow(10.0, -19.0) * 1.6;
    const double currents[] = {0.1, 0.25, 0.5, 1, 1.5, 2, 3, 5, 7.5, 10, 16, 25, 32, 40};
    const double crossSections[] = {0.5, 0.75, 1, 1.5, 2.5, 4, 6, 10, 16, 25};
    for (const keldora::ConductorMaterial& material : keldora::conductorMaterials()) {
        const double density = std::pow(10.0, 28.0) * material.densityCoefficient;
        numbers.push_back(density);
        for (int k = 0; k < 40; ++k) {
            const double current = currents[below(std::size(currents))];
            const double crossSection = crossSections[below(std::size(crossSections))];
            const double velocity = current / ((density * electronCharge) * crossSection) * 1e6;
            numbers.push_back(velocity);             // 7.37898465171192E-05
            if (k % 4 == 0)
                numbers.push_back(velocity * 1e6);   // 73.7898465171192
        }
    }
    for (int k = 0; k < 60; ++k)  // densities typed with two decimals: 8.47E+28
        numbers.push_back((100 + below(9900)) / 100.0 * 1e28);
    for (int k = 0; k < 40; ++k)  // whole numbers
        numbers.push_back(below(100000));
    for (int k = 0; k < 40; ++k)  // short decimals: 2.5, 0.75, 13.125
        numbers.push_back(below(100000) / std::pow(10.0, 1 + below(3)));
    for (int k = 0; k < 40; ++k)  // small exponents
        numbers.push_back((1 + 9 * unit()) * std::pow(10.0, -5 - below(300)));
    for (int k = 0; k < 40; ++k)  // large exponents
        numbers.push_back((1 + 9 * unit()) * std::pow(10.0, 15 + below(290)));
    for (int k = 0; k < 20; ++k)  // negatives of any of the above
        numbers.push_back(-numbers[static_cast<std::size_t>(below(numbers.size()))]);

    // Mixed, so that no kind runs long enough for the branch predictor to settle on it.
    for (std::size_t i = numbers.size() - 1; i > 0; --i)
        std::swap(numbers[i], numbers[static_cast<std::size_t>(below(i + 1))]);
    return numbers;
}

const std::vector<double>& sampleNumbers()
{
    static const std::vector<double> numbers = makeSampleNumbers();
    return numbers;
}

// The same numbers as the program shows them: blank-free decimal texts.
const std::vector<std::string>& sampleTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> result;
        for (const double x : sampleNumbers())
            result.push_back(keldora::textOfNumber(x));
        return result;
    }();
    return texts;
}

void setItems(benchmark::State& state, std::size_t perIteration)
{
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(perIteration));
}

void BM_textOfNumber(benchmark::State& state)
{
    const std::vector<double>& numbers = sampleNumbers();
    for (auto _ : state) {
        for (const double x : numbers) {
            std::string text = keldora::textOfNumber(x);
            benchmark::DoNotOptimize(text);
        }
    }
    setItems(state, numbers.size());
}

void BM_to_chars(benchmark::State& state)
{
    const std::vector<double>& numbers = sampleNumbers();
    for (auto _ : state) {
        for (const double x : numbers) {
            char buffer[32];
            const auto written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 15);
            benchmark::DoNotOptimize(buffer);
            benchmark::DoNotOptimize(written.ptr);
        }
    }
    setItems(state, numbers.size());
}

void BM_valueOfText(benchmark::State& state)
{
    const std::vector<std::string>& texts = sampleTexts();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            std::optional<double> value = keldora::valueOfText(text);
            benchmark::DoNotOptimize(value);
        }
    }
    setItems(state, texts.size());
}

void BM_from_chars(benchmark::State& state)
{
    const std::vector<std::string>& texts = sampleTexts();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            double value = 0;
            const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
            benchmark::DoNotOptimize(value);
            benchmark::DoNotOptimize(read.ec);
        }
    }
    setItems(state, texts.size());
}

keldora::SolveInput typicalPress()
{
    return {"1", "1", "Copper", "8.47E+28"};
}

void BM_solve(benchmark::State& state)
{
    const keldora::SolveInput input = typicalPress();
    for (auto _ : state) {
        keldora::SolveOutcome outcome = keldora::solve(input);
        benchmark::DoNotOptimize(outcome);
    }
    setItems(state, 1);
}

// What a press cannot do without: read three numbers, compute, write two.
void BM_solve_floor(benchmark::State& state)
{
    const keldora::SolveInput input = typicalPress();
    const auto read = [](const std::string& text) {
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    for (auto _ : state) {
        const double current = read(input.currentText);
        const double crossSection = read(input.crossSectionText);
        const double density = read(input.densityText);
        benchmark::DoNotOptimize(current);
        const double velocity = current / ((density * 1.6e-19) * crossSection) * 1e6;
        char buffer[2][32];
        const auto first = std::to_chars(buffer[0], buffer[0] + 32, velocity, std::chars_format::general, 15);
        const auto second = std::to_chars(buffer[1], buffer[1] + 32, velocity * 1e6, std::chars_format::general, 15);
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(first.ptr);
        benchmark::DoNotOptimize(second.ptr);
    }
    setItems(state, 1);
}

// Each benchmark runs as many short repetitions, shuffled among those of the
// others, so a pair sees the same load from other jobs; it is then judged by
// its fastest repetition, the one such load disturbed least.
constexpr int kRepetitions = 15;
constexpr double kSecondsPerRepetition = 0.2;

double fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

void configure(benchmark::internal::Benchmark* b, benchmark::TimeUnit unit)
{
    b->Unit(unit)
        ->MinTime(kSecondsPerRepetition)
        ->Repetitions(kRepetitions)
        ->ComputeStatistics("min", fastest)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_textOfNumber)->Apply([](auto* b) { configure(b, benchmark::kMicrosecond); });
BENCHMARK(BM_to_chars)->Apply([](auto* b) { configure(b, benchmark::kMicrosecond); });
BENCHMARK(BM_valueOfText)->Apply([](auto* b) { configure(b, benchmark::kMicrosecond); });
BENCHMARK(BM_from_chars)->Apply([](auto* b) { configure(b, benchmark::kMicrosecond); });
BENCHMARK(BM_solve)->Apply([](auto* b) { configure(b, benchmark::kNanosecond); });
BENCHMARK(BM_solve_floor)->Apply([](auto* b) { configure(b, benchmark::kNanosecond); });

// Shows the runs as usual and keeps each benchmark's fastest real time, in
// nanoseconds per iteration (its first run when there are no repetitions).
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            const bool first = run.run_type == Run::RT_Iteration && !times_.count(name);
            if (fastest || first)
                times_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    const double* nanoseconds(const std::string& name) const
    {
        const auto found = times_.find(name);
        return found == times_.end() ? nullptr : &found->second;
    }

private:
    std::map<std::string, double> times_;
};

// Prints one ratio and whether it meets its target; false when it does not.
bool printRatio(const RecordingReporter& reporter, const char* label, const char* measured, const char* floor,
                double target)
{
    const double* a = reporter.nanoseconds(measured);
    const double* b = reporter.nanoseconds(floor);
    if (!a || !b || *b <= 0) {
        std::printf("ratio %s: not measured\n", label);
        return true;
    }
    const double ratio = *a / *b;
    std::printf("ratio %s: %.2f (target %.1f)%s\n", label, ratio, target, ratio <= target ? "" : "  MISSED");
    return ratio <= target;
}

}  // namespace

int main(int argc, char** argv)
{
    // Shuffled repetitions unless the command line says otherwise (a later flag wins).
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nsample: %zu numbers\n", sampleNumbers().size());
    bool met = true;
    met &= printRatio(reporter, "textOfNumber/to_chars", "BM_textOfNumber", "BM_to_chars", 1.5);
    met &= printRatio(reporter, "valueOfText/from_chars", "BM_valueOfText", "BM_from_chars", 2.0);
    if (const double* solve = reporter.nanoseconds("BM_solve")) {
        std::printf("solve of a typical press: %.0f ns (target 1000 ns)%s\n", *solve, *solve < 1000 ? "" : "  MISSED");
        met &= *solve < 1000;
        if (const double* floor = reporter.nanoseconds("BM_solve_floor"))
            std::printf("ratio solve/floor: %.2f (for reference, no target)\n", *solve / *floor);
    }
    // The figures are the product; a missed target is shown, not turned into a failure.
    std::printf("%s\n", met ? "all targets met" : "some target missed");
    return 0;
}
