// Clicks of the viewer: a peel seal opens, an object's sound, attached file
// or link is played or opened, a question is answered.

#include "folvane/document/file/document_messages.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_slots.h"
#include "platform/text.h"

#include <type_traits>

namespace folvane {

namespace {

// Copies the header's sound, file and link into target; whether one was set.
bool reportAttachments(const PRIM& prim, ViewerClickTarget& target) {
    // An index of -1 and an empty link mean that nothing is attached; the matching field of target
    // then keeps its value.
    bool any = false;
    if (prim.soundIndex != -1) {
        target.soundIndex = prim.soundIndex;
        any = true;
    }
    if (prim.fileIndex != -1) {
        target.fileIndex = prim.fileIndex;
        any = true;
    }
    if (!prim.Link().empty()) {
        target.link = std::u16string(prim.Link());
        any = true;
    }
    return any;
}

// Only web addresses are handed to the desktop: a "file:" link or a path
// could start a program.
bool isWebLink(std::string_view link) {
    const auto starts = [&link](std::string_view scheme) {
        return link.size() > scheme.size() &&
               platform::equalsIgnoringAsciiCaseCp932(link.substr(0, scheme.size()), scheme);
    };
    return starts("http://") || starts("https://");
}

} // namespace

// Finds what a click at point reaches, fills result with its attachments and returns whether the
// click was taken. A page with a non-zero kyozaiFlag is handled by kyozai alone, and its objects
// are not looked at.
bool CPageData::ViewerHitTest(bool testOnly, FloatPoint point, float zoom,
                              std::array<AnswerRecord, 10>& answers, ViewerClickTarget& result,
                              KyozaiAnswerInput* input) {
    if (kyozaiFlag != 0) {
        const bool taken = kyozai.ClickAnswers(point, testOnly, zoom, answers, input);
        if (!taken) {
            kyozai.CloseAnswerLists();
        }
        return taken;
    }
    bool taken = false;
    const StackingOrder order(*this);
    order.WalkFromTop([&](const ObjectRef& ref) {
        // Separate from taken: decided ends the walk, even when the object hit has nothing to
        // offer. A plain shape on top therefore blocks the click from a picture with a link below
        // it.
        bool decided = false;
        VisitObject(*this, ref, [&](auto& slot) {
            using Kind = std::remove_cvref_t<decltype(slot)>;
            if constexpr (std::is_same_v<Kind, PRIM_TEXT>) {
                return; // old text never stays in use
            } else if constexpr (std::is_same_v<Kind, PRIM_QUESTION>) {
                // Any other hit code leaves decided false, so the click goes on to the objects
                // beneath the panel.
                if (SlotRecord<Kind>::HitCode(slot, point, zoom, false, false) == HIT_BODY) {
                    decided = true;
                    // A page has one question slot, so an ordinary page uses only the first answer
                    // record.
                    taken = slot.ClickInViewer(result, testOnly, point, zoom, answers[0]);
                }
            } else {
                if constexpr (std::is_same_v<Kind, PRIM_LABEL>) {
                    if (slot.opened) {
                        return; // open seals let clicks through
                    }
                }
                if (!SlotRecord<Kind>::HitTest(slot, point, zoom)) {
                    return;
                }
                decided = true;
                // Filled in for a seal too, although Peel decides whether the click is taken: the
                // click that peels a seal also plays its sound or opens its link, because the
                // caller acts on the target itself.
                const bool any = reportAttachments(slot.prim, result);
                if constexpr (std::is_same_v<Kind, PRIM_LABEL>) {
                    taken = slot.Peel(testOnly);
                } else {
                    taken = any;
                }
            }
        });
        return decided;
    });
    return taken;
}

bool CPageDocument::ClickInViewer(bool testOnly, FloatPoint point, int32_t viewWidth,
                                  const ViewerServices& services, KyozaiAnswerInput* input) {
    const int32_t width = page_->kyozaiFlag != 0 ? kQuestionPageWidth : pageWidth_;
    // A 720 wide page in a 1440 wide view gives a zoom of 2. A width of zero falls back to 1
    // instead of dividing by it.
    const float zoom = width > 0 ? static_cast<float>(viewWidth) / static_cast<float>(width) : 1;
    ViewerClickTarget target;
    const bool taken = page_->ViewerHitTest(
        testOnly, point, zoom, judging_.answers_[static_cast<std::size_t>(currentPage_)], target,
        input);
    // A test stops here, before any sound, file or link is started. Below, the three are
    // independent, and one click may start them all.
    if (testOnly) {
        return taken;
    }
    if (target.soundIndex != -1 && services.sendCommand) {
        // Whatever plays under either name is stopped and closed before the new sound starts.
        for (const char* command : {"stop music", "close music", "stop bgm", "close bgm"}) {
            services.sendCommand(command);
        }
        sounds_.Play(workFolder_, target.soundIndex, services.sendCommand);
        soundStarted = 1;
    }
    if (target.fileIndex != -1) {
        files_.RunFile(workFolder_, target.fileIndex);
    }
    if (!target.link.empty()) {
        std::string link = platform::utf16ToCp932(target.link);
        // The limit counts bytes of the converted text, not characters. Cutting comes before the
        // check, so the text that is checked is the text that is opened.
        if (link.size() > 1000) {
            link.resize(1000);
        }
        if (!isWebLink(link)) {
            ShowDocumentMessage(LinkRefusalText(), DocumentMessageIcon::Warning);
        } else if (services.openLink) {
            services.openLink(link);
        }
    }
    return taken;
}

} // namespace folvane
