#pragma once
// Suspends the painting of a window for the life of the lock, so that a merge
// of many tree and list changes paints once.

#include <QPointer>
#include <QWidget>

namespace dokubox {

class CWindowUpdateLock {
public:
    explicit CWindowUpdateLock(QWidget* window);
    ~CWindowUpdateLock();
    CWindowUpdateLock(const CWindowUpdateLock&) = delete;
    CWindowUpdateLock& operator=(const CWindowUpdateLock&) = delete;

private:
    QPointer<QWidget> window;
    bool locked = false;
};

} // namespace dokubox
