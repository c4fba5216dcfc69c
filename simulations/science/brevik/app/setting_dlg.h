#pragma once
// The settings dialog of the food chain: ten conditions, each an edit
// field and a slider that follow each other, and the buttons 新規開始,
// 初期設定 and キャンセル.

#include "platform/dialog_units.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QLineEdit;
class QSlider;

namespace simulations::brevik {

class CBrevikSounds;
class CImageButton;

// The ten values in the dialog's order: carnivores start, meals, starve
// seconds, speed %; herbivores the same four; plants start, spread seconds.
struct SettingValues {
    std::array<unsigned, 10> values{4, 3, 19, 60, 12, 4, 16, 49, 50, 16};
    friend bool operator==(const SettingValues&, const SettingValues&) = default;
};

class CSettingDlg : public QDialog {
    Q_OBJECT
public:
    enum : int { IDC_RESTART = 1024, IDC_DEFAULTS = 1025, IDC_CANCEL = 1026 };

    CSettingDlg(const SettingValues& values, CBrevikSounds* sounds, QWidget* parent);

    const SettingValues& values() const { return m_values; }
    QLineEdit* edit(int field) const { return m_edits[static_cast<std::size_t>(field)]; }
    QSlider* slider(int field) const { return m_sliders[static_cast<std::size_t>(field)]; }
    CImageButton* button(int id) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Reads every edit in order, with validation; false at the first that
    // fails (after its message). A number out of range is kept all the same.
    bool ReadControls();
    void WriteEdits();
    void OnEditChanged(int field);
    void OnSliderMoved(int field, int position);
    void OnDefaults();
    void Finish(int result);

    // Template 131's dialog units, of its font "ＭＳ Ｐゴシック" at 9 points.
    platform::DialogUnits m_units;
    SettingValues m_values;
    CBrevikSounds* m_sounds;
    std::array<QLineEdit*, 10> m_edits{};
    std::array<QSlider*, 10> m_sliders{};
    CImageButton* m_restart = nullptr;
    CImageButton* m_defaults = nullptr;
    CImageButton* m_cancel = nullptr;
    bool m_writing = false;
};

} // namespace simulations::brevik
