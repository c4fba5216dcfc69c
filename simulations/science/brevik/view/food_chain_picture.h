#pragma once
// The food-chain view's picture, composed off the screen: the field with
// its individuals, the population history with its label, the bars, the
// panel behind the buttons, the sunken frames and the blinking banner. The
// window copies it; the benchmark draws it without one.

#include "simulations/science/brevik/model/food_chain.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

namespace simulations::brevik {

// Classic window metrics the layout is computed with.
inline constexpr int SM_CXFRAME = 4;
inline constexpr int SM_CYFRAME = 4;
inline constexpr int SM_CYMENU = 19;

inline constexpr int kViewWidth = 600;
inline constexpr int kViewHeight = 472;
// The areas the step repaints.
inline const QRect kFieldArea{QPoint(11, 11), QPoint(443, 459)};
inline const QRect kGraphArea{QPoint(457, 11), QPoint(588, 196 + SM_CYFRAME / 2 - SM_CYMENU)};
inline const QRect kBarsArea{QPoint(457, 214), QPoint(588, 285)};
inline const QRect kGraphAndBarsArea{QPoint(457, 11), QPoint(588, 285)};
// The history scroll bar under the graph.
inline const QRect kScrollBarArea{457, 199 + SM_CYFRAME / 2 - SM_CYMENU, 132,
                                  SM_CYMENU - SM_CYFRAME / 2};

class CFoodChainPicture {
public:
    CFoodChainPicture();

    const QImage& image() const { return m_image; }

    // The background, the four sunken frames and the button panel.
    void DrawStatic();
    void DrawField(const CFoodChainModel& model);
    // labelSeconds < 0 labels the graph with its last shown sample.
    void DrawHistoryGraph(CFoodChainModel& model, int labelSeconds);
    void DrawBars(const CFoodChainModel& model);
    // What a step changed: the field, the banner, the graph and, with a new
    // sample, the bars.
    void DrawStep(CFoodChainModel& model, const StepReport& report);
    // The first text a font draws loads its files and makes its glyphs:
    // tens of milliseconds. This does it off the picture, one piece a call
    // (the graph's label, then each banner of a run), so that no tick waits
    // for it; false once nothing is left to prepare.
    bool PrepareText();

    // A new banner for the model's m_nBannerSeconds, at a random place.
    void PrepareBanner(const CFoodChainModel& model, RandomSource& random);
    void DrawBanner();
    void RemoveBanner() { m_banner.reset(); }
    bool HasBanner() const { return m_banner.has_value(); }
    QRect BannerRect() const { return m_banner ? m_banner->rect : QRect(); }

private:
    struct Banner {
        QFont font;
        QString text;
        QRect rect;
    };
    QImage m_image;
    QFont m_fontLabel;
    std::optional<Banner> m_banner;
    int m_preparedTexts = 0;
};

} // namespace simulations::brevik
