#pragma once
// The two choices of where to save that closing a changed binder offers,
// both titled "ほぞん": CSelectlocation2 (computer or server) and
// CSelectLocationBox (computer, server or the known location). OK means a
// choice was made: read m_choice.

#include <QDialog>

#include <vector>

namespace folvane {

// Choice values.
inline constexpr int kSaveOnComputer = 0;
inline constexpr int kSaveOnServer = 100;
inline constexpr int kSaveOverwrite = 200;

class CLocationDialog : public QDialog {
public:
    // A button: its identifier, text (UTF-8) and the choice it sets (-1
    // keeps the choice); every button but the last ends with OK, the last
    // with Cancel.
    struct Button {
        int id;
        const char* text;
        int choice;
    };

    // 1 (OK) or 2 (Cancel).
    int DoModal();
    int m_choice = kSaveOnComputer;

protected:
    CLocationDialog(QWidget* parent, const std::vector<Button>& buttons);
};

// Dialog 260: "パソコンにほぞんする" (choice 0), "サーバーにほぞんする"
// (1051, choice 100), "キャンセル".
class CSelectlocation2 : public CLocationDialog {
public:
    explicit CSelectlocation2(QWidget* parent = nullptr);
};

// Dialog 259: "パソコンにほぞんする" (the choice stays 0),
// "サーバーにほぞんする" (1051, 100), "上書きでほぞんする" (1052, 200),
// "キャンセル". The choice is 0 again whenever the dialog comes up.
class CSelectLocationBox : public CLocationDialog {
public:
    explicit CSelectLocationBox(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace folvane
