// Icon 128: an alarm clock, 32 x 32 pixels in the 16 standard colours, as XPM: a header of
// width, height, colour count and characters per pixel, one line per colour, then the rows.
#include "res/Resource.h"
#include "res/ResourceTables.h"

namespace {

constexpr LPCSTR kPicture[] = {
    "32 32 17 1",
    ". c None",
    "a c #000000", // black
    "b c #800000", // maroon
    "c c #008000", // green
    "d c #808000", // olive
    "e c #000080", // navy
    "f c #800080", // purple
    "g c #008080", // teal
    "h c #C0C0C0", // silver
    "i c #808080", // grey
    "j c #FF0000", // red
    "k c #00FF00", // lime
    "l c #FFFF00", // yellow
    "m c #0000FF", // blue
    "n c #FF00FF", // fuchsia
    "o c #00FFFF", // aqua
    "p c #FFFFFF", // white
    "....mmm..................mmm....",
    "...mmmmm...eeeeeeeeee...mmmmm...",
    "..mmmmmmmeeeeeeeeeeeeeemmmmmmm..",
    "..mmmmmeeeehhhhhhhhhheeeemmmmm..",
    "..mmmmeeehhpppppipppphheeemmmm..",
    "...mmeeehhpppppppppppphheeemm...",
    "....eeehppippppppppppippheee....",
    "....eehpppppppppppppppppphee....",
    "...eehhpppppppppppppppppphhee...",
    "...eehpippppppppppppppppiphee...",
    "..eehpppppppppppppppppjjppphee..",
    "..eehppppppppppppppppjjpppphee..",
    "..eehppppppppppppppjjjppppphee..",
    "..eehppppppppppppjjjppppppphee..",
    "..eehppppppppppjjjppppppppihee..",
    "..eehippppppppajjpppppppppphee..",
    "..eehppppppppaaaapppppppppphee..",
    "..eehpppppppaaapapppppppppphee..",
    "..eehppppppaaappapppppppppphee..",
    "..eehpppppaaapppapppppppppphee..",
    "...eehpippppppppapppppppiphee...",
    "...eehhpppppppppapppppppphhee...",
    "....eehpppppppppapppppppphee....",
    "....eeehppipppppappppippheee....",
    ".....eeehhppppppappppphheee.....",
    "......eeehhpppppipppphheee......",
    ".......eeeehhhhhhhhhheeee.......",
    ".........eeeeeeeeeeeeee.........",
    "...........eeeeeeeeee...........",
    ".......e................e.......",
    "......e.e..............e.e......",
    "................................",
};

} // namespace

const IconResource kIcons[1] = {{IDR_MAINFRAME, kPicture}};
