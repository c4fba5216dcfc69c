/*
 * Carries the selection's stated values into a modal dialog and back. A value with state 1 is
 * uniform and fills its field; with another state the field starts empty, unchosen or 0.
 * EditObjectProperties picks the dialog by kind, the helpers write the confirmed fields into the
 * caller's info, and that info then goes to the document. A cancel leaves info and document as
 * they were.
 */
#include "folvane/editor/object_property_edit.h"

#include "folvane/document/objects/question_panel.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/selection_info.h"
#include "folvane/editor/dialogs/property_dialogs.h"

#include <array>

namespace folvane {

namespace {

template <std::size_t N> QString TextOf(const std::array<char16_t, N>& text, bool uniform) {
    return uniform ? QString::fromStdU16String(std::u16string(WideView(text))) : QString();
}

template <std::size_t N> void StoreText(std::array<char16_t, N>& target, const QString& text) {
    // Clears the whole array first, so that a shorter text leaves no tail: "abc" stored over
    // "abcdef" must not keep "def".
    target.fill(0);
    CopyWide(target, text.toStdU16String());
}

bool EditCardText(CObjectTextDialog& dialog, CardSelection& card) {
    dialog.m_text = TextOf(card.text.value, card.text.state == 1);
    if (dialog.DoModal() != 1) {
        return false;
    }
    std::array<char16_t, 64> text{};
    StoreText(text, dialog.m_text);
    card.text.Set(text);
    return true;
}

bool EditQuestion(QWidget* owner, QuestionSelection& question) {
    CMondaiPropertyDialog dialog(owner);
    // A mixed layout opens as -1, no choice, so that an OK without choosing one differs from a
    // real choice.
    dialog.m_layout =
        question.layout.state == 1 ? QuestionLayoutToChoice(question.layout.value) : -1;
    for (std::size_t i = 0; i < question.captions.size(); ++i) {
        const StatedText64& caption = question.captions[i];
        dialog.m_texts[i] = TextOf(caption.value, caption.state == 1);
    }
    for (std::size_t i = 0; i < question.correct.size(); ++i) {
        const StatedValue<uint8_t>& correct = question.correct[i];
        dialog.m_correct[i] = correct.state == 1 ? correct.value : 0;
    }
    if (dialog.DoModal() != 1) {
        return false;
    }
    // No layout chosen keeps the panels' own.
    if (const int layout = QuestionChoiceToLayout(dialog.m_layout); layout >= 0) {
        question.layout.Set(layout);
    }
    for (std::size_t i = 0; i < question.captions.size(); ++i) {
        StatedText64& caption = question.captions[i];
        caption.value.fill(0);
        const std::u16string text = dialog.m_texts[i].toStdU16String();
        CopyWide(caption.value, text);
        // A caption that fills the array gives up its last unit, so the stored text still ends in
        // a zero.
        caption.value.back() = 0;
        caption.state = 1;
    }
    for (std::size_t i = 0; i < question.correct.size(); ++i) {
        // Stores 0 or 1 whatever nonzero number the dialog holds: a 2 becomes 1.
        question.correct[i].Set(static_cast<uint8_t>(dialog.m_correct[i] != 0));
    }
    return true;
}

} // namespace

// The result tells whether the kind has a dialog, not whether it was confirmed: a cancelled label
// dialog still gives true.
bool EditObjectProperties(QWidget* owner, CPageDocument& document, SelectionInfo& info,
                          PRIM_KIND kind) {
    bool confirmed = false;
    switch (kind) {
    case PRIM_KIND::Label: {
        CFusenPrimPropertyDialog dialog(owner);
        confirmed = EditCardText(dialog, info.label);
        break;
    }
    case PRIM_KIND::Balloon: {
        CFukidasiPrimPropertyDialog dialog(owner);
        confirmed = EditCardText(dialog, info.balloon);
        break;
    }
    case PRIM_KIND::Question:
        confirmed = EditQuestion(owner, info.question);
        break;
    default:
        return false;
    }
    if (confirmed) {
        document.ApplySelectionInfo(info, TextAttribute::AllMarked);
    }
    return true;
}

} // namespace folvane
