// The heaviest entries: products of many sums and powers of long sums, as a
// pupil types them into the editor (a product as its factors side by side,
// a power through the power key, at most the editor's 1023 characters),
// each taken in and solved as the plain-equation program does it: the entry
// check (parse, linearity, a trial preparation on a copy), the preparation,
// then the automatic solver with a copy of the equation for the step list
// after every step. Each figure is the thread's CPU time, beside the floor
// of the same work in the same run: the least equation "X=1". Goal: every
// entry solved or refused within a second.
//
// Usage: bench_equation_entries [repeats] [load threads]

#include "bench/cpu_load.h"
#include "bench/figures.h"
#include "bench/thread_cpu.h"

#include "simulations/equations/engine/equation_entry.h"
#include "simulations/equations/engine/exp_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace eq = simulations::equations;

std::string Repeated(const std::string& text, int n) {
    std::string repeated;
    for (int i = 0; i < n; ++i)
        repeated += text;
    return repeated;
}

// "(t+t+...+t)", n terms.
std::string SumOf(int n, const std::string& t) {
    return "(" + t + Repeated("+" + t, n - 1) + ")";
}

struct Entry {
    const char* name;
    std::string text;
};

std::vector<Entry> Entries() {
    const std::string pair = "(1+1)";
    return {
        {"a four-term sum times fifteen pairs", "(X+1+2+3)" + Repeated(pair, 15) + "=0 "},
        {"an eight-term sum times fourteen pairs",
         "(X+1+2+3+4+5+6+7)" + Repeated(pair, 14) + "=0 "},
        {"a four-term sum to the ninth power", "(1+1+1+1)^[9 ]X=1 "},
        {"twelve three-term sums", Repeated("(1+2+3)", 12) + "X=6 "},
        {"seventeen pairs", Repeated(pair, 17) + "X=1 "},
        {"three sums of fifty", Repeated(SumOf(50, "1"), 3) + "X=1 "},
        {"thirty-three pairs", Repeated(pair, 33) + "X=1 "},
        {"the entry full of pairs", Repeated(pair, 203) + "X=1 "},
        {"the entry full of ones", Repeated("(2-1)", 203) + "X=1 "},
        {"two sums that fill the entry", "X=" + SumOf(254, "1") + SumOf(254, "1") + " "},
        {"two sums within a step, X right",
         "0=" + Repeated(SumOf(16, "X") + SumOf(16, "1") + "+", 14) + "1 "},
        {"powers of powers", "X=((((1+1+1)^[9 ])^[9 ])^[9 ])^[9 ] "},
        {"thirty powers of powers of powers",
         "X=" + Repeated("((((1-1+1)^[9 ])^[9 ])^[9 ])^[9 ]", 30) + " "},
        {"a long sum to the ninth power", "X=" + SumOf(250, "1") + "^[9 ]" + SumOf(250, "1") + " "},
        {"halves times pairs",
         "X=([[1 ]/[2 ]]+[[1 ]/[3 ]])" + Repeated("([[1 ]/[2 ]]+[[1 ]/[2 ]])", 30) + " "},
        {"fractions over sums", "X=" + Repeated("([[1 ]/[2-1 ]]+[[1 ]/[2-1 ]])", 30) + " "},
    };
}

struct Outcome {
    std::string result;
    int steps = 0;
};

Outcome TakeIn(eq::CEquationParser& parser, const std::string& text) {
    Outcome outcome;
    eq::EntryResult entry = eq::CheckEntry(parser, text, eq::KEYPAD_EQUATION);
    if (entry.status != eq::EquationStatus::Ok) {
        outcome.result = "refused at entry";
        return outcome;
    }
    auto& equation = static_cast<eq::CEquExp&>(*entry.term);
    if (eq::PrepareEquation(equation) != eq::EquationStatus::Ok) {
        outcome.result = "refused in the preparation";
        return outcome;
    }
    std::vector<eq::ExpPtr> stepList;
    const eq::EquationStatus status =
        eq::SolveAutomatically(equation, [&](int, int, const eq::CEquExp& e) {
            stepList.push_back(e.Copy());
            ++outcome.steps;
        });
    if (status == eq::EquationStatus::Ok)
        outcome.result = eq::ToText(equation);
    else if (status == eq::EquationStatus::Overflow)
        outcome.result = "refused as an overflow";
    else
        outcome.result = "not solved";
    return outcome;
}

} // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const bench::CpuLoad load(argc > 2 ? std::max(0, std::atoi(argv[2])) : 0);
    eq::SetEquationMessageSink([](const std::string&) {});
    eq::CEquationParser parser;

    std::vector<double> floorTimes;
    for (int i = 0; i < 1000; ++i) {
        const double t0 = bench::ThreadCpuMs();
        TakeIn(parser, "X=1");
        floorTimes.push_back(bench::ThreadCpuMs() - t0);
    }
    const double floor = bench::SpreadOf(floorTimes).median;
    std::printf("floor \"X=1\": %.4f ms; each entry %d times, %d load threads\n", floor, repeats,
                load.threads());

    double worst = 0;
    for (const Entry& entry : Entries()) {
        Outcome outcome;
        std::vector<double> times;
        for (int i = 0; i < repeats; ++i) {
            const double t0 = bench::ThreadCpuMs();
            outcome = TakeIn(parser, entry.text);
            times.push_back(bench::ThreadCpuMs() - t0);
        }
        const bench::Spread spread = bench::SpreadOf(times);
        worst = std::max(worst, spread.worst);
        std::printf("  %-36s %4zu chars  worst %9.2f ms  ratio %9.0f  %2d steps  %s\n", entry.name,
                    entry.text.size(), spread.worst, spread.worst / floor, outcome.steps,
                    outcome.result.substr(0, 40).c_str());
    }
    std::printf("worst entry %.2f ms, ratio %.0f (goal: every entry within a second)\n", worst,
                worst / floor);
    return worst < 1000 ? 0 : 1;
}
