#pragma once

#include "platform/drawing/DeviceContext.h"
#include "platform/drawing/Geometry.h"

namespace platform {

// Why an owner-drawn control is asked to draw (itemAction bits).
inline constexpr unsigned ODA_DRAWENTIRE = 0x0001;
inline constexpr unsigned ODA_SELECT = 0x0002;
inline constexpr unsigned ODA_FOCUS = 0x0004;

// The control's state at the request (itemState bits).
inline constexpr unsigned ODS_SELECTED = 0x0001; // held down
inline constexpr unsigned ODS_DISABLED = 0x0004;
inline constexpr unsigned ODS_FOCUS = 0x0010;

// The record WM_DRAWITEM points to (lParam). `dc` is a memory context with the item's own
// surface selected, and the dialog's font; `rect` is the item in its own pixels, at (0, 0).
// Both live only for the request.
struct DrawItemStruct {
    int controlId;
    unsigned itemAction;
    unsigned itemState;
    DeviceContext& dc;
    Rect rect;
};

}
