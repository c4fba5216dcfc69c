#pragma once
// The ticks of the timer a window runs for itself (a held button's repeat),
// counted as the window is sent them, so that a test waits for the ticks a
// behaviour needs rather than for the time they would take on an idle
// machine.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTest>

#include <functional>
#include <utility>

namespace simulations::common::test_support {

class TimerTicks : public QObject {
public:
    // Counts the timer events sent to target from now on; beforeEach, when
    // given, sees each time what the earlier ticks left, before the window
    // handles the next one.
    explicit TimerTicks(QObject* target, std::function<void()> beforeEach = {})
        : m_target(target), m_beforeEach(std::move(beforeEach)) {
        target->installEventFilter(this);
    }
    ~TimerTicks() override {
        if (m_target)
            m_target->removeEventFilter(this);
    }
    TimerTicks(const TimerTicks&) = delete;
    TimerTicks& operator=(const TimerTicks&) = delete;

    int Count() const { return m_count; }
    // Serves events until n more ticks were handled; false after 30 s.
    bool WaitFor(int n) {
        const int until = m_count + n;
        return QTest::qWaitFor([this, until] { return m_count >= until; }, 30000);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_target && event->type() == QEvent::Timer) {
            if (m_beforeEach)
                m_beforeEach();
            ++m_count;
        }
        return false;
    }

private:
    QPointer<QObject> m_target;
    std::function<void()> m_beforeEach;
    int m_count = 0;
};

} // namespace simulations::common::test_support
