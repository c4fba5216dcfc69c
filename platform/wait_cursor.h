#pragma once
// The wait cursor over every window of the program for a scope, as a
// program shows it while its window thread is busy.

namespace platform {

// Nothing where no window of the program is on the screen (a start that
// loads before its first window shows, or no graphical application at all):
// there the cursor would be set and put back unseen, and loading it from the
// cursor theme the first time costs milliseconds.
class ScopedWaitCursor {
public:
    ScopedWaitCursor();
    ~ScopedWaitCursor();
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;

private:
    bool shown_;
};

} // namespace platform
