#pragma once
// Holds back the painting of the main frame for the life of the lock, so that
// a merge of many tree and list changes paints once.

namespace dokubox {

class IFrameWindow;

class CWindowUpdateLock {
public:
    explicit CWindowUpdateLock(IFrameWindow* frame);
    ~CWindowUpdateLock();
    CWindowUpdateLock(const CWindowUpdateLock&) = delete;
    CWindowUpdateLock& operator=(const CWindowUpdateLock&) = delete;

private:
    IFrameWindow* frame;
    bool locked = false;
};

} // namespace dokubox
