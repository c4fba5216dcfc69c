/*
 * Links listeners to a subject through plain pointers that neither side owns. A CListenerBase
 * remembers the subject it was attached to and takes itself off that subject's list when
 * destroyed, so the subject has to outlive it.
 */
#include "dokubox/model/core/listener.h"

#include <algorithm>

namespace dokubox {

CListenerBase::CListenerBase(CListenerSubject* subject) {
    if (subject != nullptr) {
        Attach(subject);
    }
}

CListenerBase::~CListenerBase() {
    if (subject != nullptr) {
        subject->RemoveListener(this);
    }
}

void CListenerBase::Attach(CListenerSubject* newSubject) {
    subject = newSubject;
    if (subject != nullptr) {
        subject->AddListener(this);
    }
}

void CListenerSubject::AddListener(IListener* listener) {
    listeners.push_back(listener);
}

void CListenerSubject::RemoveListener(IListener* listener) {
    const auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end()) {
        listeners.erase(it);
    }
}

void CListenerSubject::NotifyListeners(std::uint32_t event, std::uint32_t value) {
    // A listener added during the round is not in the copy and is first called in the next one.
    const std::vector<IListener*> snapshot = listeners; // a listener may detach while notified
    for (IListener* listener : snapshot) {
        listener->OnNotify(event, value);
    }
}

} // namespace dokubox
