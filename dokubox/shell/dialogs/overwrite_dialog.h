#pragma once
// The overwrite question of the copy and upload jobs ("上書き確認"): the
// question text over four buttons, none of them the default. Esc and the
// close box answer "ｷｬﾝｾﾙ".

#include "dokubox/server/wait/job_progress.h"

#include <QDialog>
#include <string>

class QLabel;

namespace dokubox {

class COverwriteDialog : public QDialog {
    Q_OBJECT
public:
    // Control ids of the buttons, which are their results' names too.
    enum Control { IdYes = 1, IdCancel = 2, IdOverwriteAll = 212, IdQuestion = 213, IdNo = 216 };

    // message: code page 932.
    COverwriteDialog(std::string message, QWidget* owner);

    // Centred on the owner; an OVERWRITE_ANSWER.
    int DoModal();

protected:
    void reject() override; // Esc, close box

private:
    std::string message;
    QLabel* question = nullptr;
};

} // namespace dokubox
