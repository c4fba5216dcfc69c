#pragma once
// CMondaiResultDialog (dialog 186, "問題成績"): the score of a binder with
// questions after its preview, on the score panel CMondaiResultStatic: the
// number of question pages, the pages answered all right and their share.
// Painting the panel judges the pages not judged yet (each reported as an
// intermediate study result), as the editor's preview leaves them.

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <array>

namespace folvane {

class CPageDocument;

class CMondaiResultStatic : public QWidget {
public:
    CMondaiResultStatic(CPageDocument& document, QWidget* parent);

    // Bitmap 189: the panel's 512 by 512 picture, drawn once.
    static const QImage& Picture();
    // The question pages, the pages right and the percentage, as last
    // painted.
    const std::array<int, 3>& Values() const { return values_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CPageDocument& document_;
    std::array<int, 3> values_{};
};

class CMondaiResultDialog : public QDialog {
public:
    explicit CMondaiResultDialog(CPageDocument& document, QWidget* parent = nullptr);

    // 2: the dialog's one button ("とじる") is Cancel.
    int DoModal();
    CMondaiResultStatic& Panel() const { return *panel_; }

private:
    CMondaiResultStatic* panel_;
};

} // namespace folvane
