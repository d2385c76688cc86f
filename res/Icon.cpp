// Icon 128: an alarm clock, 32 x 32 pixels in the 16 standard colours.
#include "res/Resource.h"
#include "res/ResourceTables.h"

namespace {

// a black, b maroon, c green, d olive, e navy, f purple, g teal, h silver,
// i grey, j red, k lime, l yellow, m blue, n fuchsia, o aqua, p white
constexpr std::uint32_t kPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

constexpr LPCSTR kRows[32] = {
    "....mmm..................mmm....", "...mmmmm...eeeeeeeeee...mmmmm...",
    "..mmmmmmmeeeeeeeeeeeeeemmmmmmm..", "..mmmmmeeeehhhhhhhhhheeeemmmmm..",
    "..mmmmeeehhpppppipppphheeemmmm..", "...mmeeehhpppppppppppphheeemm...",
    "....eeehppippppppppppippheee....", "....eehpppppppppppppppppphee....",
    "...eehhpppppppppppppppppphhee...", "...eehpippppppppppppppppiphee...",
    "..eehpppppppppppppppppjjppphee..", "..eehppppppppppppppppjjpppphee..",
    "..eehppppppppppppppjjjppppphee..", "..eehppppppppppppjjjppppppphee..",
    "..eehppppppppppjjjppppppppihee..", "..eehippppppppajjpppppppppphee..",
    "..eehppppppppaaaapppppppppphee..", "..eehpppppppaaapapppppppppphee..",
    "..eehppppppaaappapppppppppphee..", "..eehpppppaaapppapppppppppphee..",
    "...eehpippppppppapppppppiphee...", "...eehhpppppppppapppppppphhee...",
    "....eehpppppppppapppppppphee....", "....eeehppipppppappppippheee....",
    ".....eeehhppppppappppphheee.....", "......eeehhpppppipppphheee......",
    ".......eeeehhhhhhhhhheeee.......", ".........eeeeeeeeeeeeee.........",
    "...........eeeeeeeeee...........", ".......e................e.......",
    "......e.e..............e.e......", "................................",
};

} // namespace

const IconResource kIcons[1] = {{IDR_MAINFRAME, 32, 32, kPalette, kRows}};
