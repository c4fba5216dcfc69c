#include "folvane/app/viewer/viewer_commands.h"

#include "folvane/app/viewer/viewer_dialog.h"
#include "folvane/document/document_context.h"
#include "folvane/document/document_host.h"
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
    DocumentContext& context = document_.context();
    const int shown = document_.currentPage();
    const int32_t outputFlag = context.outputFlag;
    context.outputFlag = 1;
    {
        CFovinaViewerDialog viewer(document_, state_, *state_.sound,
                                   BinderViewerServices(*state_.sound), owner_);
        viewer.SetMode(1);
        viewer.exec();
    }
    context.outputFlag = outputFlag;
    if (context.host != nullptr) {
        context.host->ShowPage(shown);
        context.host->RefreshAll();
    }
    return true;
}

} // namespace folvane
