// What a start passes on to the running copy as its launcher's proof that the user asked for
// it: the X11 startup id (DESKTOP_STARTUP_ID, whose "_TIME" part is the X server time of the
// user's action) and the Wayland activation token (XDG_ACTIVATION_TOKEN). It reads them from
// the environment and writes them as one word of the hand-over line, and reads that word back;
// what a window system does with them is the window half's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct StartupProof {
    std::string startupId;
    std::string activationToken;

    // A value longer than this is no launcher's; it is not passed on, so the line stays short.
    static constexpr size_t kMaxValue = 1024;

    static StartupProof fromEnvironment();
    // One word, "NAME=VALUE" pairs joined by commas, with blanks, commas and control
    // characters escaped; empty when there is no proof.
    std::string word() const;
    // The proof a word holds; what it cannot read is left out.
    static StartupProof fromWord(std::string_view word);
    // The proof of a start on display startDisplay, for a window on display ownDisplay: a
    // launcher's proof holds on its own display only, elsewhere it is none.
    static StartupProof fromStart(std::string_view word, const std::string& startDisplay,
                                  const std::string& ownDisplay);
    // The X server time that ends the startup id, "_TIME" and decimal digits; a time of 0, as
    // a launcher that saw no input writes it, is a time too.
    std::optional<uint32_t> timestamp() const;
    bool empty() const { return startupId.empty() && activationToken.empty(); }
};
