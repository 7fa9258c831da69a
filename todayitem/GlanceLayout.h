// Where the glance view (a line per profile) puts its lines and what of a line's texts
// fits: the value is never cut inside a word, so a number is shown whole or not at all.
#pragma once
#include <windows.h>

#include <functional>

// The lines' left edge (right of the icon, where a profile's SMS text starts too), their
// top, the space kept right of a value for the unread dot, and between name and value.
int GlanceLeft();
int GlanceTop();
int GlanceDotSpace();
int GlanceGap();

struct GlanceLine {
    int top;
    int height;
};

// Stacks lines of the given text heights below the top, each at least as tall as the
// icon's text row; returns the height the item needs (at least `minimum`).
int LayOutGlanceLines(const int* textHeights, int count, int minimum, GlanceLine* lines);

// The line whose rows hold y; -1 above, between none, below the last.
int GlanceLineAt(const GlanceLine* lines, int count, int y);

// How much of a line's name and value are drawn in `width` pixels: a measure gives the
// width of a text's first n characters in the name's or the value's font. The value keeps its place first: the name is cut
// with «…» (or left out) to make room; a value wider than the whole line loses its last
// words, never part of one, and ends in «…».
struct GlanceFit {
    int nameChars;       // characters of the name drawn, 0 = none
    bool nameEllipsis;   // «…» after them
    int valueChars;
    bool valueEllipsis;
};
using TextMeasure = std::function<int(LPCWSTR, int)>;
GlanceFit FitGlanceLine(LPCWSTR name, LPCWSTR value, int width, const TextMeasure& measureName,
                        const TextMeasure& measureValue);
