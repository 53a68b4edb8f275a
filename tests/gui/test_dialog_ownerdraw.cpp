/*
 * Follows owner-drawn controls from the WM_DRAWITEM request to the pixels on show. DrawingDialog
 * logs each request and answers it with a flat colour, so a test can compare the log with the
 * picture that DialogDriver::itemPicture hands back. Asking for a picture brings about any draw
 * that is due, which is why the tests call it before they read last(). The final test turns to the
 * mouse and checks which controls can be hit at a point.
 */
#include "test_dialog_support.h"

#include "platform/dialogs/Controls.h"
#include "platform/testing/DialogDriver.h"
#include "platform/dialogs/DrawItemStruct.h"
#include "platform/windows/qt/NativeWindow.h"
#include "platform/drawing/qt/TextRenderer.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A copy of what one request said. The surface and text sizes are measured while the message is
// being handled, when its device context is at hand.
struct Request {
    int id;
    unsigned action;
    unsigned state;
    Rect rect;
    Size surface;
    Size textExtent;
};

constexpr ColorRef Up = rgb(0, 0, 255);
constexpr ColorRef Down = rgb(255, 0, 0);

// Draws each item blue, or red while it is held down; after the first draw of 703 it only
// marks a pixel, to show that nothing was erased in between.
class DrawingDialog : public dialogtest::RecordingDialog {
public:
    DrawingDialog() : RecordingDialog(nullptr, "ConfigDialog") {}
    std::vector<Request> requests;

    LResult windowProc(const Message& message) override
    {
        // Everything else goes to the recorder, so got() still sees the clicks.
        if (message.id != WM_DRAWITEM)
            return RecordingDialog::windowProc(message);
        auto& item = *reinterpret_cast<DrawItemStruct*>(message.lParam);
        // Logged before the count below is taken, so the first draw of 703 counts 1 and the second
        // counts 2.
        requests.push_back({item.controlId, item.itemAction, item.itemState, item.rect, item.dc.size(),
            item.dc.textExtent("Flip Image")});
        const bool again = item.controlId == 703 && countFor(703) > 1;
        if (again)
            item.dc.fillRect({0, 0, 1, 1}, Brush::solid(rgb(0, 255, 0)));
        else
            item.dc.fillRect(item.rect, Brush::solid(item.itemState & ODS_SELECTED ? Down : Up));
        return 0;
    }

    int countFor(int id) const
    {
        int n = 0;
        for (const Request& r : requests)
            n += r.id == id;
        return n;
    }
    // Needs at least one logged request, as back() on an empty vector is undefined.
    const Request& last() const { return requests.back(); }
};

// The middle lies clear of the corner pixel that a repeated draw of 703 marks.
Pixel centre(const Bitmap& picture) { return picture.pixel(picture.width() / 2, picture.height() / 2); }

}

TEST(DialogOwnerDraw, ItemsDrawOnTheirOwnSurfaceWithTheDialogFont)
{
    DrawingDialog dialog;
    ASSERT_TRUE(dialog.create());
    dialog.show(ShowCommand::Show);
    DialogDriver driver(dialog);
    auto picture = driver.itemPicture(701);
    ASSERT_TRUE(picture);
    // This refers into the vector, so it is used up before the grabs below: another push_back
    // could move the elements.
    const Request& first = dialog.last();
    EXPECT_EQ(first.id, 701);
    EXPECT_EQ(first.action, ODA_DRAWENTIRE);
    EXPECT_EQ(first.state & ODS_SELECTED, 0u);
    const Rect item = dialog.itemRect(701);
    // The rectangle starts at 0, 0 wherever the control sits in the dialog, because the surface is
    // the item's own.
    EXPECT_EQ(first.rect, (Rect{0, 0, item.width(), item.height()}));
    EXPECT_EQ(first.surface, (Size{item.width(), item.height()}));
    // The handler selects no font, so equal extents mean that the device context arrived with the
    // dialog's font in it.
    EXPECT_EQ(first.textExtent, TextRenderer::extent(Font{"s", 10, 0, false}, "Flip Image"));
    EXPECT_EQ(centre(*picture), pixelOf(0, 0, 255));
    // Once each item has drawn, a paint that is no request shows the pictures without asking.
    dialog.native()->widget()->grab();
    const std::size_t drawn = dialog.requests.size();
    EXPECT_EQ(drawn, 8u); // every owner-drawn control, once
    dialog.native()->widget()->grab();
    EXPECT_EQ(dialog.requests.size(), drawn);
    dialogtest::drain();
}

TEST(DialogOwnerDraw, AHeldButtonIsDrawnSelectedUntilReleasedThenClicks)
{
    DrawingDialog dialog;
    ASSERT_TRUE(dialog.create());
    dialog.show(ShowCommand::Show);
    DialogDriver driver(dialog);
    // Draws the button once while it is up, so that the next request can only come from the press.
    driver.itemPicture(702);
    ASSERT_TRUE(driver.press(702, true));
    auto held = driver.itemPicture(702);
    EXPECT_EQ(dialog.last().id, 702);
    EXPECT_TRUE(dialog.last().state & ODS_SELECTED);
    // Tested as a bit, since one request may combine several actions.
    EXPECT_TRUE(dialog.last().action & ODA_SELECT);
    EXPECT_EQ(centre(*held), pixelOf(255, 0, 0));
    // Without the drain, a click still waiting in the queue would go unnoticed and the check would
    // prove nothing.
    dialogtest::drain();
    EXPECT_FALSE(dialog.got(702, BN_CLICKED)); // not yet: only the release clicks

    ASSERT_TRUE(driver.press(702, false));
    auto released = driver.itemPicture(702);
    EXPECT_FALSE(dialog.last().state & ODS_SELECTED);
    EXPECT_EQ(centre(*released), pixelOf(0, 0, 255));
    dialogtest::drain();
    EXPECT_TRUE(dialog.got(702, BN_CLICKED));
}

TEST(DialogOwnerDraw, InvalidateAsksAgainWithoutErasing)
{
    DrawingDialog dialog;
    ASSERT_TRUE(dialog.create());
    dialog.show(ShowCommand::Show);
    DialogDriver driver(dialog);
    driver.itemPicture(703);
    dialog.invalidateItem(703);
    auto again = driver.itemPicture(703);
    // One draw for the first picture and one for the invalidation.
    EXPECT_EQ(dialog.countFor(703), 2);
    EXPECT_EQ(dialog.last().action, ODA_DRAWENTIRE);
    EXPECT_EQ(again->pixel(0, 0), pixelOf(0, 255, 0));
    EXPECT_EQ(centre(*again), pixelOf(0, 0, 255)); // the first picture is still there
    dialogtest::drain();
}

TEST(DialogOwnerDraw, DisabledDecorationsTakeNoInput)
{
    DrawingDialog dialog;
    ASSERT_TRUE(dialog.create());
    dialog.show(ShowCommand::Show);
    QWidget* top = dialog.native()->widget();
    // A point on the surface 802 and inside the frame 803, clear of every enabled control.
    const Rect frame = dialog.itemRect(803);
    // Three pixels in from the lower left corner: a frame with left 10 and bottom 90 gives the
    // point 13, 87.
    const QPoint inside(frame.left + 3, frame.bottom - 3);
    // Qt's childAt does find widgets that are merely disabled, so null means that the decorations
    // are passed over by the mouse as well.
    EXPECT_EQ(top->childAt(inside), nullptr);
    EXPECT_FALSE(DialogDriver(dialog).click(802));
    // The enabled logo above the surface does take it.
    const Rect logo = dialog.itemRect(801);
    EXPECT_NE(top->childAt(QPoint(logo.left + 2, logo.top + 2)), nullptr);
    dialogtest::drain();
}
