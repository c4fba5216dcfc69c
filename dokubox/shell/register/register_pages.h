#pragma once
// The three pages of the registration settings, child windows of the flow
// dialog (CRegisterFlowDialog) laid out from their dialog resources in
// dialog units: the choice of method (113), the entries for one file (114)
// and the entries for a group (115). White pages; every button is drawn by
// itself. The exchanged texts are code page 932.

#include "dokubox/server/scripts/script_records.h"
#include "dokubox/shell/dialogs/busy_animation.h"
#include "dokubox/shell/register/register_rules.h"

#include <QWidget>
#include <array>
#include <map>
#include <string>
#include <vector>

class QLabel;

namespace dokubox {

class CHeadingLabel;
class CImageTextButton;
class CImeEdit;
class CRegisterFlowDialog;
class CTipComboBox;

// The control numbers of the pages.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdFileName = 206;
inline constexpr int kIdTitleEdit = 225;
inline constexpr int kIdAuthorEdit = 226;
inline constexpr int kIdRepresentative = 232;
inline constexpr int kIdPerFile = 234;
inline constexpr int kIdGroup = 235;
inline constexpr int kIdFirstKeywordEdit = 238; // to 242
inline constexpr int kIdRestDefault = 243;
inline constexpr int kIdHeading = 249;

// What a page gives the flow for one registration.
struct RegisterEntry {
    ResourceRoomItem record;
    std::string keywordText;
};

class CRegisterPage : public QWidget {
public:
    // The control of that number; nullptr when the page has none.
    QWidget* Item(int id) const;
    // The control that takes the focus when the page is shown.
    virtual QWidget* FirstControl() const = 0;

protected:
    CRegisterPage(CRegisterFlowDialog& flow, const char* headingUtf8);

    template <class Control> Control* Place(int id, Control* control, QRect dialogUnits);
    QLabel* AddLabel(const char* utf8, int y);
    CImageTextButton* AddPlainButton(int id, const char* captionUtf8, int x, int y, int width);

    CRegisterFlowDialog& m_flow;
    const CDialogUnits m_units;
    CHeadingLabel* m_heading = nullptr;

private:
    std::map<int, QWidget*> m_items;
};

// Page 0: each file by itself, or all together as one group.
class CRegisterMethodDialog : public CRegisterPage {
public:
    explicit CRegisterMethodDialog(CRegisterFlowDialog& flow);
    QWidget* FirstControl() const override;
    // 2 before a choice, 0 per file, 1 group.
    int Choice() const { return m_choice; }

private:
    void Choose(int choice);

    CImageTextButton* m_perFileButton = nullptr;
    CImageTextButton* m_groupButton = nullptr;
    CImageTextButton* m_cancelButton = nullptr;
    int m_choice = 2;
};

// What pages 1 and 2 share: the title, author and five keyword edits and the
// texts they exchange.
class CRegisterEntryPage : public CRegisterPage {
public:
    // A copy of the page's record and its keyword text (the keywords trimmed).
    RegisterEntry Collect();

protected:
    CRegisterEntryPage(CRegisterFlowDialog& flow, const char* headingUtf8,
                       const char* firstLabelUtf8);
    // The edits, made after the control above them (the file name or the
    // combo), so that the tab order runs from the top down.
    void PlaceEntryEdits();
    void MoveTextsToControls();
    void MoveControlsToTexts();

    ResourceRoomItem m_record;
    // The labels beside the rows: the file name's (or the combo's), then the
    // title's, the author's and the keywords'; each names its control for a
    // screen reader.
    QLabel* m_firstLabel = nullptr;
    std::array<QLabel*, 2 + kKeywordCount> m_rowLabels{};
    CImeEdit* m_titleEdit = nullptr;
    CImeEdit* m_authorEdit = nullptr;
    std::array<CImeEdit*, kKeywordCount> m_keywordEdits{};
    std::string m_titleText;
    std::string m_authorText;
    std::array<std::string, kKeywordCount> m_keywordTexts;
};

// Page 1: one file at a time; the keywords carry over to the next file.
class CRegisterFileDialog : public CRegisterEntryPage {
public:
    explicit CRegisterFileDialog(CRegisterFlowDialog& flow);
    QWidget* FirstControl() const override;
    void SetFile(const std::string& path, bool binder, const std::string& title, bool last);

private:
    // "次へ"/"登録" (kIdOk) or "以降のファイルはデフォルト設定" (kIdRestDefault).
    void Confirm(int button);

    QLabel* m_fileName = nullptr;
    CImageTextButton* m_cancelButton = nullptr;
    CImageTextButton* m_nextButton = nullptr;
    CImageTextButton* m_restButton = nullptr;
    std::string m_fileNameText;
};

// Page 2: the whole group, with the file that represents it.
class CRegisterGroupDialog : public CRegisterEntryPage {
public:
    explicit CRegisterGroupDialog(CRegisterFlowDialog& flow);
    QWidget* FirstControl() const override;
    void SetItems(const std::vector<IdNameRecord>& items);

private:
    void SelectionChanged(int index);
    void Register();

    CImageTextButton* m_cancelButton = nullptr;
    CImageTextButton* m_registerButton = nullptr;
    CTipComboBox* m_representativeCombo = nullptr;
};

} // namespace dokubox
