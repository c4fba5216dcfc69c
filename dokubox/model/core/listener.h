#pragma once
// The observer pair between the controller and its views. The views attach
// their listener part to the controller; the controller raises no
// notification of its own, the views are refreshed by direct calls.

#include <cstdint>
#include <vector>

namespace dokubox {

class CListenerSubject;

class IListener {
public:
    virtual std::uint32_t OnNotify(std::uint32_t event, std::uint32_t value) = 0;

protected:
    ~IListener() = default;
};

// A view's listener part: attached once, detached by its destructor. Detach
// (destroy) the views before the controller.
class CListenerBase : public IListener {
public:
    explicit CListenerBase(CListenerSubject* subject = nullptr);
    virtual ~CListenerBase();
    CListenerBase(const CListenerBase&) = delete;
    CListenerBase& operator=(const CListenerBase&) = delete;

    void Attach(CListenerSubject* subject);
    CListenerSubject* GetSubject() const { return subject; }

private:
    CListenerSubject* subject = nullptr;
};

class CListenerSubject {
public:
    CListenerSubject() = default;
    virtual ~CListenerSubject() = default;
    CListenerSubject(const CListenerSubject&) = delete;
    CListenerSubject& operator=(const CListenerSubject&) = delete;

    virtual void AddListener(IListener* listener);
    // Removes the first entry equal to it; nothing when absent.
    virtual void RemoveListener(IListener* listener);
    // Calls every listener in the order of attachment.
    virtual void NotifyListeners(std::uint32_t event, std::uint32_t value);

private:
    std::vector<IListener*> listeners; // not owned
};

} // namespace dokubox
