/*
 * Checks the text forms of points, sizes and rects in both directions. Tables pair each text with
 * whether it should parse and the value expected, and every row goes through both the parse
 * function, which reports success, and the convenience reader, which gives a zero value on
 * failure. A last test writes values out and reads them back.
 */
#include <gtest/gtest.h>

#include "engine/containers/GeometryStrings.h"

using namespace engine;

// Blanks, signs and exponents are allowed, so "2e1" reads as 20. Unbalanced braces, trailing
// characters and non-finite numbers are refused.
TEST(GeometryStringsTest, Rects) {
    struct Case {
        const char* text;
        bool ok;
        Rect rect;
    } cases[] = {
        {"{{0,0},{32,32}}", true, Rect(0, 0, 32, 32)},
        {"{{2,4},{64,32}}", true, Rect(2, 4, 64, 32)},
        {" { { -1.5 , 2e1 } , { 3.25, +4 } } ", true, Rect(-1.5f, 20, 3.25f, 4)},
        {"{{0,0},{32,32}", false, Rect()},
        {"{{0,0},{32,32}}x", false, Rect()},
        {"{{0,0}{32,32}}", false, Rect()},
        {"{0,0,32,32}", false, Rect()},
        {"{{a,0},{32,32}}", false, Rect()},
        {"{{nan,0},{32,32}}", false, Rect()},
        {"{{inf,0},{32,32}}", false, Rect()},
        {"", false, Rect()},
    };
    for (const auto& c : cases) {
        // Filled with 9s so that a failed parse that wrote even part of its result would be
        // noticed.
        Rect r(9, 9, 9, 9);
        EXPECT_EQ(parseRect(c.text, &r), c.ok) << c.text;
        EXPECT_EQ(rectFromString(c.text), c.rect) << c.text;
        if (!c.ok) {
            EXPECT_EQ(r, Rect(9, 9, 9, 9)) << "a failed parse leaves the output alone: " << c.text;
        }
    }
}

TEST(GeometryStringsTest, PointsAndSizes) {
    struct Case {
        const char* text;
        bool ok;
        Point point;
    } cases[] = {
        {"{1,2}", true, Point(1, 2)},
        {"{-1.5,0}", true, Point(-1.5f, 0)},
        {"{ 0.25 ,\t-7 }", true, Point(0.25f, -7)},
        {"{1,2", false, Point()},
        {"1,2", false, Point()},
        {"{1;2}", false, Point()},
        {"{1,2,3}", false, Point()},
        {"{,}", false, Point()},
        {"{}", false, Point()},
    };
    for (const auto& c : cases) {
        // A null output is allowed when only the validity of the text matters.
        EXPECT_EQ(parsePoint(c.text, nullptr), c.ok) << c.text;
        EXPECT_EQ(pointFromString(c.text), c.point) << c.text;
        // Sizes share the point syntax, with x read as width and y as height, so one table serves
        // both.
        EXPECT_EQ(sizeFromString(c.text), Size(c.point.x, c.point.y)) << c.text;
    }
}

TEST(GeometryStringsTest, WrittenFormsParseBack) {
    // These values are exact in binary floating point, so the text round trip can be compared for
    // strict equality.
    Rect r(-2.5f, 3, 64, 0.125f);
    EXPECT_EQ(stringFromRect(r), "{{-2.5,3},{64,0.125}}");
    EXPECT_EQ(rectFromString(stringFromRect(r)), r);
    EXPECT_EQ(stringFromPoint(Point(1, -1)), "{1,-1}");
    EXPECT_EQ(stringFromSize(Size(3, 4)), "{3,4}");
}
