#pragma once
// The binder's side of the hand-off in a process of its own (binder-peer),
// for the folder client's tests: its window handle and the texts it got.

#include <QProcess>
#include <QString>

#include <string>
#include <vector>

namespace outside {

class BinderPeer {
public:
    // program: the path of binder-peer. handle() is 0 when it did not start.
    explicit BinderPeer(const QString& program) {
        process_.start(program, {});
        const std::string first = NextLine(10000);
        if (first.rfind("handle ", 0) == 0)
            handle_ = std::stoi(first.substr(7));
    }
    ~BinderPeer() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    BinderPeer(const BinderPeer&) = delete;
    BinderPeer& operator=(const BinderPeer&) = delete;

    int Handle() const { return handle_; }

    // The texts received so far ("copydata <dwData> <cbData> <text>"),
    // waiting up to `wait` ms for at least `count` of them. The peer prints a
    // text before it answers, so what a finished send delivered is here; with
    // count 0 a short look takes in what is on its way.
    const std::vector<std::string>& Received(std::size_t count = 0, int wait = 10000) {
        Drain();
        while (received_.size() < count && process_.waitForReadyRead(wait))
            Drain();
        if (count == 0 && process_.waitForReadyRead(200))
            Drain();
        return received_;
    }

private:
    void Drain() {
        while (process_.canReadLine()) {
            std::string line = process_.readLine().toStdString();
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            received_.push_back(line);
        }
    }
    std::string NextLine(int wait) {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(wait))
                return {};
        }
        std::string line = process_.readLine().toStdString();
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        return line;
    }

    QProcess process_;
    int handle_ = 0;
    std::vector<std::string> received_;
};

} // namespace outside
