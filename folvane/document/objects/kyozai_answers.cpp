// Answering the question material: which widget a point hits, a click on an
// answer item (a choice, a list, a typed answer, a sealed answer revealed),
// and the banner the page's answers ask for.

#include "folvane/document/objects/kyozai_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace folvane {

// The widget's numbers are unscaled and the point is scaled, so the edges are multiplied by z. The
// edges themselves are outside: x 10 and width 20 at zoom 2 take points between 20 and 60. A
// negative height counts by its size.
bool KyozaiAnswerWidget::Contains(FloatPoint point, float z) const {
    return x * z < point.x && point.x < (x + width) * z && y * z < point.y &&
           point.y < (y + std::abs(height)) * z;
}

int KyozaiAnswerItem::HitTest(FloatPoint point, float zoom) const {
    if (answer.kind == 1) {
        for (int k = 0; k < std::min(answer.choiceCount, kWidgets); ++k) {
            if (widgets[static_cast<std::size_t>(k)].Contains(point, zoom)) {
                return k;
            }
        }
        return -1;
    }
    if (answer.kind == 2 || answer.kind == 3) {
        // 99 only says that the box was hit; HitTestChoice replaces it with the item's index.
        return widgets[0].Contains(point, zoom) ? 99 : -1;
    }
    return -1;
}

bool KyozaiAnswerItem::Click(FloatPoint point, bool testOnly, float zoom,
                             KyozaiAnswerInput* input) {
    const int choices = std::min(answer.choiceCount, kWidgets);
    // The filter runs before the hit test, so a widget that is not accepted lets the point through
    // to a later one that overlaps it.
    const auto choiceAt = [&](auto&& accept) {
        for (int k = 0; k < choices; ++k) {
            if (accept(k) && widgets[static_cast<std::size_t>(k)].Contains(point, zoom)) {
                return k;
            }
        }
        return -1;
    };
    const auto mark = [&](int k) {
        // correctChoice counts from 1 and widgets from 0: widget 2 is right when correctChoice is
        // 3.
        if (k + 1 == answer.correctChoice) {
            answer.MarkCorrect(k);
        } else {
            answer.MarkWrong(k);
        }
    };
    if (sealed) {
        switch (answer.kind) {
        case 1: {
            // A sealed choice item takes no further click once it is answered or its widget 0 is
            // revealed.
            if ((answer.state & kAnswerAnswered) != 0 || answer.revealed[0] >= 0 || choices < 1) {
                return false;
            }
            const int k =
                choiceAt([&](int j) { return answer.revealed[static_cast<std::size_t>(j)] < 0; });
            if (k < 0) {
                return false;
            }
            if (!testOnly) {
                answer.revealed[static_cast<std::size_t>(k)] = 0;
                mark(k);
                // Set after mark, because MarkCorrect and MarkWrong change nothing once the judged
                // bit is there.
                answer.state |= kAnswerJudged;
            }
            return true;
        }
        case 2:
        case 3:
            if (answer.revealed[0] >= 0 || !widgets[0].Contains(point, zoom)) {
                return false;
            }
            if (!testOnly) {
                // A list stores which choice to reveal, counted from 0 (correctChoice 3 stores 2);
                // a typed answer has one text, so 0 is enough.
                answer.revealed[0] = answer.kind == 2 ? answer.correctChoice - 1 : 0;
            }
            return true;
        default:
            return false;
        }
    }
    if ((answer.state & kAnswerJudged) != 0) {
        return false;
    }
    const auto markChoiceUnderPoint = [&] {
        const int k = choiceAt([](int) { return true; });
        if (k >= 0 && !testOnly) {
            mark(k);
        }
        return k >= 0;
    };
    switch (answer.kind) {
    case 1:
        return markChoiceUnderPoint();
    case 2:
        // The first click only opens the list. The next one is tested against the choices, and
        // marking one replaces the whole state, which also closes the list. A click beside the
        // choices leaves it open until CloseAnswerLists.
        if ((answer.state & kAnswerListOpen) == 0) {
            if (!widgets[0].Contains(point, zoom)) {
                return false;
            }
            if (!testOnly) {
                answer.state |= kAnswerListOpen;
            }
            return true;
        }
        return markChoiceUnderPoint();
    case 3: {
        const KyozaiAnswerWidget& box = widgets[0];
        if (!box.Contains(point, zoom)) {
            return false;
        }
        // Without an input the click still counts as taken, but nothing is asked or marked.
        if (testOnly || !input) {
            return true;
        }
        // The place for the input is the box's lower left corner on the screen: x 100 at zoom 1.5
        // lies 150 to the right of the origin.
        const IntPoint origin = input->ScreenOrigin();
        const IntPoint at{
            origin.x + static_cast<int32_t>(std::lround(box.x * zoom)),
            origin.y + static_cast<int32_t>(std::lround((box.y + std::abs(box.height)) * zoom))};
        const std::optional<std::string> typed = input->AskAnswer(at);
        // No text came back: the earlier answer and its mark stay.
        if (!typed) {
            return true;
        }
        // Cut to 999 bytes, so that text and final zero take at most 1000.
        const std::string text = typed->substr(0, 999);
        std::copy(text.begin(), text.end(), answer.answerText.begin());
        answer.answerText[text.size()] = 0;
        // Compared byte for byte, so case and spaces count.
        if (text == std::string_view(answer.correctText.data())) {
            answer.MarkCorrect(0);
        } else {
            answer.MarkWrong(0);
        }
        return true;
    }
    default:
        return false;
    }
}

// The highest code wins whatever the order of the items: -1 for no answers, 0 for kind 4, 1 for a
// sealed list or typed answer, 2 for an open one. Kind 1 gives 2 even when sealed.
int KyozaiData::BannerCode() const {
    int code = -1;
    for (const KyozaiAnswerItem& item : answers) {
        switch (item.answer.kind) {
        case 1:
            code = 2;
            break;
        case 2:
        case 3:
            if (code <= 1) {
                code = item.sealed ? 1 : 2;
            }
            break;
        case 4:
            if (code <= 0) {
                code = 0;
            }
            break;
        default:
            break;
        }
    }
    return code;
}

bool KyozaiData::ClickAnswers(FloatPoint point, bool testOnly, float zoom,
                              std::array<AnswerRecord, 10>& records, KyozaiAnswerInput* input) {
    bool taken = false;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        KyozaiAnswerItem& item = answers[i];
        if (!item.InUse()) {
            continue;
        }
        // Click stands left of the || so that it runs for each item in use, even after another has
        // taken the click.
        taken = item.Click(point, testOnly, zoom, input) || taken;
        if (!testOnly) {
            // Load builds the items from these records, so the mark and the revealed choices come
            // back when the page is loaded again.
            records[i].state = item.answer.state;
            records[i].revealed = item.answer.revealed;
        }
    }
    return taken;
}

void KyozaiData::CloseAnswerLists() {
    for (KyozaiAnswerItem& item : answers) {
        if (item.answer.kind == 2) {
            item.answer.state &= ~kAnswerListOpen;
        }
    }
}

// The result is the choice for kind 1 and the item for the other kinds, the same index by which
// buildAnswerItems picks the caption.
int KyozaiData::HitTestChoice(FloatPoint point, float zoom) const {
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const KyozaiAnswerItem& item = answers[i];
        if (!item.InUse()) {
            continue;
        }
        const int hit = item.HitTest(point, zoom);
        if (hit >= 0) {
            return item.answer.kind == 1 ? hit : static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace folvane
