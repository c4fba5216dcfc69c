/*
 * Turns the start file into the controller's start values, the user's profile and a ClientStart
 * that tells the frame what to do. The values go to the controller before the check for a missing
 * key, while the profile is filled only after it, so a refused start leaves the profile alone.
 * Title, drops, Home button and binder window then follow from the mode and the stored values.
 */
#include "dokubox/shell/app/start/client_start.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/util/debug_log.h"
#include "dokubox/shell/app/handoff/binder_answers.h"
#include "dokubox/shell/app/start/start_command.h"
#include "platform/text.h"
#include "service/handoff/handoff_texts.h"

#include <utility>

namespace dokubox {

const std::string& MainTitleText() {
    return platform::sjis("ヴァルト　カルミナ　ソレイユ　ドクボックス　Version 3.1.1");
}

ClientStart StartFolderClient(CFolderController& controller, std::string commandLine,
                              const ProgramFolders& folders) {
    CValtoCrypt params(kStartFileMagic);
    ReadStartCommandFile(params, commandLine, folders.kickFile);

    ClientStart start;
    start.title = MainTitleText();
    StartValues values;
    StartProfileTexts profile;
    start.missingKey = ReadStartValues(params.values, values, profile);
    // The map may be moved only now that ReadStartValues has read it. `params.values` is spent
    // from here on, which is why the binder window below is looked up in `values.parameters`.
    values.parameters = std::move(params.values);
    controller.SetStartValues(values);
    if (start.Stopped()) {
        start.stopMessage = StartCommandMessage(start.missingKey);
        // The message stays that of a broken start file; the developer is
        // told when the cause is the missing cipher component.
        start.cipherProblem = CipherComponentProblem(folders.program);
        if (!start.cipherProblem.empty()) {
            controller.GetLog().ErrorTagged("[start command]",
                                            platform::utf8ToCp932(start.cipherProblem));
        }
        return start;
    }

    start.acceptsDrops = values.mode == 0;
    if (values.mode != 0) {
        // Any SaveLoad text other than the save word, an absent one included, gives the title for
        // opening.
        start.title = platform::sjis(
            values.saveLoad == service::kSaveLoadSave ? "サーバーへほぞん" : "サーバーからひらく");
    }
    CUserProfile& user = controller.GetProfile();
    user.SetAuthCredentials(profile.authId, profile.authPass);
    controller.SetUserProfile(profile.userType, profile.loginId, profile.loginPass,
                              profile.userName, profile.grade, profile.classId);
    user.SetKadaiId(LeadingDecimal(profile.kadaiId));
    // Asked after SetKadaiId, since the answer rests on the number just stored.
    start.showHomeButton = user.HasKadai();
    // Once the reply is sent, no window is handed to the frame, and `binderWindow` keeps its 0.
    if (values.mode == 3 && !controller.IsReplySent()) {
        start.binderWindow = BinderWindow(values.parameters);
    }
    return start;
}

} // namespace dokubox
