#pragma once
// What a job of the folder client (delete, copy, register, download, upload,
// home folder) sees of the dialog it runs behind: the dialog's texts and
// progress bar, the user's stop request, and the boxes and questions over
// the dialog, which the dialog puts to the user-interface thread. A job is a
// callable that runs on a worker thread and gets the dialog through this
// interface; whoever owns the window runs it (IJobRunner), and runs the
// shorter server calls behind the server-wait dialog the same way. The
// dialogs themselves are the shell's.

#include "dokubox/server/wait/client_boxes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace dokubox {

// The answers of the overwrite question ("上書き確認").
enum OVERWRITE_ANSWER : int {
    OVERWRITE_YES = 0,    // "はい": overwrite this item
    OVERWRITE_NO = 1,     // "いいえ": leave this item as it is
    OVERWRITE_ALL = 2,    // "すべて上書き": overwrite this and every later clash
    OVERWRITE_CANCEL = 3, // "ｷｬﾝｾﾙ": stop the job
};

class IJobProgress {
public:
    virtual ~IJobProgress() = default;
    // Texts are code page 932. From either thread.
    virtual void SetCaption(const std::string& text) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetRange(std::uint16_t lower, std::uint16_t upper) = 0;
    // SetRange(0, count), a count beyond the bar's range held at its end.
    void SetSteps(std::size_t count) {
        constexpr std::size_t kBarEnd = UINT16_MAX;
        SetRange(0, static_cast<std::uint16_t>(count < kBarEnd ? count : kBarEnd));
    }
    virtual void StepIt() = 0;   // one step; past the upper bound the bar starts again
    virtual void Complete() = 0; // the bar to its upper bound
    // The user's stop request (or the job's own, after a question).
    virtual bool IsCancelled() const = 0;
    virtual void Cancel() = 0;
    // The flag IsCancelled reads, for what watches it from another thread:
    // the server requests of the job end in flight when it is set. Null
    // when there is none to watch.
    virtual const std::atomic<bool>* CancelFlag() const { return nullptr; }
    // Boxes over the dialog, shown on the user-interface thread while the
    // worker waits for the answer.
    virtual IClientBoxes& Boxes() = 0;
    // The overwrite question with the text (code page 932), over the dialog;
    // an OVERWRITE_ANSWER. From the worker thread.
    virtual int AskOverwrite(const std::string& question) = 0;
};

// The job: non-zero means success.
using Job = std::function<int(IJobProgress& progress)>;
// A server call: runs on a worker thread; non-zero means success.
using ServerCall = std::function<int()>;

class IJobRunner {
public:
    virtual ~IJobRunner() = default;
    // Runs the job behind a modal dialog with the caption and animation
    // (211 transfers, 212 deleting); 1 when it returned non-zero, 2 when it
    // returned 0 or could not be started.
    virtual int RunJob(const std::string& caption, int animationId, const Job& job) = 0;
    // Runs the call behind the server-wait dialog ("サーバー通信中", on the
    // screen only when the call takes longer than two seconds) with the
    // message and animation (215); 1 when it returned non-zero, 2 when it
    // returned 0 or could not be started.
    virtual int RunServerCall(const std::string& message, int animationId,
                              const ServerCall& call) = 0;
};

} // namespace dokubox
