/*
 * Saves and loads the home folder settings with one script request, run as a job of the owner.
 * Save turns the settings into text before the job and Load splits the text after it, so the
 * member text carries the data in both directions. Exchange runs inside the job: it builds the
 * request, posts it and parses the reply.
 */
#include "dokubox/server/scripts/home_folder_request.h"

#include "dokubox/server/scripts/script_plain_texts.h"
#include "dokubox/server/scripts/script_replies.h"
#include "dokubox/server/scripts/script_request_owner.h"
#include "dokubox/server/wait/job_progress.h"
#include "platform/text.h"
#include "service/scripts/script_request_body.h"

namespace dokubox {

CHomeFolderRequest::CHomeFolderRequest(IScriptRequestOwner* owner) : owner(owner) {}

CHomeFolderRequest::~CHomeFolderRequest() = default;

bool CHomeFolderRequest::Save(const HomeFolderInfo& home) {
    if (!AcceptTypedValues({&home.path, &home.homeKey}, true, BoxesOnThisThread(*owner)))
        return false;
    // Exchange sends the member text, so it is replaced before the job and put back if the job
    // fails.
    const std::string previousText = text;
    text = HomeFolderText(home);
    const int result = owner->RunJob(
        platform::sjis("ホーム情報を保存しています..."), kAnimationId,
        [this](IJobProgress& progress) {
            progress.SetText(platform::sjis("ホームフォルダ情報を設定しています・・・"));
            return Exchange(progress, true) ? 1 : 0;
        });
    if (result != 1) {
        text = previousText;
        return false;
    }
    // Changed only after the server accepted the text.
    info = home;
    return true;
}

bool CHomeFolderRequest::Load(HomeFolderInfo& out) {
    const int result = owner->RunJob(
        platform::sjis("ホーム情報を読み込んでいます..."), kAnimationId,
        [this](IJobProgress& progress) {
            progress.SetText(platform::sjis("ホームフォルダ情報を取得しています・・・"));
            return Exchange(progress, false) ? 1 : 0;
        });
    if (result != 1)
        return false;
    // Split into a local first, so a malformed text leaves out and info untouched.
    HomeFolderInfo loaded;
    if (!SplitHomeFolderText(text, loaded))
        return false;
    out = loaded;
    info = loaded;
    return true;
}

bool CHomeFolderRequest::Exchange(IJobProgress& progress, bool store) {
    progress.SetRange(0, 1);
    const std::string plain = BuildHomeFolderPlainText(store, owner->GetKadaiId(), text);
    std::string reply;
    if (!PostScriptRequest(*owner, crypt, "[home send]", plain, owner->GetHomeScriptUrl(), reply))
        return false;
    std::string data;
    if (!ParseHomeFolderReply(reply, store, data))
        return false;
    progress.Complete();
    // Only a load takes over the reply's data.
    if (!store)
        text = data;
    return true;
}

} // namespace dokubox
