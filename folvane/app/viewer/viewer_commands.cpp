#include "folvane/app/viewer/viewer_commands.h"

#include "folvane/app/study/mondai_result_dialog.h"
#include "folvane/app/viewer/viewer_dialog.h"
#include "folvane/document/page/document_context.h"
#include "folvane/sound/mci_sound.h"

namespace folvane {

ViewerServices BinderViewerServices(MciSound& sound) {
    ViewerServices services;
    services.sendCommand = [&sound](const std::string& command) { sound.SendCommand(command); };
    return services;
}

bool ViewerCommands::Run(int command) {
    if (command != kCmdPreview || state_.sound == nullptr) {
        return false;
    }
    view_.EndTextEditing();
    view_.EndDrawEditing();
    DocumentContext& context = document_.context();
    const int shown = document_.currentPage();
    document_.page().selection().DeselectAll();
    view_.SetPreviewing(true);
    const int32_t outputFlag = context.outputFlag;
    context.outputFlag = 1;
    {
        CFovinaViewerDialog viewer(document_, state_, *state_.sound,
                                   BinderViewerServices(*state_.sound), owner_);
        viewer.SetMode(1);
        viewer.exec();
    }
    context.outputFlag = outputFlag;
    view_.SetPreviewing(false);
    if (document_.judging().questionPages != 0) {
        CMondaiResultDialog score(document_, owner_);
        score.DoModal();
    }
    view_.LayoutInPlace();
    // What the preview answered is no part of the binder: every page's
    // answers, question panel and peel seals are set back as the viewer's
    // start set them, and the thumbnails' pass loads and draws every page so.
    document_.judging().CountQuestions();
    view_.PrepareThumbnails();
    view_.ShowPage(shown);
    return true;
}

} // namespace folvane
