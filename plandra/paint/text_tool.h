#pragma once
// The text tool (bit 0x8000): places text that the host's text callback
// gives, centred over the click, lets it be dragged, and paints it into the
// picture when it commits (on the same events as the selection tool).

#include "plandra/paint/paint_manager.h"
#include "plandra/paint/paint_tool.h"

#include <QFont>

#include <memory>
#include <string>
#include <vector>

namespace plandra {

class CTextTool : public CPaintTool {
public:
    explicit CTextTool(CPaintManager* manager);

    void OnSetCursor(IPaintWindow* window) override;
    void OnMouseMove(unsigned flags, int x, int y) override;
    void OnButtonDown(unsigned flags, int x, int y) override;
    void OnButtonUp(unsigned flags, int x, int y) override;
    void OnRButtonDown(unsigned, int, int) override { Commit(); }
    void OnRButtonUp(unsigned, int, int) override {}
    void OnCancel() override { Commit(); }
    void OnDeactivate() override { Commit(); }

    // Width and height of the text: the rows' heights added up, the widest
    // row plus half the width of "A".
    QSize Measure() const;
    // Writes the rows from (x, y) down; returns the frame rectangle (the
    // text's box grown by 2), drawn dotted when asked.
    QRect DrawTextAt(CBitmapDC& target, int x, int y, bool withFrame) const;
    void Place(int x, int y);
    void Commit();

    // Left, top, width, height of the placed text; empty when none.
    QRect TextBox() const { return box_; }
    const std::string& Text() const { return text_; }
    const LogFont& Font() const { return logFont_; }
    // The rows of a text cut at every "\r\n"; a trailing one adds no row.
    static std::vector<std::string> Rows(const std::string& text);

private:
    QRect FrameRect(int x, int y) const;
    void RestoreUnder(int x, int y);
    void MakeFont();

    int moving_ = 0;
    QRect box_;
    QFont font_;
    LogFont logFont_;
    ColorRef textColor_ = 0;
    std::string text_;
    std::unique_ptr<CBitmapDC> background_;
};

} // namespace plandra
