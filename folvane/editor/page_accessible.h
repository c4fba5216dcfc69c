#pragma once
// A shown page as readers meet it (the editor's page edit window and the
// viewer's canvas): a document named by the page's caption, whose drawn
// controls (platform/accessible_drawn.h) are the page's items in reading
// order (rules/page_reading.h): text frames and the material's texts
// readable as text, pictures and shapes by their kind, question panels and
// answers holding their choices as radio buttons with their labels and
// chosen state. In the viewer an item that reacts to a click is pressable;
// the press is that click.

#include "folvane/document/geometry/geometry.h"
#include "folvane/editor/rules/page_reading.h"
#include "platform/accessible_drawn.h"

#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

namespace folvane {

class CPageData;

// What a window that shows a page gives; the window derives from QWidget
// beside this.
class ShownPage : public platform::DrawnControls {
public:
    // The page shown; null while none is (the editor during a preview).
    virtual const CPageData* PageShown() const = 0;
    // What the page is called ("ページ3 - 名前").
    virtual QString PageTitle() const = 0;
    // Shown as the viewer shows it: questions in their shuffled order.
    virtual bool ShownAsOutput() const = 0;
    // A page rectangle (left, top, right, bottom at zoom 1) in the
    // window's coordinates.
    virtual QRect PageToWindow(const IntRect& bounds) const = 0;
    // A press on an item: the click at that page point (the viewer).
    virtual void PressPagePoint(FloatPoint) {}
    // The item the keys are on (its reading key); 0 for none.
    virtual uint64_t KeyItem() const { return 0; }

    // After a change of the page, of what is selected or of the item the
    // keys are on: readers learn which items went and came, and where the
    // keys are when they moved.
    void ReadingChanged();
    // The keys came to the window: readers hear the item they are on.
    void TellKeyItem();

    int drawnControlCount() const override;
    platform::DrawnControl drawnControl(int index) const override;
    bool pressDrawnControl(int index) override;
    QAccessible::Role drawnWidgetRole() const override { return QAccessible::Document; }
    bool drawnControlsNest() const override { return true; }
    QString drawnWidgetName() const override { return PageTitle(); }

private:
    struct Flat {
        ReadItem item; // without its parts
        int parent = -1;
    };
    // The items read once for the events in hand.
    const std::vector<Flat>& Reading() const;
    int IndexOf(uint64_t key) const;
    QWidget* Window() const;

    mutable std::optional<std::vector<Flat>> reading_;
    uint64_t toldKeys_ = 0;
};

// Tells the window, when it shows a page, that its page changed.
void TellReadersPageChanged(QWidget* window);

} // namespace folvane
