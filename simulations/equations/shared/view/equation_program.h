#pragma once
// What tells the two equation programs apart: the program's variant, its INI
// file and its string table. Both programs are built from the same code; the
// plain-equation program (tarnis1) solves equations on their own, the
// applied-problem program (tarnis2) sets an equation up for a problem text
// and answers it with a unit.

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace simulations::equations {

enum class Variant {
    Plain,   // tarnis1: equation display, automatic solving
    Applied, // tarnis2: problem text, what X stands for, the answer line
};

// String ids the two programs share; the texts of a few differ.
enum StringId : int {
    IDS_APP_TITLE = 57344,
    // The equation editor's help texts.
    IDS_HELP_FRACTION = 62000,
    IDS_HELP_EXPONENT = 62001,
    IDS_HELP_UP = 62002,
    IDS_HELP_DOWN = 62003,
    IDS_HELP_LEFT = 62004,
    IDS_HELP_RIGHT = 62005,
    IDS_HELP_CLEAR = 62006,
    IDS_HELP_BACKSPACE = 62007,
    IDS_HELP_DELETE = 62008,
    IDS_HELP_OPEN_BRACKET = 62009,
    IDS_HELP_CLOSE_BRACKET = 62010,
    IDS_HELP_PLUS = 62011,
    IDS_HELP_MINUS = 62012,
    IDS_HELP_EQUALS = 62013,
    IDS_HELP_X = 62014,
    IDS_HELP_POINT = 62015,
    IDS_HELP_DIGITS = 62016,
    IDS_HELP_OK = 62017,
    IDS_HELP_CANCEL = 62018,
    IDS_HELP_MODE = 62019,
    IDS_HELP_TEXT_AREA = 62020,
    IDS_HELP_HELP_LINE = 62021,
    IDS_HINT_NUMERATOR = 62022,
    IDS_HINT_DENOMINATOR = 62023,
    IDS_HINT_EXPONENT = 62024,
    IDS_HELP_FRACTION_IN_DENOMINATOR = 62025,
    IDS_HELP_FRACTION_IN_NUMERATOR = 62026,
    IDS_HELP_EXPONENT_IN_EXPONENT = 62027,
    // The view's help texts, by the place the mouse points at.
    IDS_HELP_TASK_AREA = 62040,
    IDS_HELP_STEP_LIST = 62041,
    IDS_HELP_BUTTON1 = 62042,
    IDS_HELP_BUTTON4 = 62044,
    IDS_HELP_BUTTON5 = 62045,
    IDS_HELP_BUTTON6 = 62046,
    IDS_HELP_BUTTON7 = 62047,
    IDS_HELP_BUTTON2 = 62048,
    IDS_HELP_BUTTON3 = 62049,
    IDS_RESOURCE_FAILED = 62100,
    // The manual choices.
    IDS_CHOICE_EXPAND = 62200,
    IDS_CHOICE_COLLECT = 62201,
    IDS_CHOICE_TRANSPOSE = 62202,
    IDS_CHOICE_CLEAR_FRACTIONS = 62203,
    IDS_CHOICE_DIVIDE = 62204,
    IDS_CHOICE_NEGATE = 62205,
    IDS_CHOICE_SWAP = 62206,
    IDS_CHOICE_TIMES_10 = 62207,
    IDS_CHOICE_TIMES_100 = 62208,
    IDS_CHOICE_ADD = 62209,
    IDS_CHOICE_SUBTRACT = 62210,
    IDS_CHOICE_MULTIPLY = 62211,
    IDS_CHOICE_DIVIDE_BY = 62212,
    IDS_CHOICE_CALCULATE = 62234,
    // The step captions; "%1!d!" takes an integer.
    IDS_STEP_EXPAND = 62220,
    IDS_STEP_COLLECT = 62221,
    IDS_STEP_TRANSPOSE = 62222,
    IDS_STEP_ADD = 62223,
    IDS_STEP_SUBTRACT = 62224,
    IDS_STEP_MULTIPLY = 62225,
    IDS_STEP_DIVIDE_BY = 62226,
    IDS_STEP_DIVIDE = 62227,
    IDS_STEP_CLEAR_FRACTIONS = 62228,
    IDS_STEP_SWAP = 62229,
    IDS_STEP_NEGATE = 62230,
    IDS_STEP_TIMES_10 = 62231,
    IDS_STEP_TIMES_100 = 62232,
    IDS_STEP_CALCULATE = 62233,
    IDS_STEP_NONE = 62235,
    IDS_QUIT_QUESTION = 62300,
};

// A string table: texts by id, as code page 932 bytes. Ids the table does
// not hold are looked up in its fallback.
class StringTable {
public:
    StringTable(std::initializer_list<std::pair<const int, const char*>> utf8Texts,
                const StringTable* fallback = nullptr);
    // The text of an id; empty when no table has it (loading "fails").
    const std::string& Load(int id) const;
    bool Has(int id) const;

private:
    std::map<int, std::string> m_texts;
    const StringTable* m_fallback;
};

// The texts both programs share.
const StringTable& SharedStrings();

// "%1!d!" in a caption replaced by the number, as the class library's
// message formatting fills it.
std::string FormatCaption(const std::string& caption, int number);

struct EquationProgram {
    Variant variant;
    std::string_view name;    // "tarnis1": the program's own data folder
    std::string_view iniName; // ".\tarnis1.ini"
    const StringTable& strings;

    bool plain() const { return variant == Variant::Plain; }
    bool applied() const { return variant == Variant::Applied; }
};

} // namespace simulations::equations
