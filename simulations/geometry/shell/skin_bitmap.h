#pragma once
// The skin of a geometry program: a whole BMP file image stored as the
// resource of type "RT_MAP", decoded into a true-colour surface with the
// palette of its colour table kept beside it.

#include "simulations/common/resources.h"

#include <QImage>

#include <functional>
#include <string_view>
#include <vector>

namespace simulations::geometry {

inline constexpr int IDS_PALETTE_FAILED = 61400; // "パレットの作成に失敗しました。"
inline constexpr int IDS_BITMAP_FAILED = 61401; // "ビットマップの作成に失敗しました。"

// Texts both programs show under numbers of their own.
inline constexpr std::string_view kQuitQuestionText = "終了します。よろしいですか？";
inline constexpr std::string_view kNoTimerText = "タイマーが使用できません。";

// The texts of the two skin messages (UTF-8); empty for any other id.
std::string_view SkinMessage(int id);

struct SkinBitmap {
    QImage image; // null when the bitmap could not be made
    // As many entries as the bit depth gives (2, 16 or 256); the header's
    // count of used colours is not looked at.
    std::vector<QRgb> palette;
};

// Loads the skin; a palette or bitmap that cannot be made is reported through
// showMessage with its message id and the rest goes on.
SkinBitmap LoadSkinBitmap(const common::ResourceModule& module, int resourceId,
                          const std::function<void(int messageId)>& showMessage);

} // namespace simulations::geometry
