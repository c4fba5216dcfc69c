#pragma once
// The small dialogs through which the editor asks for an object's
// properties: the texts of peel seals, sticky notes and flashcard captions,
// the sticky-note kind, the question panel's layout, headings and correct
// answers, the colours of a question panel and of a sticky note's frame and
// background, the colour dialog behind every colour chip, and the font size
// pop-up at the mouse. Each only exchanges its members with its caller: the
// caller sets them, runs DoModal (1 OK, 2 Cancel) and reads them after OK.
// Texts are QString here; the caller converts them to the objects' texts.
// Controls carry their template ids in their object names ("control1003").

#include <QColor>
#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace folvane {

class CPropertyDialog : public QDialog {
public:
    int DoModal();

protected:
    CPropertyDialog(QWidget* parent, const char* caption);
};

// Dialogs 140 "めくりシールの文字入力" and 147 "ふせんシールの文字入力": one
// multi-line edit (1003) that takes Enter, with the input method open. The
// peel seal's text is cut at 60 bytes of code page 932.
class CObjectTextDialog : public CPropertyDialog {
public:
    QString m_text;

protected:
    CObjectTextDialog(QWidget* parent, const char* caption, int byteLimit);
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    void Limit();

    QPlainTextEdit* edit_ = nullptr;
    int byteLimit_ = 0;
};

class CFusenPrimPropertyDialog : public CObjectTextDialog {
public:
    static constexpr int kByteLimit = 60;
    explicit CFusenPrimPropertyDialog(QWidget* parent = nullptr);
};

class CFukidasiPrimPropertyDialog : public CObjectTextDialog {
public:
    explicit CFukidasiPrimPropertyDialog(QWidget* parent = nullptr);
};

// Dialog 195 "文字を入力": one edit (1032), the input method open.
class CFlashcardCaptionDialog : public CPropertyDialog {
public:
    explicit CFlashcardCaptionDialog(QWidget* parent = nullptr);
    QString m_text;

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    QLineEdit* edit_ = nullptr;
};

// Dialog 153 "ふきだしのしゅるい": five radios; m_kind is the index in the
// template's order (1031, 1032, 1033, 1034, 1035), -1 for none; on screen
// 1035 ("星形のふきだし") stands between 1033 and 1034.
class CFukidasiTypeDialog : public CPropertyDialog {
public:
    explicit CFukidasiTypeDialog(QWidget* parent = nullptr);
    int m_kind = -1;

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    QButtonGroup* kinds_ = nullptr;
};

// Dialog 178 "問題パネルプロパティ": the layout radios (1019 to 1027, 1024
// "３×３" hidden), headings A to D (1032 to 1035) with their "正解" boxes
// (1060 to 1063), the number in the hidden edit 1044. The fifth text no
// control shows passes through unchanged.
class CMondaiPropertyDialog : public CPropertyDialog {
public:
    explicit CMondaiPropertyDialog(QWidget* parent = nullptr);
    std::array<QString, 5> m_texts;
    int m_layout = -1;
    int m_number = 0;
    std::array<int, 4> m_correct{};

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    QButtonGroup* layouts_ = nullptr;
    std::array<QLineEdit*, 4> headings_{};
    std::array<QCheckBox*, 4> correct_{};
    QLineEdit* number_ = nullptr;
};

// A colour chip: a flag whether it holds a colour, and the colour.
struct ColorChip {
    uint8_t hasColor = 0;
    QColor color;
};

// Dialogs 177 "問題パネル色設定" (文字色 1010, ボタンの色 1006, 背景色 1007)
// and 148 "わくやはいけいの色せってい" (わくの色 1006, はいけいの色 1007; the
// text colour 1010 hidden). A click on a chip opens the colour dialog with
// its colour (black when it has none); OK sets it.
class CChipColorDialog : public CPropertyDialog {
public:
    // The chips in the order text (1010), frame or button (1006), background (1007).
    std::array<ColorChip, 3> m_chips{};

protected:
    CChipColorDialog(QWidget* parent, const char* caption, const std::array<const char*, 3>& labels,
                     bool showText);
    void showEvent(QShowEvent* event) override;

private:
    void Pick(int chip);
    std::array<QAbstractButton*, 3> buttons_{};
};

class CMondaiColorDialog : public CChipColorDialog {
public:
    explicit CMondaiColorDialog(QWidget* parent = nullptr);
};

class CFukidasiBackgroundPropertyDialog : public CChipColorDialog {
public:
    explicit CFukidasiBackgroundPropertyDialog(QWidget* parent = nullptr);
};

} // namespace folvane
