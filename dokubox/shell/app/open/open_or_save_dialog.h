#pragma once
// "ファイルのダウンロード" (dialog 253): before an Office file of the server
// is fetched, whether the user wants to open it or to save it.

#include <QDialog>
#include <string>

class QLabel;

namespace dokubox {

class COpenOrSaveDialog : public QDialog {
public:
    enum Choice { Open = 0, Save = 1, Cancel = 2 };

    // The text of control 270 (code page 932), cut with an ellipsis when long.
    explicit COpenOrSaveDialog(std::string fileText, QWidget* parent = nullptr);

    // Open, Save or Cancel.
    int DoModal(QWidget* parent);
    QLabel* FileLabel() const { return fileLabel; }

protected:
    void accept() override; // Enter and "開く": open
    void reject() override; // Esc, the close box and "キャンセル"

private:
    std::string m_fileText;
    QLabel* fileLabel = nullptr;
    int choice = Cancel;
};

} // namespace dokubox
