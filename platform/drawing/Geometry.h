#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle with exclusive right and bottom edges, as the drawing rules expect.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    Rect intersected(const Rect& o) const
    {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    }
    Rect united(const Rect& o) const
    {
        if (isEmpty())
            return o;
        if (o.isEmpty())
            return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    Rect translated(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    // Grown by `d` on every side.
    Rect inflated(int d) const { return {left - d, top - d, right + d, bottom + d}; }
    // Calls `f` with each part of this rectangle outside `hole`: none to four, the bands above
    // and below the hole first, then the sides.
    template <typename F> void forEachPartOutside(const Rect& hole, F f) const
    {
        const Rect cut = intersected(hole);
        if (cut.isEmpty()) {
            if (!isEmpty())
                f(*this);
            return;
        }
        const Rect parts[] = {
            {left, top, right, cut.top},
            {left, cut.bottom, right, bottom},
            {left, cut.top, cut.left, cut.bottom},
            {cut.right, cut.top, right, cut.bottom},
        };
        for (const Rect& part : parts) {
            if (!part.isEmpty())
                f(part);
        }
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}
