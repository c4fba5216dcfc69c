#pragma once
// The retrieve request: in the exercise mode a teacher chooses a binder
// material, and the choice goes to the retrieve script under the request
// identifier of the start command. The request runs on the worker thread of
// the server-wait dialog while the user-interface thread waits in its modal
// loop.

#include "dokubox/server/crypt/crypt_component.h"
#include "dokubox/server/scripts/script_records.h"

#include <string>

class QWidget;

namespace dokubox {

class IScriptRequestOwner;

class CRetrieveRequest {
public:
    static constexpr int kAnimationId = 215;

    CRetrieveRequest(IScriptRequestOwner& owner, std::string scriptUrl);

    // Shows the server-wait dialog over parent and sends the choice; true when
    // the script took it.
    bool Send(const RetrieveChoice& choice, QWidget* parent);
    // The dialog's worker: the post itself.
    bool Exchange(const RetrieveChoice& choice);

private:
    IScriptRequestOwner& owner;
    std::string scriptUrl;
    CCryptComponent crypt;
};

} // namespace dokubox
