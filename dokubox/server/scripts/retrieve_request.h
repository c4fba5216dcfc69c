#pragma once
// The retrieve request: in the exercise mode a teacher chooses a binder
// material, and the choice goes to the retrieve script under the request
// identifier of the start command. The request runs as a server call of the
// owner, on the worker thread of the server-wait dialog while the
// user-interface thread waits in its modal loop.

#include "dokubox/server/crypt/crypt_component.h"
#include "dokubox/server/scripts/script_records.h"

#include <string>

namespace dokubox {

class IScriptRequestOwner;

class CRetrieveRequest {
public:
    static constexpr int kAnimationId = 215;

    CRetrieveRequest(IScriptRequestOwner& owner, std::string scriptUrl);

    // Sends the choice behind the owner's server-wait dialog; true when the
    // script took it.
    bool Send(const RetrieveChoice& choice);
    // The dialog's worker: the post itself.
    bool Exchange(const RetrieveChoice& choice);

private:
    IScriptRequestOwner& owner;
    std::string scriptUrl;
    CCryptComponent crypt;
};

} // namespace dokubox
