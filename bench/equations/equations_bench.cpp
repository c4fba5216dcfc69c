// Time to take in and solve one equation: the entry check (parse, linearity,
// a trial preparation on a copy), the preparation and the automatic solver,
// over generated equations of the kinds pupils type: X terms on both sides,
// decimals, brackets and fractions; beside the floor of the same work in the
// same run, the least equation "X=1" taken in and solved the same way. Goal:
// under 1 ms an equation.
//
// Usage: bench_equations [equations]

#include "simulations/equations/engine/equation_entry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

namespace eq = simulations::equations;

std::string Number(std::mt19937& random, bool decimals) {
    std::string text = std::to_string(random() % 99 + 1);
    if (decimals && random() % 3 == 0)
        text += "." + std::to_string(random() % 9 + 1);
    return text;
}

std::string Term(std::mt19937& random) {
    switch (random() % 6) {
    case 0:
        return Number(random, true) + "X";
    case 1:
        return Number(random, true);
    case 2:
        return Number(random, false) + "(X-" + Number(random, true) + ")";
    case 3:
        return "[[X+" + Number(random, false) + " ]/[" + std::to_string(random() % 9 + 2) + " ]]";
    case 4:
        return "[[" + Number(random, false) + " ]/[" + std::to_string(random() % 9 + 2) + " ]]X";
    default:
        return "X";
    }
}

std::string Side(std::mt19937& random) {
    std::string text = Term(random);
    for (unsigned n = random() % 3; n > 0; --n)
        text += (random() % 2 ? "+" : "-") + Term(random);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    eq::SetEquationMessageSink([](const std::string&) {});
    std::mt19937 random(12345);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(Side(random) + "=" + Side(random));

    eq::CEquationParser parser;
    int solved = 0;
    int refused = 0;
    int noVariable = 0;
    long long steps = 0;
    const auto takeIn = [&](const std::string& text) {
        eq::EntryResult entry = eq::CheckEntry(parser, text, eq::KEYPAD_EQUATION);
        if (entry.status != eq::EquationStatus::Ok) {
            ++refused;
            return;
        }
        auto& equation = static_cast<eq::CEquExp&>(*entry.term);
        if (eq::PrepareEquation(equation) != eq::EquationStatus::Ok) {
            ++refused;
            return;
        }
        const auto status =
            eq::SolveAutomatically(equation, [&](int, int, const eq::CEquExp&) { ++steps; });
        if (status == eq::EquationStatus::Ok)
            ++solved;
        else if (status == eq::EquationStatus::NoVariable)
            ++noVariable;
    };
    // The floor first, its counts then set back.
    const std::string least = "X=1";
    const auto floorStart = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        takeIn(least);
    const double floor =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - floorStart)
            .count() /
        count;
    const bool floorSolved = solved == count;
    solved = refused = noVariable = 0;
    steps = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& text : texts)
        takeIn(text);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const double microseconds = std::chrono::duration<double, std::micro>(elapsed).count() / count;
    std::printf("%d equations: %d solved, %d without X at the end, %d refused at entry, %d not "
                "solved; %.1f steps per equation\n",
                count, solved, noVariable, refused, count - solved - noVariable - refused,
                static_cast<double>(steps) / count);
    std::printf("%.2f us per equation (parse, check and solve); floor \"X=1\" %.2f us%s; ratio "
                "%.1f (goal: under 1 ms an equation)\n",
                microseconds, floor, floorSolved ? "" : " [not solved!]", microseconds / floor);
    return solved > 0 && floorSolved ? 0 : 1;
}
