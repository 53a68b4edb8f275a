#include "config/OwnerDrawButton.h"

#include "platform/drawing/DeviceContext.h"

namespace vantrel {

using platform::Brush;
using platform::DeviceContext;
using platform::Pen;
using platform::StockBrush;
using platform::StockPen;

namespace {

constexpr int LogoWidth = 185;
constexpr int LogoHeight = 33;
// The text cells take the surface's grey, so they merge with it.
constexpr platform::ColorRef TextBackground = platform::rgb(192, 192, 192);

const Brush& lightGray()
{
    static const Brush brush = Brush::stock(StockBrush::LightGray);
    return brush;
}

// One connected line, drawn from the first point.
constexpr platform::Point CheckMark[] = {{2, 6}, {2, 9}, {3, 9}, {3, 5}, {3, 9}, {9, 3}, {9, 2}, {3, 8}};

}

OwnerDrawButton::OwnerDrawButton(int controlId, ConfigArtwork& artwork) : controlId_(controlId), artwork_(artwork) {}

void OwnerDrawButton::FillBackground(const platform::DrawItemStruct& item) { item.dc.fillRect(item.rect, lightGray()); }

void OwnerDrawButton::DrawLogo(const platform::DrawItemStruct& item)
{
    item.dc.fillRect(item.rect, lightGray());
    if (!artwork_.logoBitmap)
        return;
    DeviceContext memory = DeviceContext::compatibleWith(item.dc);
    platform::Bitmap* previous = memory.selectBitmap(&*artwork_.logoBitmap);
    item.dc.bitBlt(0, 0, LogoWidth, LogoHeight, memory, 0, 0, platform::RasterOp::SrcCopy);
    memory.selectBitmap(previous);
}

void OwnerDrawButton::DrawGroupFrame(const platform::DrawItemStruct& item, std::string_view title)
{
    DeviceContext& dc = item.dc;
    const int r = item.rect.right;
    const int b = item.rect.bottom;
    dc.fillRect(item.rect, lightGray());
    // Grey, then white one pixel right and down: the pair reads as an etched line.
    dc.selectBrush(lightGray());
    dc.selectPen(artwork_.shadowPen);
    dc.rectangle(0, 6, r - 1, b - 1);
    dc.selectBrush(Brush::stock(StockBrush::Null));
    dc.selectPen(Pen::stock(StockPen::White));
    dc.rectangle(1, 7, r, b);
    dc.setBkColor(TextBackground);
    // One pixel above the control: the opaque cells cover both lines behind the title.
    dc.textOut(5, -1, title);
}

void OwnerDrawButton::DrawCheckBox(const platform::DrawItemStruct& item, std::string_view text, bool checked)
{
    DeviceContext& dc = item.dc;
    if (item.itemState & platform::ODS_SELECTED) {
        // Held down: the text and the rest stay as the last request left them.
        dc.selectBrush(lightGray());
        dc.selectPen(Pen::stock(StockPen::Black));
        dc.rectangle(0, 0, 12, 12);
        dc.rectangle(1, 1, 11, 11);
        return;
    }
    dc.fillRect(item.rect, lightGray());
    dc.setBkColor(TextBackground);
    dc.textOut(17, -1, text);
    dc.selectBrush(lightGray());
    dc.selectPen(artwork_.shadowPen);
    dc.rectangle(0, 0, 12, 12);
    // White left and top edges over the grey outline: the box stands out.
    dc.selectBrush(Brush::stock(StockBrush::White));
    dc.selectPen(Pen::stock(StockPen::White));
    dc.rectangle(0, 0, 1, 11);
    dc.rectangle(0, 0, 11, 1);
    if (!checked)
        return;
    dc.selectPen(Pen::stock(StockPen::Black));
    dc.moveTo(CheckMark[0].x, CheckMark[0].y);
    for (std::size_t i = 1; i < std::size(CheckMark); ++i)
        dc.lineTo(CheckMark[i].x, CheckMark[i].y);
}

}
