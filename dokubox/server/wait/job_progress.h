#pragma once
// What a job of the folder client (delete, copy, register, download, upload,
// home folder) sees of the dialog it runs behind: the dialog's texts and
// progress bar, the user's stop request, and the bridge that puts questions
// and boxes to the user-interface thread, owned by the dialog. A job is a
// callable that runs on a worker thread and gets the dialog through this
// interface; whoever owns the window runs it (IJobRunner).

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace dokubox {

class IUiBridge;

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
        SetRange(0, static_cast<std::uint16_t>(
                        std::min<std::size_t>(count, std::numeric_limits<std::uint16_t>::max())));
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
    // Questions and boxes, shown over the dialog on the user-interface thread.
    virtual IUiBridge& Ui() = 0;
    // The overwrite question with the text (code page 932), over the dialog;
    // an OVERWRITE_ANSWER. From the worker thread.
    virtual int AskOverwrite(const std::string& question) = 0;
};

// The job: non-zero means success.
using Job = std::function<int(IJobProgress& progress)>;

class IJobRunner {
public:
    virtual ~IJobRunner() = default;
    // Runs the job behind a modal dialog with the caption and animation
    // (211 transfers, 212 deleting); 1 when it returned non-zero, 2 when it
    // returned 0 or could not be started.
    virtual int RunJob(const std::string& caption, int animationId, const Job& job) = 0;
};

} // namespace dokubox
