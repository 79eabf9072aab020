// The twelve pointer shapes, drawn as rows of characters and turned into masks when the
// program is compiled:
//   '.'  transparent  (screen mask 1, cursor mask 0)
//   '#'  black        (screen mask 0, cursor mask 0)
//   'o'  white        (screen mask 0, cursor mask 1)
// Every shape is a white body in a black outline, so it reads on any background.
#include "toolkit/core/mouse_shapes.h"

#include <array>
#include <string_view>

namespace orlo {

namespace {

using Picture = std::array<std::string_view, 16>;

// Called only for a malformed picture: it is not constexpr, so compilation stops there.
void BadShapePicture() {}

// Turns one picture into the two masks, rows from top to bottom and columns from left to right.
// MouseShapes calls it in a constexpr initialiser, so the loops run in the compiler and the
// program holds the finished numbers. The hot spot is the pixel whose place the driver reports as
// the pointer position, given as column and row from 0 at the top left; the arrow's (1, 1) is the
// white pixel in its second row.
constexpr MouseShape Draw(uint8_t hot_x, uint8_t hot_y, const Picture& rows) {
    // Both masks start at zero, and the loop then replaces them row by row.
    MouseShape s{hot_x, hot_y, {}, {}};
    for (int r = 0; r < 16; ++r) {
        // A picture with too few rows is caught here too, because the array fills up with empty
        // strings of size 0. Without the test, the extra characters of a row that is too long
        // would be ignored silently.
        if (rows[r].size() != 16) BadShapePicture();  // every row is 16 pixels
        uint16_t screen = 0, cursor = 0;
        for (int c = 0; c < 16; ++c) {
            // The leftmost pixel is the highest bit: column 0 gives 0x8000 and column 15 gives
            // 0x0001. The arrow's second row, black, white, black and then 13 transparent pixels,
            // becomes screen mask 0x1FFF and cursor mask 0x4000.
            uint16_t bit = uint16_t(0x8000 >> c);
            // The driver ANDs the background with the screen mask and then XORs in the cursor
            // mask. A 1 and a 0 therefore keep the background, two zeros give black, and a 0 and a
            // 1 give white. The remaining pair, two ones, would invert the background, and no
            // character stands for it.
            switch (rows[r][c]) {
                case '.': screen |= bit; break;
                case '#': break;
                case 'o': cursor |= bit; break;
                // A space or a capital O ends up here as well, so a typing slip in a picture
                // cannot pass for a transparent or white pixel.
                default: BadShapePicture();
            }
        }
        // The top row must land at index 0, because SetPointerShape copies the masks to the
        // driver's buffer as they lie in memory, screen mask first and cursor mask after it.
        s.ScreenMask[r] = screen;
        s.CursorMask[r] = cursor;
    }
    // The hot spot has to be one of the 16 by 16 pixels, and the edges count: the pencil uses (0,
    // 15), its tip in the bottom left corner. The parameters are unsigned, so the upper limit is
    // the one test needed.
    if (hot_x > 15 || hot_y > 15) BadShapePicture();
    return s;
}

}  // namespace

// Defined constexpr, so a malformed picture stops the build.
constexpr MouseShape MouseShapes[PointerShapeCount] = {
    // PointerArrow
    Draw(1, 1, {
        "##..............",
        "#o#.............",
        "#oo#............",
        "#ooo#...........",
        "#oooo#..........",
        "#ooooo#.........",
        "#oooooo#........",
        "#ooooooo#.......",
        "#oooooooo#......",
        "#ooooo####......",
        "#oo#oo#.........",
        "#o##oo#.........",
        "##..#oo#........",
        ".....#oo#.......",
        ".....#oo#.......",
        "......##........",
    }),
    // PointerMove
    Draw(7, 7, {
        ".......#........",
        "......#o#.......",
        ".....#ooo#......",
        ".....##o##......",
        "......#o#.......",
        "..##..#o#..##...",
        ".#o####o####o#..",
        "#ooooooooooooo#.",
        ".#o####o####o#..",
        "..##..#o#..##...",
        "......#o#.......",
        ".....##o##......",
        ".....#ooo#......",
        "......#o#.......",
        ".......#........",
        "................",
    }),
    // PointerHourglass
    Draw(7, 8, {
        "..############..",
        "..#oooooooooo#..",
        "..############..",
        "...#oooooooo#...",
        "...#oooooooo#...",
        "....#o####o#....",
        ".....#o##o#.....",
        "......#oo#......",
        "......#oo#......",
        ".....#oooo#.....",
        "....#oo##oo#....",
        "...#oo####oo#...",
        "...#o######o#...",
        "..############..",
        "..#oooooooooo#..",
        "..############..",
    }),
    // PointerCrosshair
    Draw(7, 7, {
        "......###.......",
        "......#o#.......",
        "......#o#.......",
        "......#o#.......",
        "......#o#.......",
        "......#o#.......",
        "######.#.######.",
        "#ooooo#.#ooooo#.",
        "######.#.######.",
        "......#o#.......",
        "......#o#.......",
        "......#o#.......",
        "......#o#.......",
        "......#o#.......",
        "......###.......",
        "................",
    }),
    // PointerQuestion
    Draw(8, 7, {
        ".....######.....",
        "....#oooooo#....",
        "...#oo####oo#...",
        "...#oo#..#oo#...",
        "....##..#ooo#...",
        ".......#ooo#....",
        "......#ooo#.....",
        "......#oo#......",
        "......#oo#......",
        ".......##.......",
        "......#oo#......",
        "......#oo#......",
        ".......##.......",
        "................",
        "................",
        "................",
    }),
    // PointerPencil
    Draw(0, 15, {
        ".............##.",
        "............#oo#",
        "...........#ooo#",
        "..........###o#.",
        ".........#oo##..",
        "........#ooo#...",
        ".......#ooo#....",
        "......#ooo#.....",
        ".....#ooo#......",
        "....#ooo#.......",
        "...#ooo#........",
        "..##oo#.........",
        ".#oo##..........",
        ".#oo#...........",
        "#o##............",
        "##..............",
    }),
    // PointerTick
    Draw(3, 11, {
        "..............#.",
        ".............#o#",
        "............#oo#",
        "...........#oo#.",
        "..........#oo#..",
        ".........#oo#...",
        "........#oo#....",
        ".#.....#oo#.....",
        "#o#...#oo#......",
        "#oo#.#oo#.......",
        ".#oo#oo#........",
        "..#ooo#.........",
        "...#o#..........",
        "....#...........",
        "................",
        "................",
    }),
    // PointerIBeam
    Draw(6, 6, {
        "....##.##.......",
        "...#oo#oo#......",
        "....##o##.......",
        ".....#o#........",
        ".....#o#........",
        ".....#o#........",
        ".....#o#........",
        ".....#o#........",
        ".....#o#........",
        ".....#o#........",
        "....##o##.......",
        "...#oo#oo#......",
        "....##.##.......",
        "................",
        "................",
        "................",
    }),
    // PointerCross
    Draw(8, 7, {
        "..#...........#.",
        ".#o#.........#o#",
        "..#o#.......#o#.",
        "...#o#.....#o#..",
        "....#o#...#o#...",
        ".....#o#.#o#....",
        "......#o#o#.....",
        ".......#o#......",
        "......#o#o#.....",
        ".....#o#.#o#....",
        "....#o#...#o#...",
        "...#o#.....#o#..",
        "..#o#.......#o#.",
        ".#o#.........#o#",
        "..#...........#.",
        "................",
    }),
    // PointerHand
    Draw(7, 7, {
        ".......##.......",
        "......#oo##.....",
        "....##oo#oo#....",
        "...#oo#oo#oo###.",
        "...#oo#oo#oo#oo#",
        "...#oo#oo#oo#oo#",
        ".#.#oo#oo#oo#oo#",
        "#o##oo#oo#oo#oo#",
        "#oo#oo#oo#oo#oo#",
        "#oooooooooooooo#",
        ".#ooooooooooooo#",
        "..#oooooooooooo#",
        "...#oooooooooo#.",
        "....#oooooooo#..",
        "....#oooooooo#..",
        ".....########...",
    }),
    // PointerUpRightArrow
    Draw(14, 1, {
        "..............##",
        ".............#o#",
        "............#oo#",
        "...........#ooo#",
        "..........#oooo#",
        ".........#ooooo#",
        "........#oooooo#",
        ".......#ooooooo#",
        "......#oooooooo#",
        "......####ooooo#",
        ".........#oo#oo#",
        ".........#oo##o#",
        "........#oo#..##",
        ".......#oo#.....",
        ".......#oo#.....",
        "........##......",
    }),
    // PointerPointingHand
    Draw(6, 2, {
        "................",
        ".....###........",
        "....#ooo#.......",
        "....#ooo#.......",
        "....#ooo#.......",
        "....#ooo###.....",
        "....#ooo#oo###..",
        ".##.#ooo#oo#oo#.",
        "#oo##ooo#oo#oo#.",
        "#ooo#oooooooooo#",
        ".#oo#oooooooooo#",
        "..#ooooooooooo#.",
        "...#oooooooooo#.",
        "....#oooooooo#..",
        "....#oooooooo#..",
        ".....########...",
    }),
};

// This points into the table and is not a copy, which matters because SetPointerShape recognises
// the current shape by its address. A copy with equal masks would be sent to the driver again. The
// index picks an element by position, so the order of the Draw calls above must stay in step with
// the pointer constants; moving one picture would change what this and the other users of
// MouseShapes get.
const MouseShape* const ArrowPointer = &MouseShapes[PointerArrow];

}  // namespace orlo
