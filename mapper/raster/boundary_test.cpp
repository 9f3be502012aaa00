// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/raster/boundary.h"

#include "testing/tempdir.h"

#include <gtest/gtest.h>

namespace {

using namespace mapper::raster;

TEST(Boundary, RectanglesClipNodesStrictlyInside) {
    // Grid units 13..38: nodes 14..37 both ways.
    ClipMask m;
    CVLocs(m, 0.25, 0.25, 0.75, 0.75);
    EXPECT_EQ(m.clippedNodes(), 576);
    EXPECT_EQ(m(14, 14), 1);
    EXPECT_EQ(m(37, 37), 1);
    EXPECT_EQ(m(13, 20), 0);

    // Corners in the other order clip the same nodes.
    ClipMask back;
    CVLocs(back, 0.75, 0.75, 0.25, 0.25);
    EXPECT_EQ(back, m);

    // Edges through node centres clip nothing there; a zero-size rectangle clips nothing.
    ClipMask edge;
    CVLocs(edge, 0.01, 0.01, 0.05, 0.05); // centres of columns and rows 1 and 3
    EXPECT_EQ(edge.clippedNodes(), 1);
    EXPECT_EQ(edge(2, 49), 1); // row 2 from the top is row 49 from the bottom
    ClipMask none;
    CVLocs(none, 0.3, 0.3, 0.3, 0.3);
    EXPECT_EQ(none.clippedNodes(), 0);

    // The top-left node.
    ClipMask corner;
    CVLocs(corner, 0, 0, 0.015, 0.015);
    EXPECT_EQ(corner(1, 50), 1);
    EXPECT_EQ(corner.clippedNodes(), 1);
}

TEST(Boundary, FileKeepsMaskAndHalfWidths) {
    ClipMask m;
    CVLocs(m, 0.25, 0.25, 0.75, 0.75);
    m(51, 51) = 1; // outside the grid, but carried
    const std::string text = boundaryText(3, 12, m);
    int lines = 0;
    for (std::size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2)
        ++lines;
    EXPECT_EQ(lines, 2603);
    EXPECT_EQ(text.substr(0, 8), "03\r\n12\r\n");
    EXPECT_EQ(text.size(), 2 * 4 + 2601 * 3u);
    // Line of (i, j) is 2 + 51(i - 1) + j: node (14, 14) is line 677.
    EXPECT_EQ(text.substr(8 + (51 * 13 + 13) * 3, 3), "1\r\n");
    EXPECT_EQ(text.substr(text.size() - 3), "1\r\n");

    BoundaryRead r = readBoundaryText(text);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.kx, 3);
    EXPECT_EQ(r.ky, 12);
    EXPECT_EQ(r.mask, m);
    EXPECT_EQ(boundaryText(r.kx, r.ky, r.mask), text);

    // Commas, blanks and leading zeros are taken; a 2 clips like a 1.
    std::string loose = " 007, 0 2";
    for (int k = 1; k < 2601; ++k)
        loose += " 0";
    BoundaryRead l = readBoundaryText(loose);
    ASSERT_TRUE(l.ok) << l.message;
    EXPECT_EQ(l.kx, 7);
    EXPECT_EQ(l.mask(1, 1), 2);
    EXPECT_EQ(l.mask.clippedNodes(), 1);
}

TEST(Boundary, RefusesShortOrBadFiles) {
    std::string full = "03\r\n12\r\n";
    for (int k = 0; k < 2601; ++k)
        full += "0\r\n";
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {full.substr(0, full.size() - 3), "the file ends at item 2603 of 2603"},
        {"03\r\nx\r\n", "item 2 on line 2, \"x\", is not a number"},
        // items may share a line; a bad one is named by the line an editor shows
        {"\xEF\xBB\xBF"
         "03 12\r\n\r\n0 0;1\r\n",
         "item 4 on line 3, \"0;1\", is not a number"},
        {"03\n12\n1e9\n", "item 3 on line 3, \"1e9\", is too large"},
        {"16\r\n" + full.substr(4), "a kernel half-width of 16 lies outside 0 to 15"},
        {"03\r\n-1\r\n" + full.substr(8), "a kernel half-width of -1 lies outside 0 to 15"},
        {"", "the file ends at item 1 of 2603"},
    };
    for (const auto& c : cases) {
        BoundaryRead r = readBoundaryText(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.error);
    }
    // Saved by a spreadsheet that writes every cell with a decimal comma, the file loaded with kx
    // 3 and ky 0 where it says 4, and a mask from the halves of its numbers.
    std::string commas = "3,00\r\n4,00\r\n";
    for (int k = 0; k < 2601; ++k)
        commas += k == 700 ? "1,00\r\n" : "0,00\r\n";
    const BoundaryRead spreadsheet = readBoundaryText(commas);
    EXPECT_FALSE(spreadsheet.ok);
    EXPECT_EQ(spreadsheet.message,
              "the file holds more than its 2603 items, as the comma of \"3,00\" on line 1 parts "
              "two; it may be a decimal comma, where numbers in this file take a decimal point: "
              "\"3,00\"");
    // Cells apart by tabs: whole numbers apart by tabs and commas read the same, and the
    // refusal says both.
    const BoundaryRead cells = readBoundaryText("3,00\t4,00\r\n");
    EXPECT_EQ(cells.message,
              "item 1 on line 1, \"3,00\", is not a number: \"3,00\t4,00\". The comma of \"3,00\" "
              "may be a decimal comma (3.00) or part two items (3 and 00): the line's items stand "
              "apart by blanks or tabs, and numbers in this file take a decimal point. Write "
              "\"3.00\" if it is one number, with every other decimal comma of the line a point, "
              "or set all of the line's items apart by commas, or "
              "all by blanks or tabs, if it is two");
    // Taken in whole, a file larger than memory threw bad_alloc out of the reader.
    tavotest::TempDir dir;
    const BoundaryRead huge =
        readBoundaryFile(dir.sparse("huge.bdy", std::uintmax_t{64} << 30, full));
    EXPECT_FALSE(huge.ok);
    EXPECT_EQ(huge.message, "File too large (68719476736 bytes; at most 262144 can be read)");
}

} // namespace
