/*
 * Gives controls that share a name a running number, in the order they stand in the list; a name
 * that occurs once stays as it is.
 */
#include "simulations/common/skin_control.h"

#include <algorithm>

namespace simulations::common {

void NumberAlikeNames(std::vector<SkinControl>& controls) {
    // Comparisons use this copy, because the loop below changes the names in the controls.
    std::vector<QString> names;
    for (const SkinControl& control : controls)
        names.push_back(control.name);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto alike = [&](const QString& name) { return name == names[i]; };
        if (std::count_if(names.begin(), names.end(), alike) < 2)
            continue;
        // The third control of one name has two before it and gets the digit 3, U+FF13.
        const auto before =
            std::count_if(names.begin(), names.begin() + static_cast<long>(i), alike);
        // Full-width digits, as the program's own texts write numbers.
        QString digits;
        for (const QChar digit : QString::number(before + 1))
            digits += QChar(0xFF10 + digit.digitValue());
        controls[i].name = names[i] + digits;
    }
}

} // namespace simulations::common
