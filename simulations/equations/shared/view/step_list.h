#pragma once
// The step list of both equation programs without its window: numbered
// captions and, below each, the equation the step left, drawn with the
// glyphs of the term model; in the applied-problem program also the entered
// equation in a raised box and the underlined answer line. It lays its
// entries out in list coordinates, keeps the scroll position in pixels and
// paints the visible run of entries into a picture of the client size.

#include "simulations/equations/shared/view/equation_program.h"
#include "simulations/equations/shared/view/win_rect.h"

#include "simulations/equations/engine/equation.h"

#include "simulations/common/rle_bitmap.h"

#include <QFont>
#include <QImage>
#include <QSize>

#include <functional>
#include <string>
#include <vector>

namespace simulations::equations {

enum EntryType : int { ENTRY_TEXT = 0, ENTRY_EXP = 1, ENTRY_BOXED = 2, ENTRY_ANSWER = 3 };

// The colour of the plain-equation program's whole list.
inline constexpr QRgb kStepListInk = 0xFF0000BE; // RGB(0, 0, 190)
inline constexpr QRgb kBlack = 0xFF000000;

struct ScrollData {
    int nType = ENTRY_TEXT;
    WinRect rcEntry;
    QPoint ptText;      // the text, or an answer's unit
    QPoint ptExp;       // where the term is drawn
    std::string pText;  // code page 932; an answer's unit
    ExpPtr pExp;        // the entry's own copy
    std::string pText2; // an answer's label
    QPoint ptText2;
    QRgb crText = kBlack;
};

// An entry as one line of text (UTF-8), as a screen reader reads it: a
// caption as shown, a term as its text (exp_text.h), the answer line as
// "答  ", the right side and the unit.
std::string EntryText(const ScrollData& entry);

enum class ScrollRequest { LineUp, LineDown, PageUp, PageDown, Top, Bottom, Thumb };

class CStepList {
public:
    CStepList(Variant variant, QSize client, const common::CRleBitmap& glyphs);

    // A caption: numbered "(n) text", except that a text beginning with "$"
    // is dropped once a numbered caption exists; before that the applied-
    // problem program shows it without a number and the "$", the plain one
    // numbers it without the "$".
    void AddText(const std::string& text, QRgb colour = kBlack);
    void AddExp(const CExp& term, bool boxed = false);
    // The answer line: "答  ", the equation's right side and the unit,
    // right-aligned.
    void AddAnswer(const std::string& unit, const CEquExp& equation);
    void Clear();
    bool IsEmpty() const { return m_nEntryCount == 0; }
    void ScrollToEnd();

    struct ScrollRange {
        int maximum = 0;
        int page = 1;
        bool enabled() const { return maximum >= page; }
    };
    ScrollRange VerticalRange() const;
    ScrollRange HorizontalRange() const;
    void Scroll(Qt::Orientation bar, ScrollRequest request, int position = 0);

    // The visible part, as the window shows it.
    void Paint(QImage& target) const;
    QSize client() const { return m_client; }
    const std::vector<ScrollData>& entries() const { return m_entries; }
    int entryCount() const { return m_nEntryCount; }
    int stepNumber() const { return m_nStepNumber; }
    int scrollX() const { return m_nScrollX; }
    int scrollY() const { return m_nScrollY; }
    int contentWidth() const { return m_nContentWidth; }
    int contentHeight() const { return m_nContentHeight; }
    const QFont& font() const { return m_font; }

    // Called after every change: the window invalidates and sets its bars.
    std::function<void()> onChanged;

private:
    QSize TextSize(const std::string& text) const;
    // A copy of the term placed with its box's top-left at (x, y); the box.
    WinRect Place(const CExp& term, int x, int y, QPoint* pen) const;
    void Store(ScrollData entry);
    void Changed() const;
    void DrawEntry(QImage& target, const ScrollData& e, QPoint shift) const;

    Variant m_variant;
    const common::CRleBitmap& m_glyphs;
    QFont m_font;
    QSize m_client;
    int m_nScrollX = 0;
    int m_nScrollY = 0;
    int m_nContentWidth = 0;
    int m_nContentHeight = 0;
    std::vector<ScrollData> m_entries;
    int m_nEntryCount = 0; // the valid entries; clearing keeps the array
    int m_nStepNumber = 0;
};

} // namespace simulations::equations
