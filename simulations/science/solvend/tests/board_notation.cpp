/*
 * Translates between the text notation of the tests and the part codes of a board. One token table
 * serves both directions: LoadBoard looks tokens up through CodeOf, and DescribeBoard inverts the
 * table to print a board.
 */
#include "simulations/science/solvend/tests/board_notation.h"

#include <map>
#include <sstream>
#include <stdexcept>

namespace simulations::solvend::test_support {

namespace {

// Each code appears once in the table; DescribeBoard relies on this, since a second token for a
// code would replace the first when the map is inverted.
const std::map<std::string, int>& Tokens() {
    static const std::map<std::string, int> tokens = {
        {".", 0},   {"│", 1},   {"─", 2},   {"┌", 3},   {"┐", 4},   {"└", 5},   {"┘", 6},
        {"├", 7},   {"┤", 8},   {"┴", 9},   {"┬", 10},  {"S", 20},  {"B<", 21}, {"L", 22},
        {"F", 23},  {"M", 24},  {"Z", 25},  {"V", 26},  {"A", 27},  {"R1", 28}, {"R2", 29},
        {"R3", 30}, {"R4", 31}, {"s", 60},  {"B^", 62}, {"B>", 63}, {"Bv", 64}, {"v", 65},
        {"a", 66},  {"r1", 67}, {"r2", 68}, {"r3", 69}, {"r4", 70},
    };
    return tokens;
}

int CodeOf(const std::string& token) {
    // "#61" gives 61, which lets a test place codes that name no part. A lone "#" goes on to the
    // table and throws there.
    if (token.size() > 1 && token[0] == '#')
        return std::stoi(token.substr(1));
    const auto found = Tokens().find(token);
    if (found == Tokens().end())
        throw std::invalid_argument("unknown board token: " + token);
    return found->second;
}

} // namespace

void LoadBoard(CCircuitBoard& board, const BoardRows& rows) {
    // Clearing first leaves cells empty that the rows don't mention. A throw further down leaves
    // the board partly filled.
    board.ResetAll(0);
    if (rows.size() > static_cast<std::size_t>(kRows))
        throw std::invalid_argument("too many rows");
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::istringstream in(rows[row]);
        std::string token;
        int column = 0;
        while (in >> token) {
            // Checked before SetCode, so a tenth token never reaches the board.
            if (column > kMaxColumn)
                throw std::invalid_argument("too many cells in row " + std::to_string(row));
            board.SetCode(CodeOf(token), column, static_cast<int>(row));
            ++column;
        }
    }
}

std::string DescribeBoard(const CCircuitBoard& board) {
    std::map<int, std::string> names;
    for (const auto& [token, code] : Tokens())
        names[code] = token;
    std::string text;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int code = board.GetCode(column, row);
            const auto found = names.find(code);
            // A code without a token prints as "#n", which CodeOf reads back.
            text += found != names.end() ? found->second : "#" + std::to_string(code);
            text += column < kMaxColumn ? " " : "\n";
        }
    }
    return text;
}

} // namespace simulations::solvend::test_support
